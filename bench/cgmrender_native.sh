#!/bin/bash
# Times the native cgmrender beside the Win32 one under Wine: each of three
# small corpus files in a process of its own (including the process start;
# the median of five runs), the whole corpus in one process, and the large
# pm3d file. Prints one line per figure as "name: value unit".
#
# Usage: bench/cgmrender_native.sh [build-directory] [corpus-directory]
#
# The native figures come from an optimised build without the sanitizers,
# which the script makes (or brings up to date) in BUILD/native-release; the
# Win32 figures need a built Win32 tree (make win32) and are left out
# without one.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=$(cd "${1:-$ROOT/build}" && pwd)
CORPUS=$(cd "${2:-$ROOT/../shared/corpus/cgm}" && pwd)
RELEASE=$BUILD_DIR/native-release
NATIVE=$RELEASE/tools/cgmrender/cgmrender
WIN=$BUILD_DIR/win32/tools/cgmrender/cgmrender.exe
SMALL="twenzel-CGM/tool.cgm generated/gnuplot/gp_lines_text.cgm libreoffice/pass/binary_corvette.cgm"
LARGE=generated/large/gp_pm3d_300x300.cgm

# Built every time (incrementally), so that the figures are of today's code.
[ -f "$RELEASE/CMakeCache.txt" ] ||
  cmake -S "$ROOT" -B "$RELEASE" -DCMAKE_BUILD_TYPE=Release -DBRISEL_SANITIZE=OFF >/dev/null
cmake --build "$RELEASE" -j "${JOBS:-1}" --target cgmrender >/dev/null

OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
export WINEPREFIX="$BUILD_DIR/wineprefix" WINEDEBUG=-all

# Milliseconds the command takes, median of $RUNS runs; its status is ignored
# (a refused picture still costs its time).
RUNS=5
median_ms() {
  local times=()
  for _ in $(seq "$RUNS"); do
    # Bash's own clock in microseconds: starting `date` for it would be
    # timed as well, a few milliseconds each.
    local t0 t1
    t0=${EPOCHREALTIME/./}
    "$@" >/dev/null 2>&1 || true
    t1=${EPOCHREALTIME/./}
    times+=($(( t1 - t0 )))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (RUNS + 1) / 2 ))p" | awk '{printf "%.1f", $1 / 1000}'
}

mapfile -t ALL < <(find "$CORPUS" -type f | sort)
# Wine shows the root directory as drive Z:.
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }

RUNS=3
echo "native_$(basename "$LARGE" .cgm): $(median_ms "$NATIVE" "$CORPUS/$LARGE" -o "$OUT/l") ms"
"$NATIVE" "$CORPUS/$LARGE" -o "$OUT/l" >/dev/null 2>&1 && status=drawn || status="refused (status $?)"
echo "native_$(basename "$LARGE" .cgm)_result: $status"
# Every native figure first: Wine's server stays up a few seconds after a
# Win32 run and would share the processor with the native runs.
RUNS=5
for f in $SMALL; do
  echo "native_$(basename "$f" .cgm): $(median_ms "$NATIVE" "$CORPUS/$f" -o "$OUT/n") ms"
done
RUNS=1
echo "native_corpus_${#ALL[@]}_files: $(median_ms "$NATIVE" "${ALL[@]}" --outdir "$OUT") ms"
if [ -f "$WIN" ]; then
  RUNS=5
  for f in $SMALL; do
    echo "win32_$(basename "$f" .cgm): $(median_ms "$ROOT/scripts/winerun.sh" "$WIN" "$(winpath "$CORPUS/$f")" -o "$(winpath "$OUT/w")") ms"
  done
  RUNS=1
  mapfile -t WINALL < <(for f in "${ALL[@]}"; do winpath "$f"; echo; done)
  echo "win32_corpus_${#ALL[@]}_files: $(median_ms "$ROOT/scripts/winerun.sh" "$WIN" "${WINALL[@]}" --outdir "$(winpath "$OUT")") ms"
fi
