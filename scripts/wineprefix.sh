#!/bin/sh
# Creates the project's Wine prefix under the build directory, once, and
# applies the project's settings to it. A stamp file records which settings
# the prefix has, so later runs return at once; raise SETTINGS_VERSION when
# the settings below change and existing prefixes take them on their next run.
set -eu

BUILD_DIR=${1:-build}
mkdir -p "$BUILD_DIR"
PREFIX=$(cd "$BUILD_DIR" && pwd)/wineprefix
STAMP="$PREFIX/.brisel-prefix-ready"
SETTINGS_VERSION=2

if [ -f "$STAMP" ] && [ "$(cat "$STAMP")" = "$SETTINGS_VERSION" ]; then
  exit 0
fi

export WINEPREFIX="$PREFIX" WINEARCH=win64 WINEDEBUG=-all
# Without these overrides wineboot tries to install Mono and Gecko, which
# cannot be downloaded here and cost a minute of waiting.
export WINEDLLOVERRIDES="mscoree,mshtml="

if [ ! -d "$PREFIX/drive_c/windows" ]; then
  echo "setup: creating Wine prefix $PREFIX"
  wineboot -i >/dev/null 2>&1 || true
  if [ ! -d "$PREFIX/drive_c/windows" ]; then
    echo "setup: wineboot did not create $PREFIX" >&2
    exit 1
  fi
fi

echo "setup: applying settings to Wine prefix $PREFIX"
# A virtual desktop keeps Wine's windows inside one X window. Without a
# window manager (Xvfb), Wine otherwise waits two seconds for the manager
# each time a top-level window is hidden.
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1280x1024 /f >/dev/null 2>&1
# Wine's own fonts (Marlett draws the caption buttons) are not always found
# in its data directory; the prefix's font directory is always searched.
for font in /usr/share/wine/fonts/*.ttf; do
  [ -f "$font" ] && cp -f "$font" "$PREFIX/drive_c/windows/Fonts/"
done
wineserver -w
echo "$SETTINGS_VERSION" > "$STAMP"
