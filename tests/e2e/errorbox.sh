#!/bin/sh
# An error box shown from the document selection box belongs to it: the box
# stays in front, the main window stays disabled, and File > Open works
# again once the box is closed.
. "$(dirname "$0")/lib.sh"

EMPTY="$WORK/empty"
mkdir -p "$EMPTY"
SHORT=$(copy_library short)
head -c 200 "$(demo_library)/CDMASTER.QDI" > "$SHORT/CDMASTER.QDI"

step "start the viewer and Open Vol on a master index cut short"
start_viewer "$EMPTY"
wt keys "$MAIN" ctrl+o
wt wait "Document selection" 10
wt settext "Document selection" 101 "$(winpath "$SHORT")\\CDMASTER.QDI"
wt click "Document selection" "Open Vol"

step "the error box belongs to the document selection box"
box=$(wt msgbox 10)
printf '%s\n' "$box"
expect_in "$box" 'text="read file error.'
snapshot error-box
# The box stands over the window it belongs to, not at the screen's centre.
wt caption | awk '
  / owner="Document selection"/ && /class=#32770/ { split(substr($0, index($0, "at=") + 3), b, /[, ]/) }
  /^"Document selection" / { split(substr($0, index($0, "at=") + 3), d, /[, ]/) }
  END {
    cx = b[1] + b[3] / 2; cy = b[2] + b[4] / 2
    if (cx < d[1] || cx > d[1] + d[3] || cy < d[2] || cy > d[2] + d[4]) exit 1
  }' || fail "the error box is not over the document selection box"
expect_in "$box" 'owner="Document selection"'
wt answer OK

step "the document selection box stays in front and the main window disabled"
windows=$(wt caption)
printf '%s\n' "$windows"
expect_in "$(printf '%s\n' "$windows" | head -n 1)" '"Document selection" class=#32770 enabled foreground'
expect_in "$windows" "\"$MAIN\" class=Generic disabled"

step "File > Open works again after Cancel"
wt click "Document selection" Cancel
expect_window_gone "Document selection"
wt keys "$MAIN" ctrl+o
wt wait "Document selection" 10
expect_no_msgbox
wt click "Document selection" Cancel

step "Quit ends the program"
wt keys "$MAIN" ctrl+q
expect_viewer_ends
