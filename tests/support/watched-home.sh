#!/usr/bin/env bash
# The watched_home fixture: "start DIR" makes DIR an empty folder for the tests to use as
# HOME, "check DIR" fails, listing what is there, when any of them wrote into it.
set -euo pipefail
action=$1
home=$2

case "$action" in
start)
    rm -rf "$home"
    mkdir -p "$home"
    ;;
check)
    [ -d "$home" ] || { echo "the watched home $home is gone" >&2; exit 1; }
    written=$(cd "$home" && find . -mindepth 1 | sort)
    if [ -n "$written" ]; then
        echo "tests wrote into their HOME (the real one, outside CTest):" >&2
        echo "$written" | head -n 40 >&2
        exit 1
    fi
    echo "the display tests left HOME untouched"
    ;;
*)
    echo "usage: watched-home.sh start|check DIR" >&2
    exit 2
    ;;
esac
