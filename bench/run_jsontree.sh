#!/usr/bin/env bash
# Opens a large findings document in the findings tree and, as the baseline, in a bare QListView
# of the same rows as plain lines (uniform row heights), each mode in a process of its own, and
# prints the figures side by side with their ratios.
#
#   bench/run_jsontree.sh [runs]     (BUILD_DIR, JOBS, HOSTS may be set; BENCH=path skips the build)
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build-bench-release}
RUNS=${1:-3}
HOSTS=${HOSTS:-40000}
JOBS=${JOBS:-}
if [ -z "${BENCH:-}" ]; then
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELGRUN_BUILD_BENCH=ON \
          -DVELGRUN_BUILD_TESTS=OFF > /dev/null
    cmake --build "$BUILD_DIR" --target bench_jsontree ${JOBS:+-j "$JOBS"} > /dev/null
    BENCH="$BUILD_DIR/bench/bench_jsontree"
fi
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

RESULTS=$(mktemp)
trap 'rm -f "$RESULTS"' EXIT
for _ in $(seq 1 "$RUNS"); do
    "$BENCH" baseline "$HOSTS" >> "$RESULTS"
    "$BENCH" tree "$HOSTS" >> "$RESULTS"
done

echo "runs $RUNS"
python3 - "$RESULTS" <<'PY'
import json, statistics, sys
rows = [json.loads(l) for l in open(sys.argv[1]) if l.startswith("{")]
def med(mode, key):
    return statistics.median(r[key] for r in rows if r["mode"] == mode)
for mode in ("baseline", "tree"):
    print(f"{mode:8}: rows {med(mode, 'rows'):.0f}, open {med(mode, 'openMs'):.0f} ms, "
          f"p95 frame {med(mode, 'p95FrameMs'):.2f} ms, peak {med(mode, 'peakRssKb') / 1024:.1f} MiB")
print(f"ratio tree/baseline: open {med('tree', 'openMs') / max(1, med('baseline', 'openMs')):.2f}x, "
      f"p95 frame {med('tree', 'p95FrameMs') / max(0.001, med('baseline', 'p95FrameMs')):.2f}x, "
      f"peak memory {med('tree', 'peakRssKb') / med('baseline', 'peakRssKb'):.2f}x")
PY
