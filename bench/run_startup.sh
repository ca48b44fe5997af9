#!/usr/bin/env bash
# Start-up benchmark: the client's time from process start to what the user sees, and its peak
# memory, each beside a bare Qt Widgets program built in the same tree that does the same work
# (the baseline). Three rows:
#   - splash: the first shown window, beside a bare window;
#   - sign-in page: a first start, signed out, until the sign-in card is painted in full (its fade
#     over), beside a bare window fading in the same card;
#   - ticket list: a customer's stored session, until the rows of the ticket list are painted,
#     beside a bare window that reads the token from the credential store, asks the back-end peer
#     for the same page of tickets and shows its rows in a table.
#
#   bench/run_startup.sh [runs]       (BUILD_DIR may be set; default 15 runs; NO_BUILD=1 skips the
#                                      build; BENCH_BACKEND_PORT the port of the back-end peer)
#
# Runs under Xvfb when no display is set, inside a private D-Bus session with an unlocked
# gnome-keyring of its own so that the session-token lookup answers as on a desktop (as
# scripts/test does): the bus, the keyring daemon's sockets and its keyring files are in a
# throw-away folder, and the desktop's session bus and keyring are never reached. The
# benchmarks' client is built against the back-end peer's address, which is why the port is fixed.
#
# Each row prints the medians of its runs and their spread: the fastest and slowest run of each
# program, and the lowest and highest ratio of a pair (the programs start in turn, one pair a run).
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build-bench-release}
RUNS=${1:-15}
PORT=${BENCH_BACKEND_PORT:-18431}

if [ -z "${NO_BUILD:-}" ]; then
    export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELGRUN_BUILD_BENCH=ON \
          -DVELGRUN_BUILD_TESTS=OFF -DVELGRUN_API_BASE_URL="http://127.0.0.1:$PORT" > /dev/null
    cmake --build "$BUILD_DIR" --target velgrun bench_bare_window bench_bare_signin bench_bare_tickets \
          bench_startup_seed ${JOBS:+-j "$JOBS"} > /dev/null
fi

XVFB_PID=""
WM_PID=""
BE_PID=""
scratch=$(mktemp -d)
cleanup() {
    [ -n "$WM_PID" ] && kill "$WM_PID" 2> /dev/null || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2> /dev/null || true
    [ -n "$BE_PID" ] && kill "$BE_PID" 2> /dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
    export DISPLAY=:97
    Xvfb "$DISPLAY" -screen 0 1920x1080x24 -nolisten tcp > /dev/null 2>&1 &
    XVFB_PID=$!
    sleep 1
    # With a window manager both windows are really maximised, as on a desktop.
    if command -v openbox > /dev/null; then
        openbox > /dev/null 2>&1 &
        WM_PID=$!
        sleep 1
    fi
fi
unset QT_QPA_PLATFORM
export QT_QPA_PLATFORM=xcb

python3 "$ROOT/tests/standins/backend.py" --port "$PORT" --quiet > "$scratch/be" 2> "$scratch/be.err" &
BE_PID=$!
for _ in $(seq 1 600); do
    grep -q '^LISTENING ' "$scratch/be" 2> /dev/null && break
    sleep 0.05
done
export BENCH_BACKEND="http://127.0.0.1:$PORT"

# The keyring daemon keeps its keyrings under XDG_DATA_HOME and its sockets under
# XDG_RUNTIME_DIR: both in the scratch folder, with nothing left that points at the desktop's
# session (the programs measured get data folders of their own, measure.py).
export XDG_RUNTIME_DIR="$scratch/run" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" \
       XDG_CACHE_HOME="$scratch/cache"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" && chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS GNOME_KEYRING_CONTROL SSH_AUTH_SOCK
dbus-run-session -- bash -c '
  set -euo pipefail
  root=$0 runs=$1 build=$2 scratch=$3
  echo -n velgrun-bench | gnome-keyring-daemon --unlock --components=secrets > /dev/null 2>&1 || true
  # The keyring that answers must be the one made here (the daemon writes it a moment later).
  for _ in $(seq 1 50); do
    ls "$XDG_DATA_HOME"/keyrings/*.keyring > /dev/null 2>&1 && break
    sleep 0.1
  done
  if ! ls "$XDG_DATA_HOME"/keyrings/*.keyring > /dev/null 2>&1; then
    echo "run_startup.sh: no keyring of its own in $XDG_DATA_HOME/keyrings (is gnome-keyring installed?)" >&2
    exit 1
  fi
  echo "== splash"
  python3 "$root/bench/startup/measure.py" "$runs" "$build/bench/bench_bare_window" "$build/velgrun"
  echo "== sign-in page"
  python3 "$root/bench/startup/measure.py" "$runs" --probe paint:loginCard "$build/bench/bench_bare_signin" \
      "$build/velgrun"
  echo "== ticket list"
  { read -r token; read -r user; } < <(python3 "$root/bench/startup/session.py" "$BENCH_BACKEND")
  profile="$scratch/profile"
  mkdir -p "$profile"
  XDG_DATA_HOME="$profile/xdg_data_home" XDG_CONFIG_HOME="$profile/xdg_config_home" \
      XDG_CACHE_HOME="$profile/xdg_cache_home" "$build/bench/bench_startup_seed" "$token" "$user"
  python3 "$root/bench/startup/measure.py" "$runs" --probe paint:ticketRow --profile "$profile" \
      "$build/bench/bench_bare_tickets" "$build/velgrun"
' "$ROOT" "$RUNS" "$BUILD_DIR" "$scratch"
