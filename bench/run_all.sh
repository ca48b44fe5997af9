#!/usr/bin/env bash
# Runs every benchmark beside its baseline in the same run (pairs in turn, medians) and prints one
# table: bench, client, baseline, ratio (client / baseline, or baseline / client where more is
# better), spread (the lowest and highest ratio of a single pair, where the bench keeps its pairs),
# pairs, goal. The load average is printed before and after: the figures of a loaded machine move.
# The start-up rows run in a private D-Bus session with a keyring of their own (run_startup.sh).
#
#   bench/run_all.sh [pairs]      (default 3; BUILD_DIR and JOBS may be set; SKIP="sse startup" leaves
#                                  benches out: cards media marquee startup sync activityopen colorpicker jsontree sse gdpr;
#                                  the start-up and event-stream rows take three runs a pair: one run is short;
#                                  the activity screen and the findings tree two, the sync pass four:
#                                  their single timed spans move most with the load of a shared machine)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
export BUILD_DIR=${BUILD_DIR:-$ROOT/build-bench-release}
PAIRS=${1:-3}
JOBS=${JOBS:-3}
SKIP=" ${SKIP:-} "
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
# The start-up rows run the client against the back-end peer on a fixed port (run_startup.sh).
cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELGRUN_BUILD_BENCH=ON \
      -DVELGRUN_BUILD_TESTS=OFF -DVELGRUN_API_BASE_URL="http://127.0.0.1:${BENCH_BACKEND_PORT:-18431}" > /dev/null
cmake --build "$BUILD_DIR" -j "$JOBS" > /dev/null
export NO_BUILD=1 JOBS

run() {
    local name=$1
    shift
    case "$SKIP" in *" $name "*) return 0 ;; esac
    echo "== $name" >&2
    "$@" > "$OUT/$name.txt" 2> "$OUT/$name.err" || { echo "$name failed:" >&2; tail -n 20 "$OUT/$name.err" >&2; }
}
run cards "$ROOT/bench/run_cards.sh" "$PAIRS"
run media "$ROOT/bench/run_media.sh" "$PAIRS"
run marquee "$ROOT/bench/run_marquee.sh" "$PAIRS"
run startup "$ROOT/bench/run_startup.sh" "$((PAIRS * 3))"
run sync "$ROOT/bench/run_activity.sh" "$((PAIRS * 4))"
run activityopen "$ROOT/bench/run_activity_open.sh" "$((PAIRS * 2))"
run colorpicker "$ROOT/bench/run_colorpicker.sh" 300 "$PAIRS"
run jsontree "$ROOT/bench/run_jsontree.sh" "$((PAIRS * 2))"
run sse env RUNS="$((PAIRS * 3))" BUILD_DIR="$BUILD_DIR" "$ROOT/bench/run_sse.sh" 100
run gdpr "$ROOT/bench/run_gdpr.sh" "$PAIRS"

python3 "$ROOT/bench/table.py" "$OUT"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
