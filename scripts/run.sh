#!/bin/sh
# Starts the viewer on the demo library. With a display it simply runs;
# without one it runs on a private Xvfb display, waits for the main window,
# saves screenshots (the start with the About box, the Page menu, the
# document selection box showing the demo library, and its first document
# opened), prints where they are, and then closes the viewer.
#
# Usage: scripts/run.sh path/to/brisel.exe
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
EXE=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
BUILD_DIR=${BRISEL_BUILD_DIR:-$ROOT/build}
WIN32_DIR=$(dirname "$(dirname "$EXE")")
WINTOOL="$WIN32_DIR/tools/wintool.exe"
MKLIB="$WIN32_DIR/tools/mklib/mklib.exe"
CAPTION="BRISEL VORLAN 1.5.5.MSW30"
DEMO="$BUILD_DIR/demo"
export WINEPREFIX="$BUILD_DIR/wineprefix" WINEDEBUG=-all

# The demo library, written by the library builder, and WIN.INI pointing
# the document selection box at it.
if [ ! -f "$DEMO/CDMASTER.QDI" ]; then
  echo "run: writing the demo library to $DEMO"
  "$ROOT/scripts/winerun.sh" "$MKLIB" --afm-dir "$(winepath -w /usr/share/fonts/type1/urw-base35)" \
    --demo "$(winepath -w "$DEMO")" >/dev/null
fi
"$ROOT/scripts/winerun.sh" "$WINTOOL" profile Orrelin CDVolName "$(winepath -w "$DEMO")\\"

if [ -n "${DISPLAY:-}" ]; then
  exec "$ROOT/scripts/winerun.sh" "$EXE"
fi

SHOTS="$BUILD_DIR/screenshots"
mkdir -p "$SHOTS"
export BRISEL_BUILD_DIR="$BUILD_DIR" EXE WINTOOL CAPTION SHOTS ROOT

"$ROOT/scripts/with-display.sh" sh -eu -c '
  run() { "$ROOT/scripts/winerun.sh" "$WINTOOL" "$@"; }
  "$ROOT/scripts/winerun.sh" "$EXE" &
  viewer=$!
  run wait "$CAPTION" 60
  run wait "popup:$CAPTION" 10
  sleep 1
  import -window root "$SHOTS/start.png"
  run keys "popup:$CAPTION" enter
  run keys "$CAPTION" alt+p
  sleep 1
  import -window root "$SHOTS/main.png"
  run keys "$CAPTION" "esc esc"
  run keys "$CAPTION" ctrl+o
  run wait "Document selection" 30
  sleep 1
  import -window root "$SHOTS/open.png"
  run click "Document selection" "Open Doc"
  run wait "Brisel Reader User Guide" 30
  sleep 1
  import -window root "$SHOTS/document.png"
  run close "Brisel Reader User Guide"
  wait "$viewer"
'
echo "The viewer started; screenshots:"
echo "  $SHOTS/start.png  (main window with the About box)"
echo "  $SHOTS/main.png   (main window with its Page menu open)"
echo "  $SHOTS/open.png   (File > Open showing the demo library)"
echo "  $SHOTS/document.png (the first document opened)"
