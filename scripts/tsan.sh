#!/usr/bin/env bash
# Builds the network library and its tests with ThreadSanitizer in build/tsan and runs them. The
# run is clean; a report fails its test (exit code 66).
# Qt itself is not instrumented: tests/tsan/qtmutexsync.cpp is preloaded to show the sanitizer
# the ordering that Qt makes (its mutexes, posted events and queued calls, semaphores), and
# tests/tsan/tsan.supp leaves unchecked only the accesses that Qt's, Qt Test's and GLib's own
# code makes (see the file for why). Written for the Qt 5.15 of Debian 12: where Qt's code
# differs, the preload says so on stderr and the run reports Qt's hand-overs as races.
# Usage, from a checkout: bash scripts/tsan.sh [ctest -R regex, default ^network/]
set -euo pipefail
cd "$(dirname "$0")/.."

export CCACHE_DIR="${CCACHE_DIR:-/var/cache/viroz-ccache}"
build=build/tsan
flags="-O1 -g -fsanitize=thread"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags -DNDEBUG" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" \
  -DBUILD_SHARED_LIBS=ON -DVIROZ_SANITIZE=OFF -DVIROZ_BUILD_FUZZ=OFF -DVIROZ_BUILD_BENCH=OFF \
  -DVIROZ_WERROR=ON >/dev/null
targets=$(ninja -C "$build" -t targets all | sed -n 's/^\(network_tst_[a-z0-9_]*\):.*/\1/p' \
  | grep -v autogen | sort -u)
cmake --build "$build" -j "${JOBS:-3}" --target $targets

# Not instrumented itself (the symbolizer the sanitizer starts loads it too).
clang++ -std=c++17 -O1 -fPIC -shared $(pkg-config --cflags Qt5Core) tests/tsan/qtmutexsync.cpp \
  -o "$build/libqtmutexsync.so" -ldl $(pkg-config --libs Qt5Core)

export QT_QPA_PLATFORM=offscreen
export TSAN_OPTIONS="halt_on_error=0 exitcode=66 suppressions=$PWD/tests/tsan/tsan.supp"
export LD_PRELOAD="$PWD/$build/libqtmutexsync.so"
cd "$build"
ctest -R "${1:-^network/}" --output-on-failure
