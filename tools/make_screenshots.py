#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Makes the pictures of the README: docs/menu.png, docs/result.png, docs/explanation.png and
docs/what_if.png.

Runs bpconsult in a detached tmux session of 80x25 with a UTF-8 locale, on a tmux server of
its own, drives it with send-keys to the main menu and through a consultation to its result
screen (and, in a second run with --explain, through another to the screen of the frame
search, and in a third with --tutor to the what-if screen after one change), captures each screen with `capture-pane -e` (text and attributes), writes it as an
HTML grid of 80x25 cells (a double-width character takes two cells, every other character
one), and shoots the page with headless chromium.

Usage: tools/make_screenshots.py [--program PATH] [--out DIR] [--keep-html]

Needs tmux, chromium and a Japanese monospace font (Debian: apt-get install tmux chromium
fonts-noto-cjk).
"""
import argparse
import html
import os
import pathlib
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import unicodedata

ROOT = pathlib.Path(__file__).resolve().parent.parent
COLUMNS, ROWS = 80, 25
CELL_W, CELL_H, FONT_PX = 10, 22, 20  # a cell is half the font's em wide
PAD = 12

# The colours of a dark terminal; index 0-7 for SGR 30-37 and 40-47, 8-15 for 90-97.
PALETTE = [
    "#000000", "#e05454", "#5ccf5c", "#e8cf4a", "#5c7cf0", "#d45cd4", "#48c8d8", "#e6e6e6",
    "#666666", "#ff7070", "#80ff80", "#ffff70", "#8ca0ff", "#ff80ff", "#80ffff", "#ffffff",
]
DEFAULT_FG, DEFAULT_BG = "#d0d0d0", "#101010"

# The screens to shoot: name, the keys that lead there from the previous screen (each with
# the text that must be on the screen before it is pressed), and the text that shows the
# screen is complete.
# The consultation's answers: effect up, recovery unch, stamina down, side effects low.
SHOTS = [
    ("menu", [("MENU", "w")], "慎重に入力して下さい。"),
    ("result", [("慎重に入力して下さい。", "a"), ("効果", "up. Enter"), ("回復", "unch. Enter"),
                ("体力", "down. Enter"), ("副作用", "low. Enter"), ("ＥＮＴＥＲ", "Enter")],
     "MENU"),
]
# With --explain: effect unch, recovery up, stamina unch, side effects medium-high, so that
# conditions fail in each place and a frame of each conclusion is left untried.
EXPLAINED_SHOTS = [
    ("explanation", [("MENU", "w"), ("慎重に入力して下さい。", "a"), ("効果", "unch. Enter"),
                     ("回復", "up. Enter"), ("体力", "unch. Enter"),
                     ("副作用", "medium-high. Enter"), ("ＥＮＴＥＲ", "Enter"),
                     ("推論の過程を表示", "Enter")],
     "MENU"),
]
# With --tutor: the same consultation, then on the what-if screen the recovery chosen and
# stepped from up to down, so that the frames whose marks changed stand out.
TUTOR_SHOTS = [
    ("what_if", EXPLAINED_SHOTS[0][1] + [("1-4", "2"), ("1-4", "+")], "回復 = down"),
]
# Each run: the program's arguments and the screens it is shot at.
RUNS = [([], SHOTS), (["--explain"], EXPLAINED_SHOTS), (["--tutor"], TUTOR_SHOTS)]


class Tmux:
    def __init__(self, directory):
        self.base = ["tmux", "-S", os.path.join(directory, "tmux"), "-f", "/dev/null"]

    def run(self, *args, check=True):
        return subprocess.run(self.base + list(args), check=check, capture_output=True,
                              text=True).stdout

    def screen(self):
        return self.run("capture-pane", "-p")

    def wait_for(self, text, limit=20.0, settle=0.6):
        deadline = time.monotonic() + limit
        while text not in self.screen():
            if time.monotonic() > deadline:
                sys.exit(f"make_screenshots: {text!r} did not appear; the screen was:\n"
                         + self.screen())
            time.sleep(0.1)
        time.sleep(settle)  # the slow typing and the echo come to rest

    def keys(self, keys):
        for word in keys.split(" "):
            # Literal text with -l; key names (Enter) as names.
            if word == "Enter":
                self.run("send-keys", "Enter")
            else:
                self.run("send-keys", "-l", word)
            time.sleep(0.05)


def cell_width(char):
    return 2 if unicodedata.east_asian_width(char) in "WF" else 1


class Style:
    def __init__(self):
        self.reset()

    def reset(self):
        self.fg = None
        self.bg = None
        self.bold = self.underline = self.blink = self.reverse = False

    def apply(self, parameters):
        codes = [int(p) if p else 0 for p in parameters.split(";")] if parameters else [0]
        i = 0
        while i < len(codes):
            code = codes[i]
            if code == 0:
                self.reset()
            elif code == 1:
                self.bold = True
            elif code == 4:
                self.underline = True
            elif code == 5:
                self.blink = True
            elif code == 7:
                self.reverse = True
            elif code == 22:
                self.bold = False
            elif code == 24:
                self.underline = False
            elif code == 25:
                self.blink = False
            elif code == 27:
                self.reverse = False
            elif 30 <= code <= 37:
                self.fg = PALETTE[code - 30]
            elif code == 39:
                self.fg = None
            elif 40 <= code <= 47:
                self.bg = PALETTE[code - 40]
            elif code == 49:
                self.bg = None
            elif 90 <= code <= 97:
                self.fg = PALETTE[code - 90 + 8]
            elif 100 <= code <= 107:
                self.bg = PALETTE[code - 100 + 8]
            elif code in (38, 48) and i + 1 < len(codes):
                if codes[i + 1] == 5 and i + 2 < len(codes):
                    colour = xterm_colour(codes[i + 2])
                    i += 2
                elif codes[i + 1] == 2 and i + 4 < len(codes):
                    colour = "#%02x%02x%02x" % tuple(codes[i + 2:i + 5])
                    i += 4
                else:
                    colour = None
                if code == 38:
                    self.fg = colour
                else:
                    self.bg = colour
            i += 1

    def css(self):
        fg, bg = self.fg or DEFAULT_FG, self.bg
        if self.reverse:
            fg, bg = bg or DEFAULT_BG, fg
        rules = [f"color:{fg}"]
        if bg:
            rules.append(f"background:{bg}")
        if self.bold:
            rules.append("font-weight:bold")
        if self.underline:
            rules.append("box-shadow:inset 0 -2px 0 currentColor")
        return ";".join(rules)


def xterm_colour(n):
    if n < 16:
        return PALETTE[n]
    if n < 232:
        n -= 16
        steps = [0, 95, 135, 175, 215, 255]
        return "#%02x%02x%02x" % (steps[n // 36], steps[n // 6 % 6], steps[n % 6])
    grey = 8 + (n - 232) * 10
    return "#%02x%02x%02x" % (grey, grey, grey)


SGR = re.compile(r"\x1b\[([0-9;]*)m")


def cells(captured):
    """The capture as rows of (column, character, width, css), columns from 0."""
    style = Style()
    rows = []
    for line in captured.split("\n")[:ROWS]:
        row, column, pos = [], 0, 0
        while pos < len(line):
            match = SGR.match(line, pos)
            if match:
                style.apply(match.group(1))
                pos = match.end()
                continue
            if line[pos] == "\x1b":  # any other sequence tmux might add: skipped
                end = re.compile(r"\x1b(\[[0-9;?]*[A-Za-z]|.)").match(line, pos)
                pos = end.end() if end else pos + 1
                continue
            char = line[pos]
            pos += 1
            width = cell_width(char)
            if column + width > COLUMNS:
                break
            row.append((column, char, width, style.css()))
            column += width
        rows.append(row)
        # tmux starts every line of an -e capture afresh only where it writes a change, so
        # the style runs on from one line to the next, as it does here.
    while len(rows) < ROWS:
        rows.append([])
    return rows


def page(rows, cursor):
    width = COLUMNS * CELL_W + 2 * PAD
    height = ROWS * CELL_H + 2 * PAD
    out = [
        "<!DOCTYPE html><html><head><meta charset='utf-8'><style>",
        f"html,body{{margin:0;background:{DEFAULT_BG};}}",
        f"#screen{{position:relative;width:{width}px;height:{height}px;"
        f"font-family:'Noto Sans Mono CJK JP','IPAGothic',monospace;font-size:{FONT_PX}px;"
        f"line-height:{CELL_H}px;color:{DEFAULT_FG};}}",
        f".c{{position:absolute;height:{CELL_H}px;text-align:center;white-space:pre;"
        "overflow:visible;}",
        f".k{{position:absolute;width:{CELL_W}px;height:{CELL_H}px;"
        f"background:{DEFAULT_FG};opacity:.75;}}",
        "</style></head><body><div id='screen'>",
    ]
    for r, row in enumerate(rows):
        for column, char, w, css in row:
            if char == " " and "background" not in css and "box-shadow" not in css:
                continue
            left = PAD + column * CELL_W
            top = PAD + r * CELL_H
            out.append(f"<span class='c' style='left:{left}px;top:{top}px;"
                       f"width:{w * CELL_W}px;{css}'>{html.escape(char)}</span>")
    if cursor:
        x, y = cursor
        out.append(f"<span class='k' style='left:{PAD + x * CELL_W}px;"
                   f"top:{PAD + y * CELL_H}px'></span>")
    out.append("</div></body></html>")
    return "\n".join(out), width, height


def chromium_binary():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    sys.exit("make_screenshots: chromium is missing (apt-get install chromium)")


def shoot(html_path, png_path, width, height, work):
    profile = tempfile.mkdtemp(prefix="profile-", dir=work)
    command = [
        chromium_binary(), "--headless", "--disable-gpu", "--no-first-run",
        "--disable-background-networking", "--disable-component-update", "--disable-sync",
        f"--user-data-dir={profile}", "--hide-scrollbars", "--force-device-scale-factor=1",
        f"--window-size={width},{height}", f"--screenshot={png_path}",
    ]
    if os.geteuid() == 0:
        command.append("--no-sandbox")
    command.append(pathlib.Path(html_path).as_uri())
    subprocess.run(command, check=True, capture_output=True, timeout=120)


def find_program():
    for candidate in ("build/release/bpconsult", "build-bench/bpconsult", "build/bpconsult"):
        path = ROOT / candidate
        if path.is_file():
            return path
    sys.exit("make_screenshots: build the program first, or name it with --program")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", type=pathlib.Path)
    parser.add_argument("--out", type=pathlib.Path, default=ROOT / "docs")
    parser.add_argument("--keep-html", action="store_true")
    args = parser.parse_args()
    program = (args.program or find_program()).resolve()
    if not shutil.which("tmux"):
        sys.exit("make_screenshots: tmux is missing (apt-get install tmux)")
    args.out.mkdir(parents=True, exist_ok=True)

    for arguments, shots in RUNS:
        shoot_run(program, arguments, shots, args)


def shoot_run(program, arguments, shots, args):
    work = tempfile.mkdtemp(prefix="bpconsult-shots-")
    tmux = Tmux(work)
    env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
    command = " ".join([shlex.quote(str(program))] + arguments)
    try:
        subprocess.run(tmux.base + ["new-session", "-d", "-x", str(COLUMNS), "-y", str(ROWS),
                                    f"{command}; sleep 600"], check=True, env=env)
        for name, steps, complete in shots:
            for before, keys in steps:
                tmux.wait_for(before)
                tmux.keys(keys)
            tmux.wait_for(complete)
            captured = tmux.run("capture-pane", "-p", "-e", "-N")
            x, y = tmux.run("display-message", "-p", "#{cursor_x} #{cursor_y}").split()
            document, width, height = page(cells(captured), (int(x), int(y)))
            html_path = os.path.join(work, f"{name}.html")
            with open(html_path, "w", encoding="utf-8") as f:
                f.write(document)
            png_path = args.out / f"{name}.png"
            shoot(html_path, png_path, width, height, work)
            if args.keep_html:
                shutil.copy(html_path, args.out / f"{name}.html")
            print(f"wrote {png_path}")
    finally:
        tmux.run("kill-server", check=False)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
