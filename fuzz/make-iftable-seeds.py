#!/usr/bin/env python3
"""Writes the iftable fuzz target's seeds: GetIfTable answers as Windows
gives them (see fuzz/iftable_fuzz_target.cpp for the layout), each seed four
refreshes' worth.

Usage: make-iftable-seeds.py [OUT_DIR]   (default: fuzz/corpus/iftable)"""
import os
import struct
import sys

ROW = 860
UNFILLED = 0xFFFF


def row(index, descr, in_octets, out_octets, addr_len=6, descr_len=None, oper=1):
    name = ("if%d" % index).encode("utf-16-le")[:512].ljust(512, b"\0")
    body = struct.pack("<5I", index, 6 if index != 1 else 24, 1500, 1000000000, addr_len)
    body += bytes(range(0x10 * index, 0x10 * index + 8)) if index < 15 else bytes(8)
    body += struct.pack("<3I", 1, oper, 0)
    body += struct.pack("<8I", in_octets, 10, 1, 0, 0, 0, out_octets, 9)
    body += struct.pack("<4I", 0, 0, 0, 0)
    body += struct.pack("<I", len(descr) if descr_len is None else descr_len)
    body += descr.ljust(256, b"\0")[:256]
    data = name + body
    assert len(data) == ROW, len(data)
    return data


def table(rows, count=None):
    return struct.pack("<I", len(rows) if count is None else count) + b"".join(rows)


def answer(status, size_back, data):
    length = UNFILLED if data is None else len(data)
    return struct.pack("<IIH", status, size_back, length) + (data or b"")


def size_for(rows):
    return 4 + rows * ROW


def rows_at(n, step, **kwargs):
    return [row(i + 1, b"eth%d" % i, (1000 * step * (i + 1)) & 0xFFFFFFFF,
                (700 * step * (i + 1)) & 0xFFFFFFFF, **kwargs) for i in range(n)]


def seeds():
    yield "three-rows", b"".join(answer(0, size_for(3), table(rows_at(3, s))) for s in range(4))
    yield "eight-of-eight", b"".join(answer(0, size_for(8), table(rows_at(8, s))) for s in range(4))
    yield "none", b"".join(answer(0, 4, table([])) for _ in range(4))
    # More than fit, the first eight rows filled.
    yield "filled-122", b"".join(answer(122, size_for(12), table(rows_at(8, s), 12)) for s in range(4))
    # More than fit and left unfilled: asked again with room for all.
    yield "unfilled-122-retry", b"".join(
        answer(122, size_for(12), None) + answer(0, size_for(12), table(rows_at(12, s)))
        for s in range(4))
    # The table grows between the calls.
    yield "growing", b"".join(
        answer(122, size_for(10), None) + answer(122, size_for(14), None) +
        answer(0, size_for(14), table(rows_at(14, s))) for s in range(4))
    yield "failures", answer(50, 0, None) + answer(0, size_for(2), table(rows_at(2, 1))) + \
        answer(1168, 0, None) + answer(0, size_for(2), table(rows_at(2, 3)))
    # Counters about to wrap, lengths beyond their fields.
    wrap = [row(1, b"lo", 0xFFFFFF00, 0xFFFFFFF0, addr_len=0),
            row(2, b"x" * 256, 0xFFFFFFFF, 5, addr_len=12, descr_len=300),
            row(3, b"bad\xff\xc3", 7, 0xFFFFFFFE, descr_len=2)]
    yield "odd-rows", b"".join(answer(0, size_for(3), table(wrap)) for _ in range(2)) + \
        answer(0, size_for(3), table([row(1, b"lo", 0x100, 0x10, addr_len=0)] + wrap[1:]))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus", "iftable")
    os.makedirs(out, exist_ok=True)
    for name, data in seeds():
        with open(os.path.join(out, name + ".bin"), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
