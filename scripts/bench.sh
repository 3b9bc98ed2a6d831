#!/usr/bin/env bash
# Builds an optimised, unsanitised tree and runs every benchmark, each side by side with its
# reference implementation.
#
# Usage: bash scripts/bench.sh [--count] [benchmark arguments]
# With --count each benchmark runs under callgrind instead (valgrind --tool=callgrind
# --instr-atstart=no), and what its counted cases did is printed: the instructions of each case's
# rounds, as a number per round. Counts hold from run to run whatever the load, where times move
# with it. The other arguments go to every benchmark (--benchmark_filter=... picks cases).
set -euo pipefail
cd "$(dirname "$0")/.."
count=0
if [ "${1:-}" = --count ]; then
  count=1
  shift
  command -v valgrind >/dev/null || { echo "bench.sh: --count needs valgrind (apt-get install valgrind)" >&2; exit 1; }
fi
bash scripts/install-deps.sh
bash scripts/build-release.sh
build=build/release
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] || continue
  if [ $count = 0 ]; then
    "$b" "$@"
    continue
  fi
  dumps=$(mktemp -d)
  binary=$PWD/$b
  echo "== $(basename "$b")"
  status=0
  (cd "$dumps" && valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file=counts.%p \
    "$binary" "$@" >run.log 2>valgrind.log) || status=$?
  grep -h "ERROR OCCURRED" "$dumps/run.log" | sed 's/\x1b\[[0-9;]*m//g; s/^/   /' || true
  # Each dump's label ends in its number of rounds ("20 rounds", "210 pushes"), before any remark
  # in brackets; its totals line is every instruction counted in them.
  for dump in $(ls -v "$dumps"/counts.*.* 2>/dev/null); do
    awk '/^desc: Trigger: Client Request: / { sub(/^desc: Trigger: Client Request: /, ""); label = $0 }
         /^totals: / { total = $2 }
         END {
           text = label; sub(/ \(.*$/, "", text)
           n = split(text, word, " ")
           unit = word[n]; if (unit ~ /shes$/) sub(/es$/, "", unit); else sub(/s$/, "", unit)
           printf "   %-40s %14.0f instructions a %s (%s)\n", word[1], total / word[n - 1], unit,
             label
         }' "$dump"
  done
  if [ $status != 0 ]; then
    echo "   ended with status $status: its output is in $dumps" >&2
  else
    rm -rf "$dumps"
  fi
done
