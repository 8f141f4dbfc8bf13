// The marks of the open document in the window: the Mark menu and its
// commands, going to a mark, and the symbols in the left margin of the
// pages with the clicks that place and select them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "src/instance.h"
#include "view/view.h"

struct CgmApiContext;
struct LibraryRecord;
namespace ant {
struct AntContext;
}

// The annotation file of the instance's library; null when it has none
// that can be used, and then every mark command does nothing.
ant::AntContext* MarksFileOf(const InstanceState& state);

// Runs `operation` on the library's annotation file, which the copies of
// the viewer share, under the process-wide lock; a refusal is reported
// after the lock is let go. True when the operation succeeded.
bool MarksFileChange(ant::AntContext& ctx, const std::function<int()>& operation);

// No mark selected, no place picked, no target.
void MarksClearSelection(InstanceState& state);
// After a document was opened: its mark list and Mark menu from the file.
void MarksDocumentOpened(HWND main, InstanceState& state);
// Rebuilds the mark list and the marks of the Mark menu from the file.
void MarkMenuBuild(HWND main, InstanceState& state);
// Enables Annotate, Add Bookmark and Delete Bookmark as the selection of
// `kind` allows.
void MarkCommandsUpdate(HWND main, int kind);

void CommandAddBookmark(HWND main, InstanceState& state);
void CommandDeleteBookmark(HWND main, InstanceState& state);
// A mark item of the Mark menu; a beep when no mark stands for it.
void MarkMenuCommand(HWND main, InstanceState& state, UINT command);
// Shows `page` with the mark at `y` (page units) near the window's top and
// selects its symbol.
void MarkGoTo(HWND main, InstanceState& state, int page, int y);

// The bookmark bits of the instance's library (bit d, most significant
// first, for document position d); empty without an annotation file.
std::vector<uint8_t> DocumentsWithBookmarks(const LibraryRecord& record);

// Symbols (qdmksym). The interpreter calls this for each page picture it
// builds; the view calls the margin handler for clicks in the margin.
void MarkSymbolsAdd(int pictureNumber, CgmApiContext* context, HGLOBAL* picture);
void MarkMarginClick(ViewHandle view, int page, int x, int y, int doubleClick, const RECT* rect,
                     void* userData, intptr_t picture, int flag);
// Puts the symbol of a mark just saved at (y in page units, page) and
// selects it, hiding the question mark.
void MarkShowSaved(InstanceState& state, int y, int page, int kind);
// Takes the symbol of the mark at (page, y in page units) off its page.
void MarkRemoveSymbol(InstanceState& state, int page, int y);
// Selects the symbol of the mark at (page, y in page units); its kind, or
// -1 when the page shows none there.
int MarkSelectSymbol(InstanceState& state, int page, int y);
// Every selected symbol of `page` loses its selection (the question mark is
// hidden).
void MarkDeselectPage(InstanceState& state, int page);
