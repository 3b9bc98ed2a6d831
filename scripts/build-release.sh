#!/usr/bin/env bash
# Builds the optimised tree, build/release: the default compiler, no sanitizers, a warning in
# Viroz's own code an error. scripts/run.sh starts the client and server of this tree,
# scripts/bench.sh measures its benchmarks, and CI builds all of it after the tests, so that a
# change that only this compiler rejects cannot land.
#
# Usage: bash scripts/build-release.sh [-j N | -jN | --parallel N] [--target T] [T ...]
# Targets are named as they are to cmake --build (default: all); -j and --parallel set how many
# jobs build at once, as they do there.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { sed -n 's/^# Usage: //p' "$0" | sed 's/^/usage: /' >&2; exit 2; }
options=()
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    -j|--parallel) [ $# -ge 2 ] || usage; options+=(--parallel "$2"); shift 2 ;;
    -j*) options+=(--parallel "${1#-j}"); shift ;;
    --parallel=*) options+=(--parallel "${1#--parallel=}"); shift ;;
    -t|--target) [ $# -ge 2 ] || usage; targets+=(--target "$2"); shift 2 ;;
    --target=*) targets+=(--target "${1#--target=}"); shift ;;
    -h|--help) usage ;;
    -*) echo "build-release.sh: unknown option $1" >&2; usage ;;
    *) targets+=(--target "$1"); shift ;;
  esac
done
for option in "${options[@]}"; do
  [ "$option" = --parallel ] && continue
  [[ "$option" =~ ^[1-9][0-9]*$ ]] || { echo "build-release.sh: -j takes a number of jobs" >&2; usage; }
done

export CCACHE_DIR="${CCACHE_DIR:-/var/cache/viroz-ccache}"
mkdir -p "$CCACHE_DIR"
build=build/release
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVIROZ_BUILD_TESTS=OFF \
    -DVIROZ_BUILD_BENCH=ON -DVIROZ_WERROR=ON >/dev/null
fi
cmake --build "$build" "${options[@]}" "${targets[@]}"
