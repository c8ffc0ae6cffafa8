#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks the word database files data/words_*.sjis and prints a report.

Format of every file: Shift-JIS (CP932), LF line ends, one entry per line
`name<TAB>text`; lines starting with '#' and empty lines are ignored.  Names are
lower_snake_case ASCII and unique over all files.

For the title, menu and consultation words it also checks the fixed texts, byte
lengths and screen widths that the screens depend on.  The knowledge's own texts
(questions, answers, conclusions, advice) are in data/knowledge_built_in.sjis, and
the program's knowledge reader checks their widths against the screens.  Width as the
program counts it (tools/shift_jis.py): a double-byte character takes two columns,
any other byte one.

Usage: tools/check_word_texts.py [DATA_DIR]   (exit status 1 on any problem)
"""
import pathlib
import re
import sys

from shift_jis import columns as width

NAME_RE = re.compile(rb"^[a-z][a-z0-9_]*$")


def sjis(s):
    return s.encode("cp932")


def read_files(data_dir, problems):
    words = {}  # name -> (text bytes, file name)
    for path in sorted(data_dir.glob("words_*.sjis")):
        raw = path.read_bytes()
        if b"\r" in raw:
            problems.append(f"{path.name}: contains CR")
        if raw and not raw.endswith(b"\n"):
            problems.append(f"{path.name}: last line has no LF")
        lines = raw.split(b"\n")
        if raw.endswith(b"\n"):
            lines.pop()
        for number, line in enumerate(lines, 1):
            where = f"{path.name}:{number}"
            if not line or line.startswith(b"#"):
                if line.startswith(b"#") and any(b > 0x7E for b in line):
                    problems.append(f"{where}: comment is not ASCII")
                continue
            if line.count(b"\t") != 1:
                tabs = line.count(b"\t")
                problems.append(f"{where}: {tabs} TABs, want exactly 1")
                continue
            name, text = line.split(b"\t")
            if not NAME_RE.match(name):
                problems.append(f"{where}: bad name {name!r}")
                continue
            name = name.decode()
            try:
                text.decode("cp932")
            except UnicodeDecodeError as error:
                problems.append(f"{where}: {name}: not CP932 ({error.reason})")
            if width(text) is None:
                problems.append(f"{where}: {name}: ends inside a double-byte character")
            if name in words:
                problems.append(f"{where}: {name} already defined in {words[name][1]}")
                continue
            words[name] = (text, path.name)
    return words


# Texts that must be exactly these (the system's own wording).
EXACT = {
    "menu_label_a": " a   投薬の実施 ",
    "menu_heading_reference": "【参考意見】 ",
    "menu_label_b": " b    使い方の案内 ",
    "menu_label_c": " c    高血圧の概論 ",
    "menu_label_d": " d    高血圧薬剤の副作用 ",
    "menu_label_e": " e    高血圧剤服用の感想 ",
    "menu_label_z": " z   終了 ",
    "menu_instruction_key": "該当英小文字を入力。",
    "menu_instruction_care": "慎重に入力して下さい。",
    "return_prompt_text": "作業終了 w と英１文字入力 MENU 戻り　",
    "echo_title": "入力は下記の通りでした。",
    "echo_inference_notice": "では，コンサルタントが具体的推論をいたします。",
    "echo_enter_prompt": "ＥＮＴＥＲキーを押して下さい。 ",
    "result_title": "血圧改善剤投与の推論 ",
    "pair_separator": "=",
    "exit_mode_sequence": "[0m",
}

# name: (exact byte length or None, largest width or None)
SIZES = {
    "program_title": (41, None),
    "subtitle": (29, None),
    "series_title": (39, None),
    "program_name": (33, None),
    "return_prompt_text": (37, None),
    "banner_word": (None, 18),
    # Written at (15, 3) under the questions: it must end by the last column.
    "consultation_notice": (None, 78),
}

OTHER = ["program_title", "subtitle", "series_title", "program_name", "banner_word",
         "menu_mode_sequence", "invalid_answer_lead", "invalid_answer_tail",
         "valid_answer_suffix", "answer_echo_prefix", "conclusion_echo_prefix",
         "echo_closing_text"]
REQUIRED = sorted(set(EXACT) | set(SIZES) | set(OTHER))

SCREEN_COLUMNS = 80


def check(words, problems, report):
    t = {name: text for name, (text, _) in words.items()}
    for name in REQUIRED:
        if name not in t:
            problems.append(f"{name}: missing")
    if any(name not in t for name in REQUIRED):
        return

    def w(name):
        return width(t[name]) or 0

    for name, text in EXACT.items():
        if t[name] != sjis(text):
            problems.append(f"{name}: is {t[name]!r}, want {sjis(text)!r}")
    for name, (length, most) in SIZES.items():
        if length is not None and len(t[name]) != length:
            problems.append(f"{name}: {len(t[name])} bytes, want {length}")
        if most is not None and w(name) > most:
            problems.append(f"{name}: {w(name)} columns, at most {most}")
    # Title and program name: full-width characters and one closing blank.
    for name, count in (("program_title", 20), ("program_name", 16)):
        body = t[name][:-1]
        if not t[name].endswith(b" ") or len(body) != 2 * count or w(name) - 1 != 2 * count:
            problems.append(f"{name}: want {count} full-width characters and one blank")
    if not (t["subtitle"].startswith(sjis("［")) and t["subtitle"].rstrip(b" ").endswith(sjis("］"))):
        problems.append("subtitle: not in full-width square brackets")
    # Fixed places on the screen.
    places = [("program_title", 9, 51), ("subtitle", 13, 51),
              ("series_title", 10, 64), ("program_name", 14, 48)]
    for name, column, last in places:
        if column + w(name) - 1 > last:
            problems.append(f"{name}: from column {column} it ends after column {last}")
    if 10 + w("banner_word") - 1 >= 28:
        problems.append("banner_word: the two cascades overlap on row 15")
    if 34 + w("banner_word") - 1 > SCREEN_COLUMNS:
        problems.append("banner_word: the right cascade runs off row 9")
    if any(b < 0x20 or b > 0x7E for b in t["menu_mode_sequence"] + t["exit_mode_sequence"]):
        problems.append("mode sequences: want printable ASCII after ESC")
    lines = [("echo closing text", t["echo_closing_text"])]
    for what, line in lines:
        if width(line) > SCREEN_COLUMNS:
            problems.append(f"{what}: {width(line)} columns, at most {SCREEN_COLUMNS}")
    report.append("widest composed lines:")
    for what, line in sorted(lines, key=lambda item: -width(item[1]))[:6]:
        report.append(f"  {width(line):3d}  {what}: {line.decode('cp932')}")


def main():
    data_dir = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else
                            pathlib.Path(__file__).resolve().parent.parent / "data")
    problems, report = [], []
    words = read_files(data_dir, problems)
    check(words, problems, report)
    for name, (text, file_name) in sorted(words.items(), key=lambda item: (item[1][1], item[0])):
        shown = text.decode("cp932", errors="replace")
        print(f"{file_name:24s} {name:32s} {len(text):3d}B {width(text) or 0:3d}c |{shown}|")
    print("\n".join(report))
    print(f"{len(words)} words; " + ("all checks pass" if not problems else f"{len(problems)} problems:"))
    for problem in problems:
        print("  " + problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
