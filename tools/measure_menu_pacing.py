#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Reports how long the paced drawing of the main menu takes at a terminal.

Runs bpconsult on a pseudo-terminal of 80x25, presses w at the return prompt and then, again
and again, a key that is no menu letter, so that the menu is drawn afresh each time. For each
drawing it takes the time from the arrival of its first bytes (the menu's control sequence)
to the arrival of the last byte of the second instruction line, and compares it with the
designed duration: every pair of bytes typed out slowly is followed by a pause of 800 steps
of 10 us (8 ms), and the pauses before that last byte are counted from the menu's texts in
data/words_menu.sjis. Once in a UTF-8 locale (the stream is converted) and once in a
Shift-JIS locale when it exists (the bytes go out unchanged).

Usage: tools/measure_menu_pacing.py [--program PATH] [--runs N] [--sjis-locale NAME]
"""
import argparse
import ctypes
import fcntl
import os
import pathlib
import select
import statistics
import struct
import subprocess
import sys
import termios
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
PAUSE_S = 800 * 10e-6
MENU_SEQUENCE = b"\x1b[?25h"
# The texts the menu types out slowly, in the order it types them.
TYPED = ["program_name", "menu_label_a", "menu_heading_reference", "menu_label_b",
         "menu_label_c", "menu_label_d", "menu_label_e", "menu_label_z",
         "menu_instruction_key", "menu_instruction_care"]


def menu_words():
    words = {}
    for line in (ROOT / "data/words_menu.sjis").read_bytes().split(b"\n"):
        if line and not line.startswith(b"#") and b"\t" in line:
            name, text = line.split(b"\t", 1)
            words[name.decode()] = text
    return words


def designed_seconds(words):
    """The pauses between the menu's first byte and the last byte of the last typed text."""
    pauses = sum(len(words[name]) // 2 for name in TYPED)
    if len(words[TYPED[-1]]) % 2 == 0:
        pauses -= 1  # the last pair's pause comes after its last byte
    return pauses, pauses * PAUSE_S


def pause_here(count=200):
    """How long nanosleep() of 8 ms takes on this machine (the timer overshoots)."""
    libc = ctypes.CDLL(None, use_errno=True)
    request = (ctypes.c_long * 2)(0, int(PAUSE_S * 1e9))
    start = time.monotonic()
    for _ in range(count):
        libc.nanosleep(request, None)
    return (time.monotonic() - start) / count


def measure(program, locale, runs, last_line):
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    env = dict(os.environ, LANG=locale, LC_ALL=locale)
    process = subprocess.Popen([program], stdin=slave, stdout=slave, stderr=slave, env=env,
                               start_new_session=True)
    os.close(slave)
    received = bytearray()
    stamps = []  # (offset after the chunk, time of its arrival)

    def read_until(wanted, start, limit=20.0):
        deadline = time.monotonic() + limit
        while True:
            found = received.find(wanted, start)
            if found >= 0:
                return found
            ready, _, _ = select.select([master], [], [], max(0.0, deadline - time.monotonic()))
            if not ready:
                sys.exit(f"measure_menu_pacing: {wanted!r} did not come")
            chunk = os.read(master, 65536)
            now = time.monotonic()
            received.extend(chunk)
            stamps.append((len(received), now))

    def arrival(offset):
        """When the byte at offset arrived."""
        return next(t for end, t in stamps if end > offset)

    durations = []
    position = read_until(b"MENU", 0)
    os.write(master, b"w")
    for run in range(runs):
        first = read_until(MENU_SEQUENCE, position)
        last = read_until(last_line, first) + len(last_line) - 1
        durations.append(arrival(last) - arrival(first))
        position = last + 1
        time.sleep(0.05)  # the last pause, then the key read
        os.write(master, b"x" if run + 1 < runs else b"z")
    try:
        while os.read(master, 65536):
            pass
    except OSError:
        pass  # the pseudo-terminal ends with the program
    process.wait(timeout=30)
    os.close(master)
    return durations


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", type=pathlib.Path, default=ROOT / "build-bench/bpconsult")
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--sjis-locale", default="ja_JP.SJIS")
    args = parser.parse_args()
    program = str(args.program.resolve())
    words = menu_words()
    pauses, designed = designed_seconds(words)
    care = words[TYPED[-1]]
    print(f"designed: {pauses} pauses of 8 ms = {designed * 1000:.1f} ms, plus the writes")
    pause = pause_here()
    print(f"a sleep of 8 ms takes {pause * 1000:.3f} ms here: the pauses alone come to "
          f"{pauses * pause * 1000:.1f} ms")
    modes = [("UTF-8 (converted)", "C.UTF-8", care.decode("cp932").encode("utf-8"))]
    listed = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.lower()
    if args.sjis_locale.lower() in listed.split():
        modes.append(("Shift-JIS (unchanged)", args.sjis_locale, care))
    for name, locale, last_line in modes:
        durations = measure(program, locale, args.runs, last_line)
        mean = statistics.mean(durations)
        print(f"{name:22s} {len(durations)} draws: mean {mean * 1000:.1f} ms "
              f"(sd {statistics.pstdev(durations) * 1000:.1f}, min {min(durations) * 1000:.1f}, "
              f"max {max(durations) * 1000:.1f}); {(mean / designed - 1) * 100:+.2f} % "
              f"against the designed pauses; the writes take about "
              f"{(mean - pauses * pause) * 1000:.1f} ms")


if __name__ == "__main__":
    main()
