#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Check the Shift-JIS (CP932) texts of the readings byte for byte.

Usage: tools/check_page_layout.py [DATA_DIR]      (default: the data/ directory beside tools/)

Checks the four text pages (byte count, line ends, line count, columns per line, headings,
prompts and blank-line layout) and data/words_readings.sjis (format, entry
names, the fixed texts, byte lengths, column placement of the table rows).  Columns as the
program counts them (tools/shift_jis.py): a double-byte character takes two, any other byte
one.  Prints a report, then every fault found; exits with 1 if there is any.
"""
import os
import re
import sys

from shift_jis import cells

CRLF = b"\r\n"


def enc(text):
    return text.encode("cp932")


def width(data):
    return sum(len(c) for _, c in cells(data))


def round_trips(data):
    try:
        return data.decode("cp932").encode("cp932") == data
    except UnicodeError:
        return False


# ---------------------------------------------------------------- text pages
# Line kinds: "" an empty line, ("=", text) exactly that text, "T" a line with text.
def page(nbytes, kinds):
    return {"bytes": nbytes, "kinds": kinds}


def blank_each_after(units):
    """Double spacing: every unit (a list of consecutive text lines) is followed by a blank."""
    kinds = []
    for n in units:
        kinds += ["T"] * n + [""]
    return kinds


PAGES = {
    "page_c1.sjis": page(743, [
        "",
        ("=", "            高 血 圧 概 論"),
        ("=", " " * 12),
        # three lines of introduction, the table header, four one-line items and the
        # two-line item (its two lines are one entry of the double spacing)
        *blank_each_after([1, 1, 1, 1, 1, 1, 1, 1, 2]),
        ("=", "               　続きがあります。RET キーを押して下さい。"),
    ]),
    "page_c2.sjis": page(1203, [
        ("=", "        高血圧に使用される薬剤の要約 （その１）"),
        "",
        *blank_each_after([5, 5, 2, 3]),
        ("=", "                   続きがあります RET キーを押して下さい。"),
    ]),
    "page_c3.sjis": page(1350, [
        ("=", "　　　　血圧降下剤の副作用の要約 （その２）"),
        "",
        *["T"] * 16,
        "",
        "",
        ("=", "　　　　　　　　「高血圧概論」を終わります RET キーを押して下さい。"),
    ]),
    "page_e1.sjis": page(1601, [
        ("=", "            高血圧剤服用の感想"),
        "",
        *["T"] * 19,
        "",
        ("=", "                  ＲＥＴキーを押して下さい。"),
    ]),
}

# The items of the c1 table, each in its line order (line number: texts in order).
C1_TABLE = {
    10: ["収　縮　期", "拡　張　期"],
    12: ["血圧の正常範囲", "１２０±２０mmＨｇ", "８０±１０mmＨｇ"],
    14: ["境界域高血圧", "１５０±１０mmＨｇ", "８５－９０mmＨｇ"],
    16: ["高血圧", "１５０以上", "９０以上"],
    18: ["低血圧", "１００以下（特に８０mmＨｇ以下をショックレベルとする）"],
    20: ["起立性低血圧", "起立時の血圧が起立前より２０ｍｍＨｇ以上下がり，"],
    21: ["めまいなどの症状を有する場合をいう"],
}
MAX_COLUMNS = 79


def check_page(path, layout, faults):
    data = open(path, "rb").read()
    name = os.path.basename(path)
    kinds = layout["kinds"]
    report = []
    if len(data) != layout["bytes"]:
        faults.append("%s: %d bytes, expected %d" % (name, len(data), layout["bytes"]))
    # Every line but the last ends with CR LF; the last line is the prompt, and the cursor
    # must stay right after it so that the key pressed there is echoed beside it.
    if data.endswith(b"\r") or data.endswith(b"\n"):
        faults.append("%s: the last line (the prompt) ends with a line end" % name)
    if data.replace(CRLF, b"").find(b"\r") >= 0 or data.replace(CRLF, b"").find(b"\n") >= 0:
        faults.append("%s: a CR or LF outside a CR LF pair" % name)
    if b"\t" in data or b"\x00" in data:
        faults.append("%s: TAB or NUL byte" % name)
    if not round_trips(data):
        faults.append("%s: does not round-trip through CP932" % name)
    lines = data.split(CRLF)
    if len(lines) != len(kinds):
        faults.append("%s: %d lines, expected %d" % (name, len(lines), len(kinds)))
    widest = 0
    for number, (line, kind) in enumerate(zip(lines, kinds), 1):
        try:
            w = width(line)
        except ValueError as error:
            faults.append("%s line %d: %s" % (name, number, error))
            continue
        widest = max(widest, w)
        if w > MAX_COLUMNS:
            faults.append("%s line %d: %d columns" % (name, number, w))
        if kind == "" and line != b"":
            faults.append("%s line %d: should be empty" % (name, number))
        elif kind == "T" and not line.strip(b" ").replace(enc("　"), b""):
            faults.append("%s line %d: should hold text" % (name, number))
        elif isinstance(kind, tuple) and line != enc(kind[1]):
            faults.append("%s line %d: should be %r" % (name, number, kind[1]))
        if kind == "T" and line.rstrip(b" ") != line:
            faults.append("%s line %d: trailing blanks" % (name, number))
    if name == "page_c1.sjis":
        for number, items in C1_TABLE.items():
            line, at = lines[number - 1] if number <= len(lines) else b"", 0
            for item in items:
                found = line.find(enc(item), at)
                if found < 0:
                    faults.append("%s line %d: table item %r missing" % (name, number, item))
                    break
                at = found + len(enc(item))
    report.append("%-13s %5d bytes  %2d lines  widest %2d columns  CR LF after every line "
                  "but the last: %s"
                  % (name, len(data), len(lines), widest,
                     "yes" if data.count(CRLF) == len(lines) - 1 and not data.endswith(CRLF)
                     else "NO"))
    return report


# ------------------------------------------------------------- word database
def placed(start, items):
    """The row text written from column `start`: each (column, text) item at its column,
    ASCII blanks between them, nothing after the last item."""
    row, col = b"", start
    for column, text in items:
        if column < col:
            raise ValueError("item %r at column %d overlaps (row already at %d)" % (text, column, col))
        row += b" " * (column - col) + enc(text)
        col = column + width(enc(text))
    return row


# d1 rows 5..19: left class col 10, left side effect col 25, right class col 40, right side
# effect col 53, except row 10 (rule of 31 "-" from col 10, side effect from col 52), row 14
# (rule of 28 "-" from col 41) and row 15 (right class from col 41).
D1 = {
    5: [(10, "サイアザイド系"), (25, "低Ｋ血症"), (40, "βブロッカー"), (53, "気管支喘息の誘発")],
    6: [(25, "低Na血症"), (53, "心不全")],
    7: [(25, "高血糖"), (53, "徐脈")],
    8: [(25, "高脂血症"), (53, "疲労感")],
    9: [(25, "高尿酸血症"), (53, "低血糖")],
    10: [(10, "-" * 31), (52, "中枢神経抑制")],
    11: [(10, "交感神経抑制剤"), (25, "中枢神経抑制"), (53, "(うつ病)")],
    12: [(25, "肝障害，溶血"), (53, "不眠")],
    13: [(25, "性貧血(ﾒﾁﾙﾄﾞｰﾊﾞ)"), (53, "性欲減退")],
    14: [(25, "起立性低血圧"), (41, "-" * 28)],
    15: [(25, "耐性を生じる"), (41, "血管拡張剤"), (53, "反射性頻脈")],
    16: [(25, "性欲減退"), (53, "ＬＥ症状")],
    17: [(25, "下痢"), (53, "(ﾋﾄﾞﾗﾗｼﾞﾝ)")],
    18: [(25, "疲労感"), (53, "失神")],
    19: [(53, "耐性を生じる")],
}
# d2 item rows from column 8: disease col 8, drug col 16, disease col 34, drug col 45.
D2 = {
    9: [(8, "腎障害"), (16, "βブロッカー"), (34, "糖尿病"), (45, "サイアザイド系")],
    10: [(16, "ﾚﾆﾝｰｱﾝｷﾞｵﾃﾝｼﾝ系"), (34, "高尿酸血症")],
    12: [(8, "狭心症"), (16, "ｱﾌﾟﾚｿﾞﾘﾝ"), (34, "喘息"), (45, "βブロッカー")],
}

FIXED = {
    "guide_title": "使 い 方 の 案 内 ",
    "guide_row_3": "1. 入力は，すべて英半角文字とします。高血圧患者と薬剤の関係について，",
    "guide_row_4": "   この投薬コンサルタントから「効果」，「回復」，「体力」，「副作用」 ",
    "guide_row_5": "   についての４つの質問があります。 ",
    "guide_row_7": "2. その質問の「効果」，「回復」，「体力」の３質問の回答には， ",
    "guide_row_8": "   up. unch. down. のいずれかを英半角文字で入力して下さい。 ",
    "guide_row_10": "3. ４つ目の質問の「副作用」の質問には，low. low-medium. medium-high. ",
    "guide_row_11": "   high. のいずれかを英半角文字で入力して下さい。 ",
    "guide_row_13": "4. いずれの回答も医師（あるいは患者）の投薬（服薬）の初期段階におけ ",
    "guide_row_14": "   るデシジョン・メーキングのアドバイスを受けるために上記の ",
    "guide_row_15": "   「あいまいな期待言葉」を入力しますと，投薬についての方向が示されます。 ",
    "guide_row_17": "5. 不適切な字句は今回修正しましたが，まだよくこなれていません。 ",
    "guide_row_18": "   英文字の終わりには必ずﾋﾟﾘｵﾄﾞ｢.｣をつけて下さい。 ",
    "d1_title": "高血圧に使用される薬剤の副作用要約 ",
    "d1_row_3": "薬品名　　　　 副作用         薬品名       副作用 ",
    "d1_row_4": "-" * 60,
    "d1_row_20": "-" * 59,
    "d1_next_notice": "次に合併症がある場合に避けたい薬剤を要約します。",
    "d1_return_prompt": "RETキーを押して下さい。",
    "d2_title": " 合併症がある場合に避けたい高血圧剤 ",
    "d2_rule": "-" * 52,
    "d2_header": "疾患       商品名           疾患　　　商品名 ",
    "memo_title": "高 血 圧 治 療 の 覚 え 書 き ",
    "afterword_title": "あとがき ",
}
# Header rows: (start column, words that must start at the given columns).
HEADERS = {
    "d1_row_3": (10, [(10, "薬品名"), (25, "副作用"), (40, "薬品名"), (53, "副作用")]),
    "d2_header": (12, [(12, "疾患"), (23, "商品名"), (40, "疾患"), (50, "商品名")]),
}
EXACT_LENGTH = {"memo_precautions": 98, "memo_nursing": 139}
EXACT_LENGTH.update({"afterword_%d" % i: 35 for i in range(1, 7)})
# Texts that continue on the next screen row: (start column, screen width).
WRAPPED = {"memo_precautions": (1, 80), "memo_nursing": (1, 80)}
# Texts that must fit between a start column and a last column.
FITS = {"afterword_%d" % i: (10, 44) for i in range(1, 7)}
# This edition's notes: the caveats under the tables, d1's below its frame on row 24 and d2's
# on rows 15 to 20, each ending before the last column so that no row runs on into the next;
# the line under the usage guide on row 20.
FITS["d1_caveat"] = (10, 79)
FITS["guide_note"] = (1, 80)
FITS.update({"d2_caveat_%d" % row: (8, 79) for row in range(15, 21)})


def expected_words():
    words = {k: enc(v) for k, v in FIXED.items()}
    for row, items in D1.items():
        words["d1_row_%d" % row] = placed(10, items)
    for row, items in D2.items():
        words["d2_row_%d" % row] = placed(8, items)
    return words


def check_words(path, faults):
    data = open(path, "rb").read()
    name = os.path.basename(path)
    report = []
    if b"\r" in data:
        faults.append("%s: CR byte (LF line ends only)" % name)
    if not data.endswith(b"\n"):
        faults.append("%s: the last line does not end with LF" % name)
    if not round_trips(data):
        faults.append("%s: does not round-trip through CP932" % name)
    entries = {}
    order = []
    for number, line in enumerate(data.split(b"\n")[:-1], 1):
        if not line or line.startswith(b"#"):
            if line.startswith(b"#") and any(b >= 0x80 for b in line):
                faults.append("%s line %d: comment not ASCII" % (name, number))
            continue
        key, tab, text = line.partition(b"\t")
        if not tab or not re.fullmatch(rb"[a-z][a-z0-9]*(_[a-z0-9]+)*", key):
            faults.append("%s line %d: not name<TAB>text" % (name, number))
            continue
        if b"\t" in text:
            faults.append("%s line %d: TAB inside the text" % (name, number))
        key = key.decode("ascii")
        if key in entries:
            faults.append("%s: %s twice" % (name, key))
        try:
            cells(text)
        except ValueError as error:
            faults.append("%s: %s: %s" % (name, key, error))
            continue
        entries[key] = text
        order.append(key)
    wanted = expected_words()
    for key, text in wanted.items():
        if key not in entries:
            faults.append("%s: %s missing" % (name, key))
        elif entries[key] != text:
            faults.append("%s: %s is %r, expected %r" % (
                name, key, entries[key].decode("cp932"), text.decode("cp932")))
    for key, (start, words) in HEADERS.items():
        text = entries.get(key, b"")
        starts = {start + col: bytes(c) for col, c in cells(text)}
        for column, word in words:
            got = b"".join(starts.get(column + 2 * i, b"") for i in range(len(word)))
            if got != enc(word):
                faults.append("%s: %s: %r does not start at column %d" % (name, key, word, column))
    for key, length in EXACT_LENGTH.items():
        text = entries.get(key)
        if text is None:
            faults.append("%s: %s missing" % (name, key))
        elif len(text) != length or width(text) != length:
            faults.append("%s: %s has %d bytes, %d columns, expected %d" % (
                name, key, len(text), width(text), length))
    for key, (start, screen) in WRAPPED.items():
        for col, c in cells(entries.get(key, b"")):
            first = (start - 1 + col) % screen
            if len(c) == 2 and first == screen - 1:
                faults.append("%s: %s: a double-byte character straddles the screen edge" % (name, key))
    for key, (start, last) in FITS.items():
        if start + width(entries.get(key, b"")) - 1 > last:
            faults.append("%s: %s runs past column %d" % (name, key, last))
    for key in ("afterword_%d" % i for i in range(1, 7)):
        text = entries.get(key, b"")
        if text and len(cells(text)[-1][1]) != 1:
            faults.append("%s: %s does not end with a single-byte character" % (name, key))
    extra = [k for k in order if k not in wanted and k not in EXACT_LENGTH]
    for key in order:
        text = entries[key]
        report.append("  %-17s %4d bytes %4d columns" % (key, len(text), width(text)))
    report.insert(0, "%s: %d entries (%d fixed texts, %d free texts, %d others: %s)" % (
        name, len(order), len(wanted), len(EXACT_LENGTH), len(extra), ", ".join(extra) or "none"))
    return report


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    data_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data")
    faults, report = [], []
    for file_name, layout in PAGES.items():
        report += check_page(os.path.join(data_dir, file_name), layout, faults)
    report += check_words(os.path.join(data_dir, "words_readings.sjis"), faults)
    print("\n".join(report))
    if faults:
        print("FAULTS:")
        print("\n".join("  " + f for f in faults))
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
