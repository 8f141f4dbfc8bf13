// One page file opened natively: the interpreter's native display pass and
// the Cairo player, writing PNG or SVG files per picture or one PDF file
// with a page per picture, or standard output.
#pragma once

#include <cairo.h>

#include <cstdio>
#include <string>

#include "cgmint/nativedoc.h"
#include "tools/cgmrender/driver.h"

class NativeSession final : public RenderSession {
 public:
  NativeSession() = default;
  ~NativeSession() override;
  NativeSession(const NativeSession&) = delete;
  NativeSession& operator=(const NativeSession&) = delete;

  std::optional<Problem> Open(const std::string& path) override;
  int pictureCount() const override { return document_.pictureCount(); }
  int pageWidth() const override { return document_.pageWidth(); }
  int pageHeight() const override { return document_.pageHeight(); }
  std::string metafileName() const override { return document_.metafileName(); }
  uint32_t PicturePosition(int number) const override { return document_.PicturePosition(number); }
  uint32_t PictureLength(int number) const override { return document_.PictureLength(number); }
  std::optional<Problem> Draw(const Options& o, int number, int width, int height) override;
  const cgm::SkipLog& Skipped() const override { return document_.skipped(); }
  std::optional<Problem> Finish(const Options& o) override;

 private:
  std::optional<Problem> WritePicture(const Options& o, int number, const PpBuffer& picture, int width,
                                      int height);
  std::optional<Problem> AddPdfPage(const Options& o, const PpBuffer& picture, int width, int height);

  NativeDocument document_;
  // The PDF document of every picture, open from the first one drawn.
  cairo_surface_t* pdf_ = nullptr;
  std::FILE* pdfFile_ = nullptr;
  std::string pdfPath_;
  std::string pdfTemp_;
};
