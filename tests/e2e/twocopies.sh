#!/bin/sh
# A second start of the program: it hands over to the running process,
# which shows a second main window; both work, share the open library, and
# closing both ends the process.
. "$(dirname "$0")/lib.sh"

PUMP="Hydraulic Pump Maintenance Manual"
ELEC="Aircraft Electrical Systems Reference"

# The window rectangle ("x,y,w,h") of the window with this caption.
window_at() { wt caption | sed -n "s/^\"$1\" .* at=\([0-9,-]*\).*/\1/p" | head -n 1; }

step "start the viewer and open a document"
start_viewer "$(demo_library)"
open_document "$PUMP" "$PUMP"

step "a second start hands over to the running program and ends"
wine "$VIEWER_EXE"
wt wait "$MAIN" 30
wt wait "popup:$MAIN" 10
close_about_box "$MAIN"
kill -0 "$VIEWER_PID" || fail "the first program ended"

step "the second window opens a document of the shared library"
wt keys "$MAIN" ctrl+o
wt wait "Document selection" 10
expect_in "$(wt texts "Document selection")" "item=1 text=\"QD-1010\\tRev B\\r$PUMP\""
wt select "Document selection" 10 "$ELEC"
wt click "Document selection" "Open Doc"
wt wait "$ELEC" 10
wt wait "$PUMP" 1

step "both windows page on their own"
wt keys "$PUMP" end
expect_text "$PUMP" 3 "Page 8 / Glossary - Page 1"
expect_text "$ELEC" 3 "Page 3 / TOC - Page 1"
wt keys "$ELEC" ctrl+g
wt settext "Absolute Page" 50 100
wt click "Absolute Page" Ok
expect_in "$(control_text "$ELEC" 3)" "Page 100 / "
expect_text "$PUMP" 3 "Page 8 / Glossary - Page 1"
snapshot two-windows

step "only one copy at a time shows the document selection box"
wt keys "$PUMP" ctrl+o
wt wait "Document selection" 10
wt keys "$ELEC" ctrl+o
expect_msgbox "Sorry, another instance is using the open box."
wt click "Document selection" Cancel
expect_window_gone "Document selection"

step "closing one window leaves the other working"
wt close "$PUMP"
expect_window_gone "$PUMP"
kill -0 "$VIEWER_PID" || fail "the program ended with a window left"
wt keys "$ELEC" F6
wt wait "Fuel Valve Installation Guide" 5

step "closing the last window ends the program"
wt close "Fuel Valve Installation Guide"
expect_viewer_ends

step "a second copy opens offset from the first, not on top of it"
start_viewer "$(demo_library)"
first=$(window_at "$MAIN")
wine "$VIEWER_EXE"
wt wait "popup:$MAIN" 30
close_about_box "$MAIN"
places=$(wt caption | sed -n "s/^\"$MAIN\" .* at=\([0-9,-]*\).*/\1/p" | sort -u | wc -l)
[ "$places" -eq 2 ] || fail "the two main windows lie on top of each other at $first"
wt keys "$MAIN" ctrl+q
wt keys "$MAIN" ctrl+q
expect_viewer_ends
