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
int16_t polyline(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t disjointPolyline(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t polymarker(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t text(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t restrictedText(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t appendText(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t polygon(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t cellArray(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t rectangle(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t circle(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t circularArcCentre(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t circularArcCentreClose(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t ellipse(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t ellipticalArc(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t ellipticalArcClose(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);

// Class 5: line and marker attributes (m_attrib).
int16_t lineBundleIndex(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t lineType(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t lineWidth(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t lineColour(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t markerBundleIndex(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t markerType(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t markerSize(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t markerColour(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);
// Text attributes (m_txattr).
int16_t textBundleIndex(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t textFontIndex(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t textPrecision(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t characterExpansionFactor(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t characterSpacing(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t textColour(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t characterHeight(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t characterOrientation(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t textPath(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t textAlignment(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t characterSetIndex(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t alternateCharacterSetIndex(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);
// Fill, edge and colour table (m_fillatt).
int16_t fillBundleIndex(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t interiorStyle(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t fillColour(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t hatchIndex(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t patternIndex(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t edgeBundleIndex(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t edgeType(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t edgeWidth(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t edgeColour(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t edgeVisibility(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t colourTable(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t attributeIgnored(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);

// Class 7: APPLICATION DATA, read in legacy document mode only (m_text).
int16_t applicationData(uint16_t length, const uint8_t* params, CgmState& st, PassOutput& out);

// POLYGON SET, GENERALIZED DRAWING PRIMITIVE and the three-point arcs have
// no handler: they are skipped.
inline constexpr ClassTable<4> kPrimitiveHandlers = makeClassTable<4>({
    {1, "POLYLINE", polyline},
    {2, "DISJOINT POLYLINE", disjointPolyline},
    {3, "POLYMARKER", polymarker},
    {4, "TEXT", text},
    {5, "RESTRICTED TEXT", restrictedText},
    {6, "APPEND TEXT", appendText},
    {7, "POLYGON", polygon},
    {9, "CELL ARRAY", cellArray},
    {11, "RECTANGLE", rectangle},
    {12, "CIRCLE", circle},
    {15, "CIRCULAR ARC CENTRE", circularArcCentre},
    {16, "CIRCULAR ARC CENTRE CLOSE", circularArcCentreClose},
    {17, "ELLIPSE", ellipse},
    {18, "ELLIPTICAL ARC", ellipticalArc},
    {19, "ELLIPTICAL ARC CLOSE", ellipticalArcClose},
});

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
    {32, "PATTERN TABLE", attributeIgnored},
    {33, "PATTERN SIZE", attributeIgnored},
    {34, "COLOUR TABLE", colourTable},
    {35, "ASPECT SOURCE FLAGS", attributeIgnored},
});

inline constexpr ClassTable<7> kExternalHandlers = makeClassTable<7>({
    {2, "APPLICATION DATA", applicationData},
});

// What the display pass runs: classes 0 to 5 and APPLICATION DATA; MESSAGE
// and ESCAPE mean nothing to a drawing.
inline HandlerTables displayTables() {
  HandlerTables t = descriptorTables();
  t.classes[4] = kPrimitiveHandlers;
  t.classes[5] = kAttributeHandlers;
  t.classes[7] = kExternalHandlers;
  return t;
}

}  // namespace cgm
