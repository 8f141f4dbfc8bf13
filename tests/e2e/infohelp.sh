#!/bin/sh
# File > Information, File > Help and the About box.
. "$(dirname "$0")/lib.sh"

PUMP="Hydraulic Pump Maintenance Manual"

step "start the viewer and open a document"
start_viewer "$(demo_library)"
open_document "$PUMP" "$PUMP"

step "Information (F2) names the document and the library"
wt keys "$PUMP" F2
wt wait "popup:$PUMP" 5
box=$(wt texts "popup:$PUMP")
expect_in "$box" "id=92 class=Static text=\"$PUMP\""
expect_in "$box" 'id=96 class=Static text="Created 03/15/26"'
expect_in "$box" 'id=95 class=Static text="Library Version: 1.5"'
expect_in "$box" 'id=101 class=Static text="Marks File Name: BRISELDEMO"'
snapshot information

step "a click in the Information box closes it"
wt click-at "popup:$PUMP" 100 150
expect_window_gone "popup:$PUMP"

step "Help (F1) shows the topics and the text of the chosen one"
wt keys "$PUMP" F1
wt wait Help 5
box=$(wt texts Help)
expect_in "$box" 'item=0 text="Introduction"'
expect_in "$box" 'item=9 text="Marks"'
expect_in "$box" 'id=22 class=Edit text="INTRODUCTION\r\n'
wt select Help 21 "Page Navigation"
expect_in "$(wt texts Help)" 'id=22 class=Edit text="PAGE NAVIGATION\r\n'
snapshot help

step "Enter closes Help"
wt keys Help enter
expect_window_gone Help

step "the Help button of the document selection box opens its own topic"
wt keys "$PUMP" ctrl+o
wt wait "Document selection" 5
wt click "Document selection" "Help..."
wt wait Help 5
expect_in "$(wt texts Help)" 'item=1 text="Opening Documents" selected'
wt click Help Ok
expect_window_gone Help
wt click "Document selection" Cancel
expect_window_gone "Document selection"

step "the system menu's About... shows the About box, and Escape closes it"
wt menu "$PUMP" "System/About..."
wt wait "popup:$PUMP" 5
wt keys "popup:$PUMP" esc
expect_window_gone "popup:$PUMP"

step "any key closes the About box"
wt menu "$PUMP" "System/About..."
wt wait "popup:$PUMP" 5
wt keys "popup:$PUMP" space
expect_window_gone "popup:$PUMP"

step "any key closes the Information box"
wt keys "$PUMP" F2
wt wait "popup:$PUMP" 5
wt keys "popup:$PUMP" x
expect_window_gone "popup:$PUMP"

step "a click on the main window closes the Information box"
wt keys "$PUMP" F2
wt wait "popup:$PUMP" 5
wt click-at "$PUMP" 600 400
expect_window_gone "popup:$PUMP"

step "Quit ends the program"
wt keys "$PUMP" ctrl+q
expect_viewer_ends
