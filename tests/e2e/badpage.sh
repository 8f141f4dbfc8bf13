#!/bin/sh
# Page files that cannot be drawn: a picture delimiter out of place, a
# missing file and an empty one. Each opening is refused with its message
# and changes nothing; a good document opens afterwards.
. "$(dirname "$0")/lib.sh"

EMPTY="$WORK/empty"
mkdir -p "$EMPTY"
LIB=$(copy_library badpage)
damage_picture_delimiter "$LIB/cdrom/cd1/00000007.cgm"
rm "$LIB/cdrom/cd1/00000006.cgm"
: > "$LIB/cdrom/cd1/00000008.cgm"
PUMP="Hydraulic Pump Maintenance Manual"
ELEC="Aircraft Electrical Systems Reference"
DELIMITER="Cargo Door Service Bulletin"
MISSING="Cabin Heater Installation Guide"
EMPTY_PAGES="Brake Actuator Installation Guide"

# Shows the document selection box from the main window, whichever
# document it shows, and opens the document $1 there.
choose() {
  if ! wt caption | grep -q '^"Document selection" '; then
    wt keys "$(main_window)" ctrl+o
    wt wait "Document selection" 10
  fi
  wt select "Document selection" 10 "$1"
  wt click "Document selection" "Open Doc"
}

expect_not_shown() {
  if wt caption | grep -qF "\"$1\" class=Generic"; then fail "the window shows \"$1\""; fi
}

step "start the viewer and open the damaged library with Open Vol"
start_viewer "$EMPTY"
wt keys "$MAIN" ctrl+o
wt wait "Document selection" 10
wt settext "Document selection" 101 "$(winpath "$LIB")\\CDMASTER.QDI"
wt click "Document selection" "Open Vol"
expect_no_msgbox

step "a page file with a picture delimiter out of place is refused"
choose "$DELIMITER"
expect_msgbox "Unknown Error" "00000007"
expect_no_msgbox

step "a good document opens afterwards"
choose "$PUMP"
expect_no_msgbox
wt wait "$PUMP" 10
expect_text "$PUMP" 3 "Page 3 / TOC - Page 1"
snapshot good-after-damaged

step "a missing page file is refused, names the file and changes nothing"
# The good document above was remembered in WIN.INI; a mark put there now
# must survive the failed opening.
wt profile Orrelin CDVolName 'Z:\nothing-written\' >/dev/null
choose "$MISSING"
expect_msgbox "00000006"
expect_no_msgbox
if wt caption | grep -q '^"Document selection" '; then wt click "Document selection" Cancel; fi
expect_not_shown "$MISSING"
wt wait "$PUMP" 1
remembered=$(win_ini_value CDVolName | tr 'A-Z' 'a-z')
case $remembered in
  *nothing-written*) ;;
  *) fail "WIN.INI remembers the library of the failed opening: $remembered" ;;
esac

step "an empty page file is refused and named"
choose "$EMPTY_PAGES"
expect_msgbox "00000008"
expect_no_msgbox
if wt caption | grep -q '^"Document selection" '; then wt click "Document selection" Cancel; fi

step "Quit ends the program"
wt keys "$(main_window)" ctrl+q
expect_viewer_ends
