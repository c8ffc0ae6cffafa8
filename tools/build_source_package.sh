#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian source and binary packages from debian/ as a Debian builder would
# (dpkg-buildpackage -us -uc, on the tree of the last commit as git archive writes it, in
# build/debian/), runs lintian over them, and compares the binary package with the one
# CPack built: the same files with the same modes, the same bytes in each of them but the
# program (built with Debian's flags), and the same control fields but the dependencies'
# versions. Exits non-zero on any difference or lintian error.
# Usage: tools/build_source_package.sh CPACK_DEB [dpkg-buildpackage options]
set -euo pipefail
cpack_deb="$(realpath "$1")"
shift
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
version="$(dpkg-parsechangelog -S Version)"
out=build/debian
rm -rf "$out"
mkdir -p "$out/bpconsult-$version"
git archive HEAD | tar -x -C "$out/bpconsult-$version"
(cd "$out/bpconsult-$version" && dpkg-buildpackage -us -uc "$@")
changes="$(ls "$out"/bpconsult_"$version"_*.changes)"
deb="$(ls "$out"/bpconsult_"$version"_*.deb)"

status=0
lintian_output="$(lintian --fail-on error "$changes" 2>&1)" || status=$?
grep -v 'running with root privileges' <<<"$lintian_output" || true
if ((status != 0)); then
  echo "lintian: errors in the packages of $(basename "$changes")" >&2
  exit 1
fi
echo "lintian: no error in the packages of $(basename "$changes")"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
# dpkg-deb lists the root folder ./ as a member, CPack does not.
listing() { dpkg-deb -c "$1" | awk '$6 != "./" {print $1, $2, $6}'; }
if ! diff <(listing "$cpack_deb") <(listing "$deb"); then
  echo "the two packages hold other files (< CPack, > dpkg-buildpackage)" >&2
  status=1
fi
mkdir "$scratch/cpack" "$scratch/debian"
dpkg-deb -x "$cpack_deb" "$scratch/cpack"
dpkg-deb -x "$deb" "$scratch/debian"
while read -r file; do
  [[ "$file" == ./usr/bin/* ]] && continue
  case "$file" in
    *.gz) same() { cmp -s <(zcat "$scratch/cpack/$file") <(zcat "$scratch/debian/$file"); } ;;
    *) same() { cmp -s "$scratch/cpack/$file" "$scratch/debian/$file"; } ;;
  esac
  same || {
    echo "$file differs" >&2
    status=1
  }
done < <(cd "$scratch/cpack" && find . -type f | sort)
fields=(Package Version Architecture Maintainer Homepage Section Priority Description)
if ! diff <(dpkg-deb -f "$cpack_deb" "${fields[@]}") <(dpkg-deb -f "$deb" "${fields[@]}"); then
  echo "the control fields differ (< CPack, > dpkg-buildpackage)" >&2
  status=1
fi
strip_versions() { dpkg-deb -f "$1" Depends | sed 's/ ([^)]*)//g'; }
if [[ "$(strip_versions "$cpack_deb")" != "$(strip_versions "$deb")" ]]; then
  echo "other dependencies: $(dpkg-deb -f "$cpack_deb" Depends) | $(dpkg-deb -f "$deb" Depends)" >&2
  status=1
fi
((status == 0)) && echo "$(basename "$deb") holds the files of the CPack package, with their bytes but the program's"
"$scratch/debian/usr/bin/bpconsult" --version
exit "$status"
