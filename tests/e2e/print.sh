#!/bin/sh
# Printing: File > Print offers the page shown, refuses page numbers and
# copies that cannot be printed, and prints pages 3 to 5 of a document to the
# PDF queue as three pages that carry the drawing of the screen; the same
# pages print from the command line without any window, whose exit status
# and one-line errors tell a script what happened.
. "$(dirname "$0")/lib.sh"

PUMP="Hydraulic Pump Maintenance Manual"
BOX="popup:$PUMP"
PDF_DIR="$HOME/PDF"
"$ROOT/scripts/cups.sh" >/dev/null

# Waits up to 60 seconds for a PDF file newer than the marker file $1 and
# settled in size, and prints its path.
new_pdf() {
  i=0
  while :; do
    found=$(find "$PDF_DIR" -name '*.pdf' -newer "$1" 2>/dev/null | head -n 1)
    if [ -n "$found" ]; then
      size=$(stat -c %s "$found")
      sleep 1
      [ "$size" = "$(stat -c %s "$found")" ] && { echo "$found"; return 0; }
    fi
    i=$((i + 1))
    [ "$i" -le 60 ] || fail "no new PDF in $PDF_DIR"
    sleep 1
  done
}

pages_of() { pdfinfo "$1" | sed -n 's/^Pages: *//p'; }

# Compares the pages of PDF $1 with the screen's rendering of pages $2 to $3
# of the page file $4: both at 96 dots per inch on a letter-wide page, blurred
# a little so that the printer's own faces may differ from the screen's in
# their smallest details; at most 2 percent of the pixels may differ.
compare_pages() {
  rm -f "$WORK"/printed-*.png "$WORK"/screen-*.png
  pdftoppm -r 96 -png "$1" "$WORK/printed"
  wine "$WIN32_DIR/tools/cgmrender/cgmrender.exe" "$(winpath "$4")" -o "$(winpath "$WORK/screen")" --width 816 >/dev/null
  n=1
  for page in $(seq "$2" "$3"); do
    printed=$(ls "$WORK"/printed-*"$n".png | head -n 1)
    convert "$printed" -crop 794x1055+0+0 +repage -blur 0x2 "$WORK/p.png"
    convert "$WORK/screen-$page.png" -crop 794x1055+0+0 +repage -blur 0x2 "$WORK/s.png"
    differ=$(compare -metric AE -fuzz 20% "$WORK/p.png" "$WORK/s.png" null: 2>&1 || true)
    echo "page $page: $differ pixels differ"
    [ "$differ" -le $((794 * 1055 / 50)) ] || fail "printed page $page differs from the screen in $differ pixels"
    n=$((n + 1))
  done
}

LIBRARY=$(demo_library)
PAGES="$LIBRARY/cdrom/cd1/00000002.cgm"

step "start the viewer, open a document and go to page 3"
start_viewer "$LIBRARY"
open_document "$PUMP" "$PUMP"
wt keys "$PUMP" ctrl+g
wt wait "Absolute Page" 5
wt settext "Absolute Page" 50 3
wt click "Absolute Page" Ok
expect_window_gone "Absolute Page"
expect_menu "$PUMP" enabled "File/Print..."

step "File > Print offers the page shown, one copy and the default printer"
wt menu "$PUMP" "File/Print..."
wt wait "$BOX" 10 >/dev/null
expect_text "$BOX" 32 3
expect_text "$BOX" 33 3
expect_text "$BOX" 36 1
expect_text "$BOX" 34 8
expect_text "$BOX" 37 "PDF,wineps.drv,CUPS:PDF"
expect_in "$(wt texts "$BOX" | grep '^id=31 ')" "checked"
snapshot print-dialog

step "a last page past the document is refused and corrected"
wt settext "$BOX" 33 500
wt click "$BOX" Ok
expect_msgbox "Invalid page Number..."
expect_text "$BOX" 33 8

step "a range that ends before it starts, and no copies, are refused"
wt settext "$BOX" 32 5
wt settext "$BOX" 33 4
wt click "$BOX" Ok
expect_msgbox "Invalid page limit..."
wt settext "$BOX" 32 3
wt settext "$BOX" 33 5
wt settext "$BOX" 36 0
wt click "$BOX" Ok
expect_msgbox "Invalid Number of Copies..."

step "pages 3 to 5 print as a three-page PDF with the screen's drawing"
wt settext "$BOX" 36 1
touch "$WORK/before-dialog"
wt click "$BOX" Ok
pdf=$(new_pdf "$WORK/before-dialog")
[ "$(pages_of "$pdf")" = 3 ] || fail "$pdf has $(pages_of "$pdf") pages, not 3"
expect_no_msgbox
cp "$pdf" "$WORK/dialog.pdf"
compare_pages "$WORK/dialog.pdf" 3 5 "$PAGES"
expect_menu "$PUMP" enabled "File/Print..."

step "quit the viewer"
wt keys "$PUMP" ctrl+q
expect_viewer_ends

step "the command line prints pages 3 to 5 with no window and status 0"
touch "$WORK/before-command"
status=0
wine "$VIEWER_EXE" -print-to-default -print-settings 3-5 "$(winpath "$LIBRARY")" QD-1010 \
  >"$WORK/out.txt" 2>"$WORK/err.txt" || status=$?
[ "$status" = 0 ] || fail "printing from the command line ended with $status: $(cat "$WORK/err.txt")"
pdf=$(new_pdf "$WORK/before-command")
[ "$(pages_of "$pdf")" = 3 ] || fail "$pdf has $(pages_of "$pdf") pages, not 3"
cp "$pdf" "$WORK/command.pdf"
compare_pages "$WORK/command.pdf" 3 5 "$PAGES"

step "a document by its position and two copies"
touch "$WORK/before-copies"
wine "$VIEWER_EXE" -print-to PDF -print-settings "2x,1" "$(winpath "$LIBRARY")" "#2" 2>"$WORK/err.txt" ||
  fail "printing two copies failed: $(cat "$WORK/err.txt")"
pdf=$(new_pdf "$WORK/before-copies")
[ "$(pages_of "$pdf")" -ge 1 ] || fail "$pdf holds no page"

step "wrong documents, pages and printers end with status 1 and one line"
for bad in "QD-9999|3-5|document QD-9999" "QD-1010|7-12|7-12" "QD-1010|5-3|5-3" "#0|1|document #0"; do
  doc=${bad%%|*}; rest=${bad#*|}; range=${rest%%|*}; said=${rest#*|}
  status=0
  wine "$VIEWER_EXE" -print-to-default -print-settings "$range" "$(winpath "$LIBRARY")" "$doc" \
    2>"$WORK/err.txt" || status=$?
  [ "$status" = 1 ] || fail "$doc $range ended with $status, not 1"
  [ "$(wc -l < "$WORK/err.txt")" = 1 ] || fail "$doc $range wrote: $(cat "$WORK/err.txt")"
  expect_in "$(cat "$WORK/err.txt")" "$said"
done
status=0
wine "$VIEWER_EXE" -print-to NOPRINTER "$(winpath "$LIBRARY")" QD-1010 2>"$WORK/err.txt" || status=$?
[ "$status" = 1 ] || fail "an unknown printer ended with $status, not 1"
expect_in "$(cat "$WORK/err.txt")" "NOPRINTER"
status=0
wine "$VIEWER_EXE" -print-to-default "$(winpath "$LIBRARY")" 2>"$WORK/err.txt" || status=$?
[ "$status" = 1 ] || fail "a missing document ended with $status, not 1"
