// The output of the display pass as the drawing elements see it: the GDI
// object lookups they need before they append a record, and the appending
// itself. The page picture builder of the Win32 layer implements the
// primitive operations; the lookups that remember their last slot until an
// attribute of their group changes live here, so that the element handlers
// stay free of Windows.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "cgmint/cgmpass.h"
#include "cgmint/geometry.h"
#include "cgmint/limits.h"
#include "cgmint/textlayout.h"
#include "cgmint/tiles.h"
#include "pagepict/ppformat.h"

namespace cgm {

// Slots that records name besides the cached ones.
constexpr int kLookupFailed = -1;  // the page picture cannot take a definition
constexpr uint8_t kNullPen = 12;
constexpr uint8_t kNullBrush = 6;

// Attribute groups whose change makes their lookup run again.
enum class AttrGroup : uint8_t { Line = 1, Edge = 2, Fill = 4, Marker = 8, Text = 16 };

// The boundary of a figure being built between BEGIN and END FIGURE: the
// closed paths of its regions, and the open path that lines, curves and
// connecting edges add to until NEW REGION or END FIGURE closes it.
struct FigurePath {
  std::vector<std::vector<DevPoint>> closed;
  std::vector<DevPoint> open;
  // What the primitives draw of the boundary, drawn after the fill so that
  // it does not cover them: lines with their line attributes, the edges of
  // closed shapes and connecting edges with their edge attributes.
  struct Stroke {
    std::vector<DevPoint> points;
    bool edge = false;
    LineAttributes line;
    EdgeAttributes edgeAttributes;
  };
  std::vector<Stroke> strokes;
  // CONNECTING EDGE came: the next primitive's first point is joined to the
  // open path's last by an edge.
  bool connect = false;
  std::size_t points = 0;  // of all paths, held below the polygon limit

  // Adds points to the open path (`closedShape`: as a closed path of its
  // own); false when the figure holds as many points as a polygon may.
  bool add(std::span<const DevPoint> shape, bool closedShape);
  void closeRegion();
};

class DrawOutput : public PassOutput {
 public:
  DrawOutput* asDrawing() final { return this; }
  // Called by the attribute handlers, by BACKGROUND COLOUR and whenever a
  // new page picture starts (a slot 0 of an earlier picture means nothing
  // in the next one).
  void changed(AttrGroup group) { changed_ |= static_cast<uint8_t>(group); }
  void allChanged() { changed_ = 0xFF; }
  bool hasChanged(AttrGroup group) const { return (changed_ & static_cast<uint8_t>(group)) != 0; }

  // A new picture restores every attribute, and a background colour
  // changes every current colour: all lookups run again. Its costs start
  // from nothing.
  bool pictureBegin(CgmState& st) override {
    state_ = &st;
    clipSent_ = false;
    allChanged();
    cost_ = {};
    refused_ = false;
    tiles_.reset();
    figure_.reset();
    return true;
  }
  void background(const CgmState&) override { allChanged(); }

  // Slot of the pen for line elements, from the line attributes.
  int linePen(const CgmState& st);
  // Slot of the pen for edges; a visible edge's pen writes its actual
  // style, width and colour back into the current edge attributes.
  int edgePen(CgmState& st);
  int brush(const CgmState& st);
  int marker(const CgmState& st);
  // A solid pen `width` units wide in `colour`, for bars drawn as lines.
  int solidPen(ColourValue colour, int16_t width);
  // The edge pen for a record that the player draws with a line pen (a
  // segment record): a cached slot serves both, a definition record must be
  // a line pen definition.
  int edgePenForLine(CgmState& st);

  // Scratch space for the transformed points of one element.
  std::vector<DevPoint>& points() { return points_; }
  // Scratch space for the payload of one record.
  std::vector<uint8_t>& payload() { return payload_; }

  // The primitive operations. Lookups return a slot (1 and up, or the null
  // pen or brush), 0 after appending a definition record, or kLookupFailed.
  virtual int findLinePen(const PpPenDef& def) = 0;
  virtual int findEdgePen(PpPenDef& edge, bool visible) = 0;
  virtual int findBrush(int16_t interiorStyle, int16_t hatchIndex, ColourValue colour) = 0;
  virtual int findMarker(const PpMarkerDef& def) = 0;
  // Appends a record (payload as after the record's fixed fields); false
  // when the page picture cannot grow or the picture passed one of its
  // limits (cgmint/limits.h), which is traced here and refused().
  bool append(uint8_t opcode, uint8_t slot, const DevRect& rect, std::span<const uint8_t> payload);
  // Record 14: the points block (size word, rectangle, points) goes into a
  // memory block of its own that the record names.
  bool appendPolygonBlock(uint8_t brushSlot, uint8_t penSlot, const DevRect& rect, std::span<const uint8_t> block);
  // Record 17: the bitmap of a cell array, charged by chargeCells before it
  // was sampled.
  bool appendCellBitmap(const DevRect& rect, const MonoBitmap& bitmap);
  // Charges a cell array bitmap of width x height pixels to the picture
  // before it is made; false (traced, refused()) past the picture's limits.
  bool chargeCells(int32_t width, int32_t height, int bitsPerPixel = 1);
  // The bitmap of a colour cell array (record 17 as well), charged by
  // chargeCells at 32 bits a pixel.
  bool appendColourCells(const DevRect& rect, const ColourBitmap& bitmap);
  // Cell arrays keep their own resolution on paper.
  virtual bool printing() const = 0;
  // The largest line width widens the player's clip test.
  virtual void noteLineWidth(int16_t width) = 0;

  // Text. TEXT FONT INDEX and CHARACTER HEIGHT changed the current font.
  virtual void fontChanged(CgmState& st) = 0;
  // Slot of the text state of the current text attributes (as the lookups
  // above).
  virtual int textState(CgmState& st) = 0;
  // Measures `chars` in the current font (width, ascent and descent into
  // `piece`) and translates them in place to the font's character set.
  // False when the font's width table cannot be had.
  virtual bool measureText(CgmState& st, std::span<uint8_t> chars, TextPiece& piece) = 0;
  // Measures the characters of a glyph run in the current font: Unicode
  // `codes`, or, when `bytes` is true, the metafile's byte codes, which the
  // font's translation turns into Unicode in place. `advances` receives each
  // character's advance along the base line in device units (expansion and
  // spacing included), `piece` the cell's ascent and descent. This default
  // measures each character as byte text ('?' beyond the byte codes).
  virtual bool measureRun(CgmState& st, std::u32string& codes, bool bytes, std::vector<double>& advances,
                          TextPiece& piece);
  // Appends a text record whose rectangle alignment sets later; `where`
  // receives what placeText needs to find it again. Charged like append.
  bool appendText(uint8_t opcode, uint8_t slot, std::span<const uint8_t> payload, uint32_t& where);
  // Writes an aligned piece's rectangle (and, for rotated text, its
  // placement) into its record.
  virtual void placeText(uint8_t opcode, const TextPiece& piece, std::optional<TextRotation> rotation) = 0;

  // The pieces of the text being built and how they will be placed.
  std::vector<TextPiece>& textPieces() { return textPieces_; }
  TextPlacement& textPlacement() { return textPlacement_; }
  uint8_t textOpcode = 0;
  // Scratch space for the characters of one text element.
  std::vector<char>& textChars() { return textChars_; }

  // The figure between BEGIN and END FIGURE, or nothing.
  std::optional<FigurePath>& figure() { return figure_; }

  // The tile array between BEGIN and END TILE ARRAY, or null.
  std::unique_ptr<TileAssembly>& tileArray() { return tiles_; }
  // What decodes the image formats of tiles (JPEG, PNG, CCITT in TIFF);
  // null when this output has nothing to decode them with.
  virtual TileDecoder* tileDecoder() { return nullptr; }

  // What the picture has cost so far, and whether it was refused for
  // passing a limit.
  const PictureCost& cost() const { return cost_; }
  bool refused() const { return refused_; }
  // The limits a picture is held to; tests lower them.
  PictureCost limits = kPictureLimits;

  // Whether the records carry the clip rectangle to the player, so that
  // text, which the interpreter cannot cut, is cut there: record 43 before
  // the first text record of another producer's picture and before each
  // later one when the clip changed (the other records are cut by the
  // interpreter already). The page picture writers do; outputs that only
  // look at the elements' records need not.
  virtual bool clipsInPlayer() const { return false; }

 protected:
  // The primitive operations behind the appends above, called only once
  // the picture can afford the record.
  virtual bool addRecord(uint8_t opcode, uint8_t slot, const DevRect& rect, std::span<const uint8_t> payload) = 0;
  virtual bool addPolygonBlock(uint8_t brushSlot, uint8_t penSlot, const DevRect& rect,
                               std::span<const uint8_t> block) = 0;
  virtual bool addCellBitmap(const DevRect& rect, const MonoBitmap& bitmap) = 0;
  virtual bool addColourBitmap(const DevRect& rect, const ColourBitmap& bitmap) = 0;
  virtual bool addText(uint8_t opcode, uint8_t slot, std::span<const uint8_t> payload, uint32_t& where) = 0;

 private:
  // Adds `more` to the picture's cost; false, traced, when that passes a limit.
  bool charge(const PictureCost& more);
  // Appends record 43 when the clip the player holds is not the current
  // one; false when it cannot be appended.
  bool syncClip();
  // For a pen of the user style, appends the dash record of private type
  // `type` ahead of its definition, or makes the pen solid when its pattern
  // has no gaps; false when the record cannot be appended.
  bool dashesFor(const CgmState& st, PpPenDef& def, int16_t type);

  PictureCost cost_;
  bool refused_ = false;
  uint8_t changed_ = 0xFF;
  int lineSlot_ = kLookupFailed;
  int edgeSlot_ = kLookupFailed;
  int brushSlot_ = kLookupFailed;
  int markerSlot_ = kLookupFailed;
  std::vector<DevPoint> points_;
  std::vector<uint8_t> payload_;
  std::vector<TextPiece> textPieces_;
  TextPlacement textPlacement_;
  std::vector<char> textChars_;
  std::unique_ptr<TileAssembly> tiles_;
  std::optional<FigurePath> figure_;
  const CgmState* state_ = nullptr;  // of the picture being built
  bool clipSent_ = false;
  std::optional<DevRect> sentClip_;
};

// The device lengths of a private type's dash pattern (LINE AND EDGE TYPE
// DEFINITION) for a pen `width` units wide: an odd list of elements is
// doubled, every dash is at least 1 unit; no lengths when the pattern comes
// to a solid line.
PpDashDef deviceDashes(const CgmState& st, const DashEntry& entry, int16_t width);

// The drawing output of a pass, or null when the pass builds no page
// picture (the scan pass, tests of the descriptor elements).
inline DrawOutput* drawing(PassOutput& out) { return out.asDrawing(); }

// Device coordinates as the records carry them (16-bit, clamped).
PpPoint toRecord(DevPoint p);
PpRect toRecord(const DevRect& r);

}  // namespace cgm
