#!/usr/bin/env bash
# The static checks, as CI runs them: clang-format over every C++ file (no change may be
# needed), the layering of src/ (tools/include_graph.py), then clang-tidy with .clang-tidy
# over src/ through the compile commands of the static-checks preset. Exits non-zero on any
# finding of any of them.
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

# The compile commands, and the embedded data headers that the sources include.
cmake --preset static-checks >/dev/null
cmake --build --preset static-checks >/dev/null
log=build/static-checks/clang-tidy.log
tidy_status=0
run-clang-tidy -quiet -p build/static-checks -j "$(nproc)" "$root/src/" >"$log" 2>&1 || tidy_status=$?
# A finding in a header is reported once for each source that includes it: list each once.
findings="$(sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E '^/.*: (warning|error): ' | sort -u || true)"
if [[ -n "$findings" ]]; then
  printf '%s\n' "$findings"
fi
errors="$(grep -c ': error: ' <<<"$findings" || true)"
warnings="$(grep -c ': warning: ' <<<"$findings" || true)"
mapfile -t tidy_files < <(git ls-files 'src/*.cpp')
echo "clang-tidy: ${#tidy_files[@]} files of src/, ${errors} findings that fail, ${warnings} reported only (full log: $log)"
if ((tidy_status != 0 || errors != 0)); then
  status=1
fi
exit "$status"
