#!/usr/bin/env python3
"""Writes the page's font of control pictures: a TrueType font whose only
glyphs are the pictures that the configuration box shows for control bytes,
each the byte's name in small letters, the last set below the others at the
right, one monospace cell wide. The page uses it for those characters alone, so that a carriage return
is seen as one wherever no installed font draws U+240D; every other character
keeps the page's monospace font.

The letters are drawn on a grid of 3 by 5 squares and their outlines traced
from it; the tables are those that browsers' font checks ask for, with their
sums. Run alone, it writes the font to the file named."""
import struct
import sys

# The names of the control bytes that the box shows as pictures: all but the
# tab and the line feed, which it shows as themselves.
NAMES = {
    0x00: "NUL", 0x01: "SOH", 0x02: "STX", 0x03: "ETX", 0x04: "EOT", 0x05: "ENQ", 0x06: "ACK",
    0x07: "BEL", 0x08: "BS", 0x0B: "VT", 0x0C: "FF", 0x0D: "CR", 0x0E: "SO", 0x0F: "SI",
    0x10: "DLE", 0x11: "DC1", 0x12: "DC2", 0x13: "DC3", 0x14: "DC4", 0x15: "NAK", 0x16: "SYN",
    0x17: "ETB", 0x18: "CAN", 0x19: "EM", 0x1A: "SUB", 0x1B: "ESC", 0x1C: "FS", 0x1D: "GS",
    0x1E: "RS", 0x1F: "US", 0x7F: "DEL",
}

# Each letter's rows from the top, "#" a square drawn.
LETTERS = {
    "A": (".#.", "#.#", "###", "#.#", "#.#"), "B": ("##.", "#.#", "##.", "#.#", "##."),
    "C": (".##", "#..", "#..", "#..", ".##"), "D": ("##.", "#.#", "#.#", "#.#", "##."),
    "E": ("###", "#..", "##.", "#..", "###"), "F": ("###", "#..", "##.", "#..", "#.."),
    "G": (".##", "#..", "#.#", "#.#", ".##"), "H": ("#.#", "#.#", "###", "#.#", "#.#"),
    "I": ("###", ".#.", ".#.", ".#.", "###"), "K": ("#.#", "#.#", "##.", "#.#", "#.#"),
    "L": ("#..", "#..", "#..", "#..", "###"), "M": ("#.#", "###", "###", "#.#", "#.#"),
    "N": ("##.", "#.#", "#.#", "#.#", "#.#"), "O": (".#.", "#.#", "#.#", "#.#", ".#."),
    "Q": (".#.", "#.#", "#.#", "###", ".##"), "R": ("##.", "#.#", "##.", "#.#", "#.#"),
    "S": (".##", "#..", ".#.", "..#", "##."), "T": ("###", ".#.", ".#.", ".#.", ".#."),
    "U": ("#.#", "#.#", "#.#", "#.#", "###"), "V": ("#.#", "#.#", "#.#", "#.#", ".#."),
    "X": ("#.#", "#.#", ".#.", "#.#", "#.#"), "Y": ("#.#", "#.#", ".#.", ".#.", ".#."),
    "1": (".#.", "##.", ".#.", ".#.", "###"), "2": ("##.", "..#", ".#.", "#..", "###"),
    "3": ("##.", "..#", ".#.", "..#", "##."), "4": ("#.#", "#.#", "###", "..#", "..#"),
}

FAMILY = "PERGOLT pictures"
# The em, advance and line of DejaVu Sans Mono, the page's monospace font, so
# that a picture takes the cell of any other character and the line keeps
# its height.
EM = 2048
ADVANCE = 1233
ASCENT, DESCENT = 1901, 483
# A square is a pixel of the box's 14 pixel letters, and the rows stand on
# whole pixels from the baseline, one below it to ten above, so that each
# is sharp there. The name's letters but its last stand on the top row, the
# last below them at the right, as a picture would show them.
SQUARE = 146
COLUMNS, ROWS = 7, 11
BOTTOM = -SQUARE


def picture(code):
    """The code point that the box shows for control byte `code`."""
    return 0x2421 if code == 0x7F else 0x2400 + code


def unicode_range():
    """The pictures as a CSS unicode-range: runs of code points."""
    codes = sorted(picture(c) for c in NAMES)
    runs = []
    for code in codes:
        if runs and runs[-1][1] == code - 1:
            runs[-1][1] = code
        else:
            runs.append([code, code])
    return ", ".join(f"U+{a:X}" if a == b else f"U+{a:X}-{b:X}" for a, b in runs)


def squares(name):
    """The squares of `name`'s letters, as (column, row) with rows upward."""
    places = [(4 * n, ROWS - 5) for n in range(len(name) - 1)] + [(COLUMNS - 3, 0)]
    cells = set()
    for letter, (left, bottom) in zip(name, places):
        for r, row in enumerate(LETTERS[letter]):
            for c, mark in enumerate(row):
                if mark == "#":
                    cells.add((left + c, bottom + 4 - r))
    return cells


def outlines(cells):
    """The closed contours around `cells`, clockwise with the squares on
    their right, holes the other way; corners only, and squares that meet at
    a corner alone traced apart."""
    edges = {}
    for x, y in cells:
        for dx, dy, start, end in ((-1, 0, (x, y), (x, y + 1)), (0, 1, (x, y + 1), (x + 1, y + 1)),
                                   (1, 0, (x + 1, y + 1), (x + 1, y)), (0, -1, (x + 1, y), (x, y))):
            if (x + dx, y + dy) not in cells:
                edges.setdefault(start, []).append(end)
    contours = []
    while edges:
        start = min(edges)
        contour = [start]
        at, heading = start, None
        while True:
            ends = edges[at]
            # Where two ways go on, the one turning right keeps squares that
            # touch at a corner apart.
            end = min(ends, key=lambda e: turn(heading, (e[0] - at[0], e[1] - at[1])))
            ends.remove(end)
            if not ends:
                del edges[at]
            heading = (end[0] - at[0], end[1] - at[1])
            at = end
            if at == start:
                break
            contour.append(at)
        contours.append([p for n, p in enumerate(contour) if not straight(contour, n)])
    return contours


def turn(heading, way):
    """0 for a right turn, 1 for straight on, 2 for a left turn."""
    if heading is None:
        return 0
    cross = heading[0] * way[1] - heading[1] * way[0]
    return 0 if cross < 0 else 2 if cross > 0 else 1


def straight(contour, n):
    (ax, ay), (bx, by), (cx, cy) = contour[n - 1], contour[n], contour[(n + 1) % len(contour)]
    return (bx - ax) * (cy - by) == (by - ay) * (cx - bx)


def glyph_points(name):
    """The contours of `name`'s picture in font units."""
    left = (ADVANCE - COLUMNS * SQUARE) // 2
    return [[(left + x * SQUARE, BOTTOM + y * SQUARE) for x, y in contour]
            for contour in outlines(squares(name))]


def missing():
    """The glyph of a character that no font has: a hollow box, as the
    page's own font draws it; the browser may take it from this font, the
    first that the box names, and nothing may then be invisible."""
    left, right, bottom, top, stroke = 150, ADVANCE - 150, -300, 1500, 120
    outer = [(left, bottom), (left, top), (right, top), (right, bottom)]
    inner = [(left + stroke, bottom + stroke), (right - stroke, bottom + stroke),
             (right - stroke, top - stroke), (left + stroke, top - stroke)]
    return [outer, inner]


def glyf_entry(contours):
    """A simple glyph, every point on the curve, no instructions."""
    points = [p for contour in contours for p in contour]
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    out = struct.pack(">hhhhh", len(contours), min(xs), min(ys), max(xs), max(ys))
    end = -1
    for contour in contours:
        end += len(contour)
        out += struct.pack(">H", end)
    out += struct.pack(">H", 0)
    flags, xdata, ydata = bytearray(), bytearray(), bytearray()
    last = (0, 0)
    for point in points:
        flag = 0x01
        for axis, short, same, data in ((0, 0x02, 0x10, xdata), (1, 0x04, 0x20, ydata)):
            delta = point[axis] - last[axis]
            if delta == 0:
                flag |= same
            elif -256 < delta < 256:
                flag |= short | (same if delta > 0 else 0)
                data.append(abs(delta))
            else:
                data += struct.pack(">h", delta)
        flags.append(flag)
        last = point
    out += bytes(flags) + bytes(xdata) + bytes(ydata)
    return out + b"\0" * (-len(out) % 4), (min(xs), min(ys), max(xs), max(ys))


def cmap_table(glyph_of):
    """A format 4 subtable for Windows' Unicode: runs of code points whose
    glyphs follow on, each by its delta."""
    segments = []
    for code in sorted(glyph_of):
        if segments and segments[-1][1] == code - 1 and \
                glyph_of[code] - code == segments[-1][2]:
            segments[-1][1] = code
        else:
            segments.append([code, code, glyph_of[code] - code])
    segments.append([0xFFFF, 0xFFFF, 1])
    count = len(segments)
    search = 2 * (1 << (count.bit_length() - 1))
    selector = (search // 2).bit_length() - 1
    body = struct.pack(">HHH", search, selector, 2 * count - search)
    body += b"".join(struct.pack(">H", s[1]) for s in segments) + b"\0\0"
    body += b"".join(struct.pack(">H", s[0]) for s in segments)
    body += b"".join(struct.pack(">H", s[2] & 0xFFFF) for s in segments)
    body += b"\0\0" * count
    subtable = struct.pack(">HHHH", 4, 8 + len(body), 0, 2 * count) + body
    return struct.pack(">HHHHI", 0, 1, 3, 1, 12) + subtable


def name_table():
    names = ((1, FAMILY), (2, "Regular"), (3, FAMILY + " 1.0"), (4, FAMILY), (5, "Version 1.0"),
             (6, FAMILY.replace(" ", "-")))
    records, strings = b"", b""
    for number, text in names:
        data = text.encode("utf-16-be")
        records += struct.pack(">HHHHHH", 3, 1, 0x409, number, len(data), len(strings))
        strings += data
    return struct.pack(">HHH", 0, len(names), 6 + len(records)) + records + strings


def os2_table(first, last):
    panose = bytes((2, 11, 6, 9, 0, 0, 0, 0, 0, 0))  # text and display, monospaced
    return (struct.pack(">HhHHH", 4, ADVANCE, 400, 5, 0) +
            struct.pack(">hhhhhhhhhhh", 1331, 1433, 0, 286, 1331, 1433, 0, 983, 102, 530, 0) +
            panose + struct.pack(">IIII", 0, 1 << 7, 0, 0) + b"PGLT" +
            struct.pack(">HHHhhhHH", 0x40, first, last, ASCENT, -DESCENT, 0, ASCENT, DESCENT) +
            struct.pack(">II", 0, 0) + struct.pack(">hhHHH", 0, 0, 0, 0x20, 0))


def checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(f">{len(data) // 4}I", data)) & 0xFFFFFFFF


def font():
    """The font's bytes: the missing glyph, then one picture for each name."""
    codes = sorted(NAMES, key=picture)
    glyphs = []
    for contours in [missing()] + [glyph_points(NAMES[code]) for code in codes]:
        data, box = glyf_entry(contours)
        glyphs.append((data, box, sum(map(len, contours)), len(contours)))
    glyf, loca = b"", b""
    for data, _, _, _ in glyphs:
        loca += struct.pack(">I", len(glyf))
        glyf += data
    loca += struct.pack(">I", len(glyf))
    boxes = [g[1] for g in glyphs]
    box = (min(b[0] for b in boxes), min(b[1] for b in boxes),
           max(b[2] for b in boxes), max(b[3] for b in boxes))
    count = len(glyphs)
    # A fixed date, 2027-01-01, so that each build writes the same bytes.
    when = 3881952000
    head = struct.pack(">IIIIHHQQhhhhHHhhh", 0x10000, 0x10000, 0, 0x5F0F3CF5, 0x0009, EM,
                       when, when, *box, 0, 8, 2, 1, 0)
    hhea = struct.pack(">IhhhHhhhhhh4hhH", 0x10000, ASCENT, -DESCENT, 0, ADVANCE,
                       min(b[0] for b in boxes), min(ADVANCE - b[2] for b in boxes),
                       max(b[2] for b in boxes), 1, 0, 0, 0, 0, 0, 0, 0, count)
    maxp = struct.pack(">IHHHHHHHHHHHHHH", 0x10000, count, max(g[2] for g in glyphs),
                       max(g[3] for g in glyphs), 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0)
    hmtx = b"".join(struct.pack(">Hh", ADVANCE, g[1][0]) for g in glyphs)
    post = struct.pack(">IIhhIIIII", 0x30000, 0, -221, 102, 1, 0, 0, 0, 0)
    pictures = [picture(c) for c in codes]
    tables = {
        b"OS/2": os2_table(min(pictures), max(pictures)),
        b"cmap": cmap_table({p: n + 1 for n, p in enumerate(pictures)}),
        b"glyf": glyf, b"head": head, b"hhea": hhea, b"hmtx": hmtx, b"loca": loca,
        b"maxp": maxp, b"name": name_table(), b"post": post,
    }
    return assemble(tables)


def assemble(tables):
    """The tables behind their directory, each on four bytes, each's sum,
    and head's adjustment that makes the whole file's sum the magic one."""
    count = len(tables)
    search = 16 * (1 << (count.bit_length() - 1))
    out = struct.pack(">IHHHH", 0x10000, count, search, (search // 16).bit_length() - 1,
                      16 * count - search)
    offset = 12 + 16 * count
    body = b""
    head_at = 0
    for tag in sorted(tables):
        data = tables[tag]
        if tag == b"head":
            head_at = offset + len(body)
        out += tag + struct.pack(">III", checksum(data), offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    whole = bytearray(out + body)
    adjustment = (0xB1B0AFBA - checksum(bytes(whole))) & 0xFFFFFFFF
    whole[head_at + 8:head_at + 12] = struct.pack(">I", adjustment)
    return bytes(whole)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: picture_font.py FONT.ttf")
    with open(sys.argv[1], "wb") as file:
        file.write(font())
