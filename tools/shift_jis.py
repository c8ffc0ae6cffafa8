# SPDX-License-Identifier: MIT
"""The byte classes of Shift-JIS (code page 932) for the scripts, as the program has them in
src/console/screen/target_console.h: a lead byte 81-9F or E0-FC and a trail byte 40-FC other
than 7F make a double-byte character two screen columns wide; any other byte is one column."""

LEAD_BYTES = tuple(range(0x81, 0xA0)) + tuple(range(0xE0, 0xFD))
TRAIL_BYTES = tuple(byte for byte in range(0x40, 0xFD) if byte != 0x7F)


def is_lead(byte):
    return 0x81 <= byte <= 0x9F or 0xE0 <= byte <= 0xFC


def is_trail(byte):
    return 0x40 <= byte <= 0xFC and byte != 0x7F


def cells(data):
    """The characters of Shift-JIS bytes as (column counted from 0, bytes); raises ValueError
    at a lead byte without its trail byte."""
    out, i, column = [], 0, 0
    while i < len(data):
        if is_lead(data[i]):
            if i + 1 >= len(data) or not is_trail(data[i + 1]):
                raise ValueError("broken double-byte character at byte %d" % i)
            out.append((column, data[i:i + 2]))
            i, column = i + 2, column + 2
        else:
            out.append((column, data[i:i + 1]))
            i, column = i + 1, column + 1
    return out


def columns(data):
    """The screen columns of Shift-JIS bytes; None when a lead byte has no trail byte."""
    try:
        return sum(len(character) for _, character in cells(data))
    except ValueError:
        return None
