// What one element and one picture of a metafile may cost the viewer. A
// metafile from an unknown producer, or a damaged page file, must not make
// the page view allocate or draw without bound: past a per-element limit
// the element is cut or left out, past a per-picture limit the whole
// picture is refused with the error code beside the limit. The limits lie
// far above what real pages need (no picture of the shared corpus uses a
// tenth of any of them, which its test checks), so that pages of producers
// not seen yet still fit. The Win32 page picture holds at most four blocks
// of records (pagepict/ppstore.h), which refuses the largest pictures first.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cgm {

// Per element.
// Parameter bytes of one element, its partitions joined; a longer element
// ends the pass as if the file were cut there.
constexpr uint32_t kMaxElementBytes = uint32_t{32} << 20;
// Points read from one line, marker or polygon element; more are cut off.
constexpr std::size_t kMaxElementPoints = 1500;
// Other metafiles' lines and markers keep every point their element holds,
// drawn as consecutive records of at most kMaxElementPoints; their filled
// polygons keep as many as one points block holds.
constexpr std::size_t kMaxOtherElementPoints = kMaxElementBytes / 4;
constexpr std::size_t kMaxOtherPolygonPoints = 8000;
// Characters of one text element; more are cut off.
constexpr std::size_t kMaxTextChars = 32000;
// A filled polygon's own points block stays below this many bytes.
constexpr std::size_t kPolygonBlockLimit = 32767;
// Pixels of the bitmap of one cell array; a larger one is left out.
constexpr int64_t kMaxCellBitmapPixels = int64_t{1} << 26;

// Per picture (each refused with its code, see cgmerr.h).
// Pixels of all cell array bitmaps together (E_CELLS_OVERFLOW).
constexpr uint64_t kMaxPictureCellPixels = uint64_t{1} << 27;
// Bytes of all cell array bitmaps together (E_CELLS_OVERFLOW).
constexpr uint64_t kMaxPictureBitmapBytes = uint64_t{24} << 20;
// Bytes of the page picture: its records and its polygon point blocks
// (E_PICTURE_OVERFLOW).
constexpr uint64_t kMaxPictureBytes = uint64_t{64} << 20;
// Drawing records of one picture: lines, shapes, cell arrays, text pieces
// (E_ELEMENTS_OVERFLOW).
constexpr uint64_t kMaxPictureRecords = 1000000;
// Points of all line, marker and polygon records (E_POINTS_OVERFLOW).
constexpr uint64_t kMaxPicturePoints = 16000000;
// Characters of all text records (E_PICTURE_TEXT_OVERFLOW).
constexpr uint64_t kMaxPictureTextChars = 1000000;

// What a picture has cost so far, or may cost at most.
struct PictureCost {
  uint64_t cellPixels = 0;
  uint64_t bitmapBytes = 0;
  uint64_t bytes = 0;
  uint64_t records = 0;
  uint64_t points = 0;
  uint64_t textChars = 0;
};
constexpr PictureCost kPictureLimits{kMaxPictureCellPixels, kMaxPictureBitmapBytes, kMaxPictureBytes,
                                     kMaxPictureRecords,    kMaxPicturePoints,      kMaxPictureTextChars};

// The error code of the first of `limits` that `cost` passes, or 0.
int16_t pictureCostFault(const PictureCost& cost, const PictureCost& limits = kPictureLimits);

}  // namespace cgm
