#!/usr/bin/env bash
# Builds the optimised tree, build/release: the default compiler, no sanitizers, a warning in
# Viroz's own code an error. scripts/run.sh starts the client and server of this tree,
# scripts/bench.sh measures its benchmarks, and CI builds all of it after the tests, so that a
# change that only this compiler rejects cannot land. Arguments name targets (default: all).
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_DIR="${CCACHE_DIR:-/var/cache/viroz-ccache}"
mkdir -p "$CCACHE_DIR"
build=build/release
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVIROZ_BUILD_TESTS=OFF \
    -DVIROZ_BUILD_BENCH=ON -DVIROZ_WERROR=ON >/dev/null
fi
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$build" "${targets[@]}"
