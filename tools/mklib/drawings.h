// The simple technical drawings mklib puts on generated pages.
#pragma once

#include <string>
#include <string_view>

#include "tools/mklib/typeset.h"

// The kinds a manifest may name in a section's "drawing".
bool IsDrawingKind(std::string_view kind);

// Draws a figure of that kind below the current position, with its caption.
void DrawFigure(PageLayout& layout, std::string_view kind, std::string_view caption);
