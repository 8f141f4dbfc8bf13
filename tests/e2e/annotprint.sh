#!/bin/sh
# An annotation printed from its editor (File > Print) goes to the printer
# of WIN.INI [windows] device, the PDF queue: its lines are in the PDF.
. "$(dirname "$0")/lib.sh"

PUMP="Hydraulic Pump Maintenance Manual"
MARKS_FILE="$WIN32_DIR/src/BRISELDEMO.ANT"
ANTTOOL="$WIN32_DIR/tools/anttool/anttool.exe"
# The PDF queue writes each job into the submitting user's ~/PDF.
PDF_DIR="$HOME/PDF"

lpstat -p PDF >/dev/null 2>&1 || fail "no PDF print queue (scripts/cups.sh sets it up)"

step "a note with three lines in the marks file"
library=$(demo_library)
rm -f "$MARKS_FILE" "${MARKS_FILE%.ANT}.BAK"
printf '%s\n' '{"op": "add", "doc": 2, "kind": "annotation", "page": 3, "y": 216, "name": "Torque", "menu": true, "text": "Torque the bolts to 40 Nm.\nCheck the seal.\nSign the card."}' >"$WORK/note.jsonl"
wine "$ANTTOOL" run --library "$(winpath "$library")" "$(winpath "$MARKS_FILE")" "$(winpath "$WORK/note.jsonl")" >/dev/null

step "File > Print of the note's editor writes a PDF with its lines"
start_viewer "$library"
open_document "$PUMP" "$PUMP"
wt menu "$PUMP" "Mark/Torque"
wt keys "$PUMP" ctrl+n
wt wait "Torque" 10
mkdir -p "$PDF_DIR"
before=$(ls "$PDF_DIR" | wc -l)
wt menu "Torque" "File/Print..."
i=0
while [ "$(ls "$PDF_DIR" | wc -l)" -le "$before" ]; do
  i=$((i + 1))
  [ "$i" -le 60 ] || fail "no PDF in $PDF_DIR after 30 seconds"
  sleep 0.5
done
sleep 1
pdf=$(ls -t "$PDF_DIR"/*.pdf | head -n 1)
cp "$pdf" "$WORK/note.pdf"
pages=$(pdfinfo "$WORK/note.pdf" | sed -n 's/^Pages: *//p')
[ "$pages" = 1 ] || fail "the note printed on $pages pages"
text=$(pdftotext -layout "$WORK/note.pdf" -)
expect_in "$text" "Torque the bolts to 40 Nm."
expect_in "$text" "Check the seal."
expect_in "$text" "Sign the card."
wt menu "Torque" "File/Close"
expect_window_gone "Torque"

step "Quit ends the program"
wt keys "$PUMP" ctrl+q
expect_viewer_ends

rm -f "$MARKS_FILE" "${MARKS_FILE%.ANT}.BAK"
