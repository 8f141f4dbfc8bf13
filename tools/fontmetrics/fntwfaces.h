// The font width tables the viewer carries as FNTW resources, and the face
// whose metrics each one is made from.
#pragma once

#include <array>
#include <string_view>

struct FntwFace {
  std::string_view resource;  // resource name: the font name without '-' and '_', upper case
  std::string_view afmFile;   // metric file of the metric-compatible face
};

constexpr size_t kFntwFaceCount = 41;

// The 41 faces in resource order.
const std::array<FntwFace, kFntwFaceCount>& FntwFaces();

// The face of a resource name, compared without regard to case and with '-'
// and '_' ignored, so that "Times-Roman" finds TIMESROMAN; null when unknown.
const FntwFace* FindFntwFace(std::string_view fontName);
