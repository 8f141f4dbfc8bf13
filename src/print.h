// File > Print: the print dialog, which collects a page range and the
// copies, checks them against the document and the printer and starts the
// print engine; and printing from the command line without the main window.
#pragma once

#include <windows.h>

// Shows the print dialog modally over the main window and prints what it
// chose.
void PrintShow(HWND main);
INT_PTR CALLBACK QDPRINT(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Printing from the command line: `-print-to-default` or `-print-to PRINTER`,
// then `[-print-settings RANGES] LIBDIR DOCUMENT`. Returns -1 when the
// command line asks for no printing; otherwise the exit status, 0 when the
// job was spooled and 1 on any failure, which is written to stderr as one
// line.
int PrintCommandLine(HINSTANCE instance, int argc, char** argv);

// Where the one-line errors of command-line printing go; tests replace it
// (null restores stderr).
using PrintErrorSink = void (*)(const char* line);
void SetPrintErrorSink(PrintErrorSink sink);
