// Menu states of the main window: the no-document state, the state after a
// document has been opened, and single items.
#include <initializer_list>

#include "res/resource.h"
#include "src/shell.h"

// Sets the items of the main window's menu to match whether a document is open and what it
// contains. The two state setters go through the single-item setter, which grays an item whose
// command is not ready even if the caller asks for it enabled. The item states live in the menu
// itself, so a query reads them back from there.
void MenuItemSet(HWND window, UINT command, bool enabled) {
  enabled = enabled && CommandReady(command);
  EnableMenuItem(GetMenu(window), command, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

bool MenuItemEnabled(HWND window, UINT command) {
  UINT state = GetMenuState(GetMenu(window), command, MF_BYCOMMAND);
  // GetMenuState gives -1 for an item the menu lacks, which counts here as not enabled.
  return state != static_cast<UINT>(-1) && !(state & (MF_GRAYED | MF_DISABLED));
}

void MenuSetNoDocument(HWND window) {
  static constexpr UINT kGrayed[] = {
      CMD_INFO,    CMD_PRINT,     CMD_NEXTDOC,  CMD_PREVDOC,   CMD_COPY,      CMD_PREFACE,
      CMD_TOC,     CMD_CHAPPAGE,  CMD_ABSPAGE,  CMD_APPENDIX,  CMD_INDEX,     CMD_GLOSSARY,
      CMD_ZOOMIN,  CMD_ZOOMOUT,   CMD_NORMAL,   CMD_MICROFILM, CMD_DOCSEARCH, CMD_PREVFOUND,
      CMD_NEXTFOUND, CMD_ANNOTATE, CMD_ADDBOOKMARK, CMD_DELBOOKMARK};
  for (UINT command : kGrayed) MenuItemSet(window, command, false);
}

void MenuSetDocumentOpen(HWND window, const InstanceState& state, bool hasAnnotations) {
  for (UINT command : {CMD_INFO, CMD_HELP, CMD_PRINT, CMD_QUIT}) MenuItemSet(window, command, true);
  MenuItemSet(window, CMD_COPY, false);
  for (UINT command : {CMD_NORMAL, CMD_MICROFILM, CMD_ZOOMIN, CMD_ZOOMOUT, CMD_ABSPAGE})
    MenuItemSet(window, command, true);

  struct PartItem {
    UINT command;
    int range;
  };
  static constexpr PartItem kParts[] = {{CMD_PREFACE, part::kPreface},   {CMD_TOC, part::kContents},
                                        {CMD_APPENDIX, part::kAppendix}, {CMD_INDEX, part::kIndex},
                                        {CMD_GLOSSARY, part::kGlossary}};
  // A part whose range is 0 leaves its item gray.
  for (const PartItem& part : kParts) MenuItemSet(window, part.command, state.partRanges[part.range] != 0);
  MenuItemSet(window, CMD_CHAPPAGE, state.chapterCount > 0);

  MenuItemSet(window, CMD_DOCSEARCH, state.documentSearchAvailable != 0);
  MenuItemSet(window, CMD_NEXTFOUND, false);
  MenuItemSet(window, CMD_PREVFOUND, false);
  // The mark commands start gray and wait for a selection; without annotations they are left as
  // they were.
  if (hasAnnotations) {
    for (UINT command : {CMD_ANNOTATE, CMD_ADDBOOKMARK, CMD_DELBOOKMARK}) MenuItemSet(window, command, false);
  }
  DrawMenuBar(window);
}
