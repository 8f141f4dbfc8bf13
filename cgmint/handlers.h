// Element handlers of classes 0 to 3 and their tables. A pass composes its
// HandlerTables from these (copying a table to replace single entries, e.g.
// the scan variants of BEGIN PICTURE and VDC EXTENT) and the class 4 to 7
// tables of the Win32 layer.
#pragma once

#include "cgmint/cgmerr.h"
#include "cgmint/cgmpass.h"

namespace cgm {

// Class 0: delimiters (m_delim, m_begpic, m_endpic).
int16_t beginMetafile(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t endMetafile(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
// DrawOutput::pictureBegin keeps the address of the CgmState it is given, so `st` must stay in
// place until the picture is finished. It also drops an open tile array or figure and sets the
// cost back to nothing.
int16_t beginPicture(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
// Ends the picture descriptor: the modes and the extent of class 2 have to be settled before the
// first element of the body is decoded.
int16_t beginPictureBody(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t endPicture(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);

// Class 1: metafile descriptor (m_mfdesc).
int16_t metafileVersion(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t metafileDescription(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
// Chooses integer or real coordinates. Their width then comes from VDC INTEGER PRECISION or VDC
// REAL PRECISION in class 3, not from the two general precisions below.
int16_t vdcType(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
// A precision governs how later parameters are split into values, so it must take effect before
// the next element that holds such a value is read.
int16_t integerPrecision(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t realPrecision(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t indexPrecision(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
// Applies to the components of direct colours; colour indexes have their own width, set by the
// next handler. COLOUR SELECTION MODE decides which of the two a later colour is read with.
int16_t colourPrecision(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t colourIndexPrecision(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t maximumColourIndex(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t colourValueExtent(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t descriptorAccepted(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
// Names count from 1, as entry 0 is not part of the list: the first name is entry 1 and the last
// that fits is entry 39 (kLastFontEntry).
int16_t fontList(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t characterSetList(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t characterCodingAnnouncer(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);

// Class 2: picture descriptor (m_picdesc).
int16_t scalingMode(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t colourSelectionMode(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
// The mode also settles the form of later widths: an absolute one is a VDC value, a scaled one a
// real factor. The marker and edge modes work the same way.
int16_t lineWidthSpecificationMode(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t markerSizeSpecificationMode(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t edgeWidthSpecificationMode(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
// The order of the two corners carries the direction of each axis: a first corner with the larger
// x makes x run the other way.
int16_t vdcExtent(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
// DrawOutput::background marks every attribute group as changed, so that no pen, brush, marker or
// text slot found under the old colours is used again.
int16_t backgroundColour(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t lineAndEdgeTypeDefinition(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);

// Class 3: control (m_control).
int16_t vdcIntegerPrecision(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t vdcRealPrecision(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t controlIgnored(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
// AttrGroup has no bit for the clip. A drawing output instead remembers the rectangle it last sent
// and compares it with the current one.
int16_t clipRectangle(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);
int16_t clipIndicator(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);

// The template argument is the class number and each row starts with the element id, so class 0,
// id 3 leads to beginPicture.
inline constexpr ClassTable<0> kDelimiterHandlers = makeClassTable<0>({
    {1, "BEGIN METAFILE", beginMetafile},
    {2, "END METAFILE", endMetafile},
    {3, "BEGIN PICTURE", beginPicture},
    {4, "BEGIN PICTURE BODY", beginPictureBody},
    {5, "END PICTURE", endPicture},
});

// Ids need not be consecutive: 12 has no row here. METAFILE ELEMENT LIST has one, which keeps it
// from counting as an element without a handler.
inline constexpr ClassTable<1> kDescriptorHandlers = makeClassTable<1>({
    {1, "METAFILE VERSION", metafileVersion},
    {2, "METAFILE DESCRIPTION", metafileDescription},
    {3, "VDC TYPE", vdcType},
    {4, "INTEGER PRECISION", integerPrecision},
    {5, "REAL PRECISION", realPrecision},
    {6, "INDEX PRECISION", indexPrecision},
    {7, "COLOUR PRECISION", colourPrecision},
    {8, "COLOUR INDEX PRECISION", colourIndexPrecision},
    {9, "MAXIMUM COLOUR INDEX", maximumColourIndex},
    {10, "COLOUR VALUE EXTENT", colourValueExtent},
    {11, "METAFILE ELEMENT LIST", descriptorAccepted},
    {13, "FONT LIST", fontList},
    {14, "CHARACTER SET LIST", characterSetList},
    {15, "CHARACTER CODING ANNOUNCER", characterCodingAnnouncer},
});

inline constexpr ClassTable<2> kPictureDescriptorHandlers = makeClassTable<2>({
    {1, "SCALING MODE", scalingMode},
    {2, "COLOUR SELECTION MODE", colourSelectionMode},
    {3, "LINE WIDTH SPECIFICATION MODE", lineWidthSpecificationMode},
    {4, "MARKER SIZE SPECIFICATION MODE", markerSizeSpecificationMode},
    {5, "EDGE WIDTH SPECIFICATION MODE", edgeWidthSpecificationMode},
    {6, "VDC EXTENT", vdcExtent},
    {7, "BACKGROUND COLOUR", backgroundColour},
    {17, "LINE AND EDGE TYPE DEFINITION", lineAndEdgeTypeDefinition},
});

// Ids 3 and 4 share one handler, since neither needs treatment of its own.
inline constexpr ClassTable<3> kControlHandlers = makeClassTable<3>({
    {1, "VDC INTEGER PRECISION", vdcIntegerPrecision},
    {2, "VDC REAL PRECISION", vdcRealPrecision},
    {3, "AUXILIARY COLOUR", controlIgnored},
    {4, "TRANSPARENCY", controlIgnored},
    {5, "CLIP RECTANGLE", clipRectangle},
    {6, "CLIP INDICATOR", clipIndicator},
});

// Tables with classes 0 to 3 only: what the portable tests and the fuzzer
// run, and the base the Win32 passes extend.
inline HandlerTables descriptorTables() {
  HandlerTables t;
  // The index must match the class number in the table's type. The constants have static storage,
  // so they outlive the returned `t`.
  t.classes[0] = kDelimiterHandlers;
  t.classes[1] = kDescriptorHandlers;
  t.classes[2] = kPictureDescriptorHandlers;
  t.classes[3] = kControlHandlers;
  return t;
}

}  // namespace cgm
