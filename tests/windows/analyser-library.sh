#!/usr/bin/env bash
# The Windows analyser's library features under wine: it tags a folder of the keyed fixtures
# (one of every container) through its checked copies and keeps the results in a database;
# the Linux analyser then reads those tags, finds the audio unchanged, and a second Windows
# run takes every result from the database.
# analyser-library.sh LINUX_ANALYSER WINE_RUN WINDOWS_ANALYSER FIXTURE_WRITER
set -euo pipefail
linux=$1
wine_run=$2
windows=$3
writer=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

mkdir fixtures library
mapfile -t files < <("$writer" fixtures | grep -v '^progression-')
[ "${#files[@]}" -gt 0 ] || { echo "no fixtures were written" >&2; exit 1; }
for file in "${files[@]}"; do
    cp "fixtures/$file" library/
done
# Tagged by its UTF-16 name on Windows (wine takes the Linux names in the locale's encoding).
export LC_ALL=C.UTF-8
cp "fixtures/${files[1]}" "fixtures/canción ñ.${files[1]##*.}"
cp "fixtures/canción ñ.${files[1]##*.}" library/
files+=("canción ñ.${files[1]##*.}")
count=${#files[@]}

fail()
{
    echo "$1" >&2
    exit 1
}

expect_summary()
{
    local what=$1 expected=$2 log=$3
    grep -qx "vyr-key-analyze: $expected" "$log" || { cat "$log" >&2; fail "$what: expected \"$expected\""; }
}

"$wine_run" "$windows" --write-tags --db library.db --summary --jobs 4 library > tagged.json 2> tagged.log \
    || { cat tagged.log >&2; fail "tagging under wine failed"; }
expect_summary "tagging under wine" "0 analysed, 0 stored, 0 skipped, $count tagged, 0 untaggable, 0 failed" tagged.log

leftovers=$(find library -name '.vyrkey-tmp-*' | wc -l)
[ "$leftovers" -eq 0 ] || fail "$leftovers copies were left behind"

# The tags are where the Linux build looks, and the audio is what it was.
"$linux" --skip-tagged --summary library > /dev/null 2> skipped.log || true
expect_summary "the Linux analyser on the tagged files" "0 analysed, 0 stored, $count skipped, 0 tagged, 0 untaggable, 0 failed" skipped.log
(cd fixtures && "$linux" --json "${files[@]}") > before.json
(cd library && "$linux" --json "${files[@]}") > after.json
python3 - before.json after.json << 'PY'
import json, sys
def keys(path):
    with open(path, encoding="utf-8") as f:
        return [(r["file"], r["key"], r["durationSeconds"]) for r in map(json.loads, filter(str.strip, f))]
before, after = keys(sys.argv[1]), keys(sys.argv[2])
if before != after or not before:
    sys.exit(f"the tagged files no longer analyse as before: {before} / {after}")
PY

# Unchanged files are not analysed again.
"$wine_run" "$windows" --write-tags --db library.db --summary library > again.json 2> again.log \
    || { cat again.log >&2; fail "the second run under wine failed"; }
expect_summary "the second run under wine" "0 analysed, $count stored, 0 skipped, 0 tagged, 0 untaggable, 0 failed" again.log
"$wine_run" "$windows" --db library.db --export json > exported.json
[ "$(grep -c '"key"' exported.json)" -eq "$count" ] || fail "the database export holds $(grep -c '"key"' exported.json) results, not $count"
echo "$count files tagged, read back and taken from the database"
