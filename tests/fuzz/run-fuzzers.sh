#!/bin/sh
# Runs every fuzz target of a build made with INSTALLTOOL_FUZZ (tools/run-sanitized.sh) for a
# bounded time each, starting from its seed corpus. A finding fails the run; its input is kept in
# tests/fuzz/regressions/<target>/, which the normal test suite replays once it is committed.
# Usage: tests/fuzz/run-fuzzers.sh [build folder [seconds per target]]   (default: build-asan, 20)
set -eu
top="$(cd "$(dirname "$0")/../.." && pwd)"
# Absolute: some targets work in a folder of their own.
build="$(cd "${1:-$top/build-asan}" && pwd)"
seconds="${2:-20}"
# shellcheck disable=SC1091 # found through top at run time
. "$top/tools/sanitizer-env.sh"
# The targets make no offscreen screen, whose leak needs the slow unwinder to be told apart; the
# fast one gives the fuzzer many times more runs.
ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=1"

if [ -z "$(ls "$build"/tests/fuzz/fuzz_* 2>/dev/null)" ]; then
    echo "run-fuzzers: no fuzz targets in $build (configure with -DINSTALLTOOL_FUZZ=ON)" >&2
    exit 1
fi
found=0
for program in "$build"/tests/fuzz/fuzz_*; do
    [ -f "$program" ] || continue
    name=${program##*/fuzz_}
    # New inputs go to the build folder; the seeds in the sources stay as the generator made them.
    corpus="$build/fuzz-corpus/$name"
    findings="$top/tests/fuzz/regressions/$name"
    log="$build/fuzz-corpus/$name.log"
    mkdir -p "$corpus" "$findings"
    # The targets' work folders (archives, extracted trees) stay inside the build folder. An input
    # that takes half a minute counts as a hang: an archive that claims a huge entry takes seconds
    # under the sanitizers on a busy machine, and must not count.
    if TMPDIR="$build/fuzz-corpus" QT_QPA_PLATFORM=offscreen "$program" -max_total_time="$seconds" \
        -timeout=30 -report_slow_units=31 -rss_limit_mb=2048 -artifact_prefix="$findings/" \
        "$corpus" "$top/tests/fuzz/corpus/$name" >"$log" 2>&1; then
        echo "fuzz $name: no finding in ${seconds}s, $(find "$corpus" -type f | wc -l) new inputs"
    else
        found=1
        echo "fuzz $name: FINDING (kept in $findings)" >&2
        tail -n 60 "$log" >&2
    fi
    rmdir "$findings" 2>/dev/null || true
done
exit "$found"
