#!/bin/sh
# A library directory without a master index: the document selection box
# shows it without documents and without a message, and Open Vol on a
# real library then opens its documents.
. "$(dirname "$0")/lib.sh"

EMPTY="$WORK/empty"
mkdir -p "$EMPTY/docs"
LIB=$(demo_library)
PUMP="Hydraulic Pump Maintenance Manual"

step "start the viewer on a directory that holds no master index"
start_viewer "$EMPTY"

step "File > Open shows the directory with no documents and no message"
wt keys "$MAIN" ctrl+o
wt wait "Document selection" 10
expect_no_msgbox
box=$(wt texts "Document selection")
expect_in "$box" 'item=1 text="[docs]"'
expect_in "$box" 'id=1 class=Button text="&Open Doc" disabled'
expect_not_in "$box" 'QD-1000'
snapshot no-master-index

step "Open Vol on the demo library lists its documents"
wt settext "Document selection" 101 "$(winpath "$LIB")\\CDMASTER.QDI"
wt click "Document selection" "Open Vol"
expect_no_msgbox
box=$(wt texts "Document selection")
expect_in "$box" "item=1 text=\"QD-1010\\tRev B\\r$PUMP\""
expect_in "$box" 'id=1 class=Button text="&Open Doc" enabled'

step "a document of that library opens"
wt select "Document selection" 10 "$PUMP"
wt click "Document selection" "Open Doc"
wt wait "$PUMP" 10
expect_text "$PUMP" 3 "Page 3 / TOC - Page 1"

step "Quit ends the program"
wt keys "$PUMP" ctrl+q
expect_viewer_ends
