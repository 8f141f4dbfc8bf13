#!/bin/sh
# Marks written into the library's marks file by another program (anttool,
# as a colleague's file would bring them) are shown on the pages and on the
# Mark menu; clicking a symbol selects it; with the Mark menu full, Save
# Mark offers a new bookmark off the menu (its box grayed), and the next is
# offered off the menu too; Marks in Document refuses to put one more on it.
. "$(dirname "$0")/lib.sh"

PUMP="Hydraulic Pump Maintenance Manual"
MARKS_FILE="$WIN32_DIR/src/BRISELDEMO.ANT"
ANTTOOL="$WIN32_DIR/tools/anttool/anttool.exe"

margin_colours() { wt colours "$PUMP" 0 $(($1 - 14)) 16 28; }
NOTE=fff078            # an annotation's note
SELECTED_NOTE=000f87   # a selected annotation, drawn inverted
BOOKMARK=c80000

expect_colour() {
  seen=$(margin_colours "$1")
  printf '%s\n' "$seen" | grep -q "^$2 " || fail "no $2 in the margin at $1 ($3):
$seen"
}

step "anttool writes an annotation, and 25 bookmarks on the Mark menu, into the marks file"
library=$(demo_library)
rm -f "$MARKS_FILE" "${MARKS_FILE%.ANT}.BAK"
script="$WORK/marks.jsonl"
echo '{"op": "add", "doc": 2, "kind": "annotation", "page": 3, "y": 216, "name": "Torque values", "menu": false, "text": "Check the torque twice."}' >"$script"
i=1
while [ "$i" -le 25 ]; do
  printf '{"op": "add", "doc": 2, "kind": "bookmark", "page": 5, "y": %d, "name": "Step %02d", "menu": true}\n' \
    $((12 * i)) "$i" >>"$script"
  i=$((i + 1))
done
wine "$ANTTOOL" run --library "$(winpath "$library")" "$(winpath "$MARKS_FILE")" "$(winpath "$script")" >/dev/null

step "the viewer shows the annotation on its page and the bookmarks on the Mark menu"
start_viewer "$library"
open_document "$PUMP" "$PUMP"
menus=$(wt menustate "$PUMP")
expect_in "$menus" "Mark/Step 01"
expect_in "$menus" "Mark/Step 25"
expect_not_in "$menus" "Torque values"
# Page 3 is shown from 7 pixels below its top (the view scrolls by steps of
# 24 pixels; the demo's pages are not a whole number of steps high).
AT=$((216 - 7))
expect_colour "$AT" "$NOTE" "the annotation"
snapshot annotation

step "a click on the annotation's symbol selects it; Delete Bookmark stays grayed"
wt click-at "$PUMP" 6 $((AT + 2))
expect_colour "$AT" "$SELECTED_NOTE" "the selected annotation"
expect_menu "$PUMP" grayed "Mark/Delete Bookmark"
expect_menu "$PUMP" grayed "Mark/Add Bookmark..."

step "a bookmark added with the Mark menu full is kept off it"
wt click-at "$PUMP" 6 400
wait_menu "$PUMP" enabled "Mark/Add Bookmark..."
wt keys "$PUMP" ctrl+b
wt wait "Save Mark" 10
form=$(wt texts "Save Mark")
expect_in "$form" 'id=262 class=Button text="Add to &Menu" disabled unchecked'
wt click "Save Mark" 1
expect_window_gone "Save Mark"
expect_colour 400 "37ffff" "the new bookmark, selected"
menus=$(wt menustate "$PUMP")
expect_not_in "$menus" "BkMk#"

step "Marks in Document refuses to put a 26th mark on the full menu"
wt keys "$PUMP" F9
wt wait "Marks in Document" 10
wt select "Marks in Document" 106 "BkMk# 27"
form=$(wt texts "Marks in Document")
expect_in "$form" 'id=101 class=Button text="Add To &Menu" disabled'
wt click "Marks in Document" 2
expect_window_gone "Marks in Document"
wt keys "$PUMP" ctrl+q
expect_viewer_ends
list=$(wine "$ANTTOOL" list --json "$(winpath "$MARKS_FILE")")
expect_in "$list" '"bookmark_menu_default": false'
# Names hold 15 characters: the default name of the 27th mark loses its end.
expect_in "$list" '"name": "BkMk# 27, Doc# ", "menu": false'

rm -f "$MARKS_FILE" "${MARKS_FILE%.ANT}.BAK"
