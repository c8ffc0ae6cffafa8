#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Reports what bpconsult costs a terminal: writes and bytes per screen, and CPU per menu draw.

Runs the program on a pseudo-terminal of 80x25 in a UTF-8 locale (the converted stream) and
takes it through a whole tour: the title, a consultation with one invalid answer, every
reading and the exit screen. At every wait (the program blocked reading its keyboard) it
reads the write() calls and bytes the program has made so far from /proc/PID/io (syscw,
wchar) and prints them per screen, with the totals.

Then, in a new run, it draws the main menu again and again (a key that is no menu letter
draws it afresh) and reports the CPU share of each paced draw: the process's time on a CPU
(/proc/PID/schedstat) over the wall time from the key to the next wait.

Usage: tools/bench_terminal_writes.py [--program PATH] [--draws N] [--locale NAME]
"""
import argparse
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
READ_SYSCALL = "0"  # x86_64; /proc/PID/syscall names the call a blocked process is in

# The tour: what is typed, and the screen the program waits at afterwards.
TOUR = [
    (b"", "title"),
    (b"w", "main menu"),
    (b"a", "question 1"),
    (b"high.\r", "invalid answer"),
    (b"up.\r", "question 2"),
    (b"unch.\r", "question 3"),
    (b"down.\r", "question 4"),
    (b"low-medium.\r", "echo screen"),
    (b"\r", "result screen"),
    (b"w", "main menu"),
    (b"b", "usage guide"),
    (b"w", "main menu"),
    (b"c", "overview 1"),
    (b"\r", "overview 2"),
    (b"\r", "overview 3"),
    (b"\r", "return prompt"),
    (b"w", "main menu"),
    (b"d", "side effects"),
    (b"\r", "drugs to avoid"),
    (b"w", "main menu"),
    (b"e", "impressions"),
    (b"\r", "return prompt"),
    (b"w", "main menu"),
    (b"z", "exit screen"),
]


def blocked_reading_stdin(pid):
    """True when the process is blocked reading its standard input (fd 0)."""
    try:
        fields = pathlib.Path(f"/proc/{pid}/syscall").read_text().split()
    except OSError:
        return False
    return len(fields) > 1 and fields[0] == READ_SYSCALL and int(fields[1], 16) == 0


class Run:
    """The program on a pseudo-terminal, its output read and dropped as it comes."""

    def __init__(self, program, locale):
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        env = dict(os.environ, LANG=locale, LC_ALL=locale)
        self.process = subprocess.Popen([program], stdin=slave, stdout=slave, stderr=slave,
                                        env=env, start_new_session=True)
        os.close(slave)
        self.pid = self.process.pid
        self.typed_at = None  # the figures of /proc/PID/io when keys were last typed

    def drain(self, seconds):
        ready, _, _ = select.select([self.master], [], [], seconds)
        if ready:
            try:
                os.read(self.master, 65536)
            except OSError:
                pass

    def at_a_wait(self):
        return blocked_reading_stdin(self.pid)

    def wait(self, limit=60.0):
        """Waits for the next wait: the keys typed have been taken (every key of the tour
        shows something, so the program has written since), and it reads again."""
        deadline = time.monotonic() + limit
        while self.typed_at is not None and self.io()[0] == self.typed_at[0]:
            if self.process.poll() is not None or time.monotonic() > deadline:
                sys.exit("bench_terminal_writes: the program did not take the keys")
            self.drain(0.001)
        while not self.at_a_wait():
            if self.process.poll() is not None:
                return
            if time.monotonic() > deadline:
                sys.exit("bench_terminal_writes: the program did not come to a wait")
            self.drain(0.002)
        self.drain(0.0)

    def io(self):
        values = {}
        try:
            for line in pathlib.Path(f"/proc/{self.pid}/io").read_text().splitlines():
                name, value = line.split(":")
                values[name] = int(value)
        except OSError:
            return None
        return values["syscw"], values["wchar"]

    def cpu_ns(self):
        return int(pathlib.Path(f"/proc/{self.pid}/schedstat").read_text().split()[0])

    def type(self, keys):
        if keys:
            self.typed_at = self.io()
            os.write(self.master, keys)

    def finish(self):
        """Waits for the end of the program; the writes and bytes it made in all."""
        last = self.io()
        while self.process.poll() is None:
            last = self.io() or last
            self.drain(0.01)
        try:
            while os.read(self.master, 65536):
                pass
        except OSError:
            pass  # the pseudo-terminal ends with the program
        os.close(self.master)
        return last


def tour(program, locale):
    run = Run(program, locale)
    rows = []
    before = (0, 0)
    for index, (keys, name) in enumerate(TOUR):
        run.type(keys)
        if index + 1 == len(TOUR):
            now = run.finish()  # the exit screen ends the program: its last figures
        else:
            run.wait()
            now = run.io()
        rows.append((name, now[0] - before[0], now[1] - before[1]))
        before = now
    return rows


def menu_draws(program, locale, draws):
    run = Run(program, locale)
    run.wait()
    run.type(b"w")
    run.wait()
    shares = []
    for _ in range(draws):
        start_cpu, start = run.cpu_ns(), time.monotonic_ns()
        run.type(b"x")
        run.wait()
        shares.append((run.cpu_ns() - start_cpu) / (time.monotonic_ns() - start))
    run.type(b"z")
    run.finish()
    return shares


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", type=pathlib.Path, default=ROOT / "build/release/bpconsult")
    parser.add_argument("--draws", type=int, default=10)
    parser.add_argument("--locale", default="C.UTF-8")
    args = parser.parse_args()
    program = str(args.program.resolve())

    rows = tour(program, args.locale)
    print(f"{'screen':20s} {'writes':>7s} {'bytes':>7s}")
    for name, writes, written in rows:
        print(f"{name:20s} {writes:7d} {written:7d}")
    print(f"{'whole tour':20s} {sum(r[1] for r in rows):7d} {sum(r[2] for r in rows):7d}")
    first_three = [rows[0], rows[1], rows[-1]]
    print(f"{'title, menu, exit':20s} {sum(r[1] for r in first_three):7d} "
          f"{sum(r[2] for r in first_three):7d}")

    shares = menu_draws(program, args.locale, args.draws)
    print(f"menu draw CPU share over {len(shares)} draws: mean {statistics.mean(shares) * 100:.3f} %"
          f" (min {min(shares) * 100:.3f} %, max {max(shares) * 100:.3f} %)")


if __name__ == "__main__":
    main()
