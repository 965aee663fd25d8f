#!/usr/bin/env bash
# Lists the tracked C++ files that clang-format (with .clang-format) would
# change and fails when there is one. Generated and third-party code keeps the
# layout it came with.
set -euo pipefail
cd "$(dirname "$0")/.."

excluded='(^|/)(generated|third_party|3rdparty)/'
mapfile -t files < <(git ls-files -- '*.h' '*.cpp' | grep -Ev "$excluded" || true)
((${#files[@]})) || { echo "check-format: no files"; exit 0; }

report=$(mktemp)
trap 'rm -f "$report"' EXIT
if clang-format --style=file --dry-run --Werror "${files[@]}" 2>"$report"; then
    echo "check-format: ${#files[@]} files formatted"
    exit 0
fi

mapfile -t unformatted < <(sed -nE 's/^(.+):[0-9]+:[0-9]+: error: code should be clang-formatted.*/\1/p' "$report" | sort -u)
if ((${#unformatted[@]} == 0)); then
    cat "$report" >&2 # clang-format itself failed
    exit 1
fi
echo "check-format: ${#unformatted[@]} file(s) differ from .clang-format:"
printf '  %s\n' "${unformatted[@]}"
echo "check-format: clang-format -i <file> formats one"
exit 1
