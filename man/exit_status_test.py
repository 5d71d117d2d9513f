#!/usr/bin/python3
"""The built manual page's EXIT STATUS, which the build writes from the command
table, says of every command what the command's help says: each status in the
same order with the same meaning, and no command more or fewer. The help and
the page are written by different code; this holds the two to each other, and
shows the page's words render as the help's (italic names are its capitals).

Usage: exit_status_test.py BUILT_MANUAL_PAGE PERGOLT_TOOL
"""
import re
import subprocess
import sys

ENTRY = re.compile(r"^\.TP\n\.B (\S+)\n(.*?)(?=^\.TP\n|^\.PP\n|^\.SH |\Z)",
                   re.MULTILINE | re.DOTALL)


def as_help_words(roff):
    """A line of the page as the help would write it."""
    text = re.sub(r"\\fI(\w+)\\fP", lambda m: m.group(1).upper(), roff)
    return text.replace("\\-", "-").replace("\\e", "\\")


def page_entries(page):
    section = re.search(r"^\.SH EXIT STATUS\n(.*?)^\.SH ", page, re.MULTILINE | re.DOTALL)
    if section is None:
        return {}
    entries = {}
    for name, body in ENTRY.findall(section.group(1)):
        # One status a line, each ending in ";" but the last, in ".".
        entries[name] = [as_help_words(line) for line in body.rstrip("\n").split("\n")]
    return entries


def commands(tool):
    text = subprocess.run([tool, "help"], capture_output=True, text=True, check=True).stdout
    listing = text[text.index("commands:\n"):]
    return re.findall(r"^  ([a-z]+) ", listing, re.MULTILINE)


def help_statuses(tool, command):
    text = subprocess.run([tool, "help", command], capture_output=True, text=True,
                          check=True).stdout
    return " ".join(text[text.index("exit status: ") + len("exit status: "):].split())


def main(page_path, tool):
    with open(page_path, encoding="utf-8") as f:
        entries = page_entries(f.read())
    failures = 0
    names = commands(tool)
    if sorted(names) != sorted(entries):
        print(f"commands: the help has {names}, the manual page {sorted(entries)}")
        failures += 1
    for command in names:
        lines = entries.get(command)
        if lines is None:
            continue
        bad = [l for l in lines[:-1] if not re.fullmatch(r"\d+ .+;", l)]
        if bad or not re.fullmatch(r"\d+ .+\.", lines[-1]):
            print(f"{command}: the manual page's lines are no list of statuses: {lines}")
            failures += 1
            continue
        page = ", ".join(l[:-1] for l in lines) + "."
        shown = help_statuses(tool, command)
        if page != shown:
            print(f"{command}: the manual page says\n  {page}\nthe help says\n  {shown}")
            failures += 1
    print(f"exit statuses: {len(entries)} commands, {failures} failures")
    return 1 if failures or not entries else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2]))
