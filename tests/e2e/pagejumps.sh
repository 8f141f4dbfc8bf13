#!/bin/sh
# The Page menu's jumps and the two go-to dialogs: Absolute Page (Ctrl+G)
# and Chapter and Page (Ctrl+C).
. "$(dirname "$0")/lib.sh"

ELEC="Aircraft Electrical Systems Reference"

step "start the viewer and open a document with every part"
start_viewer "$(demo_library)"
open_document "$ELEC" "$ELEC"

step "the Page menu jumps to each part's first page"
for jump in "Preface:Page 2 / Preface - Page 1" "Table of Contents:Page 3 / TOC - Page 1" \
            "Appendix:Page 302 / Appendix - Page 1" "Glossary:Page 304 / Glossary - Page 1" \
            "Index:Page 305 / Index - Page 1"; do
  wt menu "$ELEC" "Page/${jump%%:*}"
  expect_text "$ELEC" 3 "${jump#*:}"
done

step "Absolute Page goes to the page given"
wt keys "$ELEC" ctrl+g
wt wait "Absolute Page" 5
wt settext "Absolute Page" 50 150
wt click "Absolute Page" Ok
expect_window_gone "Absolute Page"
expect_in "$(control_text "$ELEC" 3)" "Page 150 / Chapter "

step "a page past the end is taken as the last page"
wt keys "$ELEC" ctrl+g
wt settext "Absolute Page" 50 999
expect_text "Absolute Page" 50 321
wt click "Absolute Page" Ok
expect_text "$ELEC" 3 "Page 321 / Index - Page 17"

step "the go-to dialog's Help opens the topic on page navigation"
wt keys "$ELEC" ctrl+g
wt click "Absolute Page" "Help..."
wt wait Help 5
expect_in "$(wt texts Help)" 'item=6 text="Page Navigation" selected'
wt click Help Ok
expect_window_gone Help
wt click "Absolute Page" Cancel
expect_text "$ELEC" 3 "Page 321 / Index - Page 17"

step "Chapter and Page lists the chapters and goes to a page of the chosen one"
wt keys "$ELEC" ctrl+c
wt wait "Chapter and Page" 5
box=$(wt texts "Chapter and Page")
expect_in "$box" 'item=0 text="20"'
expect_in "$box" 'item=23 text="43"'
wt select "Chapter and Page" 41 22
expect_text "Chapter and Page" 40 22
wt settext "Chapter and Page" 42 4
wt click "Chapter and Page" Ok
expect_text "$ELEC" 3 "Page 53 / Chapter 3 - Page 4"
snapshot chapter-3-page-4

step "typing a number in Absolute Page replaces the one shown"
wt keys "$ELEC" ctrl+g
wt wait "Absolute Page" 5
wt keys "Absolute Page" "'12' enter"
expect_in "$(control_text "$ELEC" 3)" "Page 12 / "

step "typing a page in Chapter and Page replaces the one shown"
wt keys "$ELEC" ctrl+c
wt wait "Chapter and Page" 5
wt select "Chapter and Page" 41 21
wt keys "Chapter and Page" "tab '3' enter"
expect_in "$(control_text "$ELEC" 3)" " / Chapter 2 - Page 3"

step "Quit ends the program"
wt keys "$ELEC" ctrl+q
expect_viewer_ends
