#!/bin/sh
# An administrator's unattended installation with /S /D= /LOG=: the same
# result as through the dialogs, the overwrite question answered yes, and a
# failure told in one line with a status that is not 0.
. "$(dirname "$0")/lib.sh"

prepare_install
TARGET="$WORK/Silent Brisel"
LOG="$WORK/install.log"

step "an unattended installation into a new directory succeeds"
code=0
(cd "$WORK" && wine "$DIST_DIR/INSTALL.EXE" /S "/D=$(winpath "$TARGET")" "/LOG=$(winpath "$LOG")") || code=$?
[ "$code" -eq 0 ] || fail "install /S ended with status $code: $(cat "$LOG" 2>/dev/null)"
log=$(tr -d '\r' < "$LOG")
expect_in "$log" "Copied $(winpath "$TARGET")\\BRISEL.EXE"
expect_in "$log" "Installation Successful!"
expect_installed "$TARGET"

step "installing again overwrites without asking"
echo "old" > "$TARGET/README.TXT"
code=0
wine "$DIST_DIR/INSTALL.EXE" /S "/D=$(winpath "$TARGET")" "/LOG=$(winpath "$LOG")" || code=$?
[ "$code" -eq 0 ] || fail "the second install /S ended with status $code"
expect_in "$(tr -d '\r' < "$LOG")" "Another copy of README.TXT has been detected in the target directory."
cmp -s "$DIST_DIR/README.TXT" "$TARGET/README.TXT" || fail "README.TXT was not overwritten"

step "a destination without a path fails with one line on stderr"
code=0
err=$(wine "$DIST_DIR/INSTALL.EXE" /S '/D=C:\' 2>&1 >/dev/null) || code=$?
[ "$code" -ne 0 ] || fail "install /S /D=C:\\ succeeded"
[ "$(printf '%s\n' "$err" | grep -c .)" -eq 1 ] || fail "expected one line, got: $err"
expect_in "$err" "install: Please enter a valid directory name, with drive letter and full path"

step "a damaged setup script is refused before anything is copied"
cp -r "$DIST_DIR" "$WORK/baddist"
printf '"1","R","0","..\\\\","escape.exe","","","","1"\r\n' >> "$WORK/baddist/INSTALL.INF"
code=0
err=$(wine "$WORK/baddist/INSTALL.EXE" /S "/D=$(winpath "$WORK/never")" 2>&1 >/dev/null) || code=$?
[ "$code" -ne 0 ] || fail "a script naming ..\\ was accepted"
expect_in "$err" "BAD INF FILE!"
expect_in "$err" "Section [apps], line"
[ ! -e "$WORK/never" ] || fail "the refused script created its destination"

step "the installed viewer opens the installed demo library"
expect_installed_viewer_reads "$TARGET"
