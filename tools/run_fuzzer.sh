#!/usr/bin/env bash
# Builds the fuzz preset and runs the answer reader's fuzzer for N seconds (default 60).
# Usage: tools/run_fuzzer.sh [seconds]
# New inputs found go to build/fuzz/corpus; crashes to build/fuzz/artifacts.
set -euo pipefail

seconds="${1:-60}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

cmake --preset fuzz
cmake --build --preset fuzz --target answer_reader_fuzz

work="build/fuzz/corpus"
artifacts="build/fuzz/artifacts/"
mkdir -p "$work" "$artifacts"
exec build/fuzz/fuzz/answer_reader_fuzz \
  -max_total_time="$seconds" \
  -max_len=4096 \
  -timeout=10 \
  -rss_limit_mb=2048 \
  -print_final_stats=1 \
  -dict=fuzz/answer_reader.dict \
  -artifact_prefix="$artifacts" \
  "$work" fuzz/corpus
