#!/bin/sh
# Paging through a long document with the keys and the scroll bars.
. "$(dirname "$0")/lib.sh"

ELEC="Aircraft Electrical Systems Reference"

step "start the viewer and open a long document"
start_viewer "$(demo_library)"
open_document "$ELEC" "$ELEC"
expect_text "$ELEC" 3 "Page 3 / TOC - Page 1"

# The position of the vertical scroll bar, in lines.
position() { wt texts "$ELEC" | sed -n 's/^id=2 class=ScrollBar .* pos=\([0-9]*\) .*/\1/p'; }

# The scroll position once it differs from $1, waiting up to 6 seconds: a
# busy machine may hand the viewer the click after the driver returns.
position_after() {
  i=0
  while :; do
    seen=$(position)
    if [ "$seen" -ne "$1" ] || [ "$i" -ge 30 ]; then
      echo "$seen"
      return
    fi
    i=$((i + 1))
    sleep 0.2
  done
}

# Waits up to 3 seconds for the position to be $1 (a key still on its way
# would otherwise land after the next click).
wait_position() {
  i=0
  while [ "$(position)" -ne "$1" ] && [ "$i" -lt 15 ]; do
    i=$((i + 1))
    sleep 0.2
  done
}

# The position once it has moved from $1 and then held for a second: a
# late repeat of an arrow whose release came late lands before this
# returns, not after.
position_settled() {
  last=$(position_after "$1")
  held=0
  i=0
  while [ "$held" -lt 4 ] && [ "$i" -lt 30 ]; do
    sleep 0.25
    seen=$(position)
    if [ "$seen" -eq "$last" ]; then held=$((held + 1)); else held=0; last=$seen; fi
    i=$((i + 1))
  done
  echo "$last"
}

step "Home goes to the first page"
wt keys "$ELEC" home
expect_text "$ELEC" 3 "Page 1"
[ "$(position)" -eq 0 ] || fail "the scroll bar is not at the top"

step "the arrow keys scroll by lines"
wt keys "$ELEC" "down*3"
[ "$(position)" -eq 3 ] || fail "three lines down put the scroll bar at $(position)"
wt keys "$ELEC" up
[ "$(position)" -eq 2 ] || fail "a line up put the scroll bar at $(position)"

step "Page Down moves a screen at a time into the chapters"
wt keys "$ELEC" home
before=$(position)
wt keys "$ELEC" pgdn
after=$(position)
[ "$after" -gt $((before + 10)) ] || fail "Page Down moved from $before to $after"
wt keys "$ELEC" "pgdn*42"
expect_text "$ELEC" 3 "Page 31 / Chapter 1 - Page 5"

step "Page Up comes back"
wt keys "$ELEC" "pgup*42"
[ "$(position)" -eq "$after" ] || fail "Page Up did not come back to $after but to $(position)"

step "End goes to the last page"
wt keys "$ELEC" end
expect_text "$ELEC" 3 "Page 321 / Index - Page 17"

# A button held on a scroll bar repeats its scroll; on a loaded machine the
# release can come late enough for one repeat, so the clicks are checked
# for their direction and size, not for an exact count.
step "the scroll bar's arrows move by lines"
wt keys "$ELEC" home
wait_position 0
set -- $(control_rect "$ELEC" 2)
bar_x=$(($1 + $3 / 2)); bar_top=$2; bar_bottom=$(($2 + $4))
wt click-at "$ELEC" "$bar_x" $((bar_bottom - 4))
down=$(position_settled 0)
[ "$down" -ge 1 ] && [ "$down" -le 3 ] || fail "the down arrow put the scroll bar at $down"
wt click-at "$ELEC" "$bar_x" $((bar_top + 4))
i=0
while up=$(position) && [ "$up" -ge "$down" ] && [ "$i" -lt 30 ]; do
  i=$((i + 1))
  sleep 0.2
done
[ "$up" -lt "$down" ] || fail "the up arrow left the scroll bar at $up, from $down"

step "a click in the scroll bar below the thumb pages down"
wt keys "$ELEC" home
wait_position 0
wt click-at "$ELEC" "$bar_x" $((bar_bottom - 40))
page=$(position_after 0)
[ "$page" -gt 10 ] || fail "a click below the thumb put the scroll bar at $page"
wt click-at "$ELEC" "$bar_x" $((bar_bottom - 40))
next=$(position_after "$page")
[ "$next" -gt "$page" ] || fail "a second click put the scroll bar at $next, from $page"

step "the horizontal scroll bar has nothing to scroll at 100 percent"
expect_in "$(wt texts "$ELEC")" "id=1 class=ScrollBar text=\"\" enabled pos=0 range=0-0"

step "File > Quit ends the program"
wt menu "$ELEC" "File/Quit"
expect_viewer_ends
