// One page file opened through the interpreter's public interface, as the
// viewer opens a document's page file: a hidden view window of its own, an
// interpreter context and a small page picture cache.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "cgmint/cgmapi.h"
#include "tools/cgmrender/bitmap.h"
#include "tools/cgmrender/driver.h"

class Session final : public RenderSession {
 public:
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Opens the page file at `path`. Returns a problem when it cannot be read
  // (failed), is no binary metafile or has no picture the interpreter can
  // show (refused); otherwise the pictures may be drawn.
  std::optional<Problem> Open(const std::string& path) override;

  int pictureCount() const override { return pictures_; }
  int pageWidth() const override { return pageWidth_; }
  int pageHeight() const override { return pageHeight_; }
  std::string metafileName() const override;
  // File position of picture `number`, and its length up to the next picture
  // (the last: up to the end of the file); 0 for a number out of range.
  uint32_t PicturePosition(int number) const override;
  uint32_t PictureLength(int number) const override;

  // Draws the picture into a bitmap and writes it as OUT-<n>.png or, for
  // --dump, prints its records.
  std::optional<Problem> Draw(const Options& o, int number, int width, int height) override;
  const cgm::SkipLog& Skipped() const override;

 private:
  // Builds picture `number` for the size of `bitmap` and draws it there.
  // Returns its page picture (owned by the session's cache, valid until the
  // next call), or null after setting `problem`: refused when the picture
  // asks for what the interpreter cannot build, failed when the file could
  // not be read.
  HGLOBAL Build(int number, const Bitmap& bitmap, Problem& problem);

  static constexpr int kCacheSlots = 4;
  HWND window_ = nullptr;
  CgmApiContext* context_ = nullptr;
  std::array<HGLOBAL, kCacheSlots> cache_{};
  int pictures_ = 0;
  int pageWidth_ = 0;
  int pageHeight_ = 0;
  uint32_t fileSize_ = 0;
};
