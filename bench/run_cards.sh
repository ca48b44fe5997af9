#!/usr/bin/env bash
# The painted card lists (customers, work reports) beside a bare QListView of the same texts,
# RUNS pairs, each mode in a process of its own, baseline and client in turn; prints the medians.
#
#   bench/run_cards.sh [runs]     (BUILD_DIR, JOBS, ROWS and FRAMES may be set)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build-bench-release}
RUNS=${1:-3}
ROWS=${ROWS:-5000}
FRAMES=${FRAMES:-300}
JOBS=${JOBS:-}
if [ -z "${NO_BUILD:-}" ]; then
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELGRUN_BUILD_BENCH=ON \
          -DVELGRUN_BUILD_TESTS=OFF > /dev/null
    cmake --build "$BUILD_DIR" --target bench_cards ${JOBS:+-j "$JOBS"} > /dev/null
fi
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
BENCH="$BUILD_DIR/bench/bench_cards"
echo "Card list benchmark: $ROWS rows, $FRAMES wheel notches, $RUNS pairs per list"
RESULTS=$(mktemp)
trap 'rm -f "$RESULTS"' EXIT
for list in customers workreports; do
    for i in $(seq 1 "$RUNS"); do
        "$BENCH" "$list-baseline" --rows "$ROWS" --frames "$FRAMES" >> "$RESULTS"
        "$BENCH" "$list" --rows "$ROWS" --frames "$FRAMES" >> "$RESULTS"
    done
done
python3 - "$RESULTS" <<'PY'
import json, statistics, sys
rows = [json.loads(l) for l in open(sys.argv[1]) if l.startswith("{")]
for lst in ("customers", "workreports"):
    c = [r for r in rows if r["mode"] == lst]
    b = [r for r in rows if r["mode"] == lst + "-baseline"]
    med = lambda rs, k: statistics.median(r[k] for r in rs)
    print(f"{lst}: frame p50 {med(c, 'medianMs'):.3f} ms vs bare list {med(b, 'medianMs'):.3f} ms "
          f"= {med(c, 'medianMs') / med(b, 'medianMs'):.2f}x; open {med(c, 'openMs'):.1f} ms vs "
          f"{med(b, 'openMs'):.1f} ms = {med(c, 'openMs') / med(b, 'openMs'):.2f}x ({len(c)} pairs)")
    print("RESULT " + json.dumps({"bench": lst, "client": [r["medianMs"] for r in c], "baseline": [r["medianMs"] for r in b],
                                  "clientOpen": [r["openMs"] for r in c], "baselineOpen": [r["openMs"] for r in b]}))
PY
