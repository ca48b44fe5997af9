#!/usr/bin/env bash
# The event-stream parser benchmark: our parser and Node.js's EventSource client read the same
# stream of comment events (100 MB by default) from the same local server; prints both rates and
# their ratio for every run, then the medians over the runs.
#
#   bench/run_sse.sh [MB]
#
# Environment: BUILD_DIR (default build-bench in the repository; configured here in Release with
# -DVELGRUN_BUILD_BENCH=ON), RUNS (default 3). Needs cmake, ninja, a C++ compiler with Qt 6, QCoro
# and nlohmann-json, python3, node (v20 or later) and npm. The npm packages of the baseline are
# installed under bench/sse/node_modules on the first run (that folder is not kept in git).
#
# Four measurements per run, one line each ("<mode>: <MB> MB in <s> s = <MB/s> MB/s, cpu <MB/s>
# MB/s, <events> events"; the cpu rate counts the process's CPU time only):
#   cpp-http     our SseParser fed by the comment stream's own connection (StreamConnection), as the client reads
#   node-http    the npm `eventsource` client (EventSource over Node's fetch), counting its events
#   cpp-memory   our parser over the file in memory, 64 KiB chunks, best of 5
#   node-memory  `eventsource-parser` (the parser inside that client) over the same chunks
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
megabytes=${1:-100}
runs=${RUNS:-3}
build=${BUILD_DIR:-$root/build-bench}
out=$root/bench/out
mkdir -p "$out"

for tool in cmake ninja python3 node npm; do
  command -v "$tool" >/dev/null || { echo "run_sse.sh: $tool is needed" >&2; exit 1; }
done

echo "building bench_sse (Release) in $build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELGRUN_BUILD_BENCH=ON \
      -DVELGRUN_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target bench_sse -j"${JOBS:-3}" >/dev/null

# The npm packages, installed here at run time as package.json pins them.
if [ ! -f bench/sse/node_modules/eventsource/package.json ] ||
   [ ! -f bench/sse/node_modules/eventsource-parser/package.json ]; then
  echo "installing the Node.js baseline's packages into bench/sse/node_modules"
  (cd bench/sse && npm install --no-package-lock --no-audit --no-fund --silent)
fi

stream=$out/sse-stream.txt
"$build/bench/bench_sse" generate "$stream" "$megabytes"
bytes=$(stat -c %s "$stream")

server_out=$(mktemp)
python3 bench/sse/serve.py "$stream" >"$server_out" &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -f "$server_out"' EXIT
for _ in $(seq 100); do grep -q LISTENING "$server_out" && break; sleep 0.1; done
port=$(awk '/LISTENING/ {print $2}' "$server_out")
[ -n "$port" ] || { echo "run_sse.sh: the stream server did not start" >&2; exit 1; }
url="http://127.0.0.1:$port/stream"

results=$out/sse-results.txt
: >"$results"
for run in $(seq "$runs"); do
  echo "run $run of $runs"
  "$build/bench/bench_sse" http "$url" "$bytes"
  node bench/sse/node_baseline.mjs "$url" "$bytes"
  "$build/bench/bench_sse" memory "$stream"
  node bench/sse/node_baseline.mjs --memory "$stream"
done | tee -a "$results"

# Per run and as medians: the wall-clock rates ("MB/s,") and the CPU-time ones ("cpu"), and the
# ratios ours / Node.
awk '
  function median(list, n,   i, j, t, a) {
    split(list, a, " ")
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  /^run / { run = $2 }
  $1 ~ /^(cpp|node)-(http|memory):$/ {
    mode = substr($1, 1, length($1) - 1)
    for (i = 2; i < NF; i++) {
      if ($(i + 1) == "MB/s," && $(i - 1) == "=") wall[run, mode] = $i
      if ($i == "cpu") cpu[run, mode] = $(i + 1)
    }
    runs = run
  }
  END {
    split("http memory", kinds, " ")
    for (k = 1; k <= 2; k++) {
      kind = kinds[k]
      printf "\n%s (MB/s)      ours     Node    ratio | cpu: ours     Node    ratio\n", kind
      lw = ""; ln = ""; lc = ""; ld = ""; lr = ""; ls = ""
      for (r = 1; r <= runs; r++) {
        a = wall[r, "cpp-" kind]; b = wall[r, "node-" kind]
        c = cpu[r, "cpp-" kind]; d = cpu[r, "node-" kind]
        printf "  run %d       %8.1f %8.1f %8.2f |    %8.1f %8.1f %8.2f\n", r, a, b, a / b, c, d, c / d
        lw = lw " " a; ln = ln " " b; lc = lc " " c; ld = ld " " d; lr = lr " " a / b; ls = ls " " c / d
      }
      printf "  median      %8.1f %8.1f %8.2f |    %8.1f %8.1f %8.2f\n", median(lw, runs), median(ln, runs),
             median(lr, runs), median(lc, runs), median(ld, runs), median(ls, runs)
    }
  }' "$results" | tee -a "$results"
