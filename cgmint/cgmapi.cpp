// The interpreter context and opening a page file: the picture index from
// the document file or the scan pass, and the page size the view is given.
#include "cgmint/cgmapi.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <optional>

#include "cgmint/cgmerr.h"
#include "cgmint/cgmfile.h"
#include "cgmint/cgmmap.h"
#include "cgmint/cgmscan.h"
#include "src/qderror.h"
#include "src/winutil.h"

namespace {

constexpr uint32_t kIndexPiece = 32000;

// Shared by the whole process: with several contexts it describes only the file opened last. Each
// open hands the value on to its own state through reset.
bool g_legacy = false;

void DefaultAlert(HWND owner) {
  for (int i = 0; i < 3; ++i) MessageBeep(MB_ICONEXCLAMATION);
  if (owner) FlashWindow(owner, TRUE);
}
CgmAlertRoutine g_alert = DefaultAlert;

// Reads exactly `n` bytes at `offset`; false on any shortfall.
bool ReadAt(HANDLE file, uint32_t offset, uint8_t* dst, uint32_t n) {
  // Without a high part the offset is a signed 32-bit distance, so one of 2 GB or more counts as a
  // negative seek and fails.
  if (SetFilePointer(file, static_cast<LONG>(offset), nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return false;
  while (n > 0) {
    const DWORD piece = std::min(n, kIndexPiece);
    DWORD got = 0;
    if (!ReadFile(file, dst, piece, &got, nullptr) || got != piece) return false;
    dst += piece;
    n -= piece;
  }
  return true;
}

struct DocumentIndex {
  std::vector<uint16_t> index;
  int32_t pictures = 0;
  bool legacy = false;
};

// The picture index a document file holds; nothing when the file is
// missing or its header points outside it.
std::optional<DocumentIndex> ReadDocumentIndex(const std::string& docName) {
  HANDLE f = CreateFileA(docName.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<DocumentIndex> result;
  uint8_t h[cgm::kDocumentHeaderSize];
  const DWORD size = GetFileSize(f, nullptr);
  // Each step runs only if the one before succeeded, so every failure ends at the single
  // CloseHandle with an empty result, and cgm_OpenFile falls back to the scan.
  if (size != INVALID_FILE_SIZE && ReadAt(f, 0, h, sizeof h)) {
    if (const auto place = cgm::documentIndexPlace(h, size)) {
      std::vector<uint8_t> bytes(place->length);
      if (ReadAt(f, place->offset, bytes.data(), place->length)) {
        if (auto words = cgm::documentIndexWords(*place, bytes))
          result = DocumentIndex{std::move(*words), place->pictures, place->legacy};
      }
    }
  }
  CloseHandle(f);
  return result;
}

// Copies the words out and frees the handle, even when it cannot be locked; the index is then
// empty. GlobalSize may exceed the size first asked for, so extra words can follow the real
// entries.
std::vector<uint16_t> TakeIndex(HGLOBAL handle) {
  std::vector<uint16_t> words;
  {
    GlobalLockPtr<uint16_t> lock(handle);
    if (lock) words.assign(lock.get(), lock.get() + GlobalSize(handle) / 2);
  }
  GlobalFree(handle);
  return words;
}

void ShowCannotOpen(const char* fileName, DWORD error) {
  HWND owner = GetTopWindow(nullptr);
  g_alert(owner);
  char text[400];
  std::snprintf(text, sizeof text, "Sorry, cannot open %s - Error #%d", fileName, static_cast<int>(error));
  QdMessageBox(owner, text, "APPLICATION MESSAGE", MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
}

// Horizontal and vertical resolution of the page size conversion.
int32_t HorizontalResolution(HDC dc) {
  // Screens narrower than 720 pixels get a proportionally lower resolution: 640 pixels at 96 per
  // inch give 96 * 640 / 720 = 85.
  const int32_t horz = GetDeviceCaps(dc, HORZRES);
  const int32_t px = GetDeviceCaps(dc, LOGPIXELSX);
  return horz < 720 ? px * horz / 720 : px;
}

int16_t ToDevice(int32_t points, int32_t resolution) {
  // Points are 1/72 inch, and the page is enlarged by a tenth: 612 points at 96 per inch give
  // 897.6, so 898. Clamping comes before the cast, so an oversized page stops at 32767 instead of
  // wrapping to a negative size.
  const double v = std::round(points * 1.1 * resolution / 72.0);
  return static_cast<int16_t>(std::clamp(v, 0.0, 32767.0));
}

// The page size in device units from the scanned size and the caller's
// limits; (0, 0) when either side comes out as 0.
void PageSize(const cgm::ScanResult& scan, const cgm::CgmState& st, HDC dc, int16_t& width, int16_t& height) {
  // `width` and `height` bring in the caller's limits and carry out the result, so the limits must
  // be used before either is overwritten.
  const auto sides = cgm::pageSidesInPoints(scan, st, width, height);
  if (!sides) {
    width = height = 0;
    return;
  }
  const int32_t px = (*sides)[0], py = (*sides)[1];
  width = ToDevice(px, HorizontalResolution(dc));
  height = ToDevice(py, GetDeviceCaps(dc, LOGPIXELSY));
  // Legacy pages keep their height and are narrowed by 8.5 / 11: a width of 898 becomes 694.
  if (st.legacy) width = static_cast<int16_t>(std::lround(width * 8.5 / 11.0));
}

}  // namespace

bool CgmLegacyMode() { return g_legacy; }

// Null selects the default, so g_alert always holds a routine and ShowCannotOpen can call it
// unchecked.
void CgmSetAlertRoutine(CgmAlertRoutine routine) { g_alert = routine ? routine : DefaultAlert; }

CgmApiContext* cgm_CreateContext(const char*) {
  if (cgm::latchedError() != 0) return nullptr;
  return new (std::nothrow) CgmApiContext;
}

void cgm_SetTextHook(CgmApiContext* context, PpTextHook hook) {
  if (context) context->cgm.textHook = hook;
}

void cgm_FreeContext(CgmApiContext* context) {
  if (cgm::latchedError() != 0 || !context) return;
  // Font width tables belong to the text module; nothing to free yet.
  if (context->file != INVALID_HANDLE_VALUE) CloseHandle(context->file);
  delete context;
}

std::string CgmDocumentFileName(std::string_view pageFile) {
  std::string directory, name;
  CgmSplitPath(pageFile, &directory, &name);
  // Only dots in the bare name count: "C:\v1.2\page.one.cgm" gives "C:\v1.2\page.doc". A name
  // without a dot is kept whole.
  return directory + name.substr(0, name.find('.')) + ".doc";
}

int cgm_OpenFile(HINSTANCE, HWND view, CgmApiContext* context, int16_t* pageWidth, int16_t* pageHeight,
                 const char* fileName, HANDLE file, HGLOBAL index) {
  if (cgm::latchedError() != 0) return kCgmLatched;
  if (!context || !pageWidth || !pageHeight || !fileName) return 0;
  if (file == INVALID_HANDLE_VALUE) return 0;
  cgm::CgmState& st = context->cgm.state;
  const bool fileGiven = file != nullptr;
  if (!fileGiven) {
    file = CreateFileA(fileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      // The error code is fetched as an argument, before the beeps and the message box can replace
      // it.
      ShowCannotOpen(fileName, GetLastError());
      return 0;
    }
  }

  const bool indexGiven = index != nullptr;
  std::vector<uint16_t> newIndex;
  int32_t count = 0;
  bool fromDocument = false;
  g_legacy = false;
  // The caller's index comes first, then the one in the document file; failing both, the scan
  // below builds it. With the caller's index `count` stays 0.
  if (indexGiven) {
    newIndex = TakeIndex(index);
  } else if (auto doc = ReadDocumentIndex(CgmDocumentFileName(fileName))) {
    newIndex = std::move(doc->index);
    count = doc->pictures;
    g_legacy = doc->legacy;
    fromDocument = true;
  }

  HCURSOR cursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  // Only a device context obtained here is released at the end; one held by the context is just
  // borrowed.
  HDC taken = context->cgm.dc ? nullptr : GetDC(view);
  HDC dc = context->cgm.dc ? context->cgm.dc : taken;

  // The legacy mode must be settled by now, because reset takes it and PageSize reads it from the
  // state.
  st.reset(g_legacy);
  FileSource source(file);
  // The scan runs even when an index is at hand, since the metafile name and the page size depend
  // on it.
  cgm::ScanResult scan = cgm::scanMetafile(source, st, indexGiven || fromDocument);
  // Remembered instead of returned at once, so that the context still takes over the file and the
  // cursor and device context are restored first.
  const bool latched = cgm::latchedError() != 0;
  // A file handed over by the caller is known by its file name until its
  // BEGIN METAFILE names it.
  if (fileGiven && !st.mf.name[0]) std::snprintf(st.mf.name, sizeof st.mf.name, "%s", fileName);
  // A scan that ended inside a picture (a cut-off file) leaves the pictures
  // before it to be shown; each display pass starts between pictures.
  if (st.state != cgm::MfState::Closed && st.state != cgm::MfState::Description) {
    st.state = cgm::MfState::PictureClosed;
  }
  if (!indexGiven && !fromDocument) {
    newIndex = std::move(scan.index);
    count = scan.pictures;
  }

  const cgm::AspectFactors f = cgm::deviceAspectFactors(GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, LOGPIXELSX),
                                                        GetDeviceCaps(dc, LOGPIXELSY));
  // cgm_SetScale computes with xFactorInverse, so the factors have to be stored before it is
  // called.
  st.map.xFactor = f.x;
  st.map.xFactorInverse = f.xInverse;
  st.map.yFactor = f.y;

  // When a context is opened again its earlier file is closed, unless the caller passed that same
  // handle back in.
  if (context->file != INVALID_HANDLE_VALUE && context->file != file) CloseHandle(context->file);
  context->file = file;
  context->index = std::move(newIndex);
  context->currentPicture = 1;
  // Picture numbers start at 1. An index without a first picture gives position 0.
  context->currentPosition = cgm::picturePosition(context->index, 1).value_or(0);
  if (view) {
    SetWindowTextA(view, st.mf.name[0] ? st.mf.name : fileName);
    InvalidateRect(view, nullptr, TRUE);
  }

  if (latched) {
    *pageWidth = *pageHeight = 0;
  } else {
    PageSize(scan, st, dc, *pageWidth, *pageHeight);
  }
  SetCursor(cursor);
  if (taken) ReleaseDC(view, taken);
  if (latched) return kCgmLatched;
  // The context already holds the file and index here, so they stay with it although the answer is
  // 0.
  if (*pageWidth == 0 || *pageHeight == 0) return 0;
  // A successful open with the caller's index also answers 0; a page size other than zero tells it
  // from a failure.
  return indexGiven ? 0 : count;
}

int cgm_SetScale(CgmApiContext* context, int, HGLOBAL*, int left, int top, int right, int bottom, int32_t zoom) {
  if (cgm::latchedError() != 0) return kCgmLatched;
  if (!context) return kCgmNoDeviceMatrix;
  cgm::Mapping& map = context->cgm.state.map;
  // The 64-bit type keeps the subtraction and the product below from overflowing for extreme
  // coordinates.
  const int64_t width = static_cast<int64_t>(right) - left;
  const int64_t height = static_cast<int64_t>(bottom) - top;
  // A 16.16 product rounded to nearest: width 101 with factor 0x18000 (1.5) gives 152. The base is
  // the larger of this and the height, so one side may be 0 but not both.
  const int64_t scaled = (width * map.xFactorInverse + 0x8000) >> 16;
  const int64_t base = std::max(scaled, height);
  if (width < 0 || height < 0 || base <= 0 || base > INT16_MAX || width > INT16_MAX || height > INT16_MAX) return kCgmNoDeviceMatrix;
  cgm::Mapping saved = map;
  map.base = static_cast<int16_t>(base);
  map.refWidth = static_cast<int16_t>(width);
  map.refHeight = static_cast<int16_t>(height);
  map.zoom = zoom;
  // The calculation works on the state itself, so the new values go in first and the saved mapping
  // returns if they are refused.
  if (!cgm::recomputeMapping(context->cgm.state)) {
    map = saved;
    return kCgmNoDeviceMatrix;
  }
  return 0;
}

std::string cgm_GetMetafileName(const CgmApiContext* context) { return context ? context->cgm.state.mf.name : ""; }

void CgmSplitPath(std::string_view path, std::string* directory, std::string* name) {
  const std::size_t cut = path.find_last_of(":\\/");
  // The separator stays with the directory, so joining both parts gives the path back, which
  // CgmDocumentFileName relies on.
  const std::size_t split = cut == std::string_view::npos ? 0 : cut + 1;
  if (directory) directory->assign(path.substr(0, split));
  if (name) name->assign(path.substr(split));
}
