/*
 * Opens a metafile through document_, builds each picture as a buffer of records and either dumps
 * these or plays them through cairo. A PNG or SVG picture becomes an output of its own within one
 * Draw. PDF pages gather on one surface, which the first page creates and pdf_ and pdfFile_ hold
 * until Finish completes it. The calls must therefore come in the order Open, Draw for each
 * picture, Finish. Named outputs grow under a .part name and are renamed once whole.
 */
#include "tools/cgmrender/nativesession.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>

#include <sys/mman.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "pagepict/ppcairo.h"
#include "tools/cgmrender/dump.h"
#include "tools/cgmrender/pngwrite.h"

namespace {

// Points per pixel of the 96-dpi device the pictures are built for.
constexpr double kPointsPerPixel = 72.0 / 96.0;
constexpr std::string_view kStandardOutput = "-";

// Cairo calls this with the stream given when the surface was made. A short write becomes an error
// that stays with the surface, so callers need not check each write.
cairo_status_t WriteTo(void* closure, const unsigned char* data, unsigned int length) {
  auto* file = static_cast<std::FILE*>(closure);
  return std::fwrite(data, 1, length, file) == length ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// Later calls may change errno, so this must run right after the failure and before any cleanup.
std::string SystemError() { return std::strerror(errno); }

// The bitmap a picture is drawn into. A page is a few megabytes, which the
// kernel hands out a 4 KB page at a time on first write: on a virtual
// machine those faults cost more than drawing a small picture. The bitmap
// asks for large pages instead, which make its first fill about ten times
// faster; the kernel may decline and nothing else changes.
class PageBitmap {
 public:
  PageBitmap(int width, int height) {
    // Cairo answers -1 for a width it cannot take; no memory is then asked for, and the surface
    // made at the end carries the error.
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
    if (stride > 0 && height > 0) {
      constexpr std::size_t kLargePage = std::size_t{2} << 20;
      const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
      // The size is rounded up to a multiple of the alignment, as aligned_alloc wants. A bitmap of
      // 1000 x 1000 has a stride of 4000, and its 4,000,000 bytes become 4,194,304, two large
      // pages.
      const std::size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
      data_ = static_cast<unsigned char*>(std::aligned_alloc(kLargePage, rounded));
      if (data_) {
        // A bitmap under 1 MB would leave more than half of a large page unused, so it keeps
        // ordinary pages.
        if (bytes >= kLargePage / 2) madvise(data_, rounded, MADV_HUGEPAGE);
        surface_ = cairo_image_surface_create_for_data(data_, CAIRO_FORMAT_RGB24, width, height, stride);
      }
    }
    // Without memory the status of an ordinary surface says so.
    if (!surface_) surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  }
  ~PageBitmap() {
    // The surface draws into data_ without owning it, so it must go before the memory does.
    cairo_surface_destroy(surface_);
    std::free(data_);
  }
  PageBitmap(const PageBitmap&) = delete;
  PageBitmap& operator=(const PageBitmap&) = delete;
  cairo_surface_t* surface() const { return surface_; }

 private:
  unsigned char* data_ = nullptr;
  cairo_surface_t* surface_ = nullptr;
};

// A file written under a temporary name beside its place and renamed there
// once complete, so that a failed write leaves no partial file; standard
// output is written directly.
class Output {
 public:
  explicit Output(std::string path) : path_(std::move(path)) {
    if (path_ == kStandardOutput) {
      file_ = stdout;
      return;
    }
    temp_ = path_ + ".part";
    file_ = std::fopen(temp_.c_str(), "wb");
    if (!file_) error_ = SystemError();
  }
  // After Commit no named file is open any more, so this removes the .part file only when an early
  // return skipped Commit.
  ~Output() { Abandon(); }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  std::FILE* file() const { return file_; }
  const std::string& error() const { return error_; }
  // Closes and renames the file; false, with error(), when that fails.
  bool Commit() {
    if (file_ == stdout) return std::fflush(stdout) == 0 || Fail();
    if (!file_) return false;
    // Closing writes what is still buffered, so it can fail, on a full disk for instance, after
    // every fwrite succeeded. The pointer is cleared either way, because a stream must not be
    // closed twice.
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!closed || std::rename(temp_.c_str(), path_.c_str()) != 0) {
      error_ = SystemError();
      std::remove(temp_.c_str());
      return false;
    }
    return true;
  }
  void Abandon() {
    if (!file_ || file_ == stdout) return;
    std::fclose(file_);
    file_ = nullptr;
    std::remove(temp_.c_str());
  }

 private:
  bool Fail() {
    error_ = SystemError();
    return false;
  }
  std::string path_;
  std::string temp_;
  std::FILE* file_ = nullptr;
  std::string error_;
};

// Width and height stay in device pixels, and the scale turns them into the surface's units: 1 for
// PNG and SVG, 0.75 for PDF, where 800 pixels become 600 points.
void Play(cairo_surface_t* surface, const PpBuffer& picture, const DefinitionSlots& slots, int width, int height,
          double scale) {
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  // The bitmap starts white, as a screen bitmap does.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  PpCairoPlay(cr, picture, slots, width, height);
  cairo_destroy(cr);
}

// Both plan and plan.pdf give plan.pdf. There is no picture number in the name, since one file
// takes all the pages.
std::string PdfPath(const Options& o) {
  if (o.output == kStandardOutput || o.output.ends_with(".pdf")) return o.output;
  return o.output + ".pdf";
}

}  // namespace

// Finds something to clean up only when Finish did not run after a PDF was begun. The surface goes
// first, because destroying it finishes it and can still write to the file.
NativeSession::~NativeSession() {
  if (pdf_) cairo_surface_destroy(pdf_);
  if (pdfFile_ && pdfFile_ != stdout) {
    std::fclose(pdfFile_);
    std::remove(pdfTemp_.c_str());
  }
}

std::optional<Problem> NativeSession::Open(const std::string& path) {
  std::error_code ec;
  // On Linux a stream can open a directory and fails only when read, which would be reported as a
  // file that is no metafile.
  if (std::filesystem::is_directory(path, ec)) return Failed("cannot open it (it is a directory)");
  std::ifstream in(path, std::ios::binary);
  if (!in) return Failed("cannot open it (" + SystemError() + ")");
  uint8_t word[2] = {};
  in.read(reinterpret_cast<char*>(word), sizeof word);
  // A file of fewer than two bytes is refused here as well.
  if (in.gcount() != sizeof word || !BeginsWithBeginMetafile(word))
    return Refused("not a binary metafile (it does not begin with BEGIN METAFILE)");
  in.close();
  // As document opening does, start without an error latched by an
  // earlier file.
  cgm::clearLatchedError();
  LastTrace trace;
  std::string error;
  if (!document_.Open(path, error)) return Failed(error);
  const int count = document_.pictureCount();
  if (count < 0) return Refused("its picture delimiters are out of order" + trace.Detail());
  if (count == 0 && !document_.indexed()) return Refused("no picture the interpreter can read" + trace.Detail());
  if (count == 0) return Refused("its pictures have no size (no usable VDC EXTENT)" + trace.Detail());
  return std::nullopt;
}

std::optional<Problem> NativeSession::Draw(const Options& o, int n, int width, int height) {
  if (n < 1 || n > pictureCount()) {
    return Failed("there is no picture " + std::to_string(n) + " (the file has " +
                  std::to_string(pictureCount()) + ")");
  }
  // Several PNG or SVG pictures would run together in one stream, whereas a PDF takes them as
  // pages and a dump is plain text. Each Draw repeats the test, so nothing is written before the
  // refusal.
  if (o.mode == Mode::kRender && o.output == kStandardOutput && o.format != "pdf" && o.picture == 0 &&
      pictureCount() > 1)
    return Failed("standard output takes one picture of a " + o.format + " file: give --picture N");
  LastTrace trace;
  if (!document_.SetScale(width, height)) {
    return Failed("no mapping onto " + std::to_string(width) + " x " + std::to_string(height) + " pixels" +
                  trace.Detail());
  }
  const std::unique_ptr<PpBuffer> picture = document_.Build(n, width, height);
  if (!picture) return PictureProblem(n, trace);
  if (o.mode == Mode::kDump) {
    // Both callbacks hold the picture by reference, which is enough because DumpRecords calls them
    // only before it returns.
    const bool whole = DumpRecords(
        [&](const PpRecordVisitor& visit) { return PpBufferWalk(picture->bytes(), visit); },
        [&](uint64_t reference) -> std::optional<std::pair<int, int>> {
          const PpMonoBitmap* bitmap = picture->Bitmap(reference);
          if (!bitmap) return std::nullopt;
          return std::pair{bitmap->width, bitmap->height};
        },
        stdout);
    if (whole) return std::nullopt;
    return Failed("the page picture of picture " + std::to_string(n) + " is malformed");
  }
  if (o.format == "pdf") return AddPdfPage(o, *picture, width, height);
  return WritePicture(o, n, *picture, width, height);
}

std::optional<Problem> NativeSession::WritePicture(const Options& o, int n, const PpBuffer& picture, int width,
                                                   int height) {
  const std::string path = o.output == kStandardOutput ? o.output : PictureOutput(o, n, o.format);
  // Every return before Commit lets this object remove the unfinished file.
  Output out(path);
  if (!out.file()) return Failed(path + ": cannot create it (" + out.error() + ")");
  cairo_status_t status = CAIRO_STATUS_SUCCESS;
  if (o.format == "svg") {
    cairo_surface_t* svg = cairo_svg_surface_create_for_stream(WriteTo, out.file(), width, height);
    cairo_svg_surface_set_document_unit(svg, CAIRO_SVG_UNIT_PX);
    Play(svg, picture, document_.slots(), width, height, 1.0);
    // Finishing sends the rest of the SVG through WriteTo, so only the status read after it covers
    // the whole file, and it must be read before the surface is destroyed.
    cairo_surface_finish(svg);
    status = cairo_surface_status(svg);
    cairo_surface_destroy(svg);
  } else {
    const PageBitmap bitmap(width, height);
    cairo_surface_t* image = bitmap.surface();
    // A bitmap that could not be made shows here, before anything is played into it.
    status = cairo_surface_status(image);
    if (status == CAIRO_STATUS_SUCCESS) {
      Play(image, picture, document_.slots(), width, height, 1.0);
      if (!WritePngImage(image, out.file())) status = CAIRO_STATUS_WRITE_ERROR;
    }
  }
  if (status != CAIRO_STATUS_SUCCESS) return Failed(path + ": " + cairo_status_to_string(status));
  if (!out.Commit()) return Failed(path + ": " + out.error());
  return std::nullopt;
}

std::optional<Problem> NativeSession::AddPdfPage(const Options& o, const PpBuffer& picture, int width,
                                                 int height) {
  const double w = width * kPointsPerPixel, h = height * kPointsPerPixel;
  // When the file cannot be created, pdf_ stays null: the next picture tries again, and Finish has
  // nothing to do.
  if (!pdf_) {
    pdfPath_ = PdfPath(o);
    if (pdfPath_ == kStandardOutput) {
      pdfFile_ = stdout;
    } else {
      pdfTemp_ = pdfPath_ + ".part";
      pdfFile_ = std::fopen(pdfTemp_.c_str(), "wb");
      if (!pdfFile_) return Failed(pdfPath_ + ": cannot create it (" + SystemError() + ")");
    }
    pdf_ = cairo_pdf_surface_create_for_stream(WriteTo, pdfFile_, w, h);
  }
  // Pages may differ in size. The call affects the current page and those after it, so it must
  // come before anything is drawn on the page.
  cairo_pdf_surface_set_size(pdf_, w, h);
  Play(pdf_, picture, document_.slots(), width, height, kPointsPerPixel);
  cairo_surface_show_page(pdf_);
  if (cairo_surface_status(pdf_) != CAIRO_STATUS_SUCCESS)
    return Failed(pdfPath_ + ": " + cairo_status_to_string(cairo_surface_status(pdf_)));
  return std::nullopt;
}

std::optional<Problem> NativeSession::Finish(const Options&) {
  if (!pdf_) return std::nullopt;
  // Cairo writes the end of the PDF here, so the status is taken afterwards and before the surface
  // is destroyed.
  cairo_surface_finish(pdf_);
  const cairo_status_t status = cairo_surface_status(pdf_);
  cairo_surface_destroy(pdf_);
  pdf_ = nullptr;
  std::FILE* file = pdfFile_;
  // Both members are cleared before any return, so the destructor does not release the surface or
  // the file a second time.
  pdfFile_ = nullptr;
  if (file == stdout) {
    if (status == CAIRO_STATUS_SUCCESS && std::fflush(stdout) == 0) return std::nullopt;
    return Failed("standard output: " + (status != CAIRO_STATUS_SUCCESS ? cairo_status_to_string(status) : SystemError()));
  }
  const bool closed = std::fclose(file) == 0;
  // The tests run from left to right, so the rename happens only after the surface and the close
  // succeeded, and an incomplete file does not take the final name.
  if (status == CAIRO_STATUS_SUCCESS && closed && std::rename(pdfTemp_.c_str(), pdfPath_.c_str()) == 0)
    return std::nullopt;
  // The reason is fetched before the removal below, which could change errno.
  const std::string why = status != CAIRO_STATUS_SUCCESS ? cairo_status_to_string(status) : SystemError();
  std::remove(pdfTemp_.c_str());
  return Failed(pdfPath_ + ": " + why);
}
