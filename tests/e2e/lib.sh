# The shared part of the journeys: each journey is a POSIX shell script that
# sources this file, names its steps with `step` and drives the real viewer
# through the driver `wintool` (see the README). A step that fails stops the
# journey; the trap below then says which step it was, saves a picture of
# the screen and ends the viewer, so that the next journey starts clean.
#
# Environment: BRISEL_BUILD_DIR (default build/) holds the Wine prefix;
# BRISEL_WIN32_DIR (default $BRISEL_BUILD_DIR/win32) the Win32 tree with
# brisel.exe, wintool.exe and mklib.exe. Without DISPLAY the journey runs
# itself on a private Xvfb display.

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
JOURNEY=$(basename "$0" .sh)
BUILD_DIR=${BRISEL_BUILD_DIR:-$ROOT/build}
WIN32_DIR=${BRISEL_WIN32_DIR:-$BUILD_DIR/win32}
export BRISEL_BUILD_DIR="$BUILD_DIR" BRISEL_WIN32_DIR="$WIN32_DIR"

if [ -z "${DISPLAY:-}" ]; then
  exec "$ROOT/scripts/with-display.sh" sh "$0" "$@"
fi

set -eu
export WINEPREFIX="$BUILD_DIR/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
[ -d "$WINEPREFIX/drive_c" ] || "$ROOT/scripts/wineprefix.sh" "$BUILD_DIR"

VIEWER_EXE="$WIN32_DIR/src/brisel.exe"
WINTOOL="$WIN32_DIR/tools/wintool.exe"
MKLIB="$WIN32_DIR/tools/mklib/mklib.exe"
E2E_DIR="$WIN32_DIR/e2e"
WORK="$E2E_DIR/$JOURNEY"
MAIN="BRISEL VORLAN 1.5.5.MSW30"
VIEWER_PID=
STEP="start"

# A journey that ran out of time was killed without its clean-up; ending
# every Wine process of the prefix first keeps its viewer out of this one.
wineserver -k 2>/dev/null || true
rm -rf "$WORK"
mkdir -p "$WORK"
rm -f "$E2E_DIR/$JOURNEY-failed.png"

# The window the last step left in front is shown in the picture; the
# viewer is ended whatever happened, and a failed journey says where.
finish() {
  status=$?
  trap - EXIT INT TERM
  if [ "$status" -ne 0 ]; then
    shot="$E2E_DIR/$JOURNEY-failed.png"
    import -window root "$shot" 2>/dev/null || wt shot "" "$(winepath -w "$shot")" >/dev/null 2>&1 || true
    printf 'journey %s FAILED at step: %s\n' "$JOURNEY" "$STEP" >&2
    echo "  screen at that moment: $shot" >&2
    wt caption 2>/dev/null | sed 's/^/  window: /' >&2 || true
  fi
  if [ -n "$VIEWER_PID" ] && kill -0 "$VIEWER_PID" 2>/dev/null; then
    wineserver -k 2>/dev/null || true
    wait "$VIEWER_PID" 2>/dev/null || true
  fi
  # A journey that changes the shared prefix puts it back here.
  if command -v journey_cleanup >/dev/null 2>&1; then journey_cleanup || true; fi
  exit "$status"
}
trap finish EXIT
trap 'exit 130' INT TERM

step() {
  STEP="$*"
  echo "== $JOURNEY: $STEP"
}

# Two presses at one place within the system's double-click time (half a
# second unless set otherwise) are a double click, which in a page's margin
# opens an annotation. A user's separate clicks are further apart; a journey
# that clicks the same place again waits this long first.
past_double_click() { sleep 0.6; }

# Saves a picture of the screen as it is now under the journey's directory,
# for a person to look at what the journey saw.
snapshot() {
  import -window root "$WORK/$1.png" 2>/dev/null || wt shot "" "$(winpath "$WORK/$1.png")" >/dev/null
}

fail() {
  printf '%s: %s\n' "$JOURNEY" "$*" >&2
  exit 1
}

# The driver, in the journey's Wine prefix; what it saw goes to stdout. The
# driver says why it failed on stderr; a status beyond its own 1 and 2 means
# Wine or the driver itself broke, which is said here.
wt() {
  if [ "$1" = texts ]; then
    wt_texts "$@"
    return
  fi
  wt_status=0
  wine "$WINTOOL" "$@" || wt_status=$?
  if [ "$wt_status" -gt 2 ]; then echo "wintool $1 ended with status $wt_status" >&2; fi
  return "$wt_status"
}

# A description always starts with its window's line; one that comes back
# empty though the driver said it succeeded is asked for again, and said.
wt_texts() {
  attempt=1
  while :; do
    wt_status=0
    wt_seen=$(wine "$WINTOOL" "$@") || wt_status=$?
    if [ "$wt_status" -gt 2 ]; then echo "wintool texts ended with status $wt_status" >&2; fi
    if [ "$wt_status" -ne 0 ] || [ -n "$wt_seen" ]; then
      [ -z "$wt_seen" ] || printf '%s\n' "$wt_seen"
      return "$wt_status"
    fi
    echo "wintool texts printed nothing (attempt $attempt)" >&2
    [ "$attempt" -lt 3 ] || return 3
    attempt=$((attempt + 1))
  done
}

# A Windows path for a file of the journey.
winpath() { winepath -w "$1"; }

# The demo library, written by the library builder once per build of it and
# shared by the journeys, which copy it where they damage it.
demo_library() {
  demo="$E2E_DIR/demo"
  if [ ! -f "$demo/CDMASTER.QDI" ] || [ "$MKLIB" -nt "$demo/CDMASTER.QDI" ]; then
    wine "$MKLIB" --afm-dir "$(winpath /usr/share/fonts/type1/urw-base35)" --demo "$(winpath "$demo")" >/dev/null
  fi
  echo "$demo"
}

# A copy of the demo library under the journey's own directory.
copy_library() {
  src=$(demo_library)
  rm -rf "$WORK/$1"
  cp -r "$src" "$WORK/$1"
  echo "$WORK/$1"
}

# Starts the viewer with the document selection box pointing at LIBRARY
# and closes the About box that every start shows.
start_viewer() {
  wt profile Orrelin CDVolName "$(winpath "$1")\\" >/dev/null
  wine "$VIEWER_EXE" &
  VIEWER_PID=$!
  wt wait "$MAIN" 60
  wt wait "popup:$MAIN" 10 >/dev/null
  close_about_box "$MAIN"
}

# Closes the About box that window $1 shows at its start with Enter. A key
# that reaches the box while it is still being set up can be lost (seen once
# in 8 runs), so Enter is pressed again, up to 3 times, while the box stays.
close_about_box() {
  tries=0
  while wt caption | grep -qF -- " owner=\"$1\""; do
    [ "$tries" -lt 3 ] || fail "the About box of \"$1\" does not close"
    wt keys "popup:$1" enter >/dev/null || true
    tries=$((tries + 1))
    sleep 0.5
  done
}

# Waits up to 10 seconds for the viewer's process to end with status 0.
expect_viewer_ends() {
  i=0
  while kill -0 "$VIEWER_PID" 2>/dev/null; do
    i=$((i + 1))
    [ "$i" -le 100 ] || fail "the viewer is still running"
    sleep 0.1
  done
  code=0
  wait "$VIEWER_PID" || code=$?
  VIEWER_PID=
  [ "$code" -eq 0 ] || fail "the viewer ended with status $code"
}

# Waits up to 4 seconds for a window (CAPTION, or popup:CAPTION for one
# that CAPTION owns) to go away.
expect_window_gone() {
  case $1 in
    popup:*) pattern=" owner=\"${1#popup:}\"" ;;
    *) pattern="\"$1\" " ;;
  esac
  i=0
  while wt caption | grep -qF -- "$pattern"; do
    i=$((i + 1))
    [ "$i" -le 20 ] || fail "window \"$1\" is still there"
    sleep 0.2
  done
}

# Fails unless the text $1 holds the fixed string $2.
expect_in() {
  printf '%s\n' "$1" | grep -qF -- "$2" || fail "expected \"$2\" in:
$1"
}

expect_not_in() {
  if printf '%s\n' "$1" | grep -qF -- "$2"; then fail "did not expect \"$2\" in:
$1"; fi
}

# The text of control ID of window CAPTION, as the describing driver prints it.
control_text() {
  wt texts "$1" | awk -v id="id=$2" '
    $1 == id { sub(/^[^"]*text="/, ""); sub(/" (enabled|disabled)( .*)?$/, ""); print; exit }'
}

# Waits up to 5 seconds for control ID of CAPTION to show TEXT.
expect_text() {
  i=0
  while :; do
    seen=$(control_text "$1" "$2")
    [ "$seen" = "$3" ] && return 0
    i=$((i + 1))
    [ "$i" -le 15 ] || fail "control $2 of \"$1\" shows \"$seen\", not \"$3\""
    sleep 0.2
  done
}

# The state ("enabled", "grayed", "enabled,checked") of a menu item by path.
menu_state() {
  wt menustate "$1" | awk -v p="$2" '{
    i = index($0, " "); rest = substr($0, i + 1); j = index(rest, " ")
    if (substr(rest, j + 1) == p) { print substr($0, 1, i - 1); exit } }'
}

expect_menu() {
  seen=$(menu_state "$1" "$3")
  [ "$seen" = "$2" ] || fail "menu item \"$3\" is \"$seen\", not \"$2\""
}

# The same, for a state that a click or key just asked for: on a busy
# machine the program may take a moment to get there (up to 5 seconds).
wait_menu() {
  tries=0
  while seen=$(menu_state "$1" "$3") && [ "$seen" != "$2" ] && [ $tries -lt 25 ]; do
    sleep 0.2
    tries=$((tries + 1))
  done
  [ "$seen" = "$2" ] || fail "menu item \"$3\" is \"$seen\", not \"$2\""
}

# Waits for a message box, checks that its text holds one of the fixed
# strings given, and answers OK.
expect_msgbox() {
  box=$(wt msgbox 10) || fail "no message box could be read (the driver ended with status $?)"
  printf "%s\n" "$box"
  for wanted in "$@"; do
    if printf '%s\n' "$box" | grep -qF -- "$wanted"; then
      wt answer OK
      return 0
    fi
  done
  fail "the message box says none of: $*"
}

# Fails when a message box is up.
expect_no_msgbox() {
  if box=$(wt msgbox 0 2>/dev/null); then fail "unexpected $box"; fi
}

# The x, y, width and height of control ID of window CAPTION.
control_rect() {
  wt texts "$1" | awk -v id="id=$2" '$1 == id { r = $NF; sub(/^rect=/, "", r); gsub(/,/, " ", r); print r; exit }'
}

# The value of KEY in WIN.INI's [Orrelin] section of the journey's prefix.
win_ini_value() {
  tr -d '\r' < "$WINEPREFIX/drive_c/windows/win.ini" | awk -v key="$1" '
    /^\[/ { inside = tolower($0) == "[orrelin]"; next }
    inside && tolower(substr($0, 1, length(key) + 1)) == tolower(key) "=" { print substr($0, length(key) + 2); exit }'
}

# Makes the first END PICTURE of a page file a BEGIN PICTURE BODY: a picture
# delimiter out of place, which the interpreter meets on the first page.
damage_picture_delimiter() {
  offset=$(od -An -v -tu1 "$1" | awk '
    { for (i = 1; i <= NF; i++) b[n++] = $i }
    END {
      p = 0
      while (p + 1 < n) {
        h = b[p] * 256 + b[p + 1]; len = h % 32; head = 2; more = 0
        if (len == 31) { w = b[p + 2] * 256 + b[p + 3]; len = w % 32768; more = w >= 32768; head = 4 }
        if (h == 160) { print p; exit }  # class 0, element 5, no parameters
        p += head + len + len % 2
        while (more) { w = b[p] * 256 + b[p + 1]; l = w % 32768; more = w >= 32768; p += 2 + l + l % 2 }
      }
    }')
  [ -n "$offset" ] || fail "no END PICTURE in $1"
  printf '\000\200' | dd of="$1" bs=1 seek="$offset" conv=notrunc 2>/dev/null
}

# The caption of the frontmost main window of the viewer.
main_window() {
  wt caption | sed -n 's/^"\(.*\)" class=Generic .*/\1/p' | head -n 1
}

# Opens the document whose list item holds WANTED through File > Open and
# the document list's Open Doc; waits for the caption to become TITLE.
open_document() {
  wt keys "$CURRENT" ctrl+o
  wt wait "Document selection" 10 >/dev/null
  wt select "Document selection" 10 "$1"
  wt click "Document selection" "Open Doc"
  wt wait "$2" 10
  CURRENT="$2"
}
CURRENT="$MAIN"

# The installer's journeys. The distribution set of the build (made by the
# win32 tree's `dist` target), made here when it is missing or older than
# the installer; and the prefix's WIN.INI, progman.ini and Start menu group
# put back as they were when the journey ends, because the other journeys
# share them.
DIST_DIR=${BRISEL_DIST_DIR:-$BUILD_DIR/dist}
START_MENU="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
INSTALL_CAPTION="Brisel Vorlan Installation"

prepare_install() {
  if [ ! -f "$DIST_DIR/INSTALL.INF" ] || [ "$WIN32_DIR/install/install.exe" -nt "$DIST_DIR/INSTALL.INF" ]; then
    sh "$ROOT/scripts/mkdist.sh" "$WIN32_DIR" "$DIST_DIR" >/dev/null
  fi
  # A date far from now, which a copy keeps only when it is given it.
  touch -d '1999-12-31 23:58:00' "$DIST_DIR/README.TXT"
  for ini in win.ini progman.ini; do
    if [ -f "$WINEPREFIX/drive_c/windows/$ini" ]; then cp "$WINEPREFIX/drive_c/windows/$ini" "$WORK/$ini.saved"; fi
  done
  journey_cleanup() {
    for ini in win.ini progman.ini; do
      if [ -f "$WORK/$ini.saved" ]; then
        cp "$WORK/$ini.saved" "$WINEPREFIX/drive_c/windows/$ini"
      else
        rm -f "$WINEPREFIX/drive_c/windows/$ini"
      fi
    done
    rm -rf "$START_MENU/Brisel Vorlan"
    # Creating the group opened a folder window, whose process would
    # otherwise outlive the journey.
    wineserver -k 2>/dev/null || true
  }
  # Without the font mapping and the group, what the installer makes shows.
  awk '/^\[/ { skip = tolower($0) ~ /^\[zarvikfonts\]/ } !skip' "$WORK/win.ini.saved" \
    > "$WINEPREFIX/drive_c/windows/win.ini"
  rm -rf "$START_MENU/Brisel Vorlan"
}

# The value of KEY in SECTION of an INI file of the prefix's Windows directory.
ini_value() {
  tr -d '\r' < "$WINEPREFIX/drive_c/windows/$1" | awk -v section="[$2]" -v key="$3" '
    /^\[/ { inside = tolower($0) == tolower(section); next }
    inside && tolower(substr($0, 1, length(key) + 1)) == tolower(key) "=" { print substr($0, length(key) + 2); exit }'
}

# What an installation into DIR must have left: the files, the Program
# Manager group with its items as Start menu entries, the font mapping in
# WIN.INI and Program Manager's window in progman.ini.
expect_installed() {
  for file in BRISEL.EXE README.TXT TOOLS/mklib.exe DEMO/CDMASTER.QDI DEMO/cdrom/cd2/00000022.cgm; do
    [ -f "$1/$file" ] || fail "$file was not installed into $1"
  done
  cmp -s "$DIST_DIR/DEMO/cdrom/cd1/00000001.cgm" "$1/DEMO/cdrom/cd1/00000001.cgm" || fail "a page file differs"
  # Each copy keeps the date and time of its source.
  for file in README.TXT BRISEL.EXE DEMO/CDMASTER.QDI; do
    [ "$(stat -c %Y "$DIST_DIR/$file")" = "$(stat -c %Y "$1/$file")" ] || fail "$file has not the date of its source"
  done
  for item in "Brisel Vorlan" "Brisel Read Me"; do
    [ -f "$START_MENU/Brisel Vorlan/$item.lnk" ] || fail "no Start menu item \"$item\""
  done
  mapped=$(ini_value win.ini ZarvikFonts Times-Roman)
  [ -n "$mapped" ] || fail "WIN.INI has no [ZarvikFonts] Times-Roman"
  [ "$(ini_value progman.ini Settings Window)" = "128 102 1152 820 1" ] ||
    fail "progman.ini [Settings] Window is \"$(ini_value progman.ini Settings Window)\""
}

# Starts the installed viewer on the installed demo library and opens a
# document through File > Open.
expect_installed_viewer_reads() {
  VIEWER_EXE="$1/BRISEL.EXE"
  start_viewer "$1/DEMO"
  open_document "Hydraulic Pump" "Hydraulic Pump Maintenance Manual"
  expect_text "Hydraulic Pump Maintenance Manual" 3 "Page 3 / TOC - Page 1"
  wt keys "Hydraulic Pump Maintenance Manual" ctrl+q
  expect_viewer_ends
}
