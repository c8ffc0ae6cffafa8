#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Reports the peak memory (maximum resident set size) of bpconsult reading hostile input.

Each run pipes `printf wa` (the return prompt's key and the consultation's letter) followed
by a stream of bytes into the program, with its standard output on /dev/null, and takes the
program's own peak resident set size from wait4: an answer line of zeros without a line end
(the size given, 300 MB by default), the same of the letter x, the same cut into lines of
1000 bytes without a period, and for comparison an empty rest. The figures are those of the
build given (a Release build by default; a sanitizer build has a larger base).

Usage: tools/measure_input_memory.py [--program PATH] [--bytes N]
"""
import argparse
import os
import pathlib
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent


def run(program, producer):
    """Runs the program with the producer's output as its input; its peak RSS in KiB."""
    feeder = subprocess.Popen(["sh", "-c", producer], stdout=subprocess.PIPE)
    started = time.monotonic()
    child = subprocess.Popen([program], stdin=feeder.stdout, stdout=subprocess.DEVNULL)
    feeder.stdout.close()
    _, status, usage = os.wait4(child.pid, 0)
    seconds = time.monotonic() - started
    child.returncode = os.waitstatus_to_exitcode(status)
    feeder.wait()
    return usage.ru_maxrss, seconds, child.returncode


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", default=str(ROOT / "build/release/bpconsult"))
    parser.add_argument("--bytes", type=int, default=300_000_000)
    args = parser.parse_args()
    if not os.access(args.program, os.X_OK):
        sys.exit(f"{args.program}: no such program (cmake --preset release && "
                 "cmake --build --preset release)")
    n = args.bytes
    runs = [
        ("nothing after wa", "printf wa"),
        (f"{n} zeros, no line end", f"printf wa; head -c {n} /dev/zero"),
        (f"{n} x, no line end", f"printf wa; head -c {n} /dev/zero | tr '\\0' x"),
        (f"{n} bytes in lines of 1000 x", f"printf wa; yes $(head -c 999 /dev/zero | tr '\\0' x) "
                                           f"| head -c {n}"),
    ]
    print(f"program: {args.program}")
    for name, producer in runs:
        kib, seconds, code = run(args.program, producer)
        print(f"{name:40s} peak RSS {kib / 1024:7.1f} MiB  {seconds:6.2f} s  exit code {code}")


if __name__ == "__main__":
    main()
