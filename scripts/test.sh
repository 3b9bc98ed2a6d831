#!/usr/bin/env bash
# Installs what is missing, builds Viroz from this checkout with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer (build/test; a warning in Viroz's own code is an error) and runs every
# test headless (unit, widget, end-to-end, each benchmark once briefly, and a short fuzz run),
# printing ctest's summary. The optimised tree that scripts/run.sh starts is not built here:
# scripts/build-release.sh builds it, and CI runs both.
#
# Usage: bash scripts/test.sh [--optimised clang|gcc] [ctest options...]
#   --optimised COMPILER  the same suite built optimised without sanitizers, with that compiler
#                         (build/opt-clang or build/opt-gcc; no fuzz run): a test must pass as the
#                         optimised program runs as well as under the sanitizers' slower pace.
# Any other argument goes to ctest (e.g. -R network/ to run one folder's tests).
set -euo pipefail
cd "$(dirname "$0")/.."

optimised=""
if [ "${1:-}" = "--optimised" ] || [[ "${1:-}" == --optimised=* ]]; then
  if [ "$1" = "--optimised" ]; then optimised="${2:-}"; shift 2 || shift; else optimised="${1#*=}"; shift; fi
  case "$optimised" in
    clang|gcc) ;;
    *) echo "usage: bash scripts/test.sh [--optimised clang|gcc] [ctest options...]" >&2; exit 2 ;;
  esac
fi

bash scripts/install-deps.sh

export CCACHE_DIR="${CCACHE_DIR:-/var/cache/viroz-ccache}"
mkdir -p "$CCACHE_DIR"
ccache --max-size=8G >/dev/null

# The test tree is built for speed of building: shared libraries (each test links only itself)
# and line tables only as debug information (enough for the sanitizers' stack traces). Its
# benchmarks run once each, briefly, under the sanitizers: a benchmark that no longer runs, or
# whose code misuses memory, fails the tests.
if [ -z "$optimised" ]; then
  build=build/test
  compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
  debug_info="-O2 -gline-tables-only -DNDEBUG"
  checks=(-DVIROZ_SANITIZE=ON -DVIROZ_BUILD_FUZZ=ON)
elif [ "$optimised" = clang ]; then
  build=build/opt-clang
  compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
  debug_info="-O2 -gline-tables-only -DNDEBUG"
  checks=(-DVIROZ_SANITIZE=OFF -DVIROZ_BUILD_FUZZ=OFF)
else
  build=build/opt-gcc
  compilers=(-DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++)
  debug_info="-O2 -g1 -DNDEBUG"
  checks=(-DVIROZ_SANITIZE=OFF -DVIROZ_BUILD_FUZZ=OFF)
fi
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo "${compilers[@]}" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="$debug_info" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$debug_info" \
  -DBUILD_SHARED_LIBS=ON "${checks[@]}" -DVIROZ_BUILD_BENCH=ON \
  -DVIROZ_WERROR=ON >/dev/null
cmake --build "$build"

export QT_QPA_PLATFORM=offscreen
# A test that fails is run once more, against a rare hiccup of the machine, and its first failure
# stays in the log; a test that fails twice fails the run. Every test that needed the second try is
# named at the end: none should. Two jobs more than cores: the page tests spend part of their time
# waiting for the server and their timers.
log="$build/Testing/Temporary/LastTest.log"
rm -f "$log"
status=0
ctest --test-dir "$build" --output-on-failure --repeat until-pass:2 -j "$(($(nproc) + 2))" "$@" \
  || status=$?

# ctest's log closes each run of a test with its result and then the test's end time.
retried=$(awk '
  /^Test (Passed|Failed)\.$/ { result = $2; next }
  result != "" && /^".*" end time: / {
    name = $0
    sub(/^"/, "", name)
    sub(/" end time: .*$/, "", name)
    if (result == "Failed.")
      failed[name] = 1
    else if (name in failed)
      retried[name] = 1
    result = ""
    next
  }
  { result = "" }
  END { for (name in retried) print name }
' "$log" 2>/dev/null | sort)
echo
if [ -n "$retried" ]; then
  echo "Passed only on the second try (the first failure is in $log):"
  sed 's/^/  /' <<<"$retried"
elif [ -f "$log" ]; then
  echo "No test needed a second try."
fi
exit "$status"
