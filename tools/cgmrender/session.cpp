/*
 * Opens one metafile in the interpreter and draws its pictures into bitmaps, which become PNG
 * files or, for a dump, a listing of records. Open checks the file, hands it to a new interpreter
 * context and keeps the picture count and page size; Draw then has Build map the page onto a
 * bitmap and run the picture. The context and the picture cache are shared by these calls and live
 * until the destructor, so Open must succeed before anything is drawn.
 */
#include "tools/cgmrender/session.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "cgmint/cgmerr.h"
#include "cgmint/cgmscan.h"
#include "pagepict/ppformat.h"
#include "pagepict/ppstore.h"
#include "tools/cgmrender/dump.h"
#include "tools/cgmrender/options.h"
#include "tools/cgmrender/pngfile.h"

namespace {

constexpr const char* kWindowClass = "CgmRenderView";
// The size document opening asks the interpreter to fit (in points).
constexpr int16_t kPageSizeIn = 678;
constexpr int32_t kZoomOne = 0x10000;

// True when the file starts with the BEGIN METAFILE element.
bool FileBeginsWithBeginMetafile(HANDLE file) {
  uint8_t word[2] = {};
  DWORD got = 0;
  const bool read = ReadFile(file, word, sizeof word, &got, nullptr) && got == sizeof word;
  // Back to the start, because the interpreter is later given this same handle. A file shorter
  // than two bytes fails the test above.
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  return read && BeginsWithBeginMetafile(word);
}

// The records of a Win32 page picture, whose cell arrays are GDI bitmaps.
bool DumpPicture(HGLOBAL picture, std::FILE* out) {
  // DumpRecords gets two callbacks: one walks the records, the other turns the bitmap reference in
  // a record into a width and height, or into nothing when the handle is null or names no bitmap.
  return DumpRecords(
      [picture](const PpRecordVisitor& visit) {
        return PpWalk(picture, [&](const PpRecordRef& r) { return visit(r.ordinal, r.bytes); });
      },
      [](uint64_t reference) -> std::optional<std::pair<int, int>> {
        auto bitmap = reinterpret_cast<HBITMAP>(static_cast<uintptr_t>(reference));
        BITMAP info{};
        if (!bitmap || GetObject(bitmap, sizeof info, &info) != sizeof info) return std::nullopt;
        return std::pair{static_cast<int>(info.bmWidth), static_cast<int>(info.bmHeight)};
      },
      out);
}

}  // namespace

Session::Session() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = kWindowClass;
  // The result is not checked: a second session in the process finds the class already registered,
  // and its window can still be created. A window that could not be made is reported by Open.
  RegisterClassA(&wc);
  // Never shown: the interpreter measures the screen on its device context
  // and writes the metafile name into its title.
  window_ = CreateWindowA(kWindowClass, "cgmrender", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, nullptr,
                          wc.hInstance, nullptr);
}

Session::~Session() {
  if (context_) {
    // Flushing the cache takes the context, so it has to come before the context is freed.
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
  // An unknown size is kept as 0, which makes the length of the last picture 0.
  fileSize_ = size == INVALID_FILE_SIZE ? 0 : size;
  if (!FileBeginsWithBeginMetafile(file)) {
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
  // These go in as the size to fit and are read back after the call as the page size.
  int16_t width = kPageSizeIn, height = kPageSizeIn;
  // The context owns the file from here on.
  const int count = cgm_OpenFile(GetModuleHandleA(nullptr), window_, context_, &width, &height, path.c_str(),
                                 file, nullptr);
  if (count == kCgmLatched) return Refused("its picture delimiters are out of order" + trace.Detail());
  // An empty index means that no picture was found at all; with entries in it, pictures were found
  // but none could be given a size.
  if (count <= 0 && context_->index.empty())
    return Refused("no picture the interpreter can read" + trace.Detail());
  if (count <= 0) return Refused("its pictures have no size (no usable VDC EXTENT)" + trace.Detail());
  // Set only on success: after a refusal pictures_ is still 0, so the range checks turn down any
  // number, while the context stays for the destructor to free.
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
  // With two pictures at 100 and 900 in a file of 1500 bytes, the first is 800 bytes long and the
  // second 600. The comparison below keeps the unsigned subtraction from wrapping when the end is
  // not past the start.
  const uint32_t next = number < pictures_ ? PicturePosition(number + 1) : fileSize_;
  return next > at ? next - at : 0;
}

std::optional<Problem> Session::Draw(const Options& o, int n, int width, int height) {
  Bitmap bitmap(width, height);
  if (!bitmap.ok()) {
    return Failed("cannot make a bitmap of " + std::to_string(width) + " x " + std::to_string(height) +
                  " pixels");
  }
  Problem problem{kExitFailed, ""};
  // One call gives both results: the pixels in the bitmap, used for the PNG, and the page picture,
  // used for the dump. The page picture belongs to the cache and must not be freed here.
  HGLOBAL picture = Build(n, bitmap, problem);
  if (!picture) return problem;
  if (o.mode == Mode::kDump) {
    if (DumpPicture(picture, stdout)) return std::nullopt;
    return Failed("the page picture of picture " + std::to_string(n) + " is malformed");
  }
  const std::string path = PictureOutput(o, n, "png");
  if (std::string reason = WritePng(bitmap, path); !reason.empty()) return Failed(path + ": " + reason);
  return std::nullopt;
}

const cgm::SkipLog& Session::Skipped() const {
  // Returned by reference, so the empty log has to outlive the call.
  static const cgm::SkipLog kNone;
  return context_ ? context_->cgm.state.skipped : kNone;
}

HGLOBAL Session::Build(int number, const Bitmap& bitmap, Problem& problem) {
  if (!context_ || number < 1 || number > pictures_) {
    problem = Failed("there is no picture " + std::to_string(number) + " (the file has " +
                     std::to_string(pictures_) + ")");
    return nullptr;
  }
  LastTrace trace;
  const int w = bitmap.width(), h = bitmap.height();
  // The mapping has to be set for this bitmap before the picture is drawn, as the page size in
  // pixels may change from one call to the next.
  if (cgm_SetScale(context_, kCacheSlots, cache_.data(), 0, 0, w, h, kZoomOne) != 0) {
    problem = Failed("no mapping onto " + std::to_string(w) + " x " + std::to_string(h) + " pixels" +
                     trace.Detail());
    return nullptr;
  }
  // The right and bottom edges of a RECT are exclusive, so this covers the whole bitmap.
  const RECT clip = {0, 0, w, h};
  HGLOBAL picture = cgm_DrawPicture(number, kCacheSlots, cache_.data(), context_, bitmap.dc(), &clip, w, h,
                                    nullptr, kPpScreen, 0);
  if (picture) return picture;
  problem = PictureProblem(number, trace);
  return nullptr;
}
