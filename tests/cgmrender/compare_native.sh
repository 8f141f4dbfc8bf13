#!/bin/sh
# The native cgmrender and the Win32 one draw the same pictures: every
# corpus file and every page of the demo library is drawn by both, and each
# pair of PNG files may differ in at most 1 percent of their pixels by more
# than a colour tolerance once both are softened by a pixel (the two smooth
# text differently). Both must draw or refuse the same pictures.
#
# The native tree's pngcompare softens and compares every pair in one
# process.
#
# Usage: tests/cgmrender/compare_native.sh [build-directory] [corpus-directory]
# Exits 77 (skipped) without a native cgmrender.
set -eu

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD_DIR=$(cd "${1:-${BRISEL_BUILD_DIR:-$ROOT/build}}" && pwd)
CORPUS=${2:-$ROOT/../shared/corpus/cgm}
NATIVE=$BUILD_DIR/native/tools/cgmrender/cgmrender
MKLIB=$BUILD_DIR/native/tools/mklib/mklib
PNGCOMPARE=$BUILD_DIR/native/tools/pngcompare/pngcompare
WIN=$BUILD_DIR/win32/tools/cgmrender/cgmrender.exe
# Channel tolerance and the share of pixels beyond it, in percent.
FUZZ=${FUZZ:-25%}
LIMIT_PERCENT=1

if [ ! -x "$NATIVE" ] || [ ! -x "$MKLIB" ] || [ ! -x "$PNGCOMPARE" ]; then
  echo "compare_native: no native build in $BUILD_DIR/native (make native)"
  exit 77
fi
export BRISEL_BUILD_DIR="$BUILD_DIR" WINEPREFIX="$BUILD_DIR/wineprefix" WINEDEBUG=-all

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# The files go into one directory under names of their own, since the
# corpus holds equal names in different directories.
mkdir -p "$WORK/in" "$WORK/win" "$WORK/native"
n=0
add() {
  n=$((n + 1))
  cp "$1" "$WORK/in/$(printf '%03d' "$n")-$(basename "$1" | tr -c 'A-Za-z0-9_\n' '_')"
}
if [ -d "$CORPUS" ]; then
  find "$CORPUS" -type f -name '*.cgm' | sort > "$WORK/list"
  while read -r f; do add "$f"; done < "$WORK/list"
fi
"$MKLIB" --afm-dir /usr/share/fonts/type1/urw-base35 --demo "$WORK/demo" >/dev/null
find "$WORK/demo" -type f | sort > "$WORK/list"
while read -r f; do
  # Only the page files: binary metafiles begin with BEGIN METAFILE.
  [ "$(head -c 1 "$f" | od -An -tx1 | tr -d ' ')" = "00" ] && add "$f"
done < "$WORK/list"

"$NATIVE" "$WORK"/in/* --outdir "$WORK/native" >/dev/null 2>"$WORK/native.err" || true
# Wine shows the root directory as drive Z:.
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }
WIN_IN=$(winpath "$WORK/in")
set --
for f in "$WORK"/in/*; do set -- "$@" "$WIN_IN\\$(basename "$f")"; done
"$ROOT/scripts/winerun.sh" "$WIN" "$@" --outdir "$(winpath "$WORK/win")" >/dev/null 2>"$WORK/win.err" || true

# One line per pair drawn by both: its name and the pixels that differ and
# that it has, or its name and why it cannot be compared.
"$PNGCOMPARE" --fuzz "$FUZZ" "$WORK/win" "$WORK/native" > "$WORK/compared" || true

failed=0
compared=0
for w in "$WORK"/win/*.png; do
  [ -e "$w" ] || continue
  name=$(basename "$w")
  if [ ! -f "$WORK/native/$name" ]; then
    echo "compare_native: $name: drawn by the Win32 cgmrender only"
    failed=1
    continue
  fi
  result=$(awk -v name="$name" '$1 == name { $1 = ""; print substr($0, 2); exit }' "$WORK/compared")
  differ=${result%% *}
  pixels=${result#* }
  case $result in
    *[!0-9\ ]*|'')
      reason=${result#cannot compare: }
      echo "compare_native: $name: cannot compare (${reason:-no result})"
      failed=1
      continue
      ;;
  esac
  compared=$((compared + 1))
  if awk -v d="$differ" -v p="$pixels" -v l="$LIMIT_PERCENT" 'BEGIN { exit !(d * 100 > p * l) }'; then
    echo "compare_native: $name: $differ of $pixels pixels differ"
    failed=1
  fi
done
for nat in "$WORK"/native/*.png; do
  [ -e "$nat" ] || continue
  [ -f "$WORK/win/$(basename "$nat")" ] || { echo "compare_native: $(basename "$nat"): drawn natively only"; failed=1; }
done
echo "compare_native: $compared pictures compared, $n files"
[ "$compared" -gt 0 ] || failed=1
exit $failed
