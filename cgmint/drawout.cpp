#include "cgmint/drawout.h"

#include <algorithm>

#include "cgmint/bundrule.h"

namespace cgm {
namespace {

PpPenDef edgeDefinition(const EdgeAttributes& edge) {
  return {PenStyleForLineType(edge.type), edge.width, edge.colour};
}

int16_t clamp16(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32767, 32767)); }

}  // namespace

int DrawOutput::linePen(const CgmState& st) {
  if (!hasChanged(AttrGroup::Line) && lineSlot_ != kLookupFailed) return lineSlot_;
  const LineAttributes& line = st.cur.line;
  lineSlot_ = findLinePen({PenStyleForLineType(line.type), line.width, line.colour});
  if (lineSlot_ != kLookupFailed) changed_ &= static_cast<uint8_t>(~static_cast<uint8_t>(AttrGroup::Line));
  return lineSlot_;
}

int DrawOutput::edgePen(CgmState& st) {
  if (!hasChanged(AttrGroup::Edge) && edgeSlot_ != kLookupFailed) return edgeSlot_;
  EdgeAttributes& edge = st.cur.edge;
  PpPenDef def = edgeDefinition(edge);
  const bool visible = edge.visibility != 0;
  edgeSlot_ = findEdgePen(def, visible);
  if (edgeSlot_ == kLookupFailed) return edgeSlot_;
  if (visible) {
    // Later elements see the pen the device really made.
    edge.width = std::max<int16_t>(def.width, 1);
    edge.colour = def.colour;
    if (def.style >= 0 && def.style <= 4) edge.type = static_cast<int16_t>(def.style + 1);
  }
  changed_ &= static_cast<uint8_t>(~static_cast<uint8_t>(AttrGroup::Edge));
  return edgeSlot_;
}

int DrawOutput::brush(const CgmState& st) {
  if (!hasChanged(AttrGroup::Fill) && brushSlot_ != kLookupFailed) return brushSlot_;
  const FillAttributes& fill = st.cur.fill;
  brushSlot_ = findBrush(fill.interiorStyle, fill.hatch, fill.colour);
  if (brushSlot_ != kLookupFailed) changed_ &= static_cast<uint8_t>(~static_cast<uint8_t>(AttrGroup::Fill));
  return brushSlot_;
}

int DrawOutput::marker(const CgmState& st) {
  if (!hasChanged(AttrGroup::Marker) && markerSlot_ != kLookupFailed) return markerSlot_;
  const MarkerAttributes& m = st.cur.marker;
  markerSlot_ = findMarker({m.type, m.size, m.colour});
  if (markerSlot_ != kLookupFailed) changed_ &= static_cast<uint8_t>(~static_cast<uint8_t>(AttrGroup::Marker));
  return markerSlot_;
}

int DrawOutput::solidPen(ColourValue colour, int16_t width) {
  const int slot = findLinePen({kPenSolid, width, colour});
  // A new line pen definition replaces the one the cached line slot 0
  // stood for.
  if (slot == 0) changed(AttrGroup::Line);
  return slot;
}

int DrawOutput::edgePenForLine(CgmState& st) {
  const int slot = edgePen(st);
  if (slot != 0) return slot;
  const int line = findLinePen(edgeDefinition(st.cur.edge));
  if (line == 0) changed(AttrGroup::Line);
  return line;
}

PpPoint toRecord(DevPoint p) { return {clamp16(p.x), clamp16(p.y)}; }

PpRect toRecord(const DevRect& r) {
  return {clamp16(std::min(r.left, r.right)), clamp16(std::min(r.top, r.bottom)),
          clamp16(std::max(r.left, r.right)), clamp16(std::max(r.top, r.bottom))};
}

}  // namespace cgm
