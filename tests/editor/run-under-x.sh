#!/usr/bin/env bash
# Runs a test program on a private X display with a window manager, in a temporary home:
#   run-under-x.sh PROGRAM [ARGS...]
source "$(cd "$(dirname "$0")/../hosts" && pwd)/lib.sh"

vyr_require_tools Xvfb openbox xprop
vyr_make_temp_home
vyr_start_display 1280x800

"$@"
