#!/bin/bash
# Compares cgmrender (under Wine) with LibreOffice Draw's headless PNG
# conversion on the corpus files cgmrender draws completely: the same files
# on the same machine, each converter timed once over all of them (wall
# clock). Prints one line per figure as "name: value unit".
#
# Usage: bench/cgmrender_compare.sh [build-directory] [corpus-directory]
#
# Needs a built Win32 tree (make win32) and soffice, which the Debian
# package libreoffice-draw installs; Debian registers LibreOffice's import
# of these files with the presentation module, so libreoffice-impress is
# needed as well. Both are dependencies of this benchmark only, so
# scripts/setup.sh does not install them.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=$(cd "${1:-$ROOT/build}" && pwd)
CORPUS=${2:-$ROOT/../shared/corpus/cgm}
TOOL=$BUILD_DIR/win32/tools/cgmrender/cgmrender.exe

if ! command -v soffice >/dev/null 2>&1; then
  echo "cgmrender_compare: soffice not found; install the Debian packages libreoffice-draw and" \
       "libreoffice-impress (apt-get install --no-install-recommends libreoffice-draw libreoffice-impress)" >&2
  exit 1
fi
if [ ! -f "$TOOL" ]; then
  echo "cgmrender_compare: no $TOOL; build it with: make win32 BUILD=${BUILD_DIR#"$ROOT"/}" >&2
  exit 1
fi
if [ ! -d "$CORPUS" ]; then
  echo "cgmrender_compare: no corpus at $CORPUS" >&2
  exit 1
fi

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export BRISEL_BUILD_DIR="$BUILD_DIR"
export WINEPREFIX="$BUILD_DIR/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
[ -d "$WINEPREFIX/drive_c" ] || "$ROOT/scripts/wineprefix.sh" "$BUILD_DIR"

# Everything that needs Wine runs under one display, so that the Wine
# server and the display are started once and not inside the timings.
cat >"$WORK/run.sh" <<'EOF'
#!/bin/bash
set -euo pipefail
WORK=$1 TOOL=$2 CORPUS=$3

now() { date +%s.%N; }

# The files cgmrender draws completely, each linked under a name of its
# own so that both converters write to one output directory without
# clashes. Choosing them is not timed.
mkdir -p "$WORK/in" "$WORK/try" "$WORK/cgmrender" "$WORK/soffice"
n=0
while IFS= read -r -d '' f; do
  if wine "$TOOL" "$f" -o "$WORK/try/t" >/dev/null 2>&1; then
    n=$((n + 1))
    name=$(basename "$f")
    ln -s "$f" "$WORK/in/$(printf %03d "$n")-${name%.*}.cgm"
  fi
  rm -f "$WORK"/try/*
done < <(find "$CORPUS" -type f -print0 | sort -z)
if [ "$n" -eq 0 ]; then
  echo "cgmrender_compare: cgmrender draws none of the files in $CORPUS" >&2
  exit 1
fi

# One cgmrender run draws every file, as one soffice run converts them all;
# Wine's Z: drive is the Unix root.
winpath() { printf 'Z:%s' "$(printf '%s' "$1" | tr '/' '\\')"; }
inputs=()
for f in "$WORK"/in/*.cgm; do inputs+=("$(winpath "$f")"); done
first=$(basename "$(find "$WORK/in" -name '*.cgm' | sort | head -n1)" .cgm)

profile="file://$WORK/profile"
soffice -env:UserInstallation="$profile" --headless --convert-to png --outdir "$WORK/try" "$WORK/in/$first.cgm" \
  >/dev/null 2>&1 || true
wine "$TOOL" "$(winpath "$WORK/in/$first.cgm")" -o "$(winpath "$WORK/try/warm")" >/dev/null 2>&1 || true

start=$(now)
wine "$TOOL" "${inputs[@]}" --outdir "$(winpath "$WORK/cgmrender")" >/dev/null 2>&1 || true
middle=$(now)
soffice -env:UserInstallation="$profile" --headless --convert-to png --outdir "$WORK/soffice" "$WORK"/in/*.cgm \
  >/dev/null 2>&1 || true
end=$(now)

ours=$(find "$WORK/cgmrender" -name '*.png' | wc -l)
theirs=$(find "$WORK/soffice" -name '*.png' | wc -l)
awk -v a="$start" -v b="$middle" -v c="$end" -v n="$n" -v ours="$ours" -v theirs="$theirs" 'BEGIN {
  printf "cgmrender_total: %.2f s\n", b - a
  printf "soffice_total: %.2f s\n", c - b
  printf "soffice_over_cgmrender: %.2f x\n", (c - b) / (b - a)
  printf "files: %d files\n", n
  printf "cgmrender_pngs: %d files\n", ours
  printf "soffice_pngs: %d files\n", theirs
}'
if [ "$theirs" -eq 0 ]; then
  echo "cgmrender_compare: soffice converted none of the files; is libreoffice-impress installed?" >&2
  exit 1
fi
EOF
chmod +x "$WORK/run.sh"
"$ROOT/scripts/with-display.sh" "$WORK/run.sh" "$WORK" "$TOOL" "$CORPUS"
