#!/usr/bin/env bash
# The engine, the analyser and the LV2 shim built with AddressSanitizer and UBSan into
# build-asan/, and their tests run there. Any sanitizer report fails the run: every process
# stops at its first report, ASan and LSan write it into build-asan/sanitizer-reports/, UBSan
# to standard error. Only what scripts/sanitizers/ lists is left out.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${VYR_JOBS:-$(nproc)} # VYR_JOBS: fewer on a shared machine
targets=(vyr-engine-tests vyr-key-analyze vyr-analyze-tests vyr-analyze-library-tests vyr-lv2-shim-tests)

[ -f build-asan/CMakeCache.txt ] || cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Release -DVYR_ASAN=ON -DVYR_BUILD_BENCH=OFF
cmake --build build-asan -j"$jobs" --target "${targets[@]}"

reports=$root/build-asan/sanitizer-reports
rm -rf "$reports"
mkdir -p "$reports"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:fast_unwind_on_malloc=0:log_path=$reports/asan"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$root/scripts/sanitizers/ubsan.supp:log_path=$reports/ubsan"

# The tests of those binaries, by number (the others have nothing built here), but for the
# one that measures the analyser's peak memory: the sanitizer's allocator holds freed memory.
cd build-asan
numbers=$(ctest --show-only=json-v1 | python3 -c '
import json, os, sys
binaries = set(sys.argv[1:])
unmeasurable = {"AnalyzeTrace.MemoryStaysFlatWithTheFileLength"}
tests = json.load(sys.stdin)["tests"]
print(",".join(str(n) for n, t in enumerate(tests, 1)
               if os.path.basename((t.get("command") or [""])[0]) in binaries and t["name"] not in unmeasurable))
' "${targets[@]}")
[ -n "$numbers" ] || { echo "test-sanitizers: no tests found" >&2; exit 1; }

# Every test's output goes to the log: UBSan writes to standard error whatever log_path says.
# A test may take ten minutes at most (the longest takes under three here).
log=$root/build-asan/sanitizer-tests.log
status=0
ctest -V -j"$jobs" --timeout 600 -I "0,0,0,$numbers" > "$log" 2>&1 || status=$?
grep -E '^ *[0-9]+/[0-9]+ Test +#|tests passed|Total Test time' "$log" || true
if [ "$status" -ne 0 ]; then
    ctest --rerun-failed --output-on-failure || true
fi

if compgen -G "$reports/*" > /dev/null || grep -qE 'runtime error:|Sanitizer' "$log"; then
    echo "test-sanitizers: sanitizer reports:" >&2
    grep -E 'runtime error:|Sanitizer' "$log" | sort | uniq -c >&2 || true
    for report in "$reports"/*; do
        [ -f "$report" ] || continue
        echo "== $report" >&2
        cat "$report" >&2
    done
    status=1
fi
exit "$status"
