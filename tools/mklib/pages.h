// The pages of one document as the builder needs them: the page file, where
// its pictures start, their text elements, chapters and part ranges.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/mklib/docfile.h"
#include "tools/mklib/manifest.h"
#include "tools/mklib/typeset.h"

struct BuiltPages {
  std::vector<uint8_t> pageFile;
  std::vector<uint32_t> positions;
  std::vector<std::vector<std::string>> texts;  // per page, text elements in stream order
  std::vector<ChapterEntry> chapters;
  std::array<PageRange, kPartCount> parts{};
};

// Typesets a document's content into pages measured with `measure`, which
// the caller loads once for the whole library; nothing, with a message, when
// the document would exceed 65535 pages.
std::optional<BuiltPages> TypesetDocument(const DocumentSpec& doc, const TextMeasure& measure, std::string& error);
