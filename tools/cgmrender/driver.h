// What cgmrender does with its command line, shared by the Win32 and the
// native program: open each file, list it or draw the pictures asked for,
// report every problem on one line and combine the exit statuses. The
// session that opens a file and draws its pictures is the build's own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cgmint/cgmerr.h"
#include "cgmint/cgmstate.h"
#include "tools/cgmrender/options.h"

// Why a file or a picture could not be drawn, and the exit status it earns.
struct Problem {
  int status;          // kExitRefused or kExitFailed
  std::string reason;  // one line, without the file name
};

inline Problem Refused(std::string reason) { return {kExitRefused, std::move(reason)}; }
inline Problem Failed(std::string reason) { return {kExitFailed, std::move(reason)}; }

// What joins --outdir and a file name.
#ifdef _WIN32
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif

// Bitmaps beyond these are refused: the interpreter maps into 16-bit device
// units, and the pixels must fit one PNG frame written in one call.
constexpr int kMaxBitmapSide = 16384;
constexpr int64_t kMaxBitmapPixels = int64_t{64} * 1024 * 1024;

class RenderSession {
 public:
  virtual ~RenderSession() = default;
  // Opens the page file at `path`: a problem when it cannot be read
  // (failed), is no binary metafile or has no picture the interpreter can
  // show (refused).
  virtual std::optional<Problem> Open(const std::string& path) = 0;
  virtual int pictureCount() const = 0;
  virtual int pageWidth() const = 0;
  virtual int pageHeight() const = 0;
  virtual std::string metafileName() const = 0;
  virtual uint32_t PicturePosition(int number) const = 0;
  virtual uint32_t PictureLength(int number) const = 0;
  // Draws picture `number` at `width` x `height` pixels and writes it (or,
  // for --dump, prints its records).
  virtual std::optional<Problem> Draw(const Options& o, int number, int width, int height) = 0;
  // The elements the picture last drawn left out.
  virtual const cgm::SkipLog& Skipped() const = 0;
  // Called once every picture asked for was tried: closes an output that
  // holds several pictures.
  virtual std::optional<Problem> Finish(const Options&) { return std::nullopt; }
};

using SessionMaker = std::function<std::unique_ptr<RenderSession>()>;

// Runs the command line `o` (not --help); returns the exit status.
int RunCgmRender(const Options& o, const SessionMaker& make);

// The output of picture `number` with extension `ext`: OUT-<n>.ext.
std::string PictureOutput(const Options& o, int number, std::string_view ext);

// True when `word` (the file's first two bytes) is the BEGIN METAFILE
// element of the binary encoding (class 0, id 1); the interpreter's own
// check refuses the others too, but without saying so.
bool BeginsWithBeginMetafile(const uint8_t (&word)[2]);

// Keeps the last line of the interpreter's diagnostic trace while it lives,
// so that a refusal can say what the interpreter tripped over.
class LastTrace {
 public:
  LastTrace();
  ~LastTrace();
  LastTrace(const LastTrace&) = delete;
  LastTrace& operator=(const LastTrace&) = delete;

  // The code of the last line ("module(line): ERROR #code"), if any.
  std::optional<int16_t> Code() const;
  // " [text of the code; module(line)]", or "" when nothing was traced.
  std::string Detail() const;

 private:
  std::string last_;
  cgm::TraceSink previous_;
};

// The problem of a picture whose display pass failed: nearly always the
// file asked for something the interpreter does not do or cannot hold (an
// unsupported precision or mode, more than a page picture takes, a damaged
// or cut-off element), so it is refused; only a read of the file or a
// damaged block is the machine's fault.
Problem PictureProblem(int number, const LastTrace& trace);
