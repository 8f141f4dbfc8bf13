// The names of the binary metafile elements of every class, and what an
// element this interpreter has no handler for means to a drawing: whether
// leaving it out loses nothing that would be seen (structure, descriptions,
// hints the page picture has no use for) or loses part of the picture.
#pragma once

#include <cstdint>
#include <string>

namespace cgm {

// The element's name, e.g. "POLYBEZIER"; "CLASS c ELEMENT i" for one the
// standard does not name.
std::string elementName(uint32_t cls, uint32_t id);

// True when an element without a handler can be left out without a warning:
// it only structures the picture, describes it or refines a rendering
// detail the page picture cannot carry.
bool skippedQuietly(uint32_t cls, uint32_t id);

}  // namespace cgm
