#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the tables of code page 932 as glibc's iconv converts it ("CP932"), as a C++ source
for the converter in src/console/terminal/cp932_table.cpp.

Where a C library lacks "CP932" (or maps it differently: 81 60 to U+301C, and no NEC row 87),
the program converts with these tables, so that it shows and reads exactly what it does with
glibc. Every single byte and every lead byte followed by each of the 256 bytes is decoded, and
every code point of the Basic Multilingual Plane is encoded (code page 932 has no character
beyond it).

Only the decoding is written as tables. Its pairs are written as differences, each from the
character before it in byte order (0 for a pair that decodes to nothing), which compress to
two thirds of the code points themselves; the converter adds them up at its first use, and
derives the encoding from the decoding: each character to the highest code that decodes to
it, which is glibc's choice for nearly all of the NEC and IBM rows' duplicates. What glibc
encodes otherwise is written as a short list of exceptions: the few duplicates where it
chooses another code, and the characters that it encodes but never decodes to (U+00A5 to 5C,
U+301C to 81 60 and the like). A character that decodes but does not encode would break the
derivation, and stops the generator.

Usage: tools/gen_cp932_table.py OUTPUT.cpp   (run at build time by cmake/cp932_table.cmake)
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import errno  # noqa: E402

from glibc_iconv import convert, convert_reporting, libc, open_converter  # noqa: E402

NO_CHARACTER = 0xFFFF
LEAD_BYTE = 0xFFFE


def code_point(utf8):
    text = utf8.decode("utf-8")
    if len(text) != 1 or ord(text) >= LEAD_BYTE:
        sys.exit(f"gen_cp932_table: unexpected decoding {text!r}")
    return ord(text)


def rows_of(values, per_row, width):
    items = [f"0x{value:0{width}X}," for value in values]
    return ["    " + " ".join(items[i:i + per_row]) for i in range(0, len(items), per_row)]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    decoder = open_converter("UTF-8", "CP932")
    encoder = open_converter("CP932", "UTF-8")
    if decoder is None or encoder is None:
        sys.exit("gen_cp932_table: this C library's iconv has no CP932")

    pairs = {}  # lead byte -> the 256 code points after it
    single = []
    for byte in range(256):
        converted, _, error = convert_reporting(decoder, bytes([byte]))
        if error == 0:
            single.append(code_point(converted))
            continue
        if error != errno.EINVAL:  # a byte refused: neither a character nor a lead byte
            single.append(NO_CHARACTER)
            continue
        row = []
        for second in range(256):
            pair = convert(decoder, bytes([byte, second]))
            row.append(NO_CHARACTER if pair is None else code_point(pair))
        pairs[byte] = row  # a byte that waits for another one, even if no pair decodes
        single.append(LEAD_BYTE)

    encoded = []  # (code point, code) in ascending order of code point
    for point in range(0x10000):
        if 0xD800 <= point <= 0xDFFF:
            continue
        code = convert(encoder, chr(point).encode("utf-8"))
        if code is None:
            continue
        if len(code) not in (1, 2):
            sys.exit(f"gen_cp932_table: U+{point:04X} encodes to {code!r}")
        if code == b"\xff\xff":  # the converter's mark for a character without a code
            sys.exit(f"gen_cp932_table: U+{point:04X} encodes to FF FF")
        encoded.append((point, int.from_bytes(code, "big")))
    libc.iconv_close(decoder)
    libc.iconv_close(encoder)

    # The encoding as the converter derives it: the highest code that decodes to each
    # character (single bytes come before every pair).
    derived = {}
    for byte, point in enumerate(single):
        if point not in (NO_CHARACTER, LEAD_BYTE):
            derived[point] = byte
    for lead in sorted(pairs):
        for second, point in enumerate(pairs[lead]):
            if point != NO_CHARACTER:
                derived[point] = lead << 8 | second
    encodes = dict(encoded)
    for point in derived:
        if point not in encodes:
            sys.exit(f"gen_cp932_table: U+{point:04X} decodes but does not encode")
    exceptions = [(point, code) for point, code in encoded if derived.get(point) != code]

    leads = sorted(pairs)
    differences = {}  # lead byte -> the 256 differences after it
    previous = 0
    for lead in leads:
        row = []
        for point in pairs[lead]:
            if point == NO_CHARACTER:
                row.append(0)
                continue
            if point == previous:
                sys.exit(f"gen_cp932_table: two pairs in a row decode to U+{point:04X}")
            row.append((point - previous) & 0xFFFF)
            previous = point
        differences[lead] = row
    lead_index = [0] * 256
    for index, lead in enumerate(leads):
        lead_index[lead] = index + 1
    lines = [
        "// SPDX-License-Identifier: MIT",
        "// Generated by tools/gen_cp932_table.py from glibc's iconv (CP932); do not edit.",
        f"// {sum(v != NO_CHARACTER for v in single) - len(leads)} single bytes, "
        f"{len(leads)} lead bytes, "
        f"{sum(v != NO_CHARACTER for row in pairs.values() for v in row)} pairs decode; "
        f"{len(encoded)} code points encode, {len(exceptions)} of them otherwise than derived.",
        "",
        '#include "console/terminal/cp932_table.h"',
        "",
        "namespace bpconsult::detail {",
        "",
        "const std::uint16_t kCp932Single[256] = {",
        *rows_of(single, 12, 4),
        "};",
        "",
        "const std::uint8_t kCp932LeadIndex[256] = {",
        *rows_of(lead_index, 16, 2),
        "};",
        "",
        f"const std::uint16_t kCp932PairDifferences[{len(leads)}][256] = {{",
    ]
    for lead in leads:
        lines.append(f"    {{  // lead byte {lead:02X}")
        lines += ["    " + line for line in rows_of(differences[lead], 12, 4)]
        lines.append("    },")
    lines += [
        "};",
        "",
        "const Cp932Encoding kCp932EncodingExceptions[] = {",
    ]
    items = [f"{{0x{point:04X}, 0x{code:04X}}}," for point, code in exceptions]
    lines += ["    " + " ".join(items[i:i + 6]) for i in range(0, len(items), 6)]
    lines += [
        "};",
        "",
        "const std::size_t kCp932EncodingExceptionCount =",
        "    sizeof kCp932EncodingExceptions / sizeof kCp932EncodingExceptions[0];",
        "",
        "}  // namespace bpconsult::detail",
        "",
    ]
    output = sys.argv[1]
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    with open(output + ".tmp", "w", encoding="ascii") as out:
        out.write("\n".join(lines))
    os.replace(output + ".tmp", output)


if __name__ == "__main__":
    main()
