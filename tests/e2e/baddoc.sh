#!/bin/sh
# A missing and a damaged document file: each is refused with its message,
# the window keeps the document it shows, and a good document opens.
. "$(dirname "$0")/lib.sh"

LIB=$(copy_library baddoc)
rm "$LIB/cdrom/cd1/00000004.doc"
head -c 10 "$(demo_library)/cdrom/cd1/00000005.doc" > "$LIB/cdrom/cd1/00000005.doc"
PUMP="Hydraulic Pump Maintenance Manual"
ELEC="Aircraft Electrical Systems Reference"
MISSING="Fuel Valve Installation Guide"
DAMAGED="Landing Light Service Bulletin"

# Chooses a document in the document selection box and Open Doc.
choose() {
  wt select "Document selection" 10 "$1"
  wt click "Document selection" "Open Doc"
}

step "start the viewer and open a good document"
start_viewer "$LIB"
open_document "$PUMP" "$PUMP"

step "a missing document file is refused"
wt keys "$PUMP" ctrl+o
wt wait "Document selection" 10
choose "$MISSING"
expect_msgbox "Document does not exist or is invalid."

step "a document file cut short is refused"
choose "$DAMAGED"
expect_msgbox "read file error."

step "a good document opens afterwards"
choose "$ELEC"
wt wait "$ELEC" 10
expect_text "$ELEC" 3 "Page 3 / TOC - Page 1"

step "after a failed opening the window keeps its document"
wt keys "$ELEC" ctrl+o
wt wait "Document selection" 10
choose "$MISSING"
expect_msgbox "Document does not exist or is invalid."
wt click "Document selection" Cancel
expect_window_gone "Document selection"
wt wait "$ELEC" 1
expect_text "$ELEC" 3 "Page 3 / TOC - Page 1"
wt keys "$ELEC" F2
expect_text "popup:$ELEC" 92 "$ELEC"
wt keys "popup:$ELEC" enter
expect_window_gone "popup:$ELEC"
wt keys "$ELEC" F5
wt wait "$PUMP" 5

step "Quit ends the program"
wt keys "$PUMP" ctrl+q
expect_viewer_ends
