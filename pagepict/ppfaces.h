// The faces text is drawn and measured with natively: a logical font (face
// name as the Windows build names it, weight, italic, character set) found
// through fontconfig among the URW faces that the Windows build's font
// replacements name, opened with FreeType and handed to Cairo. Metrics are
// those a Windows device reports for a font whose size (em) is given in
// pixels: cell ascent and descent from the face's Windows metrics, whole-
// pixel advance widths of the hinted glyphs.
#pragma once

#include <cairo.h>

#include <array>
#include <cstdint>

#include "pagepict/pplogfont.h"

struct PpFaceMetrics {
  int ascent = 0;
  int descent = 0;
};

class PpFace;

// The face of `font`, or null when no face file can be opened (the calls
// below take null: no glyphs, no widths). Faces live as long as the process.
PpFace* PpFindFace(const PpLogFont& font);

cairo_font_face_t* PpCairoFace(PpFace* face);
// Ascent and descent of the character cell for a size of `em` pixels.
PpFaceMetrics PpMetrics(PpFace* face, int em);
// The cap height in thousandths of the size, as the face's metrics give
// it; 0 when it gives none.
int PpCapHeight(PpFace* face);
// The advance width of a character code (Windows code page 1252, or the
// face's own code for a symbol face) at `em` pixels; 0 without a face.
int PpAdvance(PpFace* face, int em, uint8_t code);
// The glyph of a character code; 0 when the face has none.
unsigned long PpGlyph(PpFace* face, uint8_t code);
// The glyph of a Unicode character (a symbol face: of its own code below
// 256); 0 when the face has none.
unsigned long PpGlyphOf(PpFace* face, char32_t c);
// The advance of a Unicode character in thousandths of the size, from the
// face's outlines; -1 when the face has no glyph for it.
int PpAdvanceOf(PpFace* face, char32_t c);
