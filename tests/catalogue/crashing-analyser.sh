#!/usr/bin/env bash
# The real analyser ($VYR_REAL_ANALYZER), except that a list naming "crash-me" makes it die
# of SIGSEGV, and each such crash is logged in $VYR_TRIES_LOG. With VYR_WRAP_NULL=1 it also
# takes NUL-separated lists (--null), passing their paths on as arguments; with
# VYR_FAIL_STORE=1 it fails to store its results after printing them.
set -u
real="$VYR_REAL_ANALYZER"

# Whether the real analyser takes NUL lists or not, this one says what it was told to.
if [ "${1:-}" = --help ]; then
    "$real" --help | grep -v -e "--null"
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

if [ "${#paths[@]}" = 0 ]; then
    exec "$real" "$@" < /dev/null
fi

if [ "${VYR_FAIL_STORE:-0}" = 1 ]; then
    # Every result printed, then the database write fails, as on a full disk.
    "$real" "${arguments[@]}" -- "${paths[@]}"
    echo "vyr-key-analyze: batch.db: results could not be stored: database or disk is full" >&2
    exit 1
fi

if [ "$reads_list" = 1 ]; then
    exec "$real" "${arguments[@]}" -- "${paths[@]}"
fi
exec "$real" "$@"
