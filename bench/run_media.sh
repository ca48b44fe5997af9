#!/usr/bin/env bash
# Starts the back-end peer, seeds it with generated photographs and prints the figures of the media
# library scrolled from top to bottom beside the bare icon-mode list view baseline, each mode in a
# process of its own, RUNS times in turn.
#
#   bench/run_media.sh [runs]    (BUILD_DIR, COUNT, WIDTH, HEIGHT, PYTHON and JOBS may be set;
#                                 BENCH=path skips the build and runs that binary)
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build-bench-release}
RUNS=${1:-3}
COUNT=${COUNT:-2000}
WIDTH=${WIDTH:-1600}
HEIGHT=${HEIGHT:-1200}
PYTHON=${PYTHON:-python3}
JOBS=${JOBS:-}

if [ -z "${BENCH:-}" ]; then
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELGRUN_BUILD_BENCH=ON \
          -DVELGRUN_BUILD_TESTS=OFF > /dev/null
    cmake --build "$BUILD_DIR" --target bench_media ${JOBS:+-j "$JOBS"} > /dev/null
    BENCH="$BUILD_DIR/bench/bench_media"
fi
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

WORK=$(mktemp -d)
BE_PID=""
cleanup() {
    [ -n "$BE_PID" ] && kill "$BE_PID" 2> /dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

"$PYTHON" "$ROOT/tests/standins/backend.py" --port 0 --no-sample --quiet > "$WORK/be" 2> "$WORK/be.err" &
BE_PID=$!
for _ in $(seq 1 600); do
    grep -q '^LISTENING ' "$WORK/be" 2> /dev/null && break
    sleep 0.05
done
BE="http://127.0.0.1:$(sed -n 's/^LISTENING \([0-9]*\).*/\1/p' "$WORK/be" | head -n 1)"

"$BENCH" seed --backend "$BE" --count "$COUNT" --width "$WIDTH" --height "$HEIGHT" > /dev/null
echo "Media library benchmark: $COUNT images of ${WIDTH}x${HEIGHT}, $RUNS runs per mode"
: > "$WORK/results"
for i in $(seq 1 "$RUNS"); do
    "$BENCH" baseline --backend "$BE" >> "$WORK/results"
    "$BENCH" grid --backend "$BE" >> "$WORK/results"
done

"$PYTHON" - "$WORK/results" <<'PY'
import json, statistics, sys
rows = [json.loads(line) for line in open(sys.argv[1]) if line.strip().startswith("{")]
def summary(mode):
    rs = [r for r in rows if r["mode"] == mode]
    return {"p95": statistics.median(r["p95Ms"] for r in rs), "median": statistics.median(r["medianMs"] for r in rs),
            "peak": max(r["peakRssKb"] for r in rs), "frames": rs[0]["frames"], "fetched": rs[0]["fetched"],
            "runs": [round(r["p95Ms"], 2) for r in rs]}
b, g = summary("baseline"), summary("grid")
for name, s in (("baseline (QListView icon mode)", b), ("media library grid           ", g)):
    print(f"{name}: p95 frame {s['p95']:.2f} ms {s['runs']}, median frame {s['median']:.2f} ms, "
          f"peak {s['peak'] / 1024:.1f} MiB, {s['frames']} frames, {s['fetched']} images fetched")
print(f"ratio grid/baseline: p95 frame {g['p95'] / b['p95']:.2f}x, peak memory {g['peak'] / b['peak']:.2f}x "
      f"(target: at most 1.5x)")
PY
