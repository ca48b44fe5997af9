#!/usr/bin/env bash
# Starts the back-end peer with its sample activity and prints the time to open the activity screen
# on 7 and on 90 days beside the bare widget that paints the same bars from the same replies, each
# open in a process of its own, in pairs (baseline, screen) RUNS times in turn. The last lines are
# one RESULT line of JSON per period for bench/table.py.
#
#   bench/run_activity_open.sh [runs]    (BUILD_DIR, PYTHON and JOBS may be set; NO_BUILD=1 skips the
#                                         build; BENCH=path runs that binary)
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build-bench-release}
RUNS=${1:-3}
PYTHON=${PYTHON:-python3}
JOBS=${JOBS:-}

if [ -z "${BENCH:-}" ]; then
    if [ -z "${NO_BUILD:-}" ]; then
        cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELGRUN_BUILD_BENCH=ON \
              -DVELGRUN_BUILD_TESTS=OFF > /dev/null
        cmake --build "$BUILD_DIR" --target bench_activity_open ${JOBS:+-j "$JOBS"} > /dev/null
    fi
    BENCH="$BUILD_DIR/bench/bench_activity_open"
fi
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

WORK=$(mktemp -d)
BE_PID=""
cleanup() {
    [ -n "$BE_PID" ] && kill "$BE_PID" 2> /dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

"$PYTHON" "$ROOT/tests/standins/backend.py" --port 0 --quiet > "$WORK/be" 2> "$WORK/be.err" &
BE_PID=$!
for _ in $(seq 1 600); do
    grep -q '^LISTENING ' "$WORK/be" 2> /dev/null && break
    sleep 0.05
done
BE="http://127.0.0.1:$(sed -n 's/^LISTENING \([0-9]*\).*/\1/p' "$WORK/be" | head -n 1)"

echo "Activity screen open: $RUNS pairs per period"
: > "$WORK/results"
# One open of each first, not counted: the peer's first answers of a period are slower.
"$BENCH" baseline --backend "$BE" --days 7 > /dev/null
"$BENCH" baseline --backend "$BE" --days 90 > /dev/null
for days in 7 90; do
    for i in $(seq 1 "$RUNS"); do
        "$BENCH" baseline --backend "$BE" --days "$days" >> "$WORK/results"
        "$BENCH" screen --backend "$BE" --days "$days" >> "$WORK/results"
    done
done

"$PYTHON" - "$WORK/results" <<'PY'
import json, statistics, sys
rows = [json.loads(line) for line in open(sys.argv[1]) if line.strip().startswith("{")]
for days in (7, 90):
    rs = [r for r in rows if r["days"] == days]
    b = [r["openMs"] for r in rs if r["mode"] == "baseline"]
    s = [r["openMs"] for r in rs if r["mode"] == "screen"]
    sb = [r["buildMs"] for r in rs if r["mode"] == "screen"]
    print(f"{days} days: screen open median {statistics.median(s):.2f} ms {[round(x, 1) for x in s]}, "
          f"built and shown in {statistics.median(sb):.2f} ms; bare widget {statistics.median(b):.2f} ms "
          f"{[round(x, 1) for x in b]}; ratio {statistics.median(s) / statistics.median(b):.2f}x (target: at most 2x)")
    print("RESULT " + json.dumps({"bench": f"activity{days}", "client": s, "baseline": b}))
PY
