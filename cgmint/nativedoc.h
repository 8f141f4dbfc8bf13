// A page file opened natively: the scan pass, the page size for a fixed
// 96-dpi screen, and display passes that build page pictures into native
// record buffers, with the object caches and the font table that the
// pictures' slots refer to. What the Win32 interface does through a view
// window and GDI, done without either, so that the native player draws the
// same pictures.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cgmint/cgmstate.h"
#include "cgmint/defslots.h"
#include "cgmint/fontentry.h"
#include "pagepict/ppbuffer.h"
#include "pagepict/pplogfont.h"

// The device the native build draws for, as a Windows screen of that
// resolution reports itself.
constexpr int kNativeDpi = 96;
constexpr int kNativeHorzRes = 1280;
// The descent of the screen's system font, which sets the height factor.
constexpr int kNativeSystemDescent = 3;

struct NativeFontTable {
  std::array<FontEntry, cgm::kFontEntries> entries;
  char names[cgm::kFontEntries][32] = {};
  int16_t count = -1;  // -1: the table must be made
  bool libraryPage = false;  // the names were mapped as a library page file's
  int16_t currentIndex = -1;
  int16_t currentHeight = -1;
  Fixed logicalHeight = 0;
  int ascent = 0;
  int descent = 0;
};

// The logical font of a font table entry `height` pixels high (its em).
PpLogFont NativeLogFont(const cgm::FontDefinition& def, int height);

class NativeDocument {
 public:
  // Reads the page file at `path` and scans it. False, with `error` set,
  // when it cannot be read; otherwise pictureCount() says what was found
  // (0: none, or no page size; -1: an error was latched).
  bool Open(const std::string& path, std::string& error);

  int pictureCount() const { return pictures_; }
  // True when the scan found where pictures begin (their count may still
  // be 0 when they have no size).
  bool indexed() const { return !index_.empty(); }
  int pageWidth() const { return pageWidth_; }
  int pageHeight() const { return pageHeight_; }
  const char* metafileName() const { return state_.mf.name; }
  // The elements the picture last built left out.
  const cgm::SkipLog& skipped() const { return state_.skipped; }
  // File position of picture `number` (0 when out of range) and its length
  // up to the next picture or the end of the file.
  uint32_t PicturePosition(int number) const;
  uint32_t PictureLength(int number) const;

  // Maps the pictures onto `width` x `height` pixels; false when no mapping
  // fits that size.
  bool SetScale(int width, int height);
  // Builds picture `number` for a device of `width` x `height` pixels.
  // Null when the display pass fails (the interpreter's trace says why).
  std::unique_ptr<PpBuffer> Build(int number, int width, int height);

  // The caches the pictures' slots refer to.
  const DefinitionSlots& slots() const { return slots_; }

 private:
  std::vector<uint8_t> file_;
  std::vector<uint16_t> index_;
  cgm::CgmState state_;
  DefinitionSlots slots_;
  NativeFontTable fonts_;
  bool legacy_ = false;
  int pictures_ = 0;
  int pageWidth_ = 0;
  int pageHeight_ = 0;
};
