#!/bin/sh
# Starts the viewer. With a display it simply runs; without one it runs on a
# private Xvfb display, waits for the main window, saves screenshots of the
# start (About box) and of the main window after the About box has closed,
# prints where they are, and then closes the viewer.
#
# Usage: scripts/run.sh path/to/brisel.exe
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
EXE=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
BUILD_DIR=${BRISEL_BUILD_DIR:-$ROOT/build}
WINTOOL="$BUILD_DIR/win32/tools/wintool.exe"
CAPTION="BRISEL VORLAN 1.5.5.MSW30"

if [ -n "${DISPLAY:-}" ]; then
  exec "$ROOT/scripts/winerun.sh" "$EXE"
fi

SHOTS="$BUILD_DIR/screenshots"
mkdir -p "$SHOTS"
export BRISEL_BUILD_DIR="$BUILD_DIR" EXE WINTOOL CAPTION SHOTS ROOT

"$ROOT/scripts/with-display.sh" sh -eu -c '
  "$ROOT/scripts/winerun.sh" "$EXE" &
  viewer=$!
  "$ROOT/scripts/winerun.sh" "$WINTOOL" wait "$CAPTION" 60
  sleep 1
  import -window root "$SHOTS/start.png"
  "$ROOT/scripts/winerun.sh" "$WINTOOL" dismiss "$CAPTION"
  sleep 1
  "$ROOT/scripts/winerun.sh" "$WINTOOL" menu "$CAPTION" p
  sleep 1
  import -window root "$SHOTS/main.png"
  "$ROOT/scripts/winerun.sh" "$WINTOOL" escape "$CAPTION"
  "$ROOT/scripts/winerun.sh" "$WINTOOL" escape "$CAPTION"
  "$ROOT/scripts/winerun.sh" "$WINTOOL" close "$CAPTION"
  wait "$viewer"
'
echo "The viewer started; screenshots:"
echo "  $SHOTS/start.png  (main window with the About box)"
echo "  $SHOTS/main.png   (main window after the About box closed, Page menu open)"
