#!/usr/bin/python3
"""Every key that pergolt-tool's JSON writers can emit is documented in its
manual page, and every key documented there is one they emit.

Usage: json_keys_test.py MANUAL_PAGE_SOURCE SOURCE_FOLDER...

The keys are read from the writers' C++ sources: each string literal that
holds \\"name\\": is one. A new writer or key anywhere in the folder is
found without a change here.
"""
import pathlib
import re
import sys

KEY_IN_SOURCE = re.compile(r'\\"([A-Za-z_][A-Za-z0-9_]*)\\":')
# In the page's JSON section a key is a tagged paragraph's bold term.
KEY_IN_PAGE = re.compile(r"^\.TP\n\.B ([A-Za-z_][A-Za-z0-9_]*)\n", re.MULTILINE)


def main(page_path, *source_folders):
    emitted = {}
    sources = [s for folder in source_folders for s in pathlib.Path(folder).glob("*.cpp")]
    for source in sorted(sources):
        if source.name.endswith("_test.cpp"):
            continue
        for key in KEY_IN_SOURCE.findall(source.read_text()):
            emitted.setdefault(key, source.name)
    page = pathlib.Path(page_path).read_text()
    section = re.search(r"^\.SH JSON OUTPUT\n(.*?)^\.SH ", page, re.MULTILINE | re.DOTALL)
    if not emitted:
        print(f"no JSON keys found in {', '.join(source_folders)}: the pattern no longer fits the writers")
        return 1
    if section is None:
        print(f"{page_path} has no JSON OUTPUT section")
        return 1
    documented = set(KEY_IN_PAGE.findall(section.group(1)))
    failures = 0
    for key, source in sorted(emitted.items()):
        if key not in documented:
            print(f"{source} writes the key {key!r}, which {page_path} does not document")
            failures += 1
    for key in sorted(documented - emitted.keys()):
        print(f"{page_path} documents the key {key!r}, which no writer emits")
        failures += 1
    print(f"json keys: {len(emitted)} emitted, {len(documented)} documented, {failures} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) < 3:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1], *sys.argv[2:]))
