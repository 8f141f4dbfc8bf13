// The mark engine: adding, renaming, re-texting, flagging and deleting the
// marks of a library's annotation file, and reading them for the lists.
// A mark is found by its document number (from 1), page and vertical
// position. Every change sets the update flag first and clears it with the
// header last; a change that moves parts of the file refreshes the backup
// first. Operations return 0 or an error number, with ctx.why saying what
// failed; a refused change leaves the file as it was. Portable: the viewer's
// Mark menu and dialogs and the anttool program call the same functions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "src/antload.h"

namespace ant {

struct NewMark {
  uint16_t document = 0;
  std::string identity1, identity2;  // the document's identity texts, for a new document record
  bool bookmark = true;
  uint16_t page = 0;
  uint16_t y = 0;
  std::string name;  // cut to 15 characters
  bool menu = false;
  std::string text;  // an annotation's text
};

int AddMark(AntContext& ctx, const NewMark& mark);
// Saves an annotation from the editor: a new one is added, an existing one
// at that place takes the name and the text.
int SaveAnnotation(AntContext& ctx, const NewMark& mark);
int ChangeText(AntContext& ctx, uint16_t document, uint16_t page, uint16_t y, const std::string& text);
int RenameMark(AntContext& ctx, uint16_t document, uint16_t page, uint16_t y, const std::string& name);
int SetMenuFlag(AntContext& ctx, uint16_t document, uint16_t page, uint16_t y, bool on);
int DeleteMark(AntContext& ctx, uint16_t document, uint16_t page, uint16_t y);
// Puts back the menu flags a Marks dialog started from: `flags` holds one
// flags byte per mark in the order SortByName gives them.
int RestoreMenuFlags(AntContext& ctx, uint16_t document, const std::vector<uint8_t>& flags);
// The choices the dialogs remember in the header: the "Add to Menu"
// default of a kind, and the Marks dialog's Show choice (102 to 104).
int SetMenuDefault(AntContext& ctx, bool bookmark, bool on);
int SetShowChoice(AntContext& ctx, uint16_t show);
// Gives back the space of freed texts now.
int CompactTexts(AntContext& ctx);

// Readers. A document without a record has no marks.
int ReadDocuments(AntContext& ctx, std::vector<DocRecord>& docs);
int ReadMarks(AntContext& ctx, uint16_t document, std::vector<MarkRecord>& marks);
int ReadMarkText(AntContext& ctx, const MarkRecord& mark, std::string& text);
// The bookmark bits of a library of `documents` documents (BookmarkBits).
int DocumentsWithBookmarks(AntContext& ctx, uint16_t documents, std::vector<uint8_t>& bits);

// Sorts marks by name as every list of a document shows them: at most 16
// characters, A to Z folded to lower case, bytes compared as signed values;
// marks with equal names keep their order in the file.
void SortByName(std::vector<MarkRecord>& marks);

// The name a new bookmark is offered: "BkMk# <serial>, Doc# <document>".
std::string DefaultBookmarkName(uint32_t serial, uint16_t document);

}  // namespace ant
