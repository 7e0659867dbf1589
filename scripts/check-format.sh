#!/usr/bin/env bash
# Fails, naming the lines, when one of our C++ files differs from the house style
# (.clang-format, applied by Debian 12's clang-format 14). Fix with: clang-format-14 -i FILE
set -euo pipefail
cd "$(dirname "$0")/.."

formatter=clang-format-14
if ! command -v "$formatter" > /dev/null 2>&1; then
    echo "$formatter is missing: run scripts/setup.sh" >&2
    exit 1
fi

folders=(src tests tools bench)
if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
    mapfile -t files < <(git ls-files --cached --others --exclude-standard -- \
        "${folders[@]/%//*.h}" "${folders[@]/%//*.cpp}")
else
    mapfile -t files < <(find "${folders[@]}" -name '*.h' -o -name '*.cpp')
fi

existing=()
for file in "${files[@]}"; do
    [ -f "$file" ] && existing+=("$file")
done

if [ ${#existing[@]} -eq 0 ]; then
    echo "no C++ files found to check" >&2
    exit 1
fi

"$formatter" --dry-run --Werror "${existing[@]}"
echo "${#existing[@]} files in the house style"
