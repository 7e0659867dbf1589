#!/usr/bin/env bash
# crashing-analyser.sh as an analyser that takes NUL-separated lists.
VYR_WRAP_NULL=1 exec "$(dirname "$0")/crashing-analyser.sh" "$@"
