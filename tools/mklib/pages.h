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

struct BuiltPages {
  std::vector<uint8_t> pageFile;
  std::vector<uint32_t> positions;
  std::vector<std::vector<std::string>> texts;  // per page, text elements in stream order
  std::vector<ChapterEntry> chapters;
  std::array<PageRange, kPartCount> parts{};
};

// Typesets a document's content into pages with the width tables of
// `afmDir`; nothing, with a message, when a width table cannot be loaded or
// the document would exceed 65535 pages.
std::optional<BuiltPages> TypesetDocument(const DocumentSpec& doc, const std::string& afmDir, std::string& error);
