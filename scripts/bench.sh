#!/usr/bin/env bash
# Builds an optimised, unsanitised tree and runs every benchmark, each side by side with its
# reference implementation.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export CCACHE_DIR="${CCACHE_DIR:-/var/cache/viroz-ccache}"
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVIROZ_BUILD_TESTS=OFF >/dev/null
cmake --build "$build"
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] && "$b" "$@"
done
