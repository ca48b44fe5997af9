#!/usr/bin/env bash
# Builds the colour-picker benchmark in Release and prints, per round, the time from a drag move to
# its repaint for the bare widget, the saturation-and-value area and the hue slider, with the
# ratios to the bare widget (target for the area: within 2x).
#
#   bench/run_colorpicker.sh [moves] [rounds]     (BUILD_DIR and JOBS may be set)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build-bench-release}
JOBS=${JOBS:-}
cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELGRUN_BUILD_BENCH=ON \
      -DVELGRUN_BUILD_TESTS=OFF > /dev/null
cmake --build "$BUILD_DIR" --target bench_colorpicker ${JOBS:+-j "$JOBS"} > /dev/null
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$BUILD_DIR/bench/bench_colorpicker" "${1:-300}" "${2:-3}"
