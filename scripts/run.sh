#!/usr/bin/env bash
# Builds Viroz if needed and starts it against the local server: the server is started unless
# one of this user's already answers on the configured ports, and a server started here is
# stopped when the client ends. A program of another user listening on one of those ports stops
# it: the client would send it the password. The server's market options (--replay,
# --demo-seconds-per-minute N) go to the server; every other argument is passed to the client.
set -euo pipefail
server_args=()
client_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --replay | --demo-seconds-per-minute=*) server_args+=("$1") ;;
    --demo-seconds-per-minute)
      [ $# -ge 2 ] || { echo "viroz: $1 needs a number of seconds" >&2; exit 2; }
      server_args+=("$1" "$2")
      shift
      ;;
    *) client_args+=("$1") ;;
  esac
  shift
done
cd "$(dirname "$0")/.."
. scripts/portowners.sh
. scripts/clientkey.sh

# The ports of both environments of the shipped settings: the client starts in production and
# its skin menu switches to test, so the local server serves both.
setting() {
  awk -F= -v want="[$1]" -v key="$2" '
    /^\[/ { section = $0 }
    section == want && $1 == key { print $2; exit }' src/resources/viroz.ini
}
answers() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
ports=()
for environment in production test; do
  for key in sourcePort quotePort subscribePort msgPushPort; do
    ports+=("$(setting "$environment" "$key")")
  done
done
for address in "$(setting production accountApiHost)" "$(setting test apiHost)" \
  "$(setting test loginInfoBaseUrl)"; do
  ports+=("${address##*:}")
done
all_answer() {
  for port in "${ports[@]}"; do answers "$port" || return 1; done
}

# Nothing is built for a client that could not be started.
refuse_others_listeners "${ports[@]}" || exit 1

bash scripts/install-deps.sh
bash scripts/build-release.sh viroz viroz-server
build=build/release

client="$build/src/app/viroz"
server="$build/server/localserver/viroz-server"

server_pid=""
if all_answer; then
  refuse_others_listeners "${ports[@]}" || exit 1
  echo "viroz: a local server of yours already answers on ports ${ports[*]}"
  if [ ${#server_args[@]} -gt 0 ]; then
    echo "viroz: ${server_args[*]} not applied: stop that server first" >&2
  fi
else
  log="$build/viroz-server.log"
  # The log holds SMS codes and scan tokens: its owner's only, as the data file is, also when
  # an earlier run left it readable by others.
  rm -f "$log"
  (umask 077 && : >"$log")
  # Accounts, sessions and watch lists outlive the server in its data file, kept with the build,
  # beside its key pair.
  "$server" --data-dir "$build" "${server_args[@]}" >"$log" 2>&1 &
  server_pid=$!
  trap 'kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null || true' EXIT
  for _ in $(seq 1 50); do
    all_answer && break
    kill -0 "$server_pid" 2>/dev/null || { echo "viroz: the local server did not start:"; cat "$log"; exit 1; }
    sleep 0.1
  done
  # Another user's program may have taken a port meanwhile, and this server stopped for it.
  refuse_others_listeners "${ports[@]}" || exit 1
  kill -0 "$server_pid" 2>/dev/null || { echo "viroz: the local server did not start:"; cat "$log"; exit 1; }
  echo "viroz: local server started (log: $log)"
fi

# The client signs in to the server that answers on these ports, whichever started it: it takes
# that server's key.
sign_in_address=$(setting production accountApiHost)
hand_client_key "${sign_in_address##*:}" "$build/src/app/viroz.ini" || exit 1

# The embedded browser's sandbox cannot run as root; only then is it switched off.
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
launcher=()
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "viroz: no display found; running on a virtual display (xvfb-run)"
  launcher=(xvfb-run -a -s "-screen 0 1440x900x24")
fi
status=0
"${launcher[@]}" "$client" "${client_args[@]}" || status=$?
exit "$status"
