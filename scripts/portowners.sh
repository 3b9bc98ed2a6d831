# Who listens on the local server's ports, from the kernel's socket table of this network
# namespace (/proc/net/tcp and tcp6: the owner's uid of each listening socket). Sourced by
# scripts/run.sh.

# Prints "port uid", one line each, for the sockets listening on one of the TCP ports given.
port_listeners() {
  local wanted="" port
  for port in "$@"; do wanted+=" $(printf '%04X' "$port")"; done
  # Columns: slot, local address:port (hexadecimal), remote, state (0A: listening), queues,
  # timer, retransmits, uid.
  awk -v wanted="$wanted" '
    BEGIN { n = split(wanted, list, " "); for (i = 1; i <= n; i++) want[list[i]] = 1 }
    FNR > 1 && $4 == "0A" {
      k = split($2, address, ":")
      if (address[k] in want) print address[k], $8
    }' /proc/net/tcp /proc/net/tcp6 2>/dev/null | sort -u |
    while read -r hex uid; do echo "$((16#$hex)) $uid"; done
}

# Fails, saying which port and whose, when another user than this one listens on one of the TCP
# ports given: the client would send that user's program the password it signs in with.
refuse_others_listeners() {
  local me port uid name refused=0
  me=$(id -u)
  while read -r port uid; do
    [ "$uid" = "$me" ] && continue
    name=$(id -nu "$uid" 2>/dev/null) || name="uid $uid"
    echo "viroz: port $port is held by another user's program ($name), not by yours" >&2
    refused=1
  done < <(port_listeners "$@")
  if [ "$refused" -ne 0 ]; then
    echo "viroz: the client would hand it your password: not started. Stop that program, or" \
      "start when the ports are free." >&2
  fi
  return "$refused"
}
