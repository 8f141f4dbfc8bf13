#!/bin/sh
# Expand Acronyms: a document search for an acronym also finds the pages
# that spell it out, with the spelled-out form under the entry; a library
# too old for expansions says so and keeps the box off.
. "$(dirname "$0")/lib.sh"

SEARCH="Document Search"
PUMP="Hydraulic Pump Maintenance Manual"

step "start the viewer and open the pump manual"
start_viewer "$(demo_library)"
open_document "$PUMP" "$PUMP"

step "without Expand Acronyms an acronym finds only its own pages"
wt keys "$PUMP" ctrl+s
wt wait "$SEARCH" 10
expect_in "$(wt texts "$SEARCH")" 'id=69 class=Button text="E&xpand Acronyms" enabled unchecked'
wt settext "$SEARCH" 60 "esd"
wt click "$SEARCH" "Add"
expect_text "$SEARCH" 64 "Pages &Found: 1"

step "with Expand Acronyms the spelled-out form's pages are found too"
wt click "$SEARCH" "Expand Acronyms"
expect_in "$(wt texts "$SEARCH")" 'text="E&xpand Acronyms" enabled checked'
wt click "$SEARCH" "Clear List Before Add"
wt settext "$SEARCH" 60 "esd"
wt click "$SEARCH" "Add"
expect_text "$SEARCH" 64 "Pages &Found: 4"
texts=$(wt texts "$SEARCH")
expect_in "$texts" 'item=0 text="esd"'
expect_in "$texts" 'item=1 text="   electrostatic discharge"'
snapshot expanded

step "selecting the expansion's line selects its whole step"
wt select "$SEARCH" 63 "electrostatic discharge"
texts=$(wt texts "$SEARCH")
expect_in "$texts" 'item=0 text="esd" selected'
expect_in "$texts" 'id=66 class=Button text="&Revert" disabled'

step "Go To Page shows a page where only the spelled-out form stands"
wt select "$SEARCH" 65 "Page 5"
wt click "$SEARCH" "Go To Page"
expect_window_gone "$SEARCH"
snapshot spelled-out-page
wt keys "$PUMP" ctrl+q
expect_viewer_ends

step "a library of version 1.2 keeps Expand Acronyms off with its message"
OLD=$(copy_library old)
printf '1.2\000\000\000' | dd of="$OLD/CDMASTER.QDI" bs=1 seek=8 conv=notrunc 2>/dev/null
start_viewer "$OLD"
wt keys "$MAIN" ctrl+o
wt wait "Document selection" 10
wt click "Document selection" "By Keyword"
wt wait "Global Search By Keyword" 10
wt click "Global Search By Keyword" "Expand Acronyms"
expect_msgbox "Sorry, this feature is not available for version 1.01 and 1.2 CDROMs."
expect_in "$(wt texts "Global Search By Keyword")" 'text="E&xpand Acronyms" enabled unchecked'
wt click "Global Search By Keyword" "Cancel"
wt click "Document selection" "Cancel"
expect_window_gone "Document selection"

step "Quit ends the program"
wt keys "$MAIN" ctrl+q
expect_viewer_ends
