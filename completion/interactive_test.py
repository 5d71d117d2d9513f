#!/usr/bin/python3
"""Completes in a real interactive bash on a pseudo-terminal, where readline
quotes and unquotes file names, and compares the line that TAB leaves (and
the names that a second TAB lists) with what a user expects.

usage: interactive_test.py COMPLETION FOLDER [BASH_COMPLETION_LOADER]
FOLDER holds the names that completion_test.sh makes.
"""
import fcntl
import os
import pty
import select
import struct
import sys
import termios
import time

# Keys typed after "pergolt-tool ", the line that TAB leaves, and the names
# that a second TAB lists (None: no second TAB).
CASES = [
    # A backslash, a double and a single quote typed with their backslash
    # are kept, and the one name they lead to is completed.
    (r"show back\\", r"show back\\slash.img ", None),
    ('show dq\\"', 'show dq\\"x.cfg ', None),
    (r"show my\'", r"show my\'x.cfg ", None),
    (r"check it\'", r"check it\'s.cfg ", None),
    # Names that share a prefix: TAB stops there, a second TAB lists them.
    ("show back", "show back", ["back\\slash.img", "backup.img"]),
    ("show backu", "show backup.img ", None),
    ("show dq", "show dq", ['dq"x.cfg', "dqy.cfg"]),
    # Blanks, quoted every way.
    (r"show my\ ", r"show my\ image.img ", None),
    ('show "my i', 'show "my image.img" ', None),
    ("show 'my i", "show 'my image.img' ", None),
    ("check 'q\"", "check 'q\"x.cfg' ", None),
    (r"show a\*", r"show a\*b.img ", None),
    # A colon is part of the name.
    ("show a:", "show a:", ["b.img", "c.img"]),
    ("show a:b", "show a:b.img ", None),
    ("diff a:b.img a:", "diff a:b.img a:", ["b.img", "c.img"]),
    # An option's value.
    (r"export -o my\ ", r"export -o my\ image.img ", None),
    (r"export --output=my\ ", r"export --output=my\ image.img ", None),
    ("export --output=a:c", "export --output=a:c.img ", None),
    ("show sub", "show sub\\ dir/", None),
    ("apply --q", "apply --quiet ", None),
    ("he", "help ", None),
    ("help k", "help keys ", None),
    # Keys after get's and set's image, set's with their "=" and no blank.
    ("get ab.img TxD", "get ab.img TxDelay ", None),
    ("get ab.img Beacon1P", "get ab.img Beacon1Path ", None),
    ("set ab.img TxD", "set ab.img TxDelay=", None),
    ("set ab.img TxDelay=", "set ab.img TxDelay=", None),
    ("get Tx", "get Tx", None),
    # The values of --format and --chip.
    ("convert --format ih", "convert --format ihex ", None),
    ("convert --format=s", "convert --format=srec ", None),
    ("sheet --chip 2712", "sheet --chip 27128 ", None),
    ("sheet --chip=27C0", "sheet --chip=27C0", ["27C010", "27C020", "27C040", "27C080"]),
]

READLINE = ("bell-style none", "completion-display-width 0", "completion-query-items 0",
            "page-completions off", "enable-bracketed-paste off", "colored-stats off")


def write_rc(path, completion, loader):
    with open(path, "w") as f:
        if loader:
            f.write(". '%s'\n" % loader)
        f.write(". '%s'\nPS1='$ '\n" % completion)
        for setting in READLINE:
            f.write("bind 'set %s'\n" % setting)
        # C-x C-l shows the line as readline holds it, between markers.
        f.write("_show() { printf '\\n[[%s]]\\n' \"$READLINE_LINE\"; }\n")
        f.write("bind -x '\"\\C-x\\C-l\": _show'\n")
        f.write('echo "READY $(declare -F _init_completion)"\n')


class Terminal:
    def __init__(self, folder, rc):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(folder)
            env = {"TERM": "dumb", "HOME": folder, "INPUTRC": "/dev/null",
                   "PATH": os.environ.get("PATH", "/usr/bin:/bin")}
            os.execve("/bin/bash", ["bash", "--noprofile", "--rcfile", rc, "-i"], env)
        # Wide enough that no line wraps.
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 50, 1000, 0, 0))
        self.pending = b""

    def type(self, keys):
        os.write(self.fd, keys.encode())

    # What bash shows up to and with `marker`.
    def until(self, marker):
        deadline = time.time() + 20
        while marker not in self.pending:
            ready, _, _ = select.select([self.fd], [], [], max(0, deadline - time.time()))
            if not ready:
                sys.exit("FAIL: bash showed %r, no %r" % (self.pending[-300:], marker))
            self.pending += os.read(self.fd, 4096)
        end = self.pending.index(marker) + len(marker)
        taken, self.pending = self.pending[:end], self.pending[end:]
        return taken.decode(errors="replace")

    def close(self):
        self.type("exit\n")
        os.waitpid(self.pid, 0)


def main():
    completion, folder = sys.argv[1:3]
    loader = sys.argv[3] if len(sys.argv) > 3 else ""
    rc = os.path.join(folder, ".bashrc")
    write_rc(rc, completion, loader)
    bash = Terminal(folder, rc)
    bash.until(b"READY")
    if ("_init_completion" in bash.until(b"\n")) != bool(loader):
        sys.exit("FAIL: bash-completion is %s loaded" % ("not" if loader else ""))
    bash.until(b"$ ")
    failed = 0
    for keys, line, listed in CASES:
        bash.type("pergolt-tool " + keys + "\t" + ("\t" if listed else "") + "\x18\x0c")
        shown = bash.until(b"[[")
        got = bash.until(b"]]")[:-2]
        problems = []
        if got != "pergolt-tool " + line:
            problems.append("left %r" % got)
        if listed and "\r\n" + "\r\n".join(listed) + "\r\n$ " not in shown:
            problems.append("listed %r" % shown[-200:])
        for problem in problems:
            print("FAIL: %r %s, expected %r %s" % (keys, problem, line, listed or ""))
            failed += 1
        bash.type("\x05\x15")  # to the end of the line, then erase it
    bash.close()
    print("completion, interactive%s: %d passed, %d failed" %
          (" with bash-completion" if loader else "", len(CASES) - failed, failed))
    sys.exit(1 if failed else 0)


main()
