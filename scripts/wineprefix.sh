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
SETTINGS_VERSION=4
ROOT=$(cd "$(dirname "$0")/.." && pwd)

# The viewer's font mapping goes into WIN.INI as the installer puts it there
# for users: the [ZarvikFonts] section of res/fontmap/font.ini replaces the
# one in the prefix whenever the two differ.
write_font_mapping() {
  ini="$PREFIX/drive_c/windows/win.ini"
  [ -f "$ini" ] || : > "$ini"
  awk -v map="$ROOT/res/fontmap/font.ini" '
    function section_of(line) { sub(/\r$/, "", line); return line ~ /^\[/ ? tolower(line) : "" }
    { s = section_of($0); if (s != "") skipping = (s == "[zarvikfonts]"); if (!skipping) print }
    END {
      while ((getline line < map) > 0) {
        s = section_of(line)
        if (s != "") copying = (s == "[zarvikfonts]")
        sub(/\r$/, "", line)
        if (copying && line !~ /^;/) printf "%s\r\n", line
      }
    }' "$ini" > "$ini.new"
  if cmp -s "$ini" "$ini.new"; then rm -f "$ini.new"; else mv "$ini.new" "$ini"; fi
}

if [ -f "$STAMP" ] && [ "$(cat "$STAMP")" = "$SETTINGS_VERSION" ]; then
  write_font_mapping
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
# Windows face names resolve to the metric-compatible URW faces, so that text
# is drawn in the faces the font mapping names.
REG="$PREFIX/brisel-fonts.reg"
{
  printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
  while IFS='=' read -r face urw; do
    printf '"%s"="%s"\r\n' "$face" "$urw"
  done <<'FACES'
Times New Roman=Nimbus Roman
Tms Rmn=Nimbus Roman
Times=Nimbus Roman
Arial=Nimbus Sans
Helv=Nimbus Sans
Helvetica=Nimbus Sans
Arial Narrow=Nimbus Sans Narrow
Helvetica-Narrow=Nimbus Sans Narrow
Courier New=Nimbus Mono PS
Courier=Nimbus Mono PS
Symbol=Standard Symbols PS
Wingdings=D050000L
ZapfDingbats=D050000L
Century Gothic=URW Gothic
AvantGarde=URW Gothic
Bookman Old Style=URW Bookman
Bookman=URW Bookman
Century Schoolbook=C059
NewCenturySchlbk=C059
Book Antiqua=P052
Palatino=P052
ZapfChancery=Z003
FACES
} > "$REG"
wine regedit /S "$(winepath -w "$REG")" >/dev/null 2>&1
# Wine lists the CUPS queues through libcups when the prefix is updated;
# the PDF queue of scripts/cups.sh becomes the default printer, the WIN.INI
# [windows] device that File > Print prints to. Wine keeps that section of
# WIN.INI in the registry.
wineboot -u >/dev/null 2>&1 || true
if lpstat -p PDF >/dev/null 2>&1; then
  wine reg add 'HKCU\Software\Microsoft\Windows NT\CurrentVersion\Windows' /v device \
    /d 'PDF,wineps.drv,CUPS:PDF' /f >/dev/null 2>&1
  # Wine's PostScript driver cannot embed the CFF-outlined URW faces that
  # the Windows faces resolve to here (it prints their text blank, or fails
  # inside the driver), so the queue is given the font substitution table a
  # PostScript printer has on Windows: the three faces of the font mapping
  # print in the printer's own Times, Helvetica and Courier, whose metrics
  # the URW faces share.
  SUBST='HKLM\System\CurrentControlSet\Control\Print\Printers\PDF\PrinterDriverData\FontSubTable'
  for pair in 'Times New Roman=Times' 'Arial=Helvetica' 'Courier New=Courier'; do
    wine reg add "$SUBST" /v "${pair%%=*}" /d "${pair#*=}" /f >/dev/null 2>&1
  done
fi
wineserver -w
write_font_mapping
echo "$SETTINGS_VERSION" > "$STAMP"
