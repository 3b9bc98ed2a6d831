#!/usr/bin/env bash
# Installs what is missing, builds Viroz with AddressSanitizer and UndefinedBehaviorSanitizer
# from this checkout, and runs every test headless (unit, widget, end-to-end and a short fuzz
# run), printing ctest's summary.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

export CCACHE_DIR="${CCACHE_DIR:-/var/cache/viroz-ccache}"
mkdir -p "$CCACHE_DIR"
ccache --max-size=8G >/dev/null

build=build/test
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVIROZ_SANITIZE=ON -DVIROZ_BUILD_FUZZ=ON -DVIROZ_BUILD_BENCH=ON >/dev/null
cmake --build "$build"

export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
