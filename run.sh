#!/usr/bin/env bash
# ./run.sh board   the simulated board with every program running (Ctrl-C stops it)
# ./run.sh test    every test
set -euo pipefail
cd "$(dirname "$0")"
here=$(pwd)
build=${BUILD_DIR:-$here/build}
jobs=${JOBS:-$(nproc)}

configure_and_build() {
  bash scripts/install-deps.sh
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" ${CMAKE_ARGS:-} >/dev/null
  cmake --build "$build" -j"$jobs"
}

case "${1:-}" in
  test)
    configure_and_build
    ctest --test-dir "$build" --output-on-failure -j"$jobs" ${CTEST_ARGS:-}
    ;;
  board)
    configure_and_build
    exec bash sim/board.sh "$build"
    ;;
  *)
    echo "usage: $0 board|test" >&2
    exit 2
    ;;
esac
