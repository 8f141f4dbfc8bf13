// The display pass: decodes one picture of a page file into a page picture.
#pragma once

#include <windows.h>

#include <cstdint>

#include "cgmint/cgmctx.h"
#include "cgmint/cgmsource.h"

// Runs the display pass from `position` (the picture's BEGIN PICTURE) until
// END PICTURE, building the page picture for `dc` of `deviceKind` in
// `reuse` (reallocated) or in a new block. Returns the page picture, or null
// when the pass fails, the picture does not end, or an error is latched;
// after a failed pass the page picture (a reused handle too) is freed and
// `dc` holds the stock null pen, null brush and device default font.
// Selects the stock null pen, null brush and device default font, so that
// no cached or deleted object stays selected in a caller's device context.
void CgmSelectStockObjects(HDC dc);

HGLOBAL CgmDisplayPicture(CgmContext& context, cgm::ByteSource& source, uint32_t position, int16_t pictureNumber,
                          HDC dc, int deviceKind, HGLOBAL reuse = nullptr, uint16_t options = 0);
