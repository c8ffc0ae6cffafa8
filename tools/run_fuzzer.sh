#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the fuzz preset and runs a fuzzer for N seconds (default 60): the answer reader's
# (answer_reader, the default), the terminal layer's (terminal), the syntax-error echo's
# (echo) or the knowledge reader's (knowledge_reader).
# Usage: tools/run_fuzzer.sh [seconds] [answer_reader|terminal|echo|knowledge_reader]
# New inputs found go to build/fuzz/corpus (the answer reader's), build/fuzz/corpus_terminal
# build/fuzz/corpus_echo or build/fuzz/corpus_knowledge; crashes to build/fuzz/artifacts (the
# terminal layer's named terminal-*, the echo's echo-*, the knowledge reader's knowledge-*).
set -euo pipefail

seconds="${1:-60}"
target="${2:-answer_reader}"
case "$target" in
  answer_reader)
    seeds=fuzz/corpus dict=fuzz/answer_reader.dict work=build/fuzz/corpus prefix=
    ;;
  terminal)
    seeds=fuzz/corpus_terminal dict=fuzz/terminal.dict work=build/fuzz/corpus_terminal
    prefix=terminal-
    ;;
  echo)
    seeds=fuzz/corpus_echo dict=fuzz/echo.dict work=build/fuzz/corpus_echo prefix=echo-
    ;;
  knowledge_reader)
    seeds=fuzz/corpus_knowledge dict=fuzz/knowledge_reader.dict work=build/fuzz/corpus_knowledge
    prefix=knowledge-
    ;;
  *)
    echo "usage: $0 [seconds] [answer_reader|terminal|echo|knowledge_reader]" >&2
    exit 2
    ;;
esac
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

cmake --preset fuzz
cmake --build --preset fuzz --target "${target}_fuzz"

artifacts="build/fuzz/artifacts/"
mkdir -p "$work" "$artifacts"
exec "build/fuzz/fuzz/${target}_fuzz" \
  -max_total_time="$seconds" \
  -max_len=4096 \
  -timeout=10 \
  -rss_limit_mb=2048 \
  -print_final_stats=1 \
  -dict="$dict" \
  -artifact_prefix="$artifacts$prefix" \
  "$work" "$seeds"
