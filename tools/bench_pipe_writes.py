#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Reports how many write() calls bpconsult makes per wait when its streams are pipes.

Runs the program with standard input, output and error on pipes and types its keys one wait
at a time: at every wait (the program blocked reading standard input) it reads the write()
calls and bytes made so far from /proc/PID/io (syscw, wchar) and prints them per wait, for a
tour of every screen and for one consultation. The last row is the end: the figures of the
finished process, read before it is reaped. The goal is one write per wait.

Then it runs each again with all of its keys in the pipe at once, as a script would, and
prints the writes and the reads of standard input for the whole run.

Usage: tools/bench_pipe_writes.py [--program PATH]
"""
import argparse
import os
import pathlib
import subprocess
import sys
import threading
import time

from bench_terminal_writes import blocked_reading_stdin

ROOT = pathlib.Path(__file__).resolve().parent.parent

# What is typed at each wait, from the title on; the last keys end the program.
TOUR = [b"w", b"a", b"high.\n", b"up.\n", b"unch.\n", b"down.\n", b"low-medium.\n", b"\r",
        b"w", b"b", b"w", b"c", b"\r", b"\r", b"\r", b"w", b"d", b"\r", b"w", b"e", b"\r",
        b"w", b"z"]
CONSULTATION = [b"w", b"a", b"up.\n", b"unch.\n", b"down.\n", b"low.\n", b"\r", b"w", b"z"]


class Run:
    """The program on pipes; its output and errors read and dropped as they come."""

    def __init__(self, program):
        env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        self.process = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, env=env)
        self.pid = self.process.pid
        for stream in (self.process.stdout, self.process.stderr):
            threading.Thread(target=lambda s=stream: s.read(), daemon=True).start()

    def io(self):
        values = {}
        for line in pathlib.Path(f"/proc/{self.pid}/io").read_text().splitlines():
            name, value = line.split(":")
            values[name] = int(value)
        return values

    def wait(self, reads_before, limit=60.0):
        """Waits until the program has read since reads_before and blocks reading again."""
        deadline = time.monotonic() + limit
        while self.io()["syscr"] == reads_before or not blocked_reading_stdin(self.pid):
            if self.process.poll() is not None or time.monotonic() > deadline:
                sys.exit("bench_pipe_writes: the program did not come to a wait")
            time.sleep(0.0005)

    def type(self, keys):
        self.process.stdin.write(keys)
        self.process.stdin.flush()

    def finish(self):
        """The figures of the ended process: read while it is a zombie, before the reap."""
        self.process.stdin.close()
        os.waitid(os.P_PID, self.pid, os.WEXITED | os.WNOWAIT)
        figures = self.io()
        self.process.wait()
        return figures


def per_wait(program, keys):
    run = Run(program)
    run.wait(None)
    rows = [("start", run.io())]
    for index, typed in enumerate(keys):
        reads = run.io()["syscr"]
        run.type(typed)
        if index + 1 == len(keys):
            rows.append(("end", run.finish()))
        else:
            run.wait(reads)
            rows.append((typed.decode().replace("\n", "\\n").replace("\r", "\\r"), run.io()))
    return rows


def at_once(program, keys):
    run = Run(program)
    run.type(b"".join(keys))
    return run.finish()


def report(name, program, keys):
    rows = per_wait(program, keys)
    print(f"{name}, typed one wait at a time")
    print(f"  {'wait after':14s} {'writes':>6s} {'bytes':>6s}")
    before = {"syscw": 0, "wchar": 0}
    for typed, now in rows:
        print(f"  {typed:14s} {now['syscw'] - before['syscw']:6d} {now['wchar'] - before['wchar']:6d}")
        before = now
    waits = len(rows)
    print(f"  {waits} waits (the end counted as one), {before['syscw']} writes, "
          f"{before['syscw'] / waits:.2f} writes per wait")
    whole = at_once(program, keys)
    print(f"{name}, all keys at once: {whole['syscw']} writes, {whole['wchar']} bytes")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", type=pathlib.Path, default=ROOT / "build/release/bpconsult")
    args = parser.parse_args()
    program = str(args.program.resolve())
    report("tour", program, TOUR)
    report("one consultation", program, CONSULTATION)


if __name__ == "__main__":
    main()
