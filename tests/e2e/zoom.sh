#!/bin/sh
# Zooming a document in and out, to Normal and to Microfilm.
. "$(dirname "$0")/lib.sh"

PUMP="Hydraulic Pump Maintenance Manual"

# The range of the vertical scroll bar, in lines, is the height of the
# pages less the window's: each step of 25 percent adds the same number of
# lines (give or take two for rounding).
range() { wt texts "$PUMP" | sed -n 's/^id=2 class=ScrollBar .* range=0-\([0-9]*\) .*/\1/p'; }

expect_range() {
  seen=$(range)
  [ "$seen" -ge $(($1 - 2)) ] && [ "$seen" -le $(($1 + 2)) ] || fail "the scroll range is $seen, not $1 ($2)"
}

step "start the viewer and open a document"
start_viewer "$(demo_library)"
open_document "$PUMP" "$PUMP"
normal=$(range)
[ "$normal" -gt 0 ] || fail "the document has nothing to scroll"

step "Zoom In (F3) draws the pages a quarter larger each time"
wt keys "$PUMP" F3
quarter=$(($(range) - normal))
[ "$quarter" -gt 10 ] || fail "Zoom In made the pages only $quarter lines taller"
wt keys "$PUMP" F3
expect_range $((normal + 2 * quarter)) "150 percent"
snapshot zoomed-150

step "Zoom Out (F4) comes back"
wt keys "$PUMP" F4
expect_range $((normal + quarter)) "125 percent"

step "Normal returns to 100 percent"
wt menu "$PUMP" "Page/Normal"
expect_range "$normal" "100 percent"

step "Microfilm shows the pages at 25 percent, and Zoom Out is grayed there"
wt menu "$PUMP" "Page/Microfilm"
expect_range $((normal - 3 * quarter)) "25 percent"
expect_menu "$PUMP" grayed "Page/Zoom Out"
expect_menu "$PUMP" enabled "Page/Zoom In"
wt keys "$PUMP" F4
expect_range $((normal - 3 * quarter)) "Zoom Out at 25 percent"
snapshot microfilm

step "Zoom In stops at 400 percent, where it is grayed"
wt keys "$PUMP" "F3*15"
expect_range $((normal + 12 * quarter)) "400 percent"
expect_menu "$PUMP" grayed "Page/Zoom In"
expect_menu "$PUMP" enabled "Page/Zoom Out"

step "closing the window ends the program"
wt close "$PUMP"
expect_viewer_ends
