#!/usr/bin/env bash
# Builds an optimised, unsanitised tree and runs every benchmark, each side by side with its
# reference implementation.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export CCACHE_DIR="${CCACHE_DIR:-/var/cache/viroz-ccache}"
build=build/release
# The same flags as scripts/test.sh and scripts/run.sh give this tree.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVIROZ_BUILD_TESTS=OFF \
  -DVIROZ_BUILD_BENCH=ON -DVIROZ_WERROR=ON >/dev/null
cmake --build "$build"
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] && "$b" "$@"
done
