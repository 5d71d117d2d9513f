#!/usr/bin/python3
"""The manual page's EXIT STATUS names, for each command, the statuses that
the command's help names, which the command table writes: no more, and no
fewer but those that the page states once for every command.

Usage: exit_status_test.py MANUAL_PAGE_SOURCE PERGOLT_TOOL
"""
import re
import subprocess
import sys

# Stated once for all commands, after the list.
FOR_EVERY_COMMAND = {64, 71, 74}
# A number in the page's prose that is no status: sizes and widths.
NOT_A_STATUS = re.compile(r"\d+(?: MiB| GiB|\\-bit)|\\-\\-\S+")
NUMBER = re.compile(r"(?<![\w.\\])(\d{1,3})(?![\w.])")


def page_statuses(page):
    section = re.search(r"^\.SH EXIT STATUS\n(.*?)^\.SH ", page, re.MULTILINE | re.DOTALL)
    entries = {}
    for name, body in re.findall(r"^\.TP\n\.B (\S+)\n(.*?)(?=^\.TP\n|^\.PP\n|\Z)",
                                 section.group(1), re.MULTILINE | re.DOTALL):
        numbers = {int(n) for n in NUMBER.findall(NOT_A_STATUS.sub("", body))}
        # "As apply": the statuses of the entry it names, and its own.
        like = re.match(r"As\n\.BR? (\w+)", body)
        entries[name] = (numbers, like.group(1) if like else None)
    return entries


def help_statuses(tool, command):
    text = subprocess.run([tool, "help", command], capture_output=True, text=True,
                          check=True).stdout
    paragraph = text[text.index("exit status: "):].replace("\n", " ")
    return {int(n) for n in re.findall(r"(?:: |, )(\d+) ", paragraph)}


def main(page_path, tool):
    with open(page_path, encoding="utf-8") as f:
        entries = page_statuses(f.read())
    failures = 0
    for command, (numbers, like) in sorted(entries.items()):
        # "As apply" covers apply's statuses where they apply; what the
        # entry names itself, the help must name.
        allowed = numbers | (entries[like][0] if like in entries else set())
        shown = help_statuses(tool, command)
        for status in sorted(shown - allowed - FOR_EVERY_COMMAND):
            print(f"{command}: the help names status {status}, the manual page does not")
            failures += 1
        for status in sorted(numbers - shown):
            print(f"{command}: the manual page names status {status}, the help does not")
            failures += 1
    if not entries:
        print(f"{page_path}: no command in EXIT STATUS")
        failures += 1
    print(f"exit statuses: {len(entries)} commands, {failures} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2]))
