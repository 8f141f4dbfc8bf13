#!/bin/sh
# Keyword search: a global search narrowed and reverted, the document it
# opens searched without adding anything, Go To Page and the walk through
# the found pages with F7 and F8, Cancel, and the Last Keyword Search list.
. "$(dirname "$0")/lib.sh"

GLOBAL="Global Search By Keyword"
SEARCH="Document Search"
LIMITS="Set Document Search Limits"
ELEC="Aircraft Electrical Systems Reference"
PUMP="Hydraulic Pump Maintenance Manual"
GUIDE="Brisel Reader User Guide"

# Types ENTRY into the Keyword field of dialog $1 and presses Add.
add_entry() {
  wt settext "$1" 60 "$2"
  wt click "$1" "Add"
}

found_items() { wt texts "$1" | awk '/^id=65 /{inside=1; next} /^id=/{inside=0} inside'; }

step "start the viewer and open the global search from the document selection box"
start_viewer "$(demo_library)"
wt keys "$MAIN" ctrl+o
wt wait "Document selection" 10
wt click "Document selection" "By Keyword"
wt wait "$GLOBAL" 10
texts=$(wt texts "$GLOBAL")
expect_in "$texts" 'id=68 class=Button text="Clear L&ist Before Add" enabled checked'
expect_in "$texts" 'id=64 class=Static text="Documents &Found: 0"'
expect_in "$texts" 'id=62 class=Button text="&Add" disabled'

step "Clear List Before Add stays checked while there are no steps"
wt click "$GLOBAL" 68
expect_in "$(wt texts "$GLOBAL")" 'text="Clear L&ist Before Add" enabled checked'

step "two words are ANDed: the documents holding both are found"
add_entry "$GLOBAL" "pump torque"
expect_text "$GLOBAL" 64 "Documents &Found: 21"
expect_in "$(wt texts "$GLOBAL")" 'text="Clear L&ist Before Add" enabled unchecked'
expect_not_in "$(found_items "$GLOBAL")" "$GUIDE"

step "a new search that finds nothing shows its box and keeps the search"
wt click "$GLOBAL" 68
expect_in "$(wt texts "$GLOBAL")" 'text="Clear L&ist Before Add" enabled checked'
add_entry "$GLOBAL" "zebra"
expect_msgbox "Sorry, the list is empty. Please try something else."
expect_no_msgbox
expect_text "$GLOBAL" 64 "Documents &Found: 21"
expect_text "$GLOBAL" 60 "zebra"
wt click "$GLOBAL" 68

step "a second entry narrows the search"
add_entry "$GLOBAL" "gear"
expect_text "$GLOBAL" 64 "Documents &Found: 2"
items=$(found_items "$GLOBAL")
expect_in "$items" "$PUMP"
expect_in "$items" "$ELEC"
snapshot global-narrowed

step "Revert is disabled on the last line and goes back to an earlier one"
wt select "$GLOBAL" 63 "gear"
expect_in "$(wt texts "$GLOBAL")" 'id=66 class=Button text="&Revert" disabled'
wt select "$GLOBAL" 63 "pump torque"
wt click "$GLOBAL" "Revert"
expect_text "$GLOBAL" 64 "Documents &Found: 21"
expect_not_in "$(wt texts "$GLOBAL")" 'text="gear"'
add_entry "$GLOBAL" "gear"
expect_text "$GLOBAL" 64 "Documents &Found: 2"

step "Numbers shows the found documents by their part numbers"
wt click "$GLOBAL" "Numbers"
expect_in "$(wt texts "$GLOBAL")" 'text="&Numbers" enabled checked'
snapshot global-numbers
wt click "$GLOBAL" "Titles"

step "Open Doc opens the chosen document and leaves both dialogs"
wt select "$GLOBAL" 65 "$ELEC"
wt click "$GLOBAL" "Open Doc"
wt wait "$ELEC" 10
expect_window_gone "$GLOBAL"
expect_window_gone "Document selection"

step "Document Search shows the global search's pages of this document without an entry"
wt keys "$ELEC" ctrl+s
wt wait "$SEARCH" 10
texts=$(wt texts "$SEARCH")
expect_in "$texts" 'item=0 text="pump torque"'
expect_in "$texts" 'item=1 text="gear"'
expect_in "$texts" 'id=64 class=Static text="Pages &Found: 6"'
expect_in "$texts" 'item=0 text="Page 62 / Chapter 4 - Page 1"'
expect_in "$texts" 'item=5 text="Page 290 / Chapter 24 - Page 1"'
snapshot document-search

step "Go To Page shows the first found page and grays Previous Page Found"
wt select "$SEARCH" 65 0
wt click "$SEARCH" "Go To Page"
expect_window_gone "$SEARCH"
expect_text "$ELEC" 3 "Page 62 / Chapter 4 - Page 1"
expect_menu "$ELEC" grayed "Search/Previous Page Found"
expect_menu "$ELEC" enabled "Search/Next Page Found"
snapshot found-page

step "F8 and F7 walk the found pages"
wt keys "$ELEC" F8
expect_text "$ELEC" 3 "Page 107 / Chapter 8 - Page 1"
expect_menu "$ELEC" enabled "Search/Previous Page Found"
wt keys "$ELEC" F8*4
expect_text "$ELEC" 3 "Page 290 / Chapter 24 - Page 1"
expect_menu "$ELEC" grayed "Search/Next Page Found"
wt keys "$ELEC" F7
expect_text "$ELEC" 3 "Page 245 / Chapter 20 - Page 1"

step "Cancel after three entries gives the search back as it was"
wt keys "$ELEC" ctrl+s
wt wait "$SEARCH" 10
add_entry "$SEARCH" "electrical"
add_entry "$SEARCH" "wiring"
add_entry "$SEARCH" "harness | pump"
wt click "$SEARCH" "Cancel"
expect_window_gone "$SEARCH"
wt keys "$ELEC" ctrl+s
wt wait "$SEARCH" 10
texts=$(wt texts "$SEARCH")
expect_not_in "$texts" 'text="electrical"'
expect_in "$texts" 'id=64 class=Static text="Pages &Found: 6"'
wt click "$SEARCH" "Cancel"
expect_window_gone "$SEARCH"

step "a document search limited to one chapter keeps that chapter's found page"
wt keys "$ELEC" ctrl+s
wt wait "$SEARCH" 10
wt click "$SEARCH" "Set Limits"
wt wait "$LIMITS" 10
texts=$(wt texts "$LIMITS")
expect_in "$texts" 'id=86 class=Static text="(up to 321)"'
expect_in "$texts" 'id=82 class=Static text="(pages 3 through 25)"'
wt click "$LIMITS" "Chapter(s)"
wt select "$LIMITS" 79 "23"
wt select "$LIMITS" 80 "23"
expect_in "$(wt texts "$LIMITS")" 'id=78 class=Button text="Chapt&er(s)" enabled checked'
snapshot limits-chapter
wt click "$LIMITS" "Ok"
expect_window_gone "$LIMITS"
expect_text "$SEARCH" 64 "Pages &Found: 1"
expect_in "$(found_items "$SEARCH")" 'item=0 text="Page 62 / Chapter 4 - Page 1"'
expect_in "$(wt texts "$SEARCH")" 'id=75 class=Button text="Cl&ear Limits" enabled'

step "limits that leave no found page are refused and the dialog comes back"
wt click "$SEARCH" "Set Limits"
wt wait "$LIMITS" 10
wt click "$LIMITS" "Preface"
wt click "$LIMITS" "Ok"
expect_msgbox "Sorry, the list is empty. Please try something else."
wt wait "$LIMITS" 10
wt click "$LIMITS" "Cancel"
expect_window_gone "$LIMITS"
expect_text "$SEARCH" 64 "Pages &Found: 1"

step "Clear Limits searches the whole document again"
wt click "$SEARCH" "Clear Limits"
expect_text "$SEARCH" 64 "Pages &Found: 6"
expect_in "$(wt texts "$SEARCH")" 'id=75 class=Button text="Cl&ear Limits" disabled'
wt click "$SEARCH" "Cancel"
expect_window_gone "$SEARCH"

step "the Last Keyword Search list of the document selection box shows the global result"
wt keys "$ELEC" ctrl+o
wt wait "Document selection" 10
wt click "Document selection" "Last Keyword Search"
items=$(wt texts "Document selection" | awk '/^id=10 /{inside=1; next} /^id=/{inside=0} inside')
expect_in "$items" "item=0 text=\"QD-1010"
expect_in "$items" "item=1 text=\"QD-1020"
expect_not_in "$items" "item=2 "
wt click "Document selection" "All Documents"
wt click "Document selection" "Cancel"
expect_window_gone "Document selection"

step "a document with no page of the global search opens Document Search empty, without a box"
CURRENT="$ELEC"
open_document "$GUIDE" "$GUIDE"
wt keys "$GUIDE" ctrl+s
wt wait "$SEARCH" 10
expect_no_msgbox
texts=$(wt texts "$SEARCH")
expect_not_in "$texts" 'item=0 text="pump torque"'
expect_in "$texts" 'id=64 class=Static text="Pages &Found: 0"'
expect_in "$texts" 'text="Clear L&ist Before Add" enabled checked'
wt click "$SEARCH" "Cancel"
expect_window_gone "$SEARCH"
expect_menu "$GUIDE" grayed "Search/Next Page Found"

step "Quit ends the program"
wt keys "$GUIDE" ctrl+q
expect_viewer_ends
