#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs the page's tests in Chromium with node's test runner, for CTest (the tests of its
# pure parts, in tests/web/units/, run on their own). Where a part is
# missing here (node, the npm packages, Chromium, the page built by the web preset) the test
# is skipped (exit 77), saying which; with CI set, a missing part is a failure instead.
root=$(cd "$(dirname "$0")/../.." && pwd)
site=${BPCONSULT_SITE:-$root/build/web/site}
native=${BPCONSULT_NATIVE_BUILD:-$root/build/dev}
missing=
command -v node >/dev/null 2>&1 || missing="node"
[ -n "$missing" ] || [ -d "$root/web/node_modules/playwright-core" ] ||
  missing="the page's npm packages (cd web && npm ci)"
[ -n "$missing" ] || command -v chromium >/dev/null 2>&1 || missing="chromium on PATH"
[ -n "$missing" ] || [ -x "$native/tests/web_expected" ] || missing="the helper in $native (build the tests)"
[ -n "$missing" ] || [ -f "$site/bpconsult.wasm" ] ||
  missing="the page in $site (cmake --workflow --preset web)"
if [ -n "$missing" ]; then
  echo "missing: $missing"
  [ -n "${CI:-}" ] && exit 1
  exit 77
fi
exec node --test "$root"/tests/web/*.test.mjs
