#!/usr/bin/env bash
# Builds the benchmark in Release, starts the local ActivityWatch peer and an upload sink and prints
# the figures of one synchronisation pass over a large backlog beside the plain-read baseline, and
# beside the same requests sent with the plain client (which tells the round trips from the pass's
# work). REAL_BACKEND=1 uploads to the tests' back-end peer instead of the sink.
#
#   bench/run_activity.sh [runs]     (BUILD_DIR, JOBS, BUCKETS, EVENTS, PYTHON and REAL_BACKEND=1 may be set)
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build-bench-release}
RUNS=${1:-3}
BUCKETS=${BUCKETS:-5}
EVENTS=${EVENTS:-20000}
PYTHON=${PYTHON:-python3}
JOBS=${JOBS:-}

command -v "$PYTHON" > /dev/null || { echo "$PYTHON is needed for the local peers" >&2; exit 1; }
cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELGRUN_BUILD_BENCH=ON \
      -DVELGRUN_BUILD_TESTS=OFF > /dev/null
cmake --build "$BUILD_DIR" --target bench_activity ${JOBS:+-j "$JOBS"} > /dev/null
BENCH="$BUILD_DIR/bench/bench_activity"

WORK=$(mktemp -d)
AW_PID=""
BE_PID=""
cleanup() {
    [ -n "$AW_PID" ] && kill "$AW_PID" 2> /dev/null || true
    [ -n "$BE_PID" ] && kill "$BE_PID" 2> /dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

# Starts a peer in the background and prints its port once it says LISTENING.
start_peer() {
    local out=$1
    shift
    "$PYTHON" "$@" > "$out" 2> "$out.err" &
    echo $! > "$out.pid"
    for _ in $(seq 1 600); do
        if grep -q '^LISTENING ' "$out" 2> /dev/null; then
            sed -n 's/^LISTENING \([0-9]*\).*/\1/p' "$out" | head -n 1
            return 0
        fi
        sleep 0.05
    done
    echo "peer $* did not start" >&2
    cat "$out.err" >&2
    return 1
}

AW_PORT=$(start_peer "$WORK/aw" "$ROOT/tests/standins/activitywatch.py" --port 0 --no-sample --quiet)
AW_PID=$(cat "$WORK/aw.pid")
if [ "${REAL_BACKEND:-0}" = 1 ]; then
    BE_PORT=$(start_peer "$WORK/be" "$ROOT/tests/standins/backend.py" --port 0 --no-sample --quiet)
else
    BE_PORT=$(start_peer "$WORK/be" "$ROOT/bench/activity/upload_sink.py" --port 0)
fi
BE_PID=$(cat "$WORK/be.pid")
AW="http://127.0.0.1:$AW_PORT"
BE="http://127.0.0.1:$BE_PORT"

"$BENCH" fill --aw "$AW" --buckets "$BUCKETS" --events "$EVENTS" > /dev/null
PASS_ARGS=(--aw "$AW" --backend "$BE" --buckets "$BUCKETS" --events "$EVENTS")
TRAFFIC_ARGS=(--aw "$AW" --backend "$BE")
if [ "${REAL_BACKEND:-0}" = 1 ]; then
    PASS_ARGS+=(--real-backend)
    TRAFFIC_ARGS+=(--real-backend)
fi

# One mode in a process of its own, so that the peak memory (getrusage) is that mode's alone.
run_mode() {
    "$BENCH" "$@"
}

echo "ActivityWatch sync benchmark: $BUCKETS buckets x $EVENTS events, $RUNS runs per mode"
: > "$WORK/results"
for i in $(seq 1 "$RUNS"); do
    run_mode baseline --aw "$AW" >> "$WORK/results"
    run_mode pass "${PASS_ARGS[@]}" >> "$WORK/results"
    run_mode traffic "${TRAFFIC_ARGS[@]}" >> "$WORK/results"
done

"$PYTHON" - "$WORK/results" <<'PY'
import json, statistics, sys
rows = [json.loads(line) for line in open(sys.argv[1]) if line.strip()]
def summary(mode):
    rs = [r for r in rows if r["mode"] == mode]
    med = lambda k: statistics.median(r[k] for r in rs)
    return {"wall": med("wallMs"), "cpu": med("cpuMs"), "peak": max(r["peakRssKb"] for r in rs),
            "events": rs[0]["events"], "requests": rs[0]["requests"], "runs": [r["wallMs"] for r in rs]}
b, p, t = summary("baseline"), summary("pass"), summary("traffic")
for name, s in (("baseline (plain read + JSON decoding)", b), ("pass (read, records, upload, marks) ", p),
                ("same requests, plain client         ", t)):
    print(f"{name}: wall median {s['wall']:.0f} ms {s['runs']}, cpu {s['cpu']:.0f} ms, "
          f"peak {s['peak'] / 1024:.1f} MiB, {s['events']} events, {s['requests']} requests")
print(f"ratio pass/baseline: wall {p['wall'] / b['wall']:.2f}x, cpu {p['cpu'] / max(1, b['cpu']):.2f}x, "
      f"peak memory {p['peak'] / b['peak']:.2f}x (target: within 2x)")
print(f"ratio pass/same requests: wall {p['wall'] / t['wall']:.2f}x, cpu {p['cpu'] / max(1, t['cpu']):.2f}x, "
      f"peak memory {p['peak'] / t['peak']:.2f}x")
PY
