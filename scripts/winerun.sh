#!/bin/sh
# Runs a Win32 program of the build under the project's Wine prefix, with a
# display of its own when there is none. ctest uses it as the emulator of
# the Win32 tree.
#
# Usage: scripts/winerun.sh program.exe [arguments...]
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${BRISEL_BUILD_DIR:-$ROOT/build}
export BRISEL_BUILD_DIR="$BUILD_DIR"
export WINEPREFIX="$BUILD_DIR/wineprefix"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

if [ ! -d "$WINEPREFIX/drive_c" ]; then
  "$ROOT/scripts/wineprefix.sh" "$BUILD_DIR"
fi

exec "$ROOT/scripts/with-display.sh" wine "$@"
