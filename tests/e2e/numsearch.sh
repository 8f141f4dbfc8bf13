#!/bin/sh
# Search by number: a pattern that is refused, one that finds nothing, a
# star pattern narrowing the document list to Last Number Search, Cancel
# giving back the earlier number search, Next Doc in the narrowed list,
# and Reset.
. "$(dirname "$0")/lib.sh"

DOCS="Document selection"
NUMBER="Global Search By Number"
ELEC="Aircraft Electrical Systems Reference"

# The document list's items. A list the box has just refilled can read
# empty for a moment on a busy machine, so an empty answer is asked again
# (for up to 3 seconds) before it is taken.
doc_items() {
  tries=0
  while :; do
    items=$(wt texts "$DOCS" | awk '/^id=10 /{inside=1; next} /^id=/{inside=0} inside')
    [ -n "$items" ] || [ $tries -ge 15 ] && break
    sleep 0.2
    tries=$((tries + 1))
  done
  printf '%s\n' "$items"
}

# Types PATTERN into the Number field and presses Ok.
search_number() {
  wt click "$DOCS" "By Number"
  wt wait "$NUMBER" 10
  wt settext "$NUMBER" 26 "$1"
  wt click "$NUMBER" "Ok"
}

step "start the viewer and open the document selection box"
start_viewer "$(demo_library)"
wt keys "$MAIN" ctrl+o
wt wait "$DOCS" 10
expect_in "$(wt texts "$DOCS")" 'id=15 class=Button text="By N&umber" enabled'

step "blanks only are refused and the box stays"
search_number "   "
expect_msgbox "Invalid Limits specification."
expect_no_msgbox
wt wait "$NUMBER" 2

step "a pattern that matches no number says so and the box stays"
wt settext "$NUMBER" 26 "zz9"
wt click "$NUMBER" "Ok"
expect_msgbox "No documents found for the selected numbers"
expect_text "$NUMBER" 26 "zz9"

step "a star pattern narrows the list to the numbers that contain it"
wt settext "$NUMBER" 26 "*102"
snapshot number-box
wt click "$NUMBER" "Ok"
expect_window_gone "$NUMBER"
texts=$(wt texts "$DOCS")
expect_in "$texts" 'text="Last Number Search" enabled checked'
expect_in "$texts" 'text="All Documents" enabled unchecked'
items=$(doc_items)
expect_in "$items" 'item=0 text="QD-1020'
expect_not_in "$items" "item=1 "
snapshot number-search

step "Cancel of the document selection box gives back the earlier number search"
wt click "$DOCS" "Cancel"
expect_window_gone "$DOCS"
wt keys "$MAIN" ctrl+o
wt wait "$DOCS" 10
expect_in "$(wt texts "$DOCS")" 'text="Last Number Search" enabled checked'
items=$(doc_items)
expect_in "$items" 'item=0 text="QD-1000'
expect_in "$items" 'item=21 text="QD-1210'

step "a prefix pattern keeps the numbers that begin with it; Next and Previous Doc stay inside them"
search_number "qd-102"
expect_window_gone "$NUMBER"
items=$(doc_items)
expect_in "$items" 'item=0 text="QD-1020'
expect_not_in "$items" "item=1 "
wt click "$DOCS" "Open Doc"
wt wait "$ELEC" 10
expect_menu "$ELEC" grayed "File/Next Doc in List"
expect_menu "$ELEC" grayed "File/Previous Doc in List"

step "a pattern every document matches leaves no limit"
wt keys "$ELEC" ctrl+o
wt wait "$DOCS" 10
search_number "*QD"
expect_window_gone "$NUMBER"
expect_in "$(doc_items)" 'item=21 text="QD-1210'
search_number "QD-11"
expect_window_gone "$NUMBER"
expect_not_in "$(doc_items)" 'item=10 '

step "Reset shows every document again"
wt click "$DOCS" "By Number"
wt wait "$NUMBER" 10
wt click "$NUMBER" "Reset"
expect_window_gone "$NUMBER"
expect_in "$(wt texts "$DOCS")" 'text="Last Number Search" enabled checked'
expect_in "$(doc_items)" 'item=21 text="QD-1210'
wt click "$DOCS" "Cancel"
expect_window_gone "$DOCS"

step "Quit ends the program"
wt keys "$ELEC" ctrl+q
expect_viewer_ends
