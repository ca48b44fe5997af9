#!/usr/bin/env bash
# Start-up benchmark: the client's time from process start to its first shown window and its
# peak memory, beside a bare Qt Widgets window built in the same tree (the baseline).
#
#   bench/run_startup.sh [runs]       (BUILD_DIR may be set; default 15 runs)
#
# Runs under Xvfb when no display is set, inside a private D-Bus session with an unlocked
# gnome-keyring so that the session-token lookup answers as on a desktop.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build-bench-release}
RUNS=${1:-15}

export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELGRUN_BUILD_BENCH=ON \
      -DVELGRUN_BUILD_TESTS=OFF > /dev/null
cmake --build "$BUILD_DIR" --target velgrun bench_bare_window > /dev/null

XVFB_PID=""
WM_PID=""
cleanup() {
    [ -n "$WM_PID" ] && kill "$WM_PID" 2> /dev/null || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2> /dev/null || true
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

scratch=$(mktemp -d)
export XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
dbus-run-session -- bash -c '
  echo -n velgrun-bench | gnome-keyring-daemon --unlock --components=secrets > /dev/null 2>&1 || true
  python3 "$0/bench/startup/measure.py" "$1" "$2/bench/bench_bare_window" "$2/velgrun"
' "$ROOT" "$RUNS" "$BUILD_DIR"
rm -rf "$scratch"
