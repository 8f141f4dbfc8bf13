// Element handlers of class 4 (graphical primitives) and class 5
// (attributes), their tables, and the full tables of the display pass.
// Attribute handlers only set values (and tell a drawing output that a group
// changed); primitive handlers transform their geometry and append page
// picture records through DrawOutput, and return at once in a pass that
// builds no page picture.
#pragma once

#include "cgmint/handlers.h"

namespace cgm {

// Class 4: graphical primitives (m_prim, m_shape, m_arc, m_cell).
int16_t polyline(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
// Has to keep the shared handler signature, because kPrimitiveHandlers stores it under element 2.
// The element number there, not the order of declaration here, decides when it is called.
int16_t disjointPolyline(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t polymarker(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t text(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t restrictedText(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t appendText(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t polygon(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t cellArray(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t rectangle(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t circle(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t circularArcCentre(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t circularArcCentreClose(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t ellipse(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t ellipticalArc(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t ellipticalArcClose(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t circularArc3Point(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t circularArc3PointClose(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t circularArcCentreReversed(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
// Curves and polygon sets (m_curve).
int16_t polygonSet(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t hyperbolicArc(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t parabolicArc(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t nonUniformBSpline(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t nonUniformRationalBSpline(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t polybezier(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);

// Tile arrays (m_tile): BEGIN and END TILE ARRAY (class 0), BITONAL TILE
// and TILE.
int16_t beginTileArray(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t endTileArray(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
// The tiles are class 4 elements 28 and 29, while the begin and end around them are class 0,
// elements 19 and 20, in another table. What the four share has to travel in the state or the
// output they are handed.
int16_t bitonalTile(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t tile(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);

// Figures (m_figure): BEGIN and END FIGURE (class 0), NEW REGION (class 3)
// and CONNECTING EDGE.
int16_t beginFigure(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
// A figure is spread over three tables: its begin and end are class 0 elements 8 and 9, newRegion
// is class 3 element 10 and connectingEdge is class 4 element 21. Taking one table out of
// displayTables would leave the other figure elements running without their partners.
int16_t endFigure(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t newRegion(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t connectingEdge(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);

// Class 5: line and marker attributes (m_attrib).
int16_t lineBundleIndex(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
// DrawOutput::linePen reads type, width and colour from st.cur.line and reuses its last slot until
// the Line group is marked changed. Altering one of them without marking the group leaves later
// lines drawn with the old pen.
int16_t lineType(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t lineWidth(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t lineColour(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t markerBundleIndex(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t markerType(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t markerSize(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t markerColour(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
// Text attributes (m_txattr).
int16_t textBundleIndex(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t textFontIndex(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t textPrecision(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t characterExpansionFactor(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t characterSpacing(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t textColour(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t characterHeight(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t characterOrientation(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t textPath(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t textAlignment(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t characterSetIndex(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t alternateCharacterSetIndex(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
// Element 42 in kAttributeHandlers, away from the other text attributes, which are 9 to 20.
int16_t restrictedTextType(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
// Fill, edge and colour table (m_fillatt).
int16_t fillBundleIndex(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
// DrawOutput::brush takes style 2 as a pattern, but only outside library pages and when the
// pattern index is defined; otherwise the style goes to findBrush with the hatch and colour.
int16_t interiorStyle(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t fillColour(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
// Outside library pages DrawOutput::brush renumbers the hatch through standardHatch, so the state
// has to hold the number as the metafile gives it. Index 3 becomes brush hatch 4 there;
// renumbering it here as well would turn it back into 3.
int16_t hatchIndex(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
// The index is matched against PatternEntry::index and is not a position in st.cur.patterns.
// Without a matching entry the brush falls back to findBrush.
int16_t patternIndex(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
// devicePattern reads the colour of a cell at cy * nx + cx, so an entry of st.cur.patterns needs
// nx * ny colours, stored row by row.
int16_t patternTable(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
// devicePattern takes patternSize[0] as the height vector and patternSize[1] as the width vector.
// Both zero counts as no size given, and a default box is used.
int16_t patternSize(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t edgeBundleIndex(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
// The edge type in the state is not final: for a visible edge DrawOutput::edgePen writes back the
// type, width and colour of the pen it got, so a later reader may see other values than the
// metafile set.
int16_t edgeType(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t edgeWidth(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t edgeColour(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
// Zero hides the edge. DrawOutput::edgePen then skips its write back, so type, width and colour
// are still there when the edge is shown again.
int16_t edgeVisibility(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t colourTable(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
// Serves two elements, 31 and 35, which thereby have an entry, unlike the elements that are left
// out and noted.
int16_t attributeIgnored(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);

// Class 7: APPLICATION DATA, read in legacy document mode only (m_text).
int16_t applicationData(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);

// GENERALIZED DRAWING PRIMITIVE and POLYSYMBOL have no handler: the display pass leaves them out and notes them.
inline constexpr ClassTable<4> kPrimitiveHandlers = makeClassTable<4>({
    {1, "POLYLINE", polyline},
    {2, "DISJOINT POLYLINE", disjointPolyline},
    {3, "POLYMARKER", polymarker},
    {4, "TEXT", text},
    {5, "RESTRICTED TEXT", restrictedText},
    {6, "APPEND TEXT", appendText},
    {7, "POLYGON", polygon},
    {8, "POLYGON SET", polygonSet},
    {9, "CELL ARRAY", cellArray},
    {11, "RECTANGLE", rectangle},
    {12, "CIRCLE", circle},
    {13, "CIRCULAR ARC 3 POINT", circularArc3Point},
    {14, "CIRCULAR ARC 3 POINT CLOSE", circularArc3PointClose},
    {15, "CIRCULAR ARC CENTRE", circularArcCentre},
    {16, "CIRCULAR ARC CENTRE CLOSE", circularArcCentreClose},
    {17, "ELLIPSE", ellipse},
    {18, "ELLIPTICAL ARC", ellipticalArc},
    {19, "ELLIPTICAL ARC CLOSE", ellipticalArcClose},
    {20, "CIRCULAR ARC CENTRE REVERSED", circularArcCentreReversed},
    {21, "CONNECTING EDGE", connectingEdge},
    {22, "HYPERBOLIC ARC", hyperbolicArc},
    {23, "PARABOLIC ARC", parabolicArc},
    {24, "NON-UNIFORM B-SPLINE", nonUniformBSpline},
    {25, "NON-UNIFORM RATIONAL B-SPLINE", nonUniformRationalBSpline},
    {26, "POLYBEZIER", polybezier},
    {28, "BITONAL TILE", bitonalTile},
    {29, "TILE", tile},
});

// The delimiters the display pass adds to those every pass reads.
inline constexpr ClassTable<0> kDisplayDelimiterHandlers = extendClassTable<0>(kDelimiterHandlers, {
    {8, "BEGIN FIGURE", beginFigure},
    {9, "END FIGURE", endFigure},
    {19, "BEGIN TILE ARRAY", beginTileArray},
    {20, "END TILE ARRAY", endTileArray},
});

// The extra entry goes into a new table, so kControlHandlers itself stays as the other passes need
// it.
inline constexpr ClassTable<3> kDisplayControlHandlers = extendClassTable<3>(kControlHandlers, {
    {10, "NEW REGION", newRegion},
});

// The number before a name is the element's number within class 5 and picks the handler; 36 to 41
// have no entry. A new attribute needs a line here as well as its declaration above, or the
// display pass does not reach it.
inline constexpr ClassTable<5> kAttributeHandlers = makeClassTable<5>({
    {1, "LINE BUNDLE INDEX", lineBundleIndex},
    {2, "LINE TYPE", lineType},
    {3, "LINE WIDTH", lineWidth},
    {4, "LINE COLOUR", lineColour},
    {5, "MARKER BUNDLE INDEX", markerBundleIndex},
    {6, "MARKER TYPE", markerType},
    {7, "MARKER SIZE", markerSize},
    {8, "MARKER COLOUR", markerColour},
    {9, "TEXT BUNDLE INDEX", textBundleIndex},
    {10, "TEXT FONT INDEX", textFontIndex},
    {11, "TEXT PRECISION", textPrecision},
    {12, "CHARACTER EXPANSION FACTOR", characterExpansionFactor},
    {13, "CHARACTER SPACING", characterSpacing},
    {14, "TEXT COLOUR", textColour},
    {15, "CHARACTER HEIGHT", characterHeight},
    {16, "CHARACTER ORIENTATION", characterOrientation},
    {17, "TEXT PATH", textPath},
    {18, "TEXT ALIGNMENT", textAlignment},
    {19, "CHARACTER SET INDEX", characterSetIndex},
    {20, "ALTERNATE CHARACTER SET INDEX", alternateCharacterSetIndex},
    {21, "FILL BUNDLE INDEX", fillBundleIndex},
    {22, "INTERIOR STYLE", interiorStyle},
    {23, "FILL COLOUR", fillColour},
    {24, "HATCH INDEX", hatchIndex},
    {25, "PATTERN INDEX", patternIndex},
    {26, "EDGE BUNDLE INDEX", edgeBundleIndex},
    {27, "EDGE TYPE", edgeType},
    {28, "EDGE WIDTH", edgeWidth},
    {29, "EDGE COLOUR", edgeColour},
    {30, "EDGE VISIBILITY", edgeVisibility},
    {31, "FILL REFERENCE POINT", attributeIgnored},
    {32, "PATTERN TABLE", patternTable},
    {33, "PATTERN SIZE", patternSize},
    {34, "COLOUR TABLE", colourTable},
    {35, "ASPECT SOURCE FLAGS", attributeIgnored},
    {42, "RESTRICTED TEXT TYPE", restrictedTextType},
});

// Only element 2 has an entry, so MESSAGE, which is element 1 of this class in the standard, finds
// no handler in the display pass.
inline constexpr ClassTable<7> kExternalHandlers = makeClassTable<7>({
    {2, "APPLICATION DATA", applicationData},
});

// What the display pass runs: classes 0 to 5 and APPLICATION DATA; MESSAGE
// and ESCAPE mean nothing to a drawing.
inline HandlerTables displayTables() {
  // Starts from the descriptor tables and replaces five of them, so classes 1, 2 and 6 keep what
  // descriptorTables gives. The set is returned by value, and a caller that changes it does not
  // affect another pass.
  HandlerTables t = descriptorTables();
  // Classes 0 and 3 need the extended tables; with the plain kDelimiterHandlers here, figures and
  // tile arrays would lose their begin and end.
  t.classes[0] = kDisplayDelimiterHandlers;
  t.classes[3] = kDisplayControlHandlers;
  t.classes[4] = kPrimitiveHandlers;
  t.classes[5] = kAttributeHandlers;
  t.classes[7] = kExternalHandlers;
  return t;
}

}  // namespace cgm
