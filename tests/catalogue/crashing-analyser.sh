#!/usr/bin/env bash
# The real analyser ($VYR_REAL_ANALYZER), except that a list naming "crash-me" makes it die
# of SIGSEGV, and each such crash is logged in $VYR_TRIES_LOG. With VYR_WRAP_NULL=1 it also
# takes NUL-separated lists (--null), passing their paths on as arguments.
set -u
real="$VYR_REAL_ANALYZER"

if [ "${1:-}" = --help ]; then
    "$real" --help
    [ "${VYR_WRAP_NULL:-0}" = 1 ] && echo "  -0, --null       the list on standard input is NUL-separated"
    exit 0
fi

arguments=()
null=0
reads_list=0
for argument in "$@"; do
    case "$argument" in
        --null) null=1 ;;
        -) reads_list=1 ;;
        *) arguments+=("$argument") ;;
    esac
done

paths=()
if [ "$reads_list" = 1 ]; then
    if [ "$null" = 1 ]; then
        mapfile -d '' paths
    else
        mapfile -t paths
    fi
fi

for path in "${paths[@]}"; do
    if [[ "$path" == *crash-me* ]]; then
        echo crash >> "$VYR_TRIES_LOG"
        kill -SEGV $$
    fi
done

if [ "$reads_list" = 1 ]; then
    exec "$real" "${arguments[@]}" -- "${paths[@]}"
fi
exec "$real" "$@"
