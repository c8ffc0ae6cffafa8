#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Reports the CPU time that converting the output for a UTF-8 terminal adds to a tour.

The tour is scripted: w, then every menu letter once (a with a whole consultation and its
result screen, b, c with its three pages, d, e), then z. Its keys come from a file, so that
standard input is redirected and only the output side differs; standard output is a tmux
pane (80x25). Each run is made twice, alternately: once in a UTF-8 locale (the stream is
converted) and once in a Shift-JIS locale (the bytes go out unchanged, paced the same way).
The program's user and system time come from wait4() of the process that started it.

Usage: tools/measure_conversion_cpu.py [--program PATH] [--runs N] [--sjis-locale NAME]

The Shift-JIS locale must exist: localedef -c -f SHIFT_JIS -i ja_JP ja_JP.SJIS
"""
import argparse
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
TOUR = b"wa" b"up.\nunch.\ndown.\nlow.\n\r" b"wb" b"wc\r\r\r" b"wd\r" b"we\r" b"wz"


def child(program, keys, report):
    """Runs the program with its keys from a file, standard output as it is (the pane)."""
    start = time.monotonic()
    with open(keys, "rb") as stdin:
        pid = os.fork()
        if pid == 0:
            os.dup2(stdin.fileno(), 0)
            os.execv(program, [program])
        _, status, usage = os.wait4(pid, 0)
    wall = time.monotonic() - start
    with open(report, "w") as f:
        f.write(f"{usage.ru_utime} {usage.ru_stime} {wall} {os.waitstatus_to_exitcode(status)}\n")


def locale_exists(name):
    listed = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
    wanted = name.lower().replace("-", "")
    return any(entry.lower().replace("-", "") == wanted for entry in listed)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", type=pathlib.Path, default=ROOT / "build-bench/bpconsult")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--sjis-locale", default="ja_JP.SJIS")
    parser.add_argument("--child", nargs=3, help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.child:
        child(*args.child)
        return
    program = str(args.program.resolve())
    if not os.path.isfile(program):
        sys.exit(f"measure_conversion_cpu: no program at {program}")
    if not shutil.which("tmux"):
        sys.exit("measure_conversion_cpu: tmux is missing")
    if not locale_exists(args.sjis_locale):
        sys.exit(f"measure_conversion_cpu: no locale {args.sjis_locale}; make it with "
                 "localedef -c -f SHIFT_JIS -i ja_JP ja_JP.SJIS")

    work = tempfile.mkdtemp(prefix="bpconsult-cpu-")
    tmux = ["tmux", "-S", os.path.join(work, "tmux"), "-f", "/dev/null"]
    keys = os.path.join(work, "tour.keys")
    with open(keys, "wb") as f:
        f.write(TOUR)
    locales = {"UTF-8 (converted)": "C.UTF-8", "Shift-JIS (unchanged)": args.sjis_locale}
    results = {name: [] for name in locales}
    try:
        subprocess.run(tmux + ["new-session", "-d", "-x", "80", "-y", "25", "sleep 100000"],
                       check=True)
        # The pane stays when a run ends, to be respawned for the next one.
        subprocess.run(tmux + ["set-option", "-g", "remain-on-exit", "on"], check=True)
        for run in range(args.runs):
            for name, locale in locales.items():
                report = os.path.join(work, f"report-{run}-{locale}")
                command = (f"env LANG={locale} LC_ALL={locale} {sys.executable} "
                           f"{os.path.abspath(__file__)} --child {program} {keys} {report}")
                subprocess.run(tmux + ["respawn-pane", "-k", command], check=True)
                while not os.path.exists(report):
                    time.sleep(0.1)
                time.sleep(0.05)
                user, system, wall, code = open(report).read().split()
                if code != "0":
                    sys.exit(f"measure_conversion_cpu: the run ended with {code}")
                results[name].append((float(user), float(system), float(wall)))
    finally:
        subprocess.run(tmux + ["kill-server"], capture_output=True)
        shutil.rmtree(work, ignore_errors=True)

    print(f"tour of {len(TOUR)} keys, {args.runs} runs each, program {program}")
    means = {}
    for name, runs in results.items():
        cpu = [u + s for u, s, _ in runs]
        means[name] = statistics.mean(cpu)
        print(f"{name:22s} user {statistics.mean(u for u, _, _ in runs) * 1000:7.2f} ms  "
              f"sys {statistics.mean(s for _, s, _ in runs) * 1000:7.2f} ms  "
              f"user+sys {means[name] * 1000:7.2f} ms (sd {statistics.pstdev(cpu) * 1000:.2f})"
              f"  wall {statistics.mean(w for _, _, w in runs):6.2f} s")
    converted, unchanged = means.values()
    print(f"conversion adds {(converted - unchanged) * 1000:.2f} ms of CPU to the tour "
          f"({(converted / unchanged - 1) * 100:+.1f} %)")


if __name__ == "__main__":
    main()
