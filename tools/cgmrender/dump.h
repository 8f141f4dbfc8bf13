// The records of a page picture as text, one line per record.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <utility>

// Calls its visitor with the ordinal and bytes of each record from the
// header to the end record while the visitor returns false; false when a
// record is malformed.
using PpRecordVisitor = std::function<bool(int ordinal, std::span<const uint8_t> record)>;
using PpRecordWalker = std::function<bool(const PpRecordVisitor&)>;
// Width and height of the bitmap a cell array record refers to; nothing
// when the reference names none.
using CellBitmapSize = std::function<std::optional<std::pair<int, int>>(uint64_t reference)>;

// Writes the records `walk` visits to `out`. Returns false when the walk
// ends before the end record (the records before the fault are written).
bool DumpRecords(const PpRecordWalker& walk, const CellBitmapSize& cellSize, std::FILE* out);
