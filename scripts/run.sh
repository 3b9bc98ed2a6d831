#!/usr/bin/env bash
# Builds Viroz and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export CCACHE_DIR="${CCACHE_DIR:-/var/cache/viroz-ccache}"
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVIROZ_BUILD_TESTS=OFF >/dev/null
cmake --build "$build"
if [ ! -x "$build/src/app/viroz" ]; then
  echo "Viroz: the codec, records and core services are built; the application window is not" \
       "part of this build yet, so there is nothing to start."
  exit 0
fi
exec "$build/src/app/viroz" "$@"
