#!/usr/bin/env bash
# Builds an optimised, unsanitised tree and runs every benchmark, each side by side with its
# reference implementation.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build-release.sh
build=build/release
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] && "$b" "$@"
done
