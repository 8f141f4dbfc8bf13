#!/bin/sh
# Quit: File > Quit without a document, and Ctrl+Q with one open, end the
# program.
. "$(dirname "$0")/lib.sh"

PUMP="Hydraulic Pump Maintenance Manual"

step "File > Quit ends the program before any document is open"
start_viewer "$(demo_library)"
wt menu "$MAIN" "File/Quit"
expect_viewer_ends

step "Ctrl+Q ends the program with a document open"
start_viewer "$(demo_library)"
open_document "$PUMP" "$PUMP"
wt keys "$PUMP" ctrl+q
expect_viewer_ends

step "Quit is refused while the document selection box is up"
start_viewer "$(demo_library)"
wt keys "$MAIN" ctrl+o
wt wait "Document selection" 10
if wt menu "$MAIN" "File/Quit" 2>/dev/null; then fail "the menu of a disabled window took a command"; fi
wt click "Document selection" Cancel
wt keys "$MAIN" ctrl+q
expect_viewer_ends
