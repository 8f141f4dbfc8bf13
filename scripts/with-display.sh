#!/bin/sh
# Runs a command with an X display: the caller's DISPLAY when there is one,
# else a private Xvfb server that is stopped afterwards, together with the
# project's Wine server, which may hold windows on it.
#
# Usage: scripts/with-display.sh command [arguments...]
set -eu

if [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${BRISEL_BUILD_DIR:-$ROOT/build}
export WINEPREFIX="${WINEPREFIX:-$BUILD_DIR/wineprefix}"

fdfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
xvfb_pid=$!

stop() {
  wineserver -k 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  rm -f "$fdfile"
}
trap stop EXIT INT TERM

# Xvfb writes its display number once it accepts connections.
i=0
while [ ! -s "$fdfile" ]; do
  i=$((i + 1))
  if [ "$i" -gt 100 ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "with-display: Xvfb did not start" >&2
    exit 1
  fi
  sleep 0.1
done
DISPLAY=":$(head -n1 "$fdfile")"
export DISPLAY

status=0
"$@" || status=$?
exit "$status"
