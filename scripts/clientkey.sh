# Hands the client the public key of the local server it signs in to, whichever server that is
# (started by the run command or found running, of this build tree or another), rather than the
# key the last server started beside it wrote. Sourced by scripts/run.sh.

# Asks the server answering HTTP on 127.0.0.1:PORT for its public key and writes it as [crypto]
# rsaPublicKey into the settings file FILE (the viroz.ini beside the client), whose other lines,
# comments too, stay as they are. Fails, saying why, when the server gives no key.
hand_client_key() {
  local port=$1 settings=$2 answer pem line
  answer=$(
    exec 3<>"/dev/tcp/127.0.0.1/$port" || exit 1
    printf 'GET /stand-in/rsa-public-key HTTP/1.0\r\nHost: 127.0.0.1:%s\r\n\r\n' "$port" >&3
    timeout 10 cat <&3
  ) 2>/dev/null || true
  answer=${answer//$'\r'/}
  # Nothing but a public key's PEM lines goes into the settings.
  pem=$(printf '%s\n' "$answer" | awk '
    NR == 1 { ok = $2 == "200"; next }
    !body { body = $0 == ""; next }
    { print }
    END { exit !ok }') || pem=""
  if ! printf '%s\n' "$pem" | awk '
      NR == 1 { ok = $0 == "-----BEGIN PUBLIC KEY-----"; next }
      /^-----END PUBLIC KEY-----$/ { ended = 1; next }
      ended || !/^[A-Za-z0-9+\/=]+$/ { ok = 0 }
      END { exit !(ok && ended) }'; then
    echo "viroz: the local server on port $port gave no public key; is it of an older build?" >&2
    return 1
  fi
  line="rsaPublicKey=\"$(printf '%s\n' "$pem" | awk '{ printf "%s\\n", $0 }')\""
  [ -f "$settings" ] || : >"$settings"
  # The key's line in the [crypto] section, in place of the one there or after its last entry.
  KEY_LINE=$line awk '
    function put() { if (!done) { print ENVIRON["KEY_LINE"]; done = 1 } }
    function flush() { while (held > 0) { print blank[held]; held-- } }
    /^[ \t]*\[/ {
      if (section == "[crypto]") put()
      flush()
      section = $0; gsub(/[ \t]/, "", section)
      print; next
    }
    section == "[crypto]" && /^[ \t]*rsaPublicKey[ \t]*=/ { put(); next }
    section == "[crypto]" && /^[ \t]*$/ { blank[++held] = $0; next }
    { flush(); print }
    END {
      if (section == "[crypto]") put()
      flush()
      if (!done) { if (NR > 0) print ""; print "[crypto]"; put() }
    }' "$settings" >"$settings.new" && mv "$settings.new" "$settings"
}
