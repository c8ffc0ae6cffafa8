#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Reports what bpconsult's start-up costs against a minimal C++ program.

Compiles two minimal programs with the C++ compiler (g++ -O2 unless CXX says otherwise) into
a temporary directory: `int main() {}`, which the linker leaves without the C++ library, and
one that makes a std::string, so that libstdc++ is loaded and started as it is for the
program. It runs each of them and the program in pairs, in turns (which one goes first
alternates), and reports the median wall time of each over the runs and the median of the
ratios of the pairs. The program runs as a
user's script would start it, both standard streams redirected, in each of:
  - --version (the command line answered, no screen),
  - the redirected run to the end of an empty input (the title drawn, the first wait met).
Then it counts the system calls of one redirected run (strace -c, where strace is there) and
the instructions of each run (callgrind, where valgrind is there).

Usage: tools/bench_startup.py [--program PATH] [--runs N] [--locale NAME]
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


def wall_time(argv, env):
    with open(os.devnull, "rb") as stdin, open(os.devnull, "wb") as stdout:
        start = time.perf_counter()
        subprocess.run(argv, stdin=stdin, stdout=stdout, stderr=stdout, env=env, check=False)
        return time.perf_counter() - start


def instructions(argv, env):
    with tempfile.TemporaryDirectory(prefix="bpconsult-callgrind-") as work:
        result = subprocess.run(
            ["valgrind", "--tool=callgrind", f"--callgrind-out-file={work}/out", *argv],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
            env=env, text=True, check=False)
    for line in result.stderr.splitlines():
        if "Collected :" in line:
            return int(line.split(":")[-1])
    return 0


def paired(program_argv, baseline_argv, runs, env):
    program, baseline, ratios = [], [], []
    for run in range(runs):
        if run % 2 == 0:
            b = wall_time(baseline_argv, env)
            p = wall_time(program_argv, env)
        else:
            p = wall_time(program_argv, env)
            b = wall_time(baseline_argv, env)
        program.append(p)
        baseline.append(b)
        ratios.append(p / b)
    return statistics.median(program), statistics.median(baseline), statistics.median(ratios)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", default=str(ROOT / "build" / "release" / "bpconsult"))
    parser.add_argument("--runs", type=int, default=40)
    parser.add_argument("--locale", default="C.UTF-8")
    args = parser.parse_args()
    env = dict(os.environ, LC_ALL=args.locale)
    with tempfile.TemporaryDirectory(prefix="bpconsult-startup-") as work:
        compiler = os.environ.get("CXX", "g++")
        baselines = {}
        for name, text in (("minimal", "int main() {}\n"),
                           ("with libstdc++", "#include <string>\n"
                            "int main(int, char** argv) { return std::string(argv[0]).empty(); }\n")):
            source = pathlib.Path(work) / "baseline.cpp"
            source.write_text(text)
            baselines[name] = str(pathlib.Path(work) / name.replace(" ", "_").replace("+", "x"))
            subprocess.run([compiler, "-O2", str(source), "-o", baselines[name]], check=True)
        # The first runs fill the caches; they are not counted.
        for _ in range(3):
            wall_time([args.program, "--version"], env)
            for baseline in baselines.values():
                wall_time([baseline], env)
        print(f"start-up in {args.locale}, median of {args.runs} paired runs")
        for name, argv in (("--version", [args.program, "--version"]),
                           ("redirected, empty input", [args.program])):
            for baseline_name, baseline in baselines.items():
                p, b, ratio = paired(argv, [baseline], args.runs, env)
                print(f"  {name:24} {p * 1000:6.2f} ms  {baseline_name:15} {b * 1000:6.2f} ms  "
                      f"ratio {ratio:4.2f}")
        if shutil.which("valgrind"):
            # Instructions do not vary with the machine's load as wall time does.
            print("  instructions (callgrind): " + ", ".join(
                f"{name} {instructions(argv, env) / 1e6:.2f} M" for name, argv in (
                    ("--version", [args.program, "--version"]),
                    ("redirected", [args.program]),
                    *((n, [b]) for n, b in baselines.items()))))
    if shutil.which("strace"):
        with tempfile.NamedTemporaryFile(mode="r", prefix="bpconsult-strace-") as report:
            subprocess.run(["strace", "-c", "-o", report.name, args.program],
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, env=env, check=False)
            out = report.read()
        calls = {}
        for line in out.splitlines():
            fields = line.split()
            if len(fields) >= 5 and fields[-1].isidentifier() and fields[3].isdigit():
                calls[fields[-1]] = int(fields[3])
        top = sorted(calls.items(), key=lambda item: -item[1])[:5]
        print("  system calls of the redirected run: " + ", ".join(f"{n} {c}" for n, c in top))
    return 0


if __name__ == "__main__":
    sys.exit(main())
