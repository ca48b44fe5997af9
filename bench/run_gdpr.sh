#!/usr/bin/env bash
# Opens a GDPR export of MB megabytes (5 unless given) in the screen's text view and, as the
# baseline, in a bare QPlainTextEdit of the same text and font, each in a process of its own, in
# pairs (baseline, view) RUNS times in turn, and scrolls each through 120 pages. With BEFORE=1 the
# rich-text view the screen used before runs once too, for comparison. The last line is one RESULT
# line of JSON for bench/table.py.
#
#   bench/run_gdpr.sh [runs] [megabytes]    (BUILD_DIR and JOBS may be set; NO_BUILD=1 skips the
#                                            build; BENCH=path runs that binary)
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build-bench-release}
RUNS=${1:-3}
MB=${2:-5}
JOBS=${JOBS:-}
if [ -z "${BENCH:-}" ]; then
    if [ -z "${NO_BUILD:-}" ]; then
        cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELGRUN_BUILD_BENCH=ON \
              -DVELGRUN_BUILD_TESTS=OFF > /dev/null
        cmake --build "$BUILD_DIR" --target bench_gdpr ${JOBS:+-j "$JOBS"} > /dev/null
    fi
    BENCH="$BUILD_DIR/bench/bench_gdpr"
fi
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

RESULTS=$(mktemp)
trap 'rm -f "$RESULTS"' EXIT
echo "GDPR export of $MB MB: $RUNS pairs"
"$BENCH" plain "$MB" > /dev/null # once first, not counted: fonts and caches warm up
for _ in $(seq 1 "$RUNS"); do
    "$BENCH" plain "$MB" >> "$RESULTS"
    "$BENCH" view "$MB" >> "$RESULTS"
done
if [ -n "${BEFORE:-}" ]; then
    "$BENCH" textedit "$MB" >> "$RESULTS"
fi

python3 - "$RESULTS" <<'PY'
import json, statistics, sys
rows = [json.loads(l) for l in open(sys.argv[1]) if l.startswith("{")]
def col(mode, key):
    return [r[key] for r in rows if r["mode"] == mode]
med = statistics.median
for mode, label in (("plain", "bare QPlainTextEdit"), ("view", "export view"), ("textedit", "rich text, 1.6 per block")):
    if col(mode, "openMs"):
        print(f"{label:25}: open median {med(col(mode, 'openMs')):.1f} ms {[round(x) for x in col(mode, 'openMs')]}, "
              f"scroll frame p50 {med(col(mode, 'scrollP50Ms')):.2f} ms, p95 {med(col(mode, 'scrollP95Ms')):.2f} ms")
print(f"ratio view/plain: open {med(col('view', 'openMs')) / med(col('plain', 'openMs')):.2f}x (target: at most 1.5x), "
      f"scroll p95 {med(col('view', 'scrollP95Ms')) / med(col('plain', 'scrollP95Ms')):.2f}x (target: no slower)")
print("RESULT " + json.dumps({"bench": "gdpr", "client": col("view", "openMs"), "baseline": col("plain", "openMs"),
                              "clientScroll": col("view", "scrollP95Ms"), "baselineScroll": col("plain", "scrollP95Ms")}))
PY
