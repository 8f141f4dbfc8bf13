// Turning laid-out pages into a page file: one binary metafile with one
// picture per page.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "tools/mklib/pagemodel.h"

struct RenderedPages {
  std::vector<uint8_t> file;
  std::vector<uint32_t> positions;              // offset of each BEGIN PICTURE
  std::vector<std::vector<std::string>> texts;  // per page, its text elements in stream order
};

// Writes the pages. Every picture carries the page size as an ESCAPE -600
// ("0 0 612 792", in points), so that the viewer need not measure extents.
RenderedPages RenderPages(const std::vector<Page>& pages, std::string_view name);
