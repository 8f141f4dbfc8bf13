#!/bin/sh
# Damaged master indexes: each is refused with its message, and a good
# library's document opens afterwards.
. "$(dirname "$0")/lib.sh"

EMPTY="$WORK/empty"
mkdir -p "$EMPTY"
PUMP="Hydraulic Pump Maintenance Manual"
# The demo's master index has its 284-byte header, then 22 document records
# of 188 bytes from offset 284.
SHORT=$(copy_library short)
head -c 200 "$(demo_library)/CDMASTER.QDI" > "$SHORT/CDMASTER.QDI"
CUT=$(copy_library cut)
head -c $((284 + 10 * 188 + 50)) "$(demo_library)/CDMASTER.QDI" > "$CUT/CDMASTER.QDI"

# Open Vol on the library in directory $1, from the document selection box.
open_volume() {
  wt settext "Document selection" 101 "$(winpath "$1")\\CDMASTER.QDI"
  wt click "Document selection" "Open Vol"
}

step "start the viewer and show the document selection box"
start_viewer "$EMPTY"
wt keys "$MAIN" ctrl+o
wt wait "Document selection" 10

step "a master index shorter than its header cannot be read"
open_volume "$SHORT"
expect_msgbox "read file error."
expect_no_msgbox
expect_in "$(wt texts "Document selection")" 'id=1 class=Button text="&Open Doc" disabled'

step "a good library's document opens afterwards"
open_volume "$(demo_library)"
wt select "Document selection" 10 "$PUMP"
wt click "Document selection" "Open Doc"
wt wait "$PUMP" 10
expect_text "$PUMP" 3 "Page 3 / TOC - Page 1"
wt keys "$PUMP" ctrl+q
expect_viewer_ends

step "a master index cut inside its document records reports the read failure first"
start_viewer "$EMPTY"
wt keys "$MAIN" ctrl+o
wt wait "Document selection" 10
open_volume "$CUT"
expect_msgbox "read file error."
expect_msgbox "Internal error"
expect_no_msgbox
open_volume "$(demo_library)"
wt select "Document selection" 10 "$PUMP"
wt click "Document selection" "Open Doc"
wt wait "$PUMP" 10

step "Quit ends the program"
wt keys "$PUMP" ctrl+q
expect_viewer_ends
