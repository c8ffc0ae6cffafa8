#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Times how the program loads and checks a generated knowledge file of many frames.

The file is the built-in knowledge (bpconsult --knowledge=terms) with frames of the stage
added after its own, each of three conditions picked at random from the answers (a fixed
seed): they never hold first, so the reader's checks meet every one of them. The program is
run with --knowledge-file on it and its input closed, so it reads and checks the file, draws
the title screen and ends; each size is run several times and the median wall time and the
largest peak resident set are reported, with the ratio of the times (the load is linear when
ten times the frames take about ten times as long). A benchmark, not a test: it prints
figures and asserts nothing.

Usage: tools/bench_knowledge_load.py [BPCONSULT] [FRAMES...]
       (default build/release/bpconsult, 10000 100000)
"""
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

RUNS = 5


def generated(program, frames):
    terms = subprocess.run([program, "--knowledge=terms"], check=True, capture_output=True,
                           env={"LC_ALL": "C.UTF-8"}).stdout.decode("utf-8")
    lines = terms.splitlines()
    stage_frames = [line for line in lines if line.startswith("frame(投薬の段階")]
    prefix = stage_frames[0].split(", [")[0]  # frame(投薬の段階 = 第１段階（穏やか）
    rng = random.Random(25)
    answers = ["up", "unch", "down"]
    added = []
    for _ in range(frames - len([line for line in lines if line.startswith("frame(")])):
        conditions = ", ".join(
            f"{name} = [{', '.join(rng.sample(answers, rng.randint(1, 3)))}]"
            for name in ("効果", "回復", "体力"))
        added.append(f"{prefix}, [{conditions}]).")
    last = max(i for i, line in enumerate(lines) if line.startswith("frame(投薬の段階"))
    return "\n".join(lines[:last + 1] + added + lines[last + 1:]) + "\n"


def run(program, path):
    start = time.perf_counter()
    with open(os.devnull, "wb") as null, open(os.devnull, "rb") as closed:
        child = subprocess.Popen([program, "--knowledge-file", path], stdin=closed, stdout=null,
                                 stderr=null, env={"LC_ALL": "C.UTF-8"})
        _, status, usage = os.wait4(child.pid, 0)
    elapsed = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{program} --knowledge-file {path}: exit status {status}")
    return elapsed, usage.ru_maxrss  # seconds, KiB


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else "build/release/bpconsult"
    sizes = [int(n) for n in sys.argv[2:]] or [10000, 100000]
    results = []
    with tempfile.TemporaryDirectory(prefix="bpconsult-bench-") as directory:
        for frames in sizes:
            path = os.path.join(directory, f"frames-{frames}.txt")
            with open(path, "w", encoding="utf-8") as out:
                out.write(generated(program, frames))
            size = os.path.getsize(path)
            times, peaks = zip(*(run(program, path) for _ in range(RUNS)))
            results.append((frames, size, statistics.median(times), max(peaks)))
    print(f"{'frames':>8} {'bytes':>10} {'median s':>9} {'peak RSS':>10}")
    for frames, size, seconds, peak in results:
        print(f"{frames:8d} {size:10d} {seconds:9.3f} {peak / 1024:8.1f} MiB")
    for (f1, _, t1, _), (f2, _, t2, _) in zip(results, results[1:]):
        print(f"{f2 // f1}x the frames: {t2 / t1:.2f}x the time")


if __name__ == "__main__":
    main()
