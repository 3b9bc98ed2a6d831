#!/usr/bin/env bash
# Start-up figures of the program as a user meets it, and optionally its resident memory over a
# session of pushes. Starts the local server and the client of a release build on a virtual
# display, signs in with the README's demo user and reads the client's own log lines:
#   - process start to the first frame of the sign-in window (the time before the client is
#     started, to the line "First frame of the sign-in window.");
#   - sign-in accepted to the first frame of the main window (the line "Login Accepted,Go to
#     MainWindow." to the line "First frame of the main window.").
# Each figure is printed per run and as the median of the runs. Absolute times: they hold for the
# machine they were taken on only.
#
# With --minutes M the last run then opens the market centre and samples the client's resident
# memory every --every seconds (default 30) for M minutes, printing each sample and the change
# from minute 5 on (from the first sample when the run is shorter).
#
# Usage: scripts/startup.sh [--runs N] [--minutes M] [--every S] [BUILD_DIR]
# The server listens on the fixed ports of viroz.ini: run one at a time.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=3
minutes=0
every=30
build=build/release
while [ $# -gt 0 ]; do
  case "$1" in
  --runs) runs=$2; shift 2 ;;
  --minutes) minutes=$2; shift 2 ;;
  --every) every=$2; shift 2 ;;
  *) build=$1; shift ;;
  esac
done
app=$build/src/app/viroz
server=$build/server/localserver/viroz-server
[ -x "$app" ] && [ -x "$server" ] || { echo "build $build first: cmake --build $build --target viroz viroz-server"; exit 1; }
for tool in Xvfb xdotool openbox; do
  command -v $tool >/dev/null || { echo "$tool is needed (apt-get install xvfb xdotool openbox)"; exit 1; }
done

work=$(mktemp -d)
pids=()
stop_all() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  pids=()
}
trap 'stop_all; rm -rf "$work"' EXIT

now_ms() { date +%s%3N; }
# The time of the first log line containing text, in ms since the epoch; empty while none.
line_ms() {
  local stamp
  stamp=$(grep -m1 -F "$2" "$1" 2>/dev/null | cut -c1-23) || true
  [ -n "$stamp" ] || return 0
  # "yyyy.MM.dd HH:mm:ss.SSS", local time.
  date -d "$(echo "${stamp:0:10}" | tr . -) ${stamp:11}" +%s%3N
}
wait_line() {
  local i
  for i in $(seq 600); do
    grep -q -F "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "no \"$2\" in the client's log" >&2
  return 1
}
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
window_of() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | tail -n 1; }
rss_kb() { awk '/^VmRSS/ { print $2 }' "/proc/$1/status"; }

dialog_ms=()
main_ms=()
for run in $(seq "$runs"); do
  home=$work/home$run
  mkdir -p "$home"
  Xvfb -displayfd 7 -screen 0 1600x1000x24 -nolisten tcp 7>"$work/display" 2>/dev/null &
  pids+=($!)
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$work/display")"
  : >"$work/display"
  # Its accounts and sessions go into a folder of this run's own, removed with the rest: never
  # into the checkout, and each run signs in to a server as fresh as the first.
  # The market as it stands at this hour, its first frame whatever the market has by then; a
  # replayed day pushes at any hour, as the memory samples need.
  replay=()
  [ "$minutes" -gt 0 ] && replay=(--replay)
  "$server" "${replay[@]}" --data-dir "$work/data$run" >"$work/server$run.log" 2>&1 &
  pids+=($!)
  openbox >/dev/null 2>&1 &
  pids+=($!)
  sleep 2
  log=$work/client$run.log
  started=$(now_ms)
  HOME=$home QTWEBENGINE_DISABLE_SANDBOX=1 "$app" >"$log" 2>&1 &
  client=$!
  pids+=($client)
  wait_line "$log" "First frame of the sign-in window."
  dialog_ms+=($(($(line_ms "$log" "First frame of the sign-in window.") - started)))
  signin=""
  for _ in $(seq 100); do signin=$(window_of $client); [ -n "$signin" ] && break; sleep 0.1; done
  xdotool windowactivate --sync "$signin" >/dev/null 2>&1 || true
  xdotool type --delay 20 13800000001
  xdotool key Tab
  xdotool type --delay 20 viroz-demo-1
  xdotool key Return
  wait_line "$log" "First frame of the main window."
  main_ms+=($(($(line_ms "$log" "First frame of the main window.") - $(line_ms "$log" "Login Accepted,Go to MainWindow."))))
  echo "run $run: process start to the sign-in window's first frame ${dialog_ms[-1]} ms;" \
    "sign-in accepted to the main window's first frame ${main_ms[-1]} ms"

  if [ "$run" -eq "$runs" ] && [ "$minutes" -gt 0 ]; then
    main=$(window_of $client)
    xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
    # The market centre: the fourth button of the left bar.
    xdotool mousemove --window "$main" 24 210 click 1
    echo "resident memory of the client on the market centre, every $every s for $minutes min:"
    samples=$((minutes * 60 / every))
    first=""
    base=""
    for i in $(seq 0 "$samples"); do
      [ "$i" -eq 0 ] || sleep "$every"
      kill -0 $client 2>/dev/null || { echo "the client exited"; exit 1; }
      kb=$(rss_kb $client)
      at=$((i * every))
      [ -n "$first" ] || first=$kb
      [ "$at" -lt 300 ] || [ -n "$base" ] || base=$kb
      printf '  %5.1f min  %8.1f MB\n' "$(echo "$at / 60" | bc -l)" "$(echo "$kb / 1024" | bc -l)"
    done
    [ -n "$base" ] || base=$first
    printf 'resident memory change from minute %s to minute %s: %+.1f MB\n' \
      "$([ "$minutes" -ge 5 ] && echo 5 || echo 0)" "$minutes" "$(echo "($kb - $base) / 1024" | bc -l)"
  fi
  stop_all
done

echo "start-up, median of $runs runs (absolute times, this machine only):"
echo "  process start to the sign-in window's first frame: $(printf '%s\n' "${dialog_ms[@]}" | median) ms"
echo "  sign-in accepted to the main window's first frame: $(printf '%s\n' "${main_ms[@]}" | median) ms"
