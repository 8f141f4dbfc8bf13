#!/bin/sh
# Installing the viewer from the distribution set through the installer's
# dialogs into a new directory, then reading the installed demo library.
. "$(dirname "$0")/lib.sh"

prepare_install
TARGET="$WORK/Brisel Vorlan"
C="$INSTALL_CAPTION"

step "the installer offers the script's destination"
(cd "$DIST_DIR" && exec wine INSTALL.EXE) &
VIEWER_PID=$!
wt wait "$C" 30
expect_text "$C" 111 'C:\BRISEL'
box=$(wt texts "$C")
expect_in "$box" 'text="Where do you wish to install Brisel Vorlan?"'
snapshot destination

step "a drive root alone is refused and the dialog stays"
wt settext "$C" 111 'C:\'
wt click "$C" Install
expect_msgbox "Please enter a valid directory name, with drive letter and full path"
expect_text "$C" 111 'C:\\'

step "Cancel asks first; No goes back to the dialog"
wt click "$C" Cancel
box=$(wt msgbox 10)
expect_in "$box" "Do you Really Want to Cancel Installation of Brisel Vorlan?"
wt answer No
expect_text "$C" 111 'C:\\'

step "Install into a new directory copies the files with the gauge"
wt settext "$C" 111 "$(winpath "$TARGET")\\"
wt click "$C" Install
i=0
until wt texts "$C" 2>/dev/null | grep -q 'Install is copying files for:'; do
  i=$((i + 1)); [ "$i" -le 50 ] || fail "the copy dialog did not appear"; sleep 0.2
done
snapshot copying
expect_in "$(wt texts "$C")" 'class=GasGauge'

step "icons and fonts follow, then the success message"
# The icon dialog, a caption, a line and Cancel, looks like a message box
# to the driver: the success message is told by its text.
i=0
until box=$(wt msgbox 2 2>/dev/null) && printf '%s\n' "$box" | grep -q 'Installation Successful!'; do
  i=$((i + 1)); [ "$i" -le 60 ] || fail "no success message; last box: $box"; sleep 0.5
done
expect_in "$box" 'text="      Installation Successful!"'
snapshot success
wt answer OK
code=0
wait "$VIEWER_PID" || code=$?
VIEWER_PID=
[ "$code" -eq 0 ] || fail "the installer ended with status $code"

step "files, Start menu items, font mapping and progman.ini are there"
expect_installed "$TARGET"

step "installing again asks before overwriting; No to cancelling skips the file"
before=$(stat -c %i "$TARGET/BRISEL.EXE")  # a copy put in place is a new file
(cd "$DIST_DIR" && exec wine INSTALL.EXE) &
VIEWER_PID=$!
wt wait "$C" 30
wt settext "$C" 111 "$(winpath "$TARGET")"
wt click "$C" Install
box=$(wt msgbox 30)
expect_in "$box" 'Another copy of BRISEL.EXE has been\ndetected in the target directory.'
wt answer Cancel
box=$(wt msgbox 10)
expect_in "$box" "Do you Really Want to Cancel Installation of Brisel Vorlan?"
wt answer No

step "the next file asks again; Yes to cancelling ends the installation"
box=$(wt msgbox 30)
expect_in "$box" 'Another copy of README.TXT has been'
wt answer Cancel
wt msgbox 10 >/dev/null
wt answer Yes
code=0
wait "$VIEWER_PID" || code=$?
VIEWER_PID=
[ "$code" -eq 1 ] || fail "a cancelled installation ended with status $code"
[ "$(stat -c %i "$TARGET/BRISEL.EXE")" = "$before" ] || fail "the skipped BRISEL.EXE was changed"

step "the installed viewer opens the installed demo library"
expect_installed_viewer_reads "$TARGET"
