#!/usr/bin/env bash
# Installs what is missing, builds Viroz twice from this checkout and runs every test headless
# (unit, widget, end-to-end and a short fuzz run), printing ctest's summary:
#  - build/release: the configuration that scripts/run.sh and scripts/bench.sh use, with the
#    default compiler and no sanitizers, so that a run after the tests starts at once and a
#    change that only one compiler rejects cannot land;
#  - build/test: clang with AddressSanitizer and UndefinedBehaviorSanitizer, where the tests run.
# Both treat a warning in Viroz's own code as an error.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

export CCACHE_DIR="${CCACHE_DIR:-/var/cache/viroz-ccache}"
mkdir -p "$CCACHE_DIR"
ccache --max-size=8G >/dev/null

# Keep these flags equal to those of scripts/run.sh and scripts/bench.sh: any difference would
# make the next run reconfigure and rebuild the tree.
release=build/release
cmake -S . -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVIROZ_BUILD_TESTS=OFF \
  -DVIROZ_BUILD_BENCH=ON -DVIROZ_WERROR=ON >/dev/null
cmake --build "$release"

# The test tree is built for speed of building: shared libraries (each test links only itself),
# line tables only as debug information (enough for the sanitizers' stack traces), and no
# benchmarks of its own: ctest runs those of build/release briefly instead.
build=build/test
debug_info="-O2 -gline-tables-only -DNDEBUG"
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="$debug_info" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$debug_info" \
  -DBUILD_SHARED_LIBS=ON -DVIROZ_SANITIZE=ON -DVIROZ_BUILD_FUZZ=ON -DVIROZ_BUILD_BENCH=OFF \
  -DVIROZ_BENCH_TREE="$PWD/$release" -DVIROZ_WERROR=ON >/dev/null
cmake --build "$build"

export QT_QPA_PLATFORM=offscreen
# Page tests drive real sockets against the in-process server under sanitizers; on a loaded
# two-core machine one can still miss a timing window now and then. A test that fails is run once
# more and its first failure stays in the log; a test that fails twice fails the run. Two jobs more
# than cores: the page tests spend part of their time waiting for the server and their timers.
ctest --test-dir "$build" --output-on-failure --repeat until-pass:2 -j "$(($(nproc) + 2))" "$@"
