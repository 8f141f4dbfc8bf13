#!/bin/sh
# Bookmarks: a click in the margin of a page puts a question mark there, Add
# Bookmark (Ctrl+B) keeps the place under its default name, its symbol is
# drawn on the page and it joins the Mark menu, which goes back to it from
# another page; Bookmarked Docs Only then lists that document; Delete
# Bookmark takes it away again.
. "$(dirname "$0")/lib.sh"

PUMP="Hydraulic Pump Maintenance Manual"
GUIDE="Brisel Reader User Guide"
MARKS_FILE="$WIN32_DIR/src/BRISELDEMO.ANT"

# The colours shown in the margin strip around window row $1; "top" is the
# strip where a mark gone to is shown: 30 pixels below the top, give or take
# the view's scroll step of 24 pixels.
margin_colours() {
  if [ "$1" = top ]; then wt colours "$PUMP" 0 0 16 80; else wt colours "$PUMP" 0 $(($1 - 14)) 16 28; fi
}
QUESTION=0000c0         # the question mark
BOOKMARK=c80000         # a bookmark
SELECTED_BOOKMARK=37ffff  # a selected bookmark, drawn inverted

expect_colour() {
  seen=$(margin_colours "$1")
  printf '%s\n' "$seen" | grep -q "^$2 " || fail "no $2 in the margin at $1 ($3):
$seen"
}
expect_no_colour() {
  seen=$(margin_colours "$1")
  if printf '%s\n' "$seen" | grep -q "^$2 "; then fail "$2 still in the margin at $1 ($3)"; fi
}

rm -f "$MARKS_FILE" "${MARKS_FILE%.ANT}.BAK"

step "start the viewer and open a document: no marks yet"
start_viewer "$(demo_library)"
open_document "$PUMP" "$PUMP"
expect_menu "$PUMP" grayed "Mark/Add Bookmark..."
expect_menu "$PUMP" grayed "Mark/Delete Bookmark"
expect_menu "$PUMP" grayed "Mark/Marks..."

step "a click in the margin puts a question mark there"
wt click-at "$PUMP" 6 200
expect_colour 200 "$QUESTION" "the question mark"
expect_menu "$PUMP" enabled "Mark/Add Bookmark..."
expect_menu "$PUMP" grayed "Mark/Delete Bookmark"
snapshot question-mark

step "a second click takes it away"
past_double_click
wt click-at "$PUMP" 6 200
expect_no_colour 200 "$QUESTION" "the question mark taken away"
expect_menu "$PUMP" grayed "Mark/Add Bookmark..."

step "Add Bookmark keeps the place, selected, on the Mark menu"
past_double_click
wt click-at "$PUMP" 6 200
wait_menu "$PUMP" enabled "Mark/Add Bookmark..."
wt keys "$PUMP" ctrl+b
wt wait "Save Mark" 10
expect_text "Save Mark" 263 "Bookmark Name: "
expect_text "Save Mark" 261 "BkMk# 1, Doc# 2"
form=$(wt texts "Save Mark")
expect_in "$form" 'id=262 class=Button text="Add to &Menu" enabled checked'
wt click "Save Mark" 1
expect_window_gone "Save Mark"
expect_colour 200 "$SELECTED_BOOKMARK" "the new bookmark, selected"
expect_no_colour 200 "$QUESTION" "the question mark replaced"
expect_menu "$PUMP" enabled "Mark/Delete Bookmark"
menus=$(wt menustate "$PUMP")
expect_in "$menus" "Mark/BkMk# 1, Doc# 2"
snapshot bookmark
[ -f "$MARKS_FILE" ] || fail "no marks file $MARKS_FILE"

step "a click elsewhere in the margin leaves the bookmark drawn, not selected"
wt click-at "$PUMP" 6 400
expect_colour 200 "$BOOKMARK" "the bookmark"
expect_colour 400 "$QUESTION" "a new question mark"

step "the Mark menu item goes back to the bookmark from another page"
wt keys "$PUMP" pgdn*6
wt menu "$PUMP" "Mark/BkMk# 1, Doc# 2"
expect_menu "$PUMP" enabled "Mark/Delete Bookmark"
# The mark is shown 30 pixels below the top of the window, selected.
expect_colour top "$SELECTED_BOOKMARK" "the bookmark gone to"
snapshot gone-to-bookmark

step "Bookmarked Docs Only lists the document with the bookmark"
wt keys "$PUMP" ctrl+o
wt wait "Document selection" 10 >/dev/null
wt check "Document selection" 19 on
list=$(wt texts "Document selection")
expect_in "$list" "$PUMP"
expect_not_in "$list" "$GUIDE"
wt check "Document selection" 19 off
wt click "Document selection" Cancel
expect_window_gone "Document selection"

step "the bookmark is there after the viewer started again"
wt keys "$PUMP" ctrl+q
expect_viewer_ends
start_viewer "$(demo_library)"
CURRENT="$MAIN"
open_document "$PUMP" "$PUMP"
wt menu "$PUMP" "Mark/BkMk# 1, Doc# 2"
expect_colour top "$SELECTED_BOOKMARK" "the bookmark kept in the marks file"

step "Delete Bookmark asks, then takes it off the page and the menu"
wt menu "$PUMP" "Mark/Delete Bookmark"
box=$(wt msgbox 10)
expect_in "$box" "Are you sure you want to delete this bookmark?"
wt answer Yes
expect_window_gone "popup:$PUMP"
menus=$(wt menustate "$PUMP")
expect_not_in "$menus" "BkMk#"
expect_menu "$PUMP" grayed "Mark/Marks..."
expect_menu "$PUMP" grayed "Mark/Delete Bookmark"
expect_no_colour top "$SELECTED_BOOKMARK" "the deleted bookmark"
expect_no_colour top "$BOOKMARK" "the deleted bookmark"

step "Quit ends the program"
wt keys "$PUMP" ctrl+q
expect_viewer_ends

rm -f "$MARKS_FILE" "${MARKS_FILE%.ANT}.BAK"
