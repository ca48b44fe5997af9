#!/usr/bin/env bash
# The home page's clients strip running while visible beside a bare widget that moves one cached
# picture of the row: the process's CPU time over the same seconds, RUNS pairs in turn.
#
#   bench/run_marquee.sh [runs]     (BUILD_DIR, JOBS and SECONDS_PER_RUN may be set)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build-bench-release}
RUNS=${1:-3}
SECS=${SECONDS_PER_RUN:-8}
JOBS=${JOBS:-}
if [ -z "${NO_BUILD:-}" ]; then
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELGRUN_BUILD_BENCH=ON \
          -DVELGRUN_BUILD_TESTS=OFF > /dev/null
    cmake --build "$BUILD_DIR" --target bench_marquee ${JOBS:+-j "$JOBS"} > /dev/null
fi
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
BENCH="$BUILD_DIR/bench/bench_marquee"
echo "Clients strip benchmark: ${SECS} s visible per run, $RUNS pairs"
RESULTS=$(mktemp)
trap 'rm -f "$RESULTS"' EXIT
# The order turns at every pair (baseline first, then client first), so that a load that rises or
# falls over the run weighs on both sides alike.
for i in $(seq 1 "$RUNS"); do
    if [ $((i % 2)) -eq 1 ]; then
        "$BENCH" baseline --seconds "$SECS" >> "$RESULTS"
        "$BENCH" client --seconds "$SECS" >> "$RESULTS"
    else
        "$BENCH" client --seconds "$SECS" >> "$RESULTS"
        "$BENCH" baseline --seconds "$SECS" >> "$RESULTS"
    fi
done
python3 - "$RESULTS" <<'PY'
import json, statistics, sys
rows = [json.loads(l) for l in open(sys.argv[1]) if l.startswith("{")]
c = [r for r in rows if r["mode"] == "client"]
b = [r for r in rows if r["mode"] == "baseline"]
mc = statistics.median(r["core"] for r in c)
mb = statistics.median(r["core"] for r in b)
print(f"strip: {100 * mc:.2f} % of a core ({c[0]['paints']} paints) vs bare widget {100 * mb:.2f} % "
      f"({b[0]['paints']} paints) = {mc / mb:.2f}x ({len(c)} pairs)")
print("RESULT " + json.dumps({"bench": "marquee", "client": [r["core"] for r in c], "baseline": [r["core"] for r in b]}))
PY
