/*
 * Turns an element's class and id into a readable name and answers whether leaving the element out
 * costs the drawing nothing visible. Both public functions go through find, which takes the class
 * as an index into kClasses and the id as an index into the table it finds there. The tables
 * therefore have to keep their rows in id order without gaps, and kClasses its tables in class
 * order. All of it is constant data, so calls share no changing state and may come in any order.
 */
#include "cgmint/elemname.h"

#include <array>
#include <span>

namespace cgm {
namespace {

// One row per element id of a class, from id 0; a null name marks an id the
// standard leaves unused. `quiet` elements lose nothing visible when they
// are left out.
struct NameEntry {
  // Null for an unused id; find answers such a row with a null pointer, so elementName never
  // builds a string from a null name.
  const char* name;
  // Has no effect on a row without a name, because find rejects that row before the flag is read.
  bool quiet;
};

// Class 0. The three null rows hold the places of ids 10 to 12, so that BEGIN PROTECTION REGION
// lands on id 13; without them the later names would shift. BEGIN TILE ARRAY is the one named row
// that is not quiet: it stands for the loss of the whole array, and END TILE ARRAY adds nothing to
// that.
constexpr NameEntry kDelimiters[] = {
    {"NO-OP", true},
    {"BEGIN METAFILE", true},
    {"END METAFILE", true},
    {"BEGIN PICTURE", true},
    {"BEGIN PICTURE BODY", true},
    {"END PICTURE", true},
    {"BEGIN SEGMENT", true},
    {"END SEGMENT", true},
    {"BEGIN FIGURE", true},
    {"END FIGURE", true},
    {nullptr, false},
    {nullptr, false},
    {nullptr, false},
    {"BEGIN PROTECTION REGION", true},
    {"END PROTECTION REGION", true},
    {"BEGIN COMPOUND LINE", true},
    {"END COMPOUND LINE", true},
    {"BEGIN COMPOUND TEXT PATH", true},
    {"END COMPOUND TEXT PATH", true},
    {"BEGIN TILE ARRAY", false},
    {"END TILE ARRAY", true},
    {"BEGIN APPLICATION STRUCTURE", true},
    {"BEGIN APPLICATION STRUCTURE BODY", true},
    {"END APPLICATION STRUCTURE", true},
};

// The metafile descriptor says how to read the file; an element of it that
// is not handled names a resource (fonts, symbols, a colour model) whose
// absence shows in the elements that use it.
constexpr NameEntry kDescriptors[] = {
    {nullptr, false},
    {"METAFILE VERSION", true},
    {"METAFILE DESCRIPTION", true},
    {"VDC TYPE", true},
    {"INTEGER PRECISION", true},
    {"REAL PRECISION", true},
    {"INDEX PRECISION", true},
    {"COLOUR PRECISION", true},
    {"COLOUR INDEX PRECISION", true},
    {"MAXIMUM COLOUR INDEX", true},
    {"COLOUR VALUE EXTENT", true},
    {"METAFILE ELEMENT LIST", true},
    {"METAFILE DEFAULTS REPLACEMENT", true},
    {"FONT LIST", true},
    {"CHARACTER SET LIST", true},
    {"CHARACTER CODING ANNOUNCER", true},
    {"NAME PRECISION", true},
    {"MAXIMUM VDC EXTENT", true},
    {"SEGMENT PRIORITY EXTENT", true},
    {"COLOUR MODEL", true},
    {"COLOUR CALIBRATION", true},
    {"FONT PROPERTIES", true},
    {"GLYPH MAPPING", true},
    {"SYMBOL LIBRARY LIST", true},
    {"PICTURE DIRECTORY", true},
};

// Class 2. The rows that are not quiet are the device viewport and its mapping, the bundle
// representations, and the definitions of line types, hatches and patterns: elements drawn with
// them would look different or land elsewhere if they were left out.
constexpr NameEntry kPictureDescriptors[] = {
    {nullptr, false},
    {"SCALING MODE", true},
    {"COLOUR SELECTION MODE", true},
    {"LINE WIDTH SPECIFICATION MODE", true},
    {"MARKER SIZE SPECIFICATION MODE", true},
    {"EDGE WIDTH SPECIFICATION MODE", true},
    {"VDC EXTENT", true},
    {"BACKGROUND COLOUR", true},
    {"DEVICE VIEWPORT", false},
    {"DEVICE VIEWPORT SPECIFICATION MODE", true},
    {"DEVICE VIEWPORT MAPPING", false},
    {"LINE REPRESENTATION", false},
    {"MARKER REPRESENTATION", false},
    {"TEXT REPRESENTATION", false},
    {"FILL REPRESENTATION", false},
    {"EDGE REPRESENTATION", false},
    {"INTERIOR STYLE SPECIFICATION MODE", true},
    {"LINE AND EDGE TYPE DEFINITION", false},
    {"HATCH STYLE DEFINITION", false},
    {"GEOMETRIC PATTERN DEFINITION", false},
    {"APPLICATION STRUCTURE DIRECTORY", true},
};

// Class 3. Null rows hold ids 13 to 16, which puts PROTECTION REGION INDICATOR at id 17. NEW
// REGION and the pair that saves and restores the primitive context are not quiet, since missing
// one of them changes what later elements draw.
constexpr NameEntry kControls[] = {
    {nullptr, false},
    {"VDC INTEGER PRECISION", true},
    {"VDC REAL PRECISION", true},
    {"AUXILIARY COLOUR", true},
    {"TRANSPARENCY", true},
    {"CLIP RECTANGLE", true},
    {"CLIP INDICATOR", true},
    {"LINE CLIPPING MODE", true},
    {"MARKER CLIPPING MODE", true},
    {"EDGE CLIPPING MODE", true},
    {"NEW REGION", false},
    {"SAVE PRIMITIVE CONTEXT", false},
    {"RESTORE PRIMITIVE CONTEXT", false},
    {nullptr, false},
    {nullptr, false},
    {nullptr, false},
    {nullptr, false},
    {"PROTECTION REGION INDICATOR", true},
    {"GENERALIZED TEXT PATH MODE", true},
    {"MITRE LIMIT", true},
    {"TRANSPARENT CELL COLOUR", true},
};

// Every primitive draws something: none is quiet.
constexpr NameEntry kPrimitives[] = {
    {nullptr, false},
    {"POLYLINE", false},
    {"DISJOINT POLYLINE", false},
    {"POLYMARKER", false},
    {"TEXT", false},
    {"RESTRICTED TEXT", false},
    {"APPEND TEXT", false},
    {"POLYGON", false},
    {"POLYGON SET", false},
    {"CELL ARRAY", false},
    {"GENERALIZED DRAWING PRIMITIVE", false},
    {"RECTANGLE", false},
    {"CIRCLE", false},
    {"CIRCULAR ARC 3 POINT", false},
    {"CIRCULAR ARC 3 POINT CLOSE", false},
    {"CIRCULAR ARC CENTRE", false},
    {"CIRCULAR ARC CENTRE CLOSE", false},
    {"ELLIPSE", false},
    {"ELLIPTICAL ARC", false},
    {"ELLIPTICAL ARC CLOSE", false},
    {"CIRCULAR ARC CENTRE REVERSED", false},
    {"CONNECTING EDGE", false},
    {"HYPERBOLIC ARC", false},
    {"PARABOLIC ARC", false},
    {"NON-UNIFORM B-SPLINE", false},
    {"NON-UNIFORM RATIONAL B-SPLINE", false},
    {"POLYBEZIER", false},
    {"POLYSYMBOL", false},
    {"BITONAL TILE", false},
    {"TILE", false},
};

// Attributes whose effect the page picture cannot carry (caps, joins,
// dash continuation, pick identifiers) are quiet; the others change what
// is drawn.
constexpr NameEntry kAttributes[] = {
    {nullptr, false},
    {"LINE BUNDLE INDEX", true},
    {"LINE TYPE", true},
    {"LINE WIDTH", true},
    {"LINE COLOUR", true},
    {"MARKER BUNDLE INDEX", true},
    {"MARKER TYPE", true},
    {"MARKER SIZE", true},
    {"MARKER COLOUR", true},
    {"TEXT BUNDLE INDEX", true},
    {"TEXT FONT INDEX", true},
    {"TEXT PRECISION", true},
    {"CHARACTER EXPANSION FACTOR", true},
    {"CHARACTER SPACING", true},
    {"TEXT COLOUR", true},
    {"CHARACTER HEIGHT", true},
    {"CHARACTER ORIENTATION", true},
    {"TEXT PATH", true},
    {"TEXT ALIGNMENT", true},
    {"CHARACTER SET INDEX", true},
    {"ALTERNATE CHARACTER SET INDEX", true},
    {"FILL BUNDLE INDEX", true},
    {"INTERIOR STYLE", true},
    {"FILL COLOUR", true},
    {"HATCH INDEX", true},
    {"PATTERN INDEX", true},
    {"EDGE BUNDLE INDEX", true},
    {"EDGE TYPE", true},
    {"EDGE WIDTH", true},
    {"EDGE COLOUR", true},
    {"EDGE VISIBILITY", true},
    {"FILL REFERENCE POINT", true},
    {"PATTERN TABLE", true},
    {"PATTERN SIZE", true},
    {"COLOUR TABLE", true},
    {"ASPECT SOURCE FLAGS", true},
    {"PICK IDENTIFIER", true},
    {"LINE CAP", true},
    {"LINE JOIN", true},
    {"LINE TYPE CONTINUATION", true},
    {"LINE TYPE INITIAL OFFSET", true},
    {"TEXT SCORE TYPE", false},
    {"RESTRICTED TEXT TYPE", true},
    {"INTERPOLATED INTERIOR", false},
    {"EDGE CAP", true},
    {"EDGE JOIN", true},
    {"EDGE TYPE CONTINUATION", true},
    {"EDGE TYPE INITIAL OFFSET", true},
    {"SYMBOL LIBRARY INDEX", false},
    {"SYMBOL COLOUR", false},
    {"SYMBOL SIZE", false},
    {"SYMBOL ORIENTATION", false},
};

// Class 6. Its single element has id 1, so a null row has to stand for id 0.
constexpr NameEntry kEscapes[] = {{nullptr, false}, {"ESCAPE", true}};
// Class 7. Neither element draws anything, hence both are quiet.
constexpr NameEntry kExternals[] = {{nullptr, false}, {"MESSAGE", true}, {"APPLICATION DATA", true}};

// Segments are drawn where they are defined; copying one again is not done.
constexpr NameEntry kSegments[] = {
    {nullptr, false},
    {"COPY SEGMENT", false},
    {"INHERITANCE FILTER", true},
    {"CLIP INHERITANCE", true},
    {"SEGMENT TRANSFORMATION", true},
    {"SEGMENT HIGHLIGHTING", true},
    {"SEGMENT DISPLAY PRIORITY", true},
    {"SEGMENT PICK PRIORITY", true},
};

// Class 9, the highest that kClasses covers; from class 10 on an element counts as unknown.
constexpr NameEntry kStructures[] = {{nullptr, false}, {"APPLICATION STRUCTURE ATTRIBUTE", true}};

// The position in this array is the class number: POLYBEZIER is class 4, id 26, because
// kPrimitives is the fifth table and the name stands in its row 26. Spans let tables of different
// lengths share one array while each keeps its length for the bounds check in find.
constexpr std::array<std::span<const NameEntry>, 10> kClasses = {
    kDelimiters, kDescriptors, kPictureDescriptors, kControls, kPrimitives,
    kAttributes, kEscapes,     kExternals,          kSegments, kStructures,
};

const NameEntry* find(uint32_t cls, uint32_t id) {
  // The class has to be tested first, because the second test already indexes kClasses with it.
  // Both values are unsigned, so no lower bound is needed. Class 6 with id 2 fails the second
  // test, as kEscapes has only two rows.
  if (cls >= kClasses.size() || id >= kClasses[cls].size()) return nullptr;
  const NameEntry& e = kClasses[cls][id];
  // An unused id gets the same answer as one past the end of its table, so callers have a single
  // case to handle.
  return e.name ? &e : nullptr;
}

}  // namespace

// Works for any pair of numbers: class 0, id 11 is a null row and gives "CLASS 0 ELEMENT 11", as
// does a class beyond the tables with its own numbers.
std::string elementName(uint32_t cls, uint32_t id) {
  if (const NameEntry* e = find(cls, id)) return e->name;
  return "CLASS " + std::to_string(cls) + " ELEMENT " + std::to_string(id);
}

// An element that no table names is not quiet, since nothing is known about what the drawing loses
// with it.
bool skippedQuietly(uint32_t cls, uint32_t id) {
  const NameEntry* e = find(cls, id);
  return e && e->quiet;
}

}  // namespace cgm
