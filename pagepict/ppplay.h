// The player: draws a page picture's records into a device context. It is
// the only code that calls GDI for a page; every opcode has one routine in a
// player table.
//
// Text records (1, 3) are drawn by the interpreter's text module: the
// default table draws nothing for them, and record 37 only stores its bytes
// in PpPlayer::textDef. The text module's table (CgmPlayerTable) is the
// default one with its own routines for records 1 and 3.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "cgmint/bundles.h"
#include "pagepict/ppformat.h"

// Highlighted stretches of a text line, in device units from its left end
// along the base line.
struct PpHighlight {
  int start;
  int end;
};
constexpr int kPpMaxHighlights = 25;

// Called on the screen after each text record is drawn with (device
// context, the record's number among the picture's text records, the
// picture number, the characters and their count, the record's rectangle
// with its bottom 3 units lower, the advance of every character, room for
// kPpMaxHighlights stretches and their count). The player inverts the
// stretches it returns.
using PpTextHook = int (*)(HDC dc, int textRecord, int pictureNumber, const char* chars, int count,
                           const RECT* rect, const int* advances, PpHighlight* highlights, int* highlightCount);

struct PpPlayTarget {
  HDC dc;
  int deviceKind;  // kPpScreen, kPpPrinter or kPpMetafile
  int numColors;   // GetDeviceCaps(NUMCOLORS); -1 means more than 2
  Bundles* bundles;
  // Where character widths are read when the target cannot tell them (a
  // metafile); null means the target itself.
  HDC measure = nullptr;
  PpTextHook textHook = nullptr;
};

// Which definition a pen slot 0 refers to: line pens come from record 38,
// edge pens from record 39.
enum class PpPenUse { kLine, kEdge };

// The state of one play, handed to every routine.
struct PpPlayer {
  static constexpr int kNone = -1;
  static constexpr int kLineZero = 100;  // slot 0 with the line pen definition
  static constexpr int kEdgeZero = 101;  // slot 0 with the edge pen definition

  PpPlayTarget target{};
  PpPenDef lineDef{0, 1, 0};
  PpPenDef edgeDef{0, 1, 0};
  // The last dash record, and the patterns the user-style pen definitions
  // took from it.
  PpDashDef dashDef;
  PpDashDef lineDashes;
  PpDashDef edgeDashes;
  PpBrushDef brushDef{1, 0, 0};
  PpPatternDef patternDef;  // of a pattern brush definition
  // The clip region the device context had before the first clip record
  // (none when `hadClip` is false), put back by every clip record and at
  // the end of the play.
  HRGN savedClip = nullptr;
  bool clipSaved = false;
  bool hadClip = false;
  PpMarkerDef markerDef{3, 1, 0};
  std::array<uint8_t, 80> textDef{};
  HFONT font0 = nullptr;  // made from textDef
  bool font0Stale = true;
  int pictureNumber = 0;
  int textRecord = -1;  // number of the current text record among them all
  std::array<int, 256> charWidths{};  // of the selected text state's font
  // Objects made from the definitions for slot 0, deleted when replaced and
  // at the end of the play; a stale one is replaced at its next use.
  HPEN linePen0 = nullptr;
  HPEN edgePen0 = nullptr;
  HBRUSH brush0 = nullptr;
  bool linePen0Stale = true;
  bool edgePen0Stale = true;
  bool brush0Stale = true;
  HBRUSH background = nullptr;
  int selectedPen = kNone;
  int selectedBrush = kNone;
  int selectedMarker = kNone;
  int selectedTextState = kNone;
  bool restoreBackground = false;
  COLORREF savedBackground = 0;
  std::array<uint8_t, 2> options{};
  std::vector<POINT> points;  // scratch buffer for point records
};

// A routine draws one record; a non-zero result ends the play.
using PpRoutine = int (*)(PpPlayer& player, std::span<const uint8_t> record);
using PpPlayerTable = std::array<PpRoutine, kPpOpcodeCount>;

// The table with a routine for every opcode (text routines draw nothing).
const PpPlayerTable& PpDefaultPlayerTable();

// Plays every record whose rectangle meets `clip` grown by the picture's
// maximum line width (definition records always), and on the screen paints
// the parts of `clip` right of and below the picture light grey. Leaves the
// stock null pen and brush selected. Returns 0, or -1 when the picture is
// null, cannot be locked or holds a malformed record (records before it are
// drawn).
int PpPlay(const PpPlayTarget& target, HGLOBAL picture, const RECT& clip, const PpPlayerTable& table);

// Selects the pen or brush of a slot unless it is already selected; slot 0
// uses the current definition. False for an unknown slot (nothing drawn).
bool PpSelectPen(PpPlayer& player, int slot, PpPenUse use);
bool PpSelectBrush(PpPlayer& player, int slot);

// The points of a record from `offset` on, in the player's scratch buffer.
std::span<const POINT> PpRecordPoints(PpPlayer& player, std::span<const uint8_t> record, std::size_t offset);

// Routines of the records that only set state, shared with the draw table.
int PpPlayHeader(PpPlayer& player, std::span<const uint8_t> record);
int PpPlayEnd(PpPlayer& player, std::span<const uint8_t> record);
int PpPlayDefinition(PpPlayer& player, std::span<const uint8_t> record);
int PpPlayClip(PpPlayer& player, std::span<const uint8_t> record);
