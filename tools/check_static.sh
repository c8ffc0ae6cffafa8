#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The static checks, as CI runs them: clang-format over every C++ file (no change may be
# needed), the layering of src/ (tools/include_graph.py), no escape sequence spelled outside
# src/console/control_codes.h, the licence identifiers and the build's lists of files, then
# clang-tidy with .clang-tidy (its clang-analyzer checks too) over src/ and tests/ through the
# compile commands of the static-checks preset, and over the page's platform parts with em++'s
# flags. Exits non-zero on any finding of any of them.
# Usage: tools/check_static.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
status=0

mapfile -t cxx_files < <(git ls-files '*.cpp' '*.h')
if clang-format --dry-run --Werror "${cxx_files[@]}"; then
  echo "clang-format: ${#cxx_files[@]} files as formatted"
else
  echo "clang-format: the files above need clang-format -i"
  status=1
fi

# The include graph: only its problems are shown (the whole graph with
# tools/include_graph.py).
if graph="$(python3 tools/include_graph.py src)"; then
  echo "include graph: no cycle, no arrow back up, no application on the terminal layer"
else
  grep -E '^problem' <<<"$graph" || printf '%s\n' "$graph"
  echo "include graph: the problems above"
  status=1
fi

# One vocabulary of sequences: every escape sequence the program sends or reads is spelled in
# src/console/control_codes.h alone (with the one list of them); an ESC written anywhere else in
# the program's sources (as \x1b, \033, \e, \u001b, 0x1b, or the C1 CSI \x9b) is a finding.
mapfile -t program_sources < <(git ls-files 'src/*.cpp' 'src/*.h' 'web/*.cpp' |
  grep -vx 'src/console/control_codes.h')
if spelled="$(grep -nE '\\x1[bB]|\\033|\\e|\\[uU]0*1[bB]|0x1[bB]\b|\\x9[bB]|0x9[bB]\b' \
  "${program_sources[@]}")"; then
  printf '%s\n' "$spelled"
  echo "control codes: the sequences above are spelled outside src/console/control_codes.h"
  status=1
else
  echo "control codes: every sequence of ${#program_sources[@]} sources comes from control_codes.h"
fi

# Every source file of the tree carries its licence, and every C++ source and data file is
# named in the build (the build lists its files rather than globbing them, so a new file
# that nobody lists would silently not be built or tested).
mapfile -t licensed < <(git ls-files '*.cpp' '*.h' '*.h.in' '*.py' '*.sh' '*.mjs' '*.js' \
  '*.css' '*.html' '*.cmake' '*CMakeLists.txt' 'docs/*.1' .ci/run)
unlicensed="$(grep -L 'SPDX-License-Identifier: MIT' "${licensed[@]}" || true)"
mapfile -t built < <(git ls-files 'src/*.cpp' 'tests/*.cpp' 'data/*.sjis')
listed="$(cat CMakeLists.txt cmake/*.cmake tests/CMakeLists.txt fuzz/CMakeLists.txt)"
unlisted=()
for file in "${built[@]}"; do
  [[ "$file" == src/main.cpp ]] && continue
  grep -qF "${file#*/}" <<<"$listed" || unlisted+=("$file")
done
if [[ -n "$unlicensed" ]]; then
  printf 'no SPDX-License-Identifier: %s\n' $unlicensed
  status=1
fi
if ((${#unlisted[@]})); then
  printf 'named in no CMake file: %s\n' "${unlisted[@]}"
  status=1
fi
if [[ -z "$unlicensed" ]] && ((${#unlisted[@]} == 0)); then
  echo "sources: ${#licensed[@]} carry the MIT identifier; ${#built[@]} are named in the build"
fi

# The compile commands of the program and the tests, and the embedded data headers that the
# sources include.
cmake --preset static-checks >/dev/null
cmake --build --preset static-checks >/dev/null
log=build/static-checks/clang-tidy.log
tidy_status=0
run-clang-tidy -quiet -p build/static-checks -j "$(nproc)" "$root/src/" "$root/tests/" >"$log" 2>&1 ||
  tidy_status=$?
# The browser's platform parts are built only by Emscripten, so no compile command names them:
# they are checked with the flags em++ adds (its target and its C library), where it is
# installed. On CI it must be.
mapfile -t web_files < <(git ls-files 'src/console/terminal/web/*.cpp')
web_checked=0
if command -v em++ >/dev/null; then
  # -mllvm options are for em++'s own clang, not clang-tidy's.
  read -ra em_flags < <(em++ --cflags | sed 's/-mllvm [^ ]*//g')
  # Two checks are left out here. iconv's error value is (iconv_t)-1, an integer cast to a
  # pointer, which performance-no-int-to-ptr reports: that is the API's, not a fault. With
  # em++'s flags, bugprone-dynamic-static-initializers reports the extern declarations of the
  # code page 932 tables (cp932_table.h), which have no initializer to be dynamic; the native
  # runs over the same header report nothing.
  web_checks=-performance-no-int-to-ptr,-bugprone-dynamic-static-initializers
  for file in "${web_files[@]}"; do
    clang-tidy -quiet --checks="$web_checks" "$file" -- -std=c++20 -I"$root/src" -I"$root/build/static-checks/generated" \
      "${em_flags[@]}" >>"$log" 2>&1 || tidy_status=$?
  done
  web_checked=${#web_files[@]}
elif [[ -n "${CI:-}" ]]; then
  echo "clang-tidy: no em++ to check ${web_files[*]} with"
  status=1
else
  echo "clang-tidy: ${web_files[*]} not checked: no em++ (Debian: emscripten)"
fi
# The fuzzers are built only by the fuzz preset (clang with libFuzzer), so no compile command
# of this preset names them either: they are checked with the include paths their CMake file
# gives them.
mapfile -t fuzz_files < <(git ls-files 'fuzz/*.cpp')
for file in "${fuzz_files[@]}"; do
  clang-tidy -quiet "$file" -- -std=c++20 -I"$root/src" -I"$root/tests" \
    -I"$root/build/static-checks/generated" >>"$log" 2>&1 || tidy_status=$?
done
# A finding in a header is reported once for each source that includes it: list each once.
findings="$(sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E '^/.*: (warning|error): ' | sort -u || true)"
if [[ -n "$findings" ]]; then
  printf '%s\n' "$findings"
fi
errors="$(grep -c ': error: ' <<<"$findings" || true)"
warnings="$(grep -c ': warning: ' <<<"$findings" || true)"
mapfile -t src_files < <(git ls-files 'src/*.cpp' ':!src/console/terminal/web/*')
mapfile -t test_files < <(git ls-files 'tests/*.cpp')
echo "clang-tidy: ${#src_files[@]} files of src/, ${#test_files[@]} of tests/, ${#fuzz_files[@]} fuzzers and" \
  "${web_checked} of the page's platform parts, ${errors} findings that fail, ${warnings} reported only" \
  "(full log: $log)"
if ((tidy_status != 0 || errors != 0)); then
  status=1
fi
exit "$status"
