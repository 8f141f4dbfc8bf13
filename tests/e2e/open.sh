#!/bin/sh
# Opening a library and its documents through File > Open, as a new user does.
. "$(dirname "$0")/lib.sh"

LIB=$(demo_library)
PUMP="Hydraulic Pump Maintenance Manual"
ELEC="Aircraft Electrical Systems Reference"

step "start the viewer"
start_viewer "$LIB"

step "without a document only Open, Help and Quit are available"
expect_menu "$MAIN" enabled "File/Open..."
expect_menu "$MAIN" enabled "File/Help..."
expect_menu "$MAIN" enabled "File/Quit"
expect_menu "$MAIN" grayed "File/Information..."
expect_menu "$MAIN" grayed "File/Next Doc in List"
expect_menu "$MAIN" grayed "Page/Zoom In"

step "File > Open lists the documents of the library last used"
wt keys "$MAIN" ctrl+o
wt wait "Document selection" 10
box=$(wt texts "Document selection")
expect_in "$box" 'item=0 text="QD-1000\tRev A\rBrisel Reader User Guide"'
expect_in "$box" 'item=21 text="QD-1210\tRev B\rDoor Sensor Installation Guide"'
expect_in "$box" 'id=18 class=Button text="All Documents" enabled checked'
expect_in "$box" 'id=1 class=Button text="&Open Doc" enabled'
expect_in "$box" 'item=0 text="CDMASTER.QDI"'

step "Open Doc opens the chosen document in the window"
wt select "Document selection" 10 "$PUMP"
wt click "Document selection" "Open Doc"
wt wait "$PUMP" 10
expect_text "$PUMP" 3 "Page 3 / TOC - Page 1"

step "the document's commands become available"
expect_menu "$PUMP" enabled "File/Information..."
expect_menu "$PUMP" enabled "File/Previous Doc in List"
expect_menu "$PUMP" enabled "File/Next Doc in List"
expect_menu "$PUMP" enabled "Page/Zoom In"
expect_menu "$PUMP" enabled "Page/Absolute Page..."

step "the library is remembered in WIN.INI"
remembered=$(win_ini_value CDVolName | tr 'A-Z' 'a-z')
expected=$(printf '%s\\' "$(winpath "$LIB")" | tr 'A-Z' 'a-z')
[ "$remembered" = "$expected" ] || fail "CDVolName is \"$remembered\", not \"$expected\""

step "a double click in the list opens another document"
wt keys "$PUMP" ctrl+o
wt wait "Document selection" 10
wt dblclick "Document selection" 10 "$ELEC"
wt wait "$ELEC" 10
expect_text "$ELEC" 3 "Page 3 / TOC - Page 1"

step "Cancel leaves the open document as it was"
wt keys "$ELEC" ctrl+o
wt wait "Document selection" 10
wt click "Document selection" Cancel
expect_window_gone "Document selection"
wt wait "$ELEC" 1
expect_text "$ELEC" 3 "Page 3 / TOC - Page 1"

step "a document with a keyword index can be searched, and printed"
expect_menu "$ELEC" enabled "File/Print..."
expect_menu "$ELEC" enabled "Search/Document Search..."
expect_menu "$ELEC" grayed "Search/Next Page Found"

step "Quit ends the program"
wt keys "$ELEC" ctrl+q
expect_viewer_ends
