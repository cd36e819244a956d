#!/usr/bin/env python3
"""Prints the strings of a Windows program's version information, one
NAME=VALUE a line, from the VS_VERSIONINFO resource on standard input (as
`wrestool -x --raw --type=16 PROGRAM.exe` writes it)."""
import struct
import sys

TEXT = 1


def align4(offset):
    return (offset + 3) & ~3


def read_key(data, offset):
    end = offset
    while data[end : end + 2] != b"\0\0":
        end += 2
        if end >= len(data):
            raise ValueError("a key runs past the resource's end")
    return data[offset:end].decode("utf-16-le"), end + 2


def walk(data, offset, strings):
    """Reads the node at offset and its children; returns the node's end."""
    length, value_length, value_type = struct.unpack_from("<HHH", data, offset)
    end = offset + length
    if length < 6 or end > len(data):
        raise ValueError(f"a node at {offset} of length {length} does not fit")
    key, value_offset = read_key(data, offset + 6)
    value_offset = align4(value_offset)
    if value_type == TEXT:
        # Counted in characters; some compilers count bytes, hence the cut.
        raw = data[value_offset : min(end, value_offset + 2 * value_length)]
        if value_length:
            strings.append((key, raw.decode("utf-16-le").split("\0")[0]))
        child = align4(value_offset + len(raw))
    else:
        child = align4(value_offset + value_length)
    while child < end:
        child = align4(walk(data, child, strings))
    return end


def main():
    data = sys.stdin.buffer.read()
    if len(data) < 6:
        sys.exit("no version information on standard input")
    strings = []
    try:
        walk(data, 0, strings)
    except (ValueError, struct.error, UnicodeDecodeError) as error:
        sys.exit(f"unreadable version information: {error}")
    for key, value in strings:
        print(f"{key}={value}")


if __name__ == "__main__":
    main()
