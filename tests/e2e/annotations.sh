#!/bin/sh
# Annotations: Annotate (Ctrl+N) on a question mark opens the editor; the
# text typed there is saved under a name from Save Mark; Find and Find Next
# select the words; Marks in Document lists the note, puts it on the Mark
# menu and goes to it; a double click on its symbol opens it again, where a
# change closed with Discard leaves the file as it was; a double click in an
# empty margin opens a new note, into which Import takes the text of a note
# from another user's marks file; Delete takes the note away.
. "$(dirname "$0")/lib.sh"

PUMP="Hydraulic Pump Maintenance Manual"
MARKS_FILE="$WIN32_DIR/src/BRISELDEMO.ANT"
ANTTOOL="$WIN32_DIR/tools/anttool/anttool.exe"
NEW="Doc#2 Anno#1"
TEXT="Check the Wiring harness, then wire the pump."

editor_text() { control_text "$1" 257; }
editor_selection() { wt texts "$1" | sed -n 's/^id=257 class=Edit .* sel=\([0-9]*-[0-9]*\) .*/\1/p'; }
marks_file_text() { wine "$ANTTOOL" list --json "$(winpath "$MARKS_FILE")"; }

rm -f "$MARKS_FILE" "${MARKS_FILE%.ANT}.BAK"

step "a question mark and Annotate (Ctrl+N) open an empty editor"
library=$(demo_library)
start_viewer "$library"
open_document "$PUMP" "$PUMP"
wt click-at "$PUMP" 6 200
expect_menu "$PUMP" enabled "Mark/Annotate..."
wt keys "$PUMP" ctrl+n
wt wait "$NEW" 10
expect_menu "$NEW" grayed "File/Delete..."
expect_menu "$NEW" grayed "File/Save..."
expect_menu "$PUMP" grayed "File/Open..."

step "typing enables Save; Save Mark names the annotation"
wt keys "$NEW" "'$TEXT'"
expect_menu "$NEW" enabled "File/Save..."
wt keys "$NEW" ctrl+s
wt wait "Save Mark" 10
expect_text "Save Mark" 263 "Annotation Name: "
expect_text "Save Mark" 261 "$NEW"
wt settext "Save Mark" 261 "Wiring"
wt click "Save Mark" 1
wt wait "Wiring" 10
expect_menu "Wiring" enabled "File/Delete..."
expect_menu "Wiring" grayed "File/Save..."
expect_in "$(marks_file_text)" '"name": "Wiring", "menu": false'
expect_in "$(marks_file_text)" "\"text\": \"$TEXT\""

step "Find selects the first Wir regardless of case, Find Next the next"
wt keys "Wiring" ctrl+f
wt wait "Find" 10
wt settext "Find" 262 "wir"
wt click "Find" 1
expect_window_gone "Find"
[ "$(editor_selection Wiring)" = "10-13" ] || fail "Find selected $(editor_selection Wiring)"
wt menu "Wiring" "Edit/Find Next"
[ "$(editor_selection Wiring)" = "31-34" ] || fail "Find Next selected $(editor_selection Wiring)"
snapshot editor

step "closing the saved note asks nothing; its symbol is on the page"
wt menu "Wiring" "File/Close"
expect_window_gone "Wiring"
expect_menu "$PUMP" enabled "File/Open..."
snapshot annotation

step "Marks in Document: a note put on the menu and then Cancel leaves all as it was"
before=$(marks_file_text)
wt keys "$PUMP" F9
wt wait "Marks in Document" 10
wt click "Marks in Document" 101
expect_in "$(wt texts "Marks in Document")" 'text="Wiring          *anno pg.    3"'
wt click "Marks in Document" 2
expect_window_gone "Marks in Document"
[ "$(marks_file_text)" = "$before" ] || fail "Cancel left the menu flag in the marks file"
expect_not_in "$(wt menustate "$PUMP")" "Mark/Wiring"

step "Marks in Document lists the note and puts it on the Mark menu"
wt keys "$PUMP" F9
wt wait "Marks in Document" 10
form=$(wt texts "Marks in Document")
expect_in "$form" 'text="Wiring           anno pg.    3" selected'
wt click "Marks in Document" 103
expect_in "$(wt texts "Marks in Document")" 'text="Wiring           anno pg.    3"'
wt click "Marks in Document" 102
expect_not_in "$(wt texts "Marks in Document")" "Wiring"
wt click "Marks in Document" 104
wt click "Marks in Document" 101
expect_in "$(wt texts "Marks in Document")" 'text="Wiring          *anno pg.    3"'
wt click "Marks in Document" 108
expect_window_gone "Marks in Document"
expect_in "$(wt menustate "$PUMP")" "Mark/Wiring"

step "Go To Mark from another page shows the note"
wt keys "$PUMP" pgdn*6
wt keys "$PUMP" F9
wt wait "Marks in Document" 10
wt click "Marks in Document" 107
expect_window_gone "Marks in Document"
expect_text "$PUMP" 3 "Page 3 / TOC - Page 1"

step "a double click on the symbol opens the note; Discard leaves the file as it was"
before=$(marks_file_text)
# The contents page shows as when the document was opened: the note is
# where the first click put it.
wt menu "$PUMP" "Page/Table of Contents"
wt dblclick-at "$PUMP" 6 200
wt wait "Wiring" 10
[ "$(editor_text Wiring)" = "$TEXT" ] || fail "the editor shows \"$(editor_text Wiring)\""
wt keys "Wiring" "ctrl+end ' More.'"
wt menu "Wiring" "File/Close"
wt wait "Close Annotation" 10
expect_text "Close Annotation" 92 "Wiring"
wt click "Close Annotation" 94
expect_window_gone "Wiring"
[ "$(marks_file_text)" = "$before" ] || fail "Discard changed the marks file"

step "saving the note under another name renames it in the file and the title"
wt keys "$PUMP" ctrl+n
wt wait "Wiring" 10
wt keys "Wiring" "ctrl+end ' Twice.'"
wt keys "Wiring" ctrl+s
wt wait "Save Mark" 10
wt settext "Save Mark" 261 "Wiring twice"
wt click "Save Mark" 1
wt wait "Wiring twice" 10
expect_in "$(marks_file_text)" "\"name\": \"Wiring twice\""
expect_in "$(marks_file_text)" "\"text\": \"$TEXT Twice.\""
wt menu "Wiring twice" "File/Close"
expect_window_gone "Wiring twice"

step "Import takes the text of a note from another user's file"
other="$WORK/OTHER.ANT"
echo '{"op": "add", "doc": 4, "kind": "annotation", "page": 2, "y": 24, "name": "From Anna", "menu": false, "text": "Torque to 40 Nm."}
{"op": "add", "doc": 4, "kind": "bookmark", "page": 2, "y": 48, "name": "Her bookmark", "menu": true}' >"$WORK/other.jsonl"
wine "$ANTTOOL" run --library "$(winpath "$library")" "$(winpath "$other")" "$(winpath "$WORK/other.jsonl")" >/dev/null
wt dblclick-at "$PUMP" 6 400
wt wait "Doc#2 Anno#2" 10
wt menu "Doc#2 Anno#2" "File/Import..."
wt wait "popup:Doc#2 Anno#2" 10
wt settext "popup:Doc#2 Anno#2" 401 "$(winpath "$other")"
wt click "popup:Doc#2 Anno#2" 405
wt wait "Annotation Import" 10
list=$(wt texts "Annotation Import")
expect_in "$list" "From Anna"
expect_not_in "$list" "Her bookmark"
expect_in "$list" 'From Anna     anno pg.    2" selected'
wt click "Annotation Import" 263
expect_window_gone "Annotation Import"
[ "$(editor_text "Doc#2 Anno#2")" = "Torque to 40 Nm." ] || fail "imported \"$(editor_text "Doc#2 Anno#2")\""
expect_menu "Doc#2 Anno#2" enabled "File/Save..."
wt menu "Doc#2 Anno#2" "File/Close"
wt wait "Close Annotation" 10
wt click "Close Annotation" 94
expect_window_gone "Doc#2 Anno#2"

step "Find in a long note; closing it asks, Cancel goes on editing and OK saves"
keys=""
i=1
while [ "$i" -le 30 ]; do
  line=$(printf 'Line %02d of the note.' "$i")
  [ "$i" -eq 25 ] && line="Line 25 wiring here."
  keys="$keys '$line' enter"
  i=$((i + 1))
done
wt dblclick-at "$PUMP" 6 600
wt wait "Doc#2 Anno#2" 10
wt keys "Doc#2 Anno#2" "$keys"
wt keys "Doc#2 Anno#2" ctrl+f
wt wait "Find" 10
wt settext "Find" 262 "WIRING"
wt click "Find" 1
expect_window_gone "Find"
# 24 lines of 20 characters and a line break before it, 8 into its line.
[ "$(editor_selection "Doc#2 Anno#2")" = "536-542" ] || fail "Find selected $(editor_selection "Doc#2 Anno#2")"
wt menu "Doc#2 Anno#2" "Edit/Find Next"
[ "$(editor_selection "Doc#2 Anno#2")" = "536-542" ] || fail "Find Next moved to $(editor_selection "Doc#2 Anno#2")"
wt menu "Doc#2 Anno#2" "File/Close"
wt wait "Close Annotation" 10
wt click "Close Annotation" 95
expect_window_gone "Close Annotation"
wt wait "Doc#2 Anno#2" 2
wt menu "Doc#2 Anno#2" "File/Close"
wt wait "Close Annotation" 10
wt settext "Close Annotation" 92 "Long note"
wt click "Close Annotation" 96
expect_window_gone "Doc#2 Anno#2"
expect_in "$(marks_file_text)" '"name": "Long note"'
expect_in "$(marks_file_text)" 'Line 25 wiring here.\u000d\u000aLine 26'

step "Delete in the editor takes the note away"
wt menu "$PUMP" "Mark/Wiring twice"
wt keys "$PUMP" ctrl+n
wt wait "Wiring twice" 10
wt menu "Wiring twice" "File/Delete..."
box=$(wt msgbox 10)
expect_in "$box" "Are you sure you want to delete this annotation?"
wt answer Yes
expect_window_gone "Wiring twice"
expect_not_in "$(wt menustate "$PUMP")" "Mark/Wiring"
expect_not_in "$(marks_file_text)" "Wiring"

step "quitting with a changed note open asks first: Cancel goes on, Discard ends the program"
wt menu "$PUMP" "Page/Table of Contents"
wt dblclick-at "$PUMP" 6 600
wt wait "Long note" 10
wt keys "Long note" "ctrl+end 'Unsaved.'"
wt menu "$PUMP" "File/Quit"
wt wait "Close Annotation" 10
wt click "Close Annotation" 95
expect_window_gone "Close Annotation"
wt wait "Long note" 2
wt menu "$PUMP" "File/Quit"
wt wait "Close Annotation" 10
wt click "Close Annotation" 94
expect_viewer_ends
expect_not_in "$(marks_file_text)" "Unsaved."

rm -f "$MARKS_FILE" "${MARKS_FILE%.ANT}.BAK"
