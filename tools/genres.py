#!/usr/bin/env python3
"""Draws the viewer's bitmaps, icon and cursors and writes them into res/.

The pictures are drawn here from simple shapes so that they can be changed
and regenerated; the outputs are committed so that a build needs no Python.
Usage: tools/genres.py [output-directory]
"""
import struct
import sys
from pathlib import Path

# A 5 x 7 block font, enough for the logo's words.
FONT = {
    'A': ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    'B': ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    'C': ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    'D': ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    'E': ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    'I': ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    'L': ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    'N': ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    'O': ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    'R': ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    'S': ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    'T': ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    'U': ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    'V': ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    'W': ["10001", "10001", "10001", "10101", "10101", "10101", "01010"],
    'Y': ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    'M': ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    'G': ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
    'H': ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    'K': ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    'F': ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    'P': ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    '1': ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    '5': ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    '.': ["00000", "00000", "00000", "00000", "00000", "01100", "01100"],
    ' ': ["00000"] * 7,
}


class Canvas:
    """A picture of 0 (white) and 1 (black) pixels."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.px = [[0] * width for _ in range(height)]

    def set(self, x, y, v=1):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.px[y][x] = v

    def rect(self, x0, y0, x1, y1, v=1):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.set(x, y, v)

    def frame(self, x0, y0, x1, y1, t=1, v=1):
        self.rect(x0, y0, x1, y0 + t, v)
        self.rect(x0, y1 - t, x1, y1, v)
        self.rect(x0, y0, x0 + t, y1, v)
        self.rect(x1 - t, y0, x1, y1, v)

    def text(self, x, y, s, scale, v=1):
        for ch in s:
            glyph = FONT[ch]
            for gy, row in enumerate(glyph):
                for gx, bit in enumerate(row):
                    if bit == '1':
                        self.rect(x + gx * scale, y + gy * scale,
                                  x + (gx + 1) * scale, y + (gy + 1) * scale, v)
            x += 6 * scale

    @staticmethod
    def text_width(s, scale):
        return len(s) * 6 * scale - scale


def mono_bmp(c):
    """A monochrome BMP file (palette: 0 white, 1 black), rows bottom-up."""
    stride = ((c.width + 31) // 32) * 4
    rows = []
    for y in reversed(range(c.height)):
        row = bytearray(stride)
        for x in range(c.width):
            if c.px[y][x]:
                row[x >> 3] |= 0x80 >> (x & 7)
        rows.append(bytes(row))
    data = b''.join(rows)
    palette = bytes([255, 255, 255, 0, 0, 0, 0, 0])
    info = struct.pack('<IiiHHIIiiII', 40, c.width, c.height, 1, 1, 0,
                       len(data), 2835, 2835, 2, 2)
    offset = 14 + len(info) + len(palette)
    header = struct.pack('<2sIHHI', b'BM', offset + len(data), 0, 0, offset)
    return header + info + palette + data


def draw_qdlogo():
    c = Canvas(360, 220)
    c.frame(0, 0, 360, 220, 3)
    c.frame(8, 8, 352, 212, 1)
    # A stack of three pages, each a little behind the other.
    for i, (x, y) in enumerate([(44, 36), (36, 44), (28, 52)]):
        c.rect(x, y, x + 70, y + 92, 0)
        c.frame(x, y, x + 70, y + 92, 2)
    for k in range(8):
        c.rect(38, 66 + k * 9, 88 - (k % 3) * 10, 69 + k * 9)
    word = "BRISEL"
    c.text(124, 48, word, 6)
    c.rect(124, 100, 124 + Canvas.text_width(word, 6), 104)
    c.text(124, 112, "DOCUMENT VIEWER", 2)
    c.text(124, 132, "VORLAN 1.5.5", 2)
    c.text(70, 176, "CLICK OR PRESS ANY KEY", 2)
    return c


def draw_orrelinlogo():
    c = Canvas(336, 81)
    c.frame(0, 0, 336, 81, 2)
    word = "ORRELIN"
    scale = 5
    x = (336 - Canvas.text_width(word, scale)) // 2
    c.text(x, 12, word, scale)
    c.rect(x, 52, x + Canvas.text_width(word, scale), 55)
    c.text((336 - Canvas.text_width("LIBRARY", 2)) // 2, 61, "LIBRARY", 2)
    return c


def icon_file(kind, images):
    """An ICO (kind 1) or CUR (kind 2) file. images: (w, h, a, b, dib)
    where a, b are planes and bit count for icons, hot spot for cursors."""
    out = struct.pack('<HHH', 0, kind, len(images))
    offset = 6 + 16 * len(images)
    entries, blobs = b'', b''
    for (w, h, colors, a, b, dib) in images:
        entries += struct.pack('<BBBBHHII', w, h, colors, 0, a, b, len(dib), offset)
        blobs += dib
        offset += len(dib)
    return out + entries + blobs


def and_mask(mask, w, h):
    stride = ((w + 31) // 32) * 4
    data = b''
    for y in reversed(range(h)):
        row = bytearray(stride)
        for x in range(w):
            if mask[y][x]:
                row[x >> 3] |= 0x80 >> (x & 7)
        data += bytes(row)
    return data


def cursor(shape, hot):
    """shape: 32 rows of 32 chars: '.' transparent, '#' black, 'o' white."""
    w = h = 32
    xor = [[1 if ch == 'o' else 0 for ch in row] for row in shape]
    transparent = [[1 if ch == '.' else 0 for ch in row] for row in shape]
    info = struct.pack('<IiiHHIIiiII', 40, w, h * 2, 1, 1, 0, 0, 0, 0, 2, 2)
    palette = bytes([0, 0, 0, 0, 255, 255, 255, 0])
    dib = info + palette + and_mask(xor, w, h) + and_mask(transparent, w, h)
    return icon_file(2, [(w, h, 2, hot[0], hot[1], dib)])


def pad(rows):
    rows = [r.ljust(32, '.') for r in rows]
    return rows + ['.' * 32] * (32 - len(rows))


# A hand whose index finger points to the left; the hot spot is its tip.
HAND = pad([
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "     ##############",
    "    #oooooooooooooo##",
    "   #ooooooooooooooooo#",
    "    ########oooooooooo#",
    "           #ooooooooooo#",
    "          #oooooooooooo#",
    "           ###ooooooooo#",
    "          #ooooooooooooo#",
    "           ###oooooooooo#",
    "          #oooooooooooo#",
    "           ###oooooooo#",
    "            #ooooooo##",
    "             #######",
])

CROSS = pad(["...............#"] * 15 + ["#" * 31] + ["...............#"] * 15)


def icon():
    """A 32 x 32, 16-colour icon: a white page with lines and a blue band."""
    w = h = 32
    pix = [[0] * w for _ in range(h)]       # 0 = transparent
    for y in range(2, 30):
        for x in range(6, 26):
            pix[y][x] = 15                  # white page
    for x in range(6, 26):
        pix[2][x] = pix[29][x] = 8
    for y in range(2, 30):
        pix[y][6] = pix[y][25] = 8
    for y in range(4, 9):
        for x in range(8, 24):
            pix[y][x] = 12                  # blue title band
    for y in range(11, 28, 3):
        for x in range(9, 23 - (y % 4) * 2):
            pix[y][x] = 1                   # dark red text lines
    palette = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128),
               (128, 0, 128), (0, 128, 128), (192, 192, 192), (128, 128, 128),
               (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
               (255, 0, 255), (0, 255, 255), (255, 255, 255)]
    pal = b''.join(bytes([b, g, r, 0]) for (r, g, b) in palette)
    transparent = [[1 if (x < 6 or x >= 26 or y < 2 or y >= 30) else 0
                    for x in range(w)] for y in range(h)]
    xor = b''
    for y in reversed(range(h)):
        row = bytearray(16)
        for x in range(w):
            v = pix[y][x] if not transparent[y][x] else 0
            row[x >> 1] |= v << (4 if x % 2 == 0 else 0)
        xor += bytes(row)
    info = struct.pack('<IiiHHIIiiII', 40, w, h * 2, 1, 4, 0, 0, 0, 0, 16, 16)
    dib = info + pal + xor + and_mask(transparent, w, h)
    return icon_file(1, [(w, h, 16, 1, 4, dib)])


# The mark symbols of the page margin, 12 x 12: a note, a bookmark ribbon
# and a question mark. Letters name the colours of SYMBOL_COLOURS.
SYMBOL_COLOURS = {'.': (255, 255, 255), 'k': (0, 0, 0), 'y': (255, 240, 120), 'r': (200, 0, 0),
                  'b': (0, 0, 192), 'g': (128, 128, 128)}
ANNOTATION = ["kkkkkkkk....",
              "kyyyyyykk...",
              "kyyyyyykyk..",
              "kykkkkykkkk.",
              "kyyyyyyyyyk.",
              "kykkkkkkkyk.",
              "kyyyyyyyyyk.",
              "kykkkkkkkyk.",
              "kyyyyyyyyyk.",
              "kykkkkkyyyk.",
              "kyyyyyyyyyk.",
              "kkkkkkkkkkk."]
BOOKMARK = ["..kkkkkkk...",
            "..krrrrrk...",
            "..krrrrrk...",
            "..krrrrrk...",
            "..krrrrrk...",
            "..krrrrrk...",
            "..krrrrrk...",
            "..krrrrrk...",
            "..krrkrrk...",
            "..krk.krk...",
            "..kk...kk...",
            "..k.....k..."]
QUESTION = ["...bbbbb....",
            "..bb...bb...",
            "..bb...bb...",
            ".......bb...",
            "......bb....",
            ".....bb.....",
            ".....bb.....",
            ".....bb.....",
            "............",
            ".....bb.....",
            ".....bb.....",
            "............"]


def colour_bmp(rows):
    """A 24-bit BMP file from rows of colour letters, rows bottom-up."""
    h, w = len(rows), len(rows[0])
    stride = (w * 3 + 3) // 4 * 4
    data = b''
    for row in reversed(rows):
        line = b''.join(bytes(reversed(SYMBOL_COLOURS[ch])) for ch in row)
        data += line + b'\0' * (stride - len(line))
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    head = struct.pack('<2sIHHI', b'BM', 14 + len(info) + len(data), 0, 0, 14 + len(info))
    return head + info + data


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).parent.parent / 'res')
    (out / 'qdlogo.bmp').write_bytes(mono_bmp(draw_qdlogo()))
    (out / 'orrlogo.bmp').write_bytes(mono_bmp(draw_orrelinlogo()))
    (out / 'brisel.ico').write_bytes(icon())
    (out / 'pntleft.cur').write_bytes(cursor(HAND, (3, 10)))
    (out / 'haircros.cur').write_bytes(cursor(CROSS, (15, 15)))
    (out / 'anmk.bmp').write_bytes(colour_bmp(ANNOTATION))
    (out / 'bkmk.bmp').write_bytes(colour_bmp(BOOKMARK))
    (out / 'qmrk.bmp').write_bytes(colour_bmp(QUESTION))


if __name__ == '__main__':
    main()
