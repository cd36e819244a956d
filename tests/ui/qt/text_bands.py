#!/usr/bin/env python3
"""Counts the lines of dark text in the list of a screenshot: runs of pixel
rows inside the one wide white area that hold dark pixels. Reads the 8-bit
RGB or RGBA PNGs weston writes.

    text_bands.py screenshot.png
"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace:
        raise ValueError(f"unsupported PNG: depth {depth}, colour type {colour}, interlace {interlace}")
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - channels] if x >= channels else 0
            up = previous[x]
            corner = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append(line)
        previous = line
    return width, height, channels, rows


def longest_white_run(row, width, channels):
    best, start = (0, 0), None
    for x in range(width + 1):
        white = x < width and min(row[x * channels:x * channels + 3]) >= 250
        if white and start is None:
            start = x
        elif not white and start is not None:
            if x - start > best[1] - best[0]:
                best = (start, x)
            start = None
    return best


def main():
    width, height, channels, rows = read_png(sys.argv[1])
    # The list is the one wide white area on the screen: rows of it hold a
    # white run of at least 200 pixels even where they hold a line of text.
    runs = [(y, longest_white_run(rows[y], width, channels)) for y in range(height)]
    wide = [(y, run) for y, run in runs if run[1] - run[0] >= 200]
    if not wide:
        print(0)
        return
    top, bottom = wide[0][0], wide[-1][0]
    left = sorted(run[0] for _, run in wide)[len(wide) // 2]
    right = sorted(run[1] for _, run in wide)[len(wide) // 2]
    bands, inside = 0, False
    for y in range(top, bottom + 1):
        row = rows[y]
        dark = sum(1 for x in range(left, right)
                   if max(row[x * channels], row[x * channels + 1], row[x * channels + 2]) < 96)
        text = dark >= 3
        if text and not inside:
            bands += 1
        inside = text
    print(bands)


if __name__ == "__main__":
    main()
