#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks the word database files data/words_*.sjis and prints a report.

Format of every file: Shift-JIS (CP932), LF line ends, one entry per line
`name<TAB>text`; lines starting with '#' and empty lines are ignored.  Names are
lower_snake_case ASCII and unique over all files.

For the title, menu, consultation and knowledge words it also checks the fixed
texts, byte lengths and screen widths that the screens depend on.  Width as the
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
    "up": "up", "unch": "unch", "down": "down",
    "low": "low", "medium": "medium", "high": "high",
}

# name: (exact byte length or None, largest width or None)
SIZES = {
    "program_title": (41, None),
    "subtitle": (29, None),
    "series_title": (39, None),
    "program_name": (33, None),
    "return_prompt_text": (37, None),
    "banner_word": (None, 18),
    "question_effect": (None, 50),
    "question_recovery": (None, 50),
    "question_stamina": (None, 50),
    "question_side_effects": (None, 50),
    # Written at (15, 3) under the questions: it must end by the last column.
    "consultation_notice": (None, 78),
}

ASKED = ["effect", "recovery", "stamina", "side_effects"]
ATTRIBUTES = ASKED + ["conclusion_1", "conclusion_2"]
# AnswerTable: attribute -> [(description word, answer as written)]
ANSWERS = {
    "recovery": [("recovery_up_description", ["up"]),
                 ("recovery_down_description", ["down"]),
                 ("unch_description", ["unch"])],
    "stamina": [("stamina_up_description", ["up"]),
                ("stamina_down_description", ["down"]),
                ("unch_description", ["unch"])],
    "effect": [("effect_up_description", ["up"]),
               ("unch_description", ["unch"]),
               ("effect_down_description", ["down"])],
    "side_effects": [("low_description", ["low"]),
                     ("low_medium_description", ["low", "medium"]),
                     ("medium_high_description", ["medium", "high"]),
                     ("high_description", ["high"])],
}
CONCLUSION_VALUES = {
    "conclusion_1": ["grade_1", "medium", "grade_3"],
    "conclusion_2": ["direction_1", "direction_2", "direction_3", "direction_4"],
}
ADVICE = [f"advice_{a}_{v}" for a in ("effect", "stamina", "recovery") for v in ("down", "up", "unch")] + [
    "advice_grade_1", "advice_medium", "advice_grade_3",
    "advice_side_effects_low", "advice_side_effects_low_medium",
    "advice_side_effects_medium_high", "advice_side_effects_high",
    "advice_direction_1", "advice_direction_2", "advice_direction_3", "advice_direction_4",
]
OTHER = ["program_title", "subtitle", "series_title", "program_name", "banner_word",
         "menu_mode_sequence", "question_effect", "question_recovery", "question_stamina",
         "question_side_effects", "invalid_answer_lead", "invalid_answer_tail",
         "valid_answer_suffix", "answer_echo_prefix", "conclusion_echo_prefix",
         "echo_closing_text"]
REQUIRED = sorted(set(EXACT) | set(SIZES) | set(ATTRIBUTES) | set(ADVICE) | set(OTHER)
                  | {d for rows in ANSWERS.values() for d, _ in rows}
                  | {v for values in CONCLUSION_VALUES.values() for v in values})

SCREEN_COLUMNS = 80
ADVICE_LAST_COLUMN = 76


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
    for name in ("question_effect", "question_recovery", "question_stamina", "question_side_effects"):
        if 3 + w(name) - 1 > 78:
            problems.append(f"{name}: runs into the right edge of the question frame")
    # The hint in brackets shows every valid answer as it is typed, with its closing period:
    # without the period the reader waits on the next line, and a new user does not know why.
    for attribute in ASKED:
        name = f"question_{attribute}"
        hint = re.search(rb"\(([^()]*)\)", t[name])
        shown = sorted(hint.group(1).split()) if hint else []
        typed = sorted(b"-".join(t[p] for p in parts) + b"." for _, parts in ANSWERS[attribute])
        if shown != typed:
            problems.append(f"{name}: the hint shows {shown}, want every answer with its period {typed}")
    for name in ADVICE:
        text = t[name]
        if not (text.startswith(b"  ") or text.startswith(sjis("　"))):
            problems.append(f"{name}: does not start with a two-column blank margin")
        if w(name) > ADVICE_LAST_COLUMN:
            problems.append(f"{name}: {w(name)} columns, at most {ADVICE_LAST_COLUMN}")

    sep = b" " + t["pair_separator"] + b" "
    minus = b" - "  # how the answer reader's minus compounds are written

    def answer(parts):
        return minus.join(t[p] for p in parts)

    lines = []  # (what, bytes of one screen line)
    for attribute in ASKED:
        lines.append((f"invalid answer for {attribute}",
                      t["invalid_answer_lead"] + sep + t[attribute] + t["invalid_answer_tail"]))
        for description, parts in ANSWERS[attribute]:
            lines.append((f"help line {description}",
                          b"    " + t[description] + sep + answer(parts) + t["valid_answer_suffix"]))
        lines.append((f"echo of {attribute}",
                      t["answer_echo_prefix"] + t[attribute] + sep
                      + max((answer(p) for _, p in ANSWERS[attribute]), key=width)))
    for attribute, values in CONCLUSION_VALUES.items():
        for value in values:
            lines.append((f"echo of {attribute} = {value}",
                          t["conclusion_echo_prefix"] + t[attribute] + sep + t[value]))
    lines.append(("echo closing text", t["echo_closing_text"]))
    lines.append(("invalid answer, longest attribute word",
                  t["invalid_answer_lead"] + sep + max((t[a] for a in ATTRIBUTES), key=width)
                  + t["invalid_answer_tail"]))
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
