#!/usr/bin/env bash
# Runs the menu, dialog and alert box tests that need a screen on a private X display with a window manager.
# Arguments: <state test binary>
source "$(dirname "$0")/../hosts/lib.sh"

binary=$1
vyr_require_tools Xvfb openbox xprop
vyr_make_temp_home
vyr_start_display 1280x800

status=0
"$binary" --gtest_filter='*OnDisplay:SavePresetDialogTest.WindowAsTheUserSeesIt' \
    > "$VYR_TMP/gtest.log" 2>&1 || status=$?
cat "$VYR_TMP/gtest.log"
[ "$status" -eq 0 ] || vyr_fail "dialog tests failed (status $status)"
! grep -q '^\[  SKIPPED \]' "$VYR_TMP/gtest.log" || vyr_fail "a dialog test skipped although a display was running"
grep -q '^\[  PASSED  \] 5 tests\.' "$VYR_TMP/gtest.log" || vyr_fail "the five menu, dialog and alert box tests did not all run and pass"
