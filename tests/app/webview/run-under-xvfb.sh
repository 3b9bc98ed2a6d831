#!/usr/bin/env bash
# Runs a test of the embedded browser on a virtual X display. The browser's sandbox cannot run
# as root, so only then is it switched off, here and never in the program.
set -euo pipefail
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
export QT_QPA_PLATFORM=xcb
exec xvfb-run -a -s "-screen 0 1280x800x24" "$@"
