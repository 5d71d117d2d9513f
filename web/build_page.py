#!/usr/bin/env python3
"""Makes the single pergolt.html: the page's HTML with its style, its script
and the core module (the WebAssembly inside it) written into it, the font of
control pictures inside the style, and a Content-Security-Policy that lets
exactly those two run and nothing load."""
import argparse
import base64
import hashlib
import pathlib
import sys

import picture_font

# The page's own scripts, each using those before it: the one caller of the
# core, the configuration pane, the view, the chip's sheet and verdict, and
# the controller that joins them.
SCRIPTS = ("core.js", "pane.js", "view.js", "chip.js", "controller.js")


def digest(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--core", required=True, help="the Emscripten module, wasm inside")
    parser.add_argument("--source", required=True, help="folder of page.html, page.css, the scripts")
    parser.add_argument("--output", required=True)
    args = parser.parse_args()
    source = pathlib.Path(args.source)
    html = (source / "page.html").read_text()
    style = "\n" + (source / "page.css").read_text()
    font = "url(data:font/ttf;base64," + base64.b64encode(picture_font.font()).decode() + \
        ') format("truetype")'
    for marker, text in (("@PICTURE_FONT@", font), ("@PICTURE_RANGE@", picture_font.unicode_range())):
        if style.count(marker) != 1:
            sys.exit("build_page.py: page.css must hold " + marker + " once")
        style = style.replace(marker, text)
    core = pathlib.Path(args.core).read_text()
    page = "".join((source / name).read_text() for name in SCRIPTS)
    # A "</script" inside the script would end it early in the page.
    if "</script" in core.lower() or "</script" in page.lower():
        sys.exit("build_page.py: a script holds '</script'")
    # The core is given no fetch: it then decodes the WebAssembly embedded in
    # it instead of asking the browser to load it, which the policy forbids.
    script = ("\nconst PergoltCore = (function () {\n  const fetch = undefined;\n" + core +
              "\n  return PergoltCore;\n})();\n" + page)
    # The one font is the style's own, written into it: a font may come from
    # a data: URL alone, which only the style admitted here can name.
    policy = ("default-src 'none'; script-src " + digest(script) + " 'wasm-unsafe-eval'; "
              "style-src " + digest(style) + "; img-src 'none'; connect-src 'none'; "
              "font-src data:; media-src 'none'; object-src 'none'; frame-src 'none'; "
              "worker-src 'none'; manifest-src 'none'; base-uri 'none'; form-action 'none'")
    for marker in ("@POLICY@", "@STYLE@", "@SCRIPT@"):
        if html.count(marker) != 1:
            sys.exit("build_page.py: page.html must hold " + marker + " once")
    html = html.replace("@POLICY@", policy).replace("@STYLE@", style)
    html = html.replace("@SCRIPT@", script)
    pathlib.Path(args.output).write_text(html)


if __name__ == "__main__":
    main()
