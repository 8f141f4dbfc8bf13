#!/bin/sh
# The mouse on a page: dragging marks an area with a rectangle and makes
# Edit > Copy available, a click takes it away again; Edit > Copy puts the
# marked area on the clipboard as a picture that matches the page; a double
# click zooms to 400 percent around the clicked point and back.
. "$(dirname "$0")/lib.sh"

PUMP="Hydraulic Pump Maintenance Manual"

# The position of scroll bar ID (1 across, 2 down) of the document window.
scroll_pos() { wt texts "$PUMP" | sed -n "s/^id=$1 class=ScrollBar .* pos=\([0-9]*\) .*/\1/p"; }

LIBRARY=$(demo_library)
PAGES="$LIBRARY/cdrom/cd1/00000002.cgm"

step "start the viewer and open a document at its first page"
start_viewer "$LIBRARY"
open_document "$PUMP" "$PUMP"
wt keys "$PUMP" home
expect_menu "$PUMP" grayed "Edit/Copy"

step "dragging over the page marks an area and makes Copy available"
wt drag "$PUMP" 100 230 500 330
expect_menu "$PUMP" enabled "Edit/Copy"
# The edges are the page's black and white inverted in a band pattern: the
# top edge shows both.
edge=$(wt colours "$PUMP" 120 230 360 1)
expect_in "$edge" "ffffff"
expect_in "$edge" "000000"
snapshot marked

step "Edit > Copy puts the marked area on the clipboard as the page draws it"
wt menu "$PUMP" "Edit/Copy"
expect_no_msgbox
clip=$(wt clipboard "$(winpath "$WORK/clipboard.png")")
printf '%s\n' "$clip"
expect_in "$clip" "metafilepict mm=8"
expect_in "$clip" "enhmetafile frame="
wine "$WIN32_DIR/tools/cgmrender/cgmrender.exe" "$(winpath "$PAGES")" -o "$(winpath "$WORK/page")" --picture 1 >/dev/null
# The picture spaces its letters as the metafile's own text measure does,
# a pixel or two apart from the screen's over a line, so both are blurred;
# an empty picture differs in about 10,000 of these pixels.
convert "$WORK/page-1.png" -crop 400x100+100+230 +repage -blur 0x3 "$WORK/area.png"
convert "$WORK/clipboard.png" -resize '400x100!' -blur 0x3 "$WORK/copied.png"
differ=$(compare -metric AE -fuzz 15% "$WORK/area.png" "$WORK/copied.png" null: 2>&1 || true)
echo "$differ of 40000 pixels differ"
[ "$differ" -le 5000 ] || fail "the copied picture differs from the page in $differ pixels"

step "a click without a drag takes the area away"
wt click-at "$PUMP" 300 500
expect_menu "$PUMP" grayed "Edit/Copy"
edge=$(wt colours "$PUMP" 120 230 360 1)
[ "$(printf '%s\n' "$edge" | wc -l)" = 1 ] || fail "the edge is still drawn: $edge"

step "the next drag marks a new area from where it starts"
wt drag "$PUMP" 120 400 400 600
expect_menu "$PUMP" enabled "Edit/Copy"
expect_in "$(wt colours "$PUMP" 130 400 260 1)" "000000"
wt click-at "$PUMP" 300 500
expect_menu "$PUMP" grayed "Edit/Copy"

step "a double click zooms to 400 percent keeping the clicked point in place"
wt dblclick-at "$PUMP" 300 265
expect_menu "$PUMP" grayed "Page/Zoom In"
across=$(scroll_pos 1)
down=$(scroll_pos 2)
[ "$across" -gt 0 ] && [ "$down" -gt 0 ] || fail "the view did not move to the clicked point ($across, $down)"
snapshot zoomed
# The title's black is still under the cursor.
expect_in "$(wt colours "$PUMP" 280 245 40 40)" "000000"

step "another double click goes back to 100 percent; right double clicks halve"
wt dblclick-at "$PUMP" 300 265
expect_menu "$PUMP" enabled "Page/Zoom In"
[ "$(scroll_pos 1)" = 0 ] || fail "the view stayed moved across after zooming back"
wt dblclick-at "$PUMP" 300 265 right
wt dblclick-at "$PUMP" 300 265 right
expect_menu "$PUMP" grayed "Page/Zoom Out"

step "closing the window ends the program"
wt close "$PUMP"
expect_viewer_ends
