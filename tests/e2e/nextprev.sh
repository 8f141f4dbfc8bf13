#!/bin/sh
# Next Doc (F6) and Previous Doc (F5) open the neighbours in the document
# list, and are grayed at its ends.
. "$(dirname "$0")/lib.sh"

GUIDE="Brisel Reader User Guide"
PUMP="Hydraulic Pump Maintenance Manual"
ELEC="Aircraft Electrical Systems Reference"
LAST="Door Sensor Installation Guide"
BEFORE_LAST="Galley Oven Service Bulletin"

step "start the viewer and open the first document of the list"
start_viewer "$(demo_library)"
open_document "$GUIDE" "$GUIDE"

step "at the first document Previous Doc is grayed and Next Doc is not"
expect_menu "$GUIDE" grayed "File/Previous Doc in List"
expect_menu "$GUIDE" enabled "File/Next Doc in List"
wt keys "$GUIDE" F5
wt wait "$GUIDE" 1

step "Next Doc opens the following documents"
wt keys "$GUIDE" F6
wt wait "$PUMP" 5
expect_text "$PUMP" 3 "Page 3 / TOC - Page 1"
wt menu "$PUMP" "File/Next Doc in List"
wt wait "$ELEC" 5
expect_menu "$ELEC" enabled "File/Previous Doc in List"

step "Previous Doc comes back"
wt keys "$ELEC" F5
wt wait "$PUMP" 5
wt menu "$PUMP" "File/Previous Doc in List"
wt wait "$GUIDE" 5

step "at the last document Next Doc is grayed"
open_document "$BEFORE_LAST" "$BEFORE_LAST"
wt keys "$BEFORE_LAST" F6
wt wait "$LAST" 5
expect_menu "$LAST" grayed "File/Next Doc in List"
expect_menu "$LAST" enabled "File/Previous Doc in List"
wt keys "$LAST" F6
wt wait "$LAST" 1
snapshot last-document

step "Information shows the document that Previous Doc opened"
wt keys "$LAST" F5
wt wait "$BEFORE_LAST" 5
wt keys "$BEFORE_LAST" F2
wt wait "popup:$BEFORE_LAST" 5
expect_text "popup:$BEFORE_LAST" 92 "$BEFORE_LAST"
wt keys "popup:$BEFORE_LAST" enter
expect_window_gone "popup:$BEFORE_LAST"

step "Quit ends the program"
wt keys "$BEFORE_LAST" ctrl+q
expect_viewer_ends
