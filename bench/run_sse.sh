#!/usr/bin/env bash
# The event-stream parser benchmark: our parser and Node.js's EventSource client read the same
# 100 MB stream of comment events from the same local server; prints both rates and their ratio.
#
#   bench/run_sse.sh [MB]        (BUILD_DIR defaults to build-bench in the repository)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
megabytes=${1:-100}
build=${BUILD_DIR:-$root/build-bench}
out=$root/bench/out
mkdir -p "$out"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELGRUN_BUILD_BENCH=ON \
      -DVELGRUN_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target bench_sse >/dev/null

# The npm client, installed here at run time (node_modules is not kept in git).
if [ ! -d bench/sse/node_modules/eventsource ]; then
  (cd bench/sse && npm install --no-package-lock --no-audit --no-fund --silent)
fi

stream=$out/sse-stream.txt
"$build/bench/bench_sse" generate "$stream" "$megabytes"
bytes=$(stat -c %s "$stream")

server_out=$(mktemp)
python3 bench/sse/serve.py "$stream" >"$server_out" &
server=$!
trap 'kill $server 2>/dev/null || true; rm -f "$server_out"' EXIT
for _ in $(seq 50); do grep -q LISTENING "$server_out" && break; sleep 0.1; done
port=$(awk '/LISTENING/ {print $2}' "$server_out")
url="http://127.0.0.1:$port/stream"

results=$out/sse-results.txt
{
  "$build/bench/bench_sse" memory "$stream"
  node bench/sse/node_baseline.mjs --memory "$stream"
  "$build/bench/bench_sse" http "$url" "$bytes"
  node bench/sse/node_baseline.mjs "$url" "$bytes"
} | tee "$results"

# field: the wall-clock rate ("MB/s,") or the CPU-time one ("cpu").
rate() { awk -v m="$1" -v f="$2" '$1 == m":" {for (i = 1; i < NF; i++) {
  if (f == "wall" && $(i+1) == "MB/s," && $(i-1) == "=") print $i
  if (f == "cpu" && $i == "cpu") print $(i+1) }}' "$results"; }
for f in wall cpu; do
  awk -v f=$f -v a="$(rate cpp-memory $f)" -v b="$(rate node-memory $f)" \
      -v c="$(rate cpp-http $f)" -v d="$(rate node-http $f)" 'BEGIN {
    printf "ratio %s, parser from memory (ours / Node eventsource-parser): %.2f\n", f, a / b
    printf "ratio %s, over local HTTP (ours / Node EventSource client): %.2f\n", f, c / d
  }'
done | tee -a "$results"
