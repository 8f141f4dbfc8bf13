#include "tools/cgmrender/session.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "cgmint/cgmerr.h"
#include "cgmint/cgmscan.h"
#include "pagepict/ppformat.h"
#include "tools/cgmrender/options.h"

namespace {

constexpr const char* kWindowClass = "CgmRenderView";
// The size document opening asks the interpreter to fit (in points).
constexpr int16_t kPageSizeIn = 678;
constexpr int32_t kZoomOne = 0x10000;

// Keeps the last line of the interpreter's diagnostic trace while it lives,
// so that a refusal can say what the interpreter tripped over.
class LastTrace {
 public:
  LastTrace() : previous_(cgm::setTraceSink([this](std::string_view line) { last_ = line; })) {}
  ~LastTrace() { cgm::setTraceSink(std::move(previous_)); }
  LastTrace(const LastTrace&) = delete;
  LastTrace& operator=(const LastTrace&) = delete;

  // The code of the last line ("module(line): ERROR #code"), if any.
  std::optional<int16_t> Code() const {
    const std::size_t hash = last_.rfind('#');
    if (hash == std::string::npos) return std::nullopt;
    return static_cast<int16_t>(std::atoi(last_.c_str() + hash + 1));
  }
  // " [text of the code; module(line)]", or "" when nothing was traced.
  std::string Detail() const {
    const std::optional<int16_t> code = Code();
    if (!code) return {};
    return " [" + std::string(cgm::errorText(*code)) + "; " + last_.substr(0, last_.find(':')) + "]";
  }

 private:
  std::string last_;
  cgm::TraceSink previous_;
};

// A picture whose display pass fails was, nearly always, asked for
// something the interpreter does not do or cannot hold: an unsupported
// precision or mode, more than a page picture takes, a damaged or cut-off
// element. Only a read of the file or a damaged block is the machine's
// fault rather than the file's.
bool FaultOfTheMachine(std::optional<int16_t> code) {
  return code == cgm::READ_ERR || code == cgm::LSEEK || code == cgm::BAD_MEM;
}

Problem Refused(std::string reason) { return {kExitRefused, std::move(reason)}; }
Problem Failed(std::string reason) { return {kExitFailed, std::move(reason)}; }

// True when the file starts with the BEGIN METAFILE element of the binary
// encoding (class 0, id 1); the interpreter's own check refuses the others
// too, but without saying so.
bool BeginsWithBeginMetafile(HANDLE file) {
  uint8_t word[2] = {};
  DWORD got = 0;
  const bool read = ReadFile(file, word, sizeof word, &got, nullptr) && got == sizeof word;
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  return read && (word[0] >> 4) == 0 && (((word[0] << 8 | word[1]) >> 5) & 0x7F) == 1;
}

}  // namespace

Session::Session() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = kWindowClass;
  RegisterClassA(&wc);
  // Never shown: the interpreter measures the screen on its device context
  // and writes the metafile name into its title.
  window_ = CreateWindowA(kWindowClass, "cgmrender", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, nullptr,
                          wc.hInstance, nullptr);
}

Session::~Session() {
  if (context_) {
    cgm_FlushCache(kCacheSlots, cache_.data(), context_);
    cgm_FreeContext(context_);
  }
  if (window_) DestroyWindow(window_);
}

std::optional<Problem> Session::Open(const std::string& path) {
  if (!window_) return Failed("cannot create the view window");
  // Opened here rather than by the interpreter, which would answer a file
  // it cannot open with a message box that no one is there to close.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return Failed("cannot open it (error " + std::to_string(GetLastError()) + ")");
  const DWORD size = GetFileSize(file, nullptr);
  fileSize_ = size == INVALID_FILE_SIZE ? 0 : size;
  if (!BeginsWithBeginMetafile(file)) {
    CloseHandle(file);
    return Refused("not a binary metafile (it does not begin with BEGIN METAFILE)");
  }
  // As document opening does, start without an error latched by an
  // earlier file.
  cgm::clearLatchedError();
  context_ = cgm_CreateContext(nullptr);
  if (!context_) {
    CloseHandle(file);
    return Failed("cannot create an interpreter context");
  }
  LastTrace trace;
  int16_t width = kPageSizeIn, height = kPageSizeIn;
  // The context owns the file from here on.
  const int count = cgm_OpenFile(GetModuleHandleA(nullptr), window_, context_, &width, &height, path.c_str(),
                                 file, nullptr);
  if (count == kCgmLatched) return Refused("its picture delimiters are out of order" + trace.Detail());
  if (count <= 0 && context_->index.empty())
    return Refused("no picture the interpreter can read" + trace.Detail());
  if (count <= 0) return Refused("its pictures have no size (no usable VDC EXTENT)" + trace.Detail());
  pictures_ = count;
  pageWidth_ = width;
  pageHeight_ = height;
  return std::nullopt;
}

std::string Session::metafileName() const { return cgm_GetMetafileName(context_); }

uint32_t Session::PicturePosition(int number) const {
  if (!context_ || number < 1 || number > pictures_) return 0;
  return cgm::picturePosition(context_->index, number).value_or(0);
}

uint32_t Session::PictureLength(int number) const {
  const uint32_t at = PicturePosition(number);
  const uint32_t next = number < pictures_ ? PicturePosition(number + 1) : fileSize_;
  return next > at ? next - at : 0;
}

const cgm::SkipLog& Session::Skipped() const {
  static const cgm::SkipLog kNone;
  return context_ ? context_->cgm.state.skipped : kNone;
}

HGLOBAL Session::Draw(int number, const Bitmap& bitmap, Problem& problem) {
  if (!context_ || number < 1 || number > pictures_) {
    problem = Failed("there is no picture " + std::to_string(number) + " (the file has " +
                     std::to_string(pictures_) + ")");
    return nullptr;
  }
  LastTrace trace;
  const int w = bitmap.width(), h = bitmap.height();
  if (cgm_SetScale(context_, kCacheSlots, cache_.data(), 0, 0, w, h, kZoomOne) != 0) {
    problem = Failed("no mapping onto " + std::to_string(w) + " x " + std::to_string(h) + " pixels" +
                     trace.Detail());
    return nullptr;
  }
  const RECT clip = {0, 0, w, h};
  HGLOBAL picture = cgm_DrawPicture(number, kCacheSlots, cache_.data(), context_, bitmap.dc(), &clip, w, h,
                                    nullptr, kPpScreen, 0);
  if (picture) return picture;
  const std::string what = "picture " + std::to_string(number);
  problem = FaultOfTheMachine(trace.Code())
                ? Failed(what + " failed to build" + trace.Detail())
                : Refused(what + " is beyond what the interpreter can build" + trace.Detail());
  return nullptr;
}
