#!/bin/sh
# Global search limits: a keyword search limited to one function through
# Set Limits, the limits dialog's refusals, the documents inside the limits
# when no step is left, Clear Limits, and Cancel giving everything back.
. "$(dirname "$0")/lib.sh"

DOCS="Document selection"
GLOBAL="Global Search By Keyword"
LIMITS="Set Global Search Limits"
PUMP="Hydraulic Pump Maintenance Manual"
ELEC="Aircraft Electrical Systems Reference"

found_items() { wt texts "$GLOBAL" | awk '/^id=65 /{inside=1; next} /^id=/{inside=0} inside'; }
list_items() { wt texts "$LIMITS" | awk -v id="id=$1 " 'index($0, id) == 1 {inside=1; next} /^id=/{inside=0} inside'; }

# Waits up to 3 seconds for list ID of the limits dialog to show ITEM as it
# is listed; prints the list.
wait_list_item() {
  i=0
  while :; do
    items=$(list_items "$1")
    if printf '%s\n' "$items" | grep -qF -- "$2"; then
      printf '%s\n' "$items"
      return 0
    fi
    i=$((i + 1))
    [ "$i" -le 15 ] || fail "list $1 of \"$LIMITS\" never showed \"$2\":
$items"
    sleep 0.2
  done
}

step "start the viewer and search the library for two words"
start_viewer "$(demo_library)"
wt keys "$MAIN" ctrl+o
wt wait "$DOCS" 10
wt click "$DOCS" "By Keyword"
wt wait "$GLOBAL" 10
texts=$(wt texts "$GLOBAL")
expect_in "$texts" 'id=74 class=Button text="Set &Limits" enabled'
expect_in "$texts" 'id=75 class=Button text="Cl&ear Limits" disabled'
wt settext "$GLOBAL" 60 "pump torque"
wt click "$GLOBAL" "Add"
expect_text "$GLOBAL" 64 "Documents &Found: 21"

step "the limits dialog opens with every function and type chosen"
wt click "$GLOBAL" "Set Limits"
wt wait "$LIMITS" 10
texts=$(wt texts "$LIMITS")
expect_in "$texts" 'text="&All Functions" enabled checked'
expect_in "$texts" 'text="All Type&s" enabled checked'
expect_in "$(list_items 56)" 'item=3 text="Reference" selected'
expect_in "$(list_items 55)" 'item=0 text="Manual" selected'

step "a click in a list whose All box is checked keeps only the clicked entry"
wt select "$LIMITS" 56 "Maintenance"
expect_in "$(wt texts "$LIMITS")" 'text="&All Functions" enabled unchecked'
items=$(wait_list_item 56 'item=1 text="Maintenance" selected') || exit 1
expect_not_in "$items" 'text="Operation" selected'

step "no type chosen is refused and the dialog stays"
wt select "$LIMITS" 55 "Manual"
wt select "$LIMITS" 55 "Manual"
expect_not_in "$(list_items 55)" "selected"
wt click "$LIMITS" "Ok"
expect_msgbox "Invalid Limits specification."
wt wait "$LIMITS" 2

step "a function and type that no document has are refused"
wt select "$LIMITS" 55 "Catalogue"
wt click "$LIMITS" "Ok"
expect_msgbox "No documents found for the selected functions and types"
wt wait "$LIMITS" 2
snapshot limits-dialog

step "one function and every type limit the search, which runs again"
wt click "$LIMITS" "All Types"
wait_list_item 55 'item=3 text="Catalogue" selected' >/dev/null || exit 1
wt click "$LIMITS" "Ok"
expect_window_gone "$LIMITS"
expect_text "$GLOBAL" 64 "Documents &Found: 6"
expect_in "$(wt texts "$GLOBAL")" 'id=75 class=Button text="Cl&ear Limits" enabled'
items=$(found_items)
expect_in "$items" "$PUMP"
expect_not_in "$items" "$ELEC"
snapshot global-limited

step "without steps the found list shows the documents inside the limits"
wt select "$GLOBAL" 63 "pump torque"
wt click "$GLOBAL" "Delete"
expect_text "$GLOBAL" 64 "Documents &Found: 6"
expect_in "$(found_items)" "$PUMP"

step "Clear Limits empties the found list and is grayed"
wt click "$GLOBAL" "Clear Limits"
expect_text "$GLOBAL" 64 "Documents &Found: 0"
expect_in "$(wt texts "$GLOBAL")" 'id=75 class=Button text="Cl&ear Limits" disabled'

step "Cancel gives back the search and the limits the dialog opened with: none"
wt click "$GLOBAL" "Set Limits"
wt wait "$LIMITS" 10
wt select "$LIMITS" 56 "Reference"
wt click "$LIMITS" "Ok"
expect_window_gone "$LIMITS"
expect_text "$GLOBAL" 64 "Documents &Found: 5"
wt click "$GLOBAL" "Cancel"
expect_window_gone "$GLOBAL"
wt click "$DOCS" "By Keyword"
wt wait "$GLOBAL" 10
texts=$(wt texts "$GLOBAL")
expect_not_in "$texts" 'item=0 '
expect_in "$texts" 'id=64 class=Static text="Documents &Found: 0"'
expect_in "$texts" 'id=75 class=Button text="Cl&ear Limits" disabled'

step "Open Doc opens a document of the limited search"
wt settext "$GLOBAL" 60 "pump torque"
wt click "$GLOBAL" "Add"
wt click "$GLOBAL" "Set Limits"
wt wait "$LIMITS" 10
wt select "$LIMITS" 56 "Maintenance"
wt click "$LIMITS" "Ok"
expect_window_gone "$LIMITS"
expect_text "$GLOBAL" 64 "Documents &Found: 6"
wt select "$GLOBAL" 65 "$PUMP"
wt click "$GLOBAL" "Open Doc"
wt wait "$PUMP" 10
expect_window_gone "$DOCS"

step "the limits stay with the library, and Cancel gives them back after Clear Limits"
wt keys "$PUMP" ctrl+o
wt wait "$DOCS" 10
wt click "$DOCS" "By Keyword"
wt wait "$GLOBAL" 10
expect_text "$GLOBAL" 64 "Documents &Found: 6"
wt click "$GLOBAL" "Clear Limits"
expect_text "$GLOBAL" 64 "Documents &Found: 21"
wt click "$GLOBAL" "Cancel"
expect_window_gone "$GLOBAL"
wt click "$DOCS" "By Keyword"
wt wait "$GLOBAL" 10
texts=$(wt texts "$GLOBAL")
expect_in "$texts" 'id=64 class=Static text="Documents &Found: 6"'
expect_in "$texts" 'id=75 class=Button text="Cl&ear Limits" enabled'
wt click "$GLOBAL" "Cancel"
wt click "$DOCS" "Cancel"
expect_window_gone "$DOCS"

step "Quit ends the program"
wt keys "$PUMP" ctrl+q
expect_viewer_ends
