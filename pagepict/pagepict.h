// Operations on a finished page picture that other parts of the viewer use:
// mark records (annotation symbols, found-word highlights), enumeration of
// text and mark records, and freeing the objects the records refer to.
#pragma once

#include <windows.h>

#include <cstdint>

#include "pagepict/ppformat.h"

// Draws a mark when the player meets it; `rect` is the mark's rectangle.
using PpMarkRoutine = void (*)(HDC dc, int16_t value, const PpRect* rect, int dataLength,
                               const uint8_t* data);
// Called for each text record; a non-zero result stops the enumeration.
using PpTextVisitor = int (*)(void* callerData, const PpRect* rect, const char* chars, int count,
                              int textCount);
// Called for each mark record; a non-zero result stops the enumeration.
using PpMarkVisitor = int (*)(void* callerData, const PpRect* rect, int16_t value, int recordLength,
                              const uint8_t* data, void* extra);

// Replaces the end record by a mark record and writes a new end record
// after it, growing the block by the mark's size plus 36 bytes. Returns 0,
// or -1 for a bad handle, a failed allocation or a wrong guard word.
int PpAddMark(HGLOBAL picture, int16_t value, const PpRect& rect, const uint8_t* data, int count,
              PpMarkRoutine routine);

// Neutralises the mark record with `ordinal` (rectangle, routine, value and
// data zeroed) and, when `deviceKind` is the screen and `view` is given,
// invalidates its rectangle there. Returns the ordinal, or -1 when that
// record is not a mark.
int PpRemoveMark(HGLOBAL picture, int ordinal, int deviceKind, HWND view);

// Gives the mark record with `ordinal` a new rectangle and data of the
// same length. Returns the ordinal, or -1 when that record is not a mark or
// holds another length.
int PpSetMark(HGLOBAL picture, int ordinal, const PpRect& rect, const uint8_t* data, int count);

// Calls `visit` for each text record (opcodes 1 and 3) from ordinal `first`
// on until it returns non-zero. Returns that record's ordinal or -1.
int PpEnumText(void* callerData, HGLOBAL picture, int first, PpTextVisitor visit);

// Calls `visit` for each mark record from ordinal `first` on until it
// returns non-zero. Returns that record's ordinal or -1.
int PpEnumMarks(void* callerData, HGLOBAL picture, int first, PpMarkVisitor visit, void* extra);

// The picture number from the header; -1 for a null or unlockable handle.
int PpPictureNumber(HGLOBAL picture);

// Frees the points blocks of records 14, deletes the bitmaps of records 17
// (screen and printer kinds; a metafile holds its own copies) and frees
// blocks 1-3. The picture's own handle stays allocated. Does nothing for a
// null or unlockable handle.
void PpFreeObjects(HGLOBAL picture, int deviceKind);

// PpFreeObjects, then frees the picture's handle and clears it.
void PpFreePicture(HGLOBAL& picture, int deviceKind);
