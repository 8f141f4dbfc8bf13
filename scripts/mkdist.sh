#!/bin/sh
# Builds the distribution set: install.exe with its setup script INSTALL.INF
# and the font mapping files, and the files it installs: the viewer, the
# tools, the demo library (written by mklib) and the README. The set is made
# beside the target and renamed into place, so a broken run leaves the last
# good set.
#
# Usage: scripts/mkdist.sh WIN32-BUILD-DIR DIST-DIR
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
WIN32_DIR=$(cd "$1" && pwd)
DIST=$2
export BRISEL_BUILD_DIR="${BRISEL_BUILD_DIR:-$(dirname "$WIN32_DIR")}"
export WINEPREFIX="$BRISEL_BUILD_DIR/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
STRIP=${STRIP:-x86_64-w64-mingw32-strip}
MAX_FILES=50

NEW="$DIST.new"
rm -rf "$NEW"
mkdir -p "$NEW/TOOLS"

# The programs without their debugging information, which would make them
# ten times larger.
"$STRIP" -o "$NEW/INSTALL.EXE" "$WIN32_DIR/install/install.exe"
"$STRIP" -o "$NEW/BRISEL.EXE" "$WIN32_DIR/src/brisel.exe"
for tool in mklib/mklib libsearch/libsearch cgmrender/cgmrender; do
  "$STRIP" -o "$NEW/TOOLS/$(basename "$tool").exe" "$WIN32_DIR/tools/$tool.exe"
done
cp "$ROOT/res/fontmap/font.ini" "$ROOT/res/fontmap/fontplus.ini" "$ROOT/res/fontmap/fontttfp.ini" "$NEW/"
sed 's/$/\r/' "$ROOT/README.md" > "$NEW/README.TXT"

[ -d "$WINEPREFIX/drive_c" ] || "$ROOT/scripts/wineprefix.sh" "$BRISEL_BUILD_DIR"
wine "$WIN32_DIR/tools/mklib/mklib.exe" --afm-dir "$(winepath -w /usr/share/fonts/type1/urw-base35)" \
  --demo "$(winepath -w "$NEW/DEMO")" >/dev/null
[ -f "$NEW/DEMO/CDMASTER.QDI" ] || { echo "mkdist: mklib wrote no demo library" >&2; exit 1; }

# One apps line per file: disk, flags, directory id, source directory,
# name, item, component text, unused, size in kilobytes (rounded up).
apps_line() {  # FLAGS DIR-ID SOURCE-DIR NAME ITEM COMPONENT
  src=$(printf '%s' "$3" | tr '\\' /)
  bytes=$(wc -c < "$NEW/$src$4")
  printf '"1","%s","%s","%s","%s","%s","%s","","%d"\r\n' "$1" "$2" "$3" "$4" "$5" "$6" $(((bytes + 1023) / 1024))
}

{
  printf '; Setup script of the distribution set, read by INSTALL.EXE.\r\n'
  printf '[install]\r\n"PACKAGENAME" "Brisel Vorlan"\r\n"CAPTIONNAME" "Brisel Vorlan Installation"\r\n'
  printf '[disks]\r\n"1" "" "Brisel Vorlan Distribution"\r\n'
  printf '[directories]\r\n"0" "C:\\BRISEL" "Brisel Vorlan"\r\n'
  printf '"A" "\\TOOLS" "Tools"\r\n"B" "\\DEMO" "Demo library"\r\n'
  printf '"C" "\\DEMO\\cdrom\\cd1" "Demo library, first volume"\r\n"D" "\\DEMO\\cdrom\\cd2" "Demo library, second volume"\r\n'
  printf '[progman]\r\n"A" "Brisel Vorlan" ""\r\n'
  printf '[apps]\r\n'
  apps_line RIA 0 "" BRISEL.EXE "Brisel Vorlan" "Brisel Vorlan viewer"
  apps_line RIA 0 "" README.TXT "Brisel Read Me" "Read Me"
  for tool in mklib libsearch cgmrender; do
    apps_line R A 'TOOLS\' "$tool.exe" "" "Tools"
  done
  apps_line R B 'DEMO\' CDMASTER.QDI "" "Demo library"
  for volume in 1 2; do
    id=$(printf 'CD' | cut -c"$volume")
    for file in $(cd "$NEW/DEMO/cdrom/cd$volume" && ls); do
      apps_line R "$id" "DEMO\\cdrom\\cd$volume\\" "$file" "" ""
    done
  done
} > "$NEW/INSTALL.INF"

files=$(grep -c '^"1","' "$NEW/INSTALL.INF")
demo_files=$(find "$NEW/DEMO" -type f | wc -l)
if [ "$((files - 5))" -ne "$demo_files" ]; then
  echo "mkdist: the demo library has files outside DEMO/cdrom/cd1 and cd2; INSTALL.INF misses them" >&2
  exit 1
fi
if [ "$files" -gt "$MAX_FILES" ]; then
  echo "mkdist: $files files, but a setup script holds at most $MAX_FILES" >&2
  exit 1
fi

rm -rf "$DIST"
mv "$NEW" "$DIST"
echo "mkdist: $DIST holds INSTALL.EXE and $files files to install"
