// Edit Copy: the page area inside the marquee drawn again, through the
// same page drawer as the screen, into a memory metafile whose window is
// that area, so that the picture keeps the page's vector drawing and scales
// when it is pasted. The clipboard receives it as a metafile picture and as
// an enhanced metafile, which is what most programs paste today.
#include "res/resource.h"
#include "src/qderror.h"
#include "view/mousecalc.h"
#include "view/viewdata.h"
#include "view/viewhook.h"

namespace {

constexpr const char* kModule = "viewcopy";

// The wait cursor, shown for the whole copy and undone on every way out.
class WaitCursor {
public:
  WaitCursor() : previous_(SetCursor(LoadCursor(nullptr, IDC_WAIT))) { ShowCursor(TRUE); }
  ~WaitCursor() { restore(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
  // Gives the old cursor back before a box is shown.
  void restore() {
    if (done_) return;
    done_ = true;
    ShowCursor(FALSE);
    SetCursor(previous_ ? previous_ : LoadCursor(nullptr, IDC_ARROW));
  }

private:
  HCURSOR previous_;
  bool done_ = false;
};

void ClipboardError(HWND window, int textId) {
  QdMessageBox(window, LoadText(textId).c_str(), LoadText(IDS_CLIP_CAPTION).c_str(), MB_OK);
}

CopyAxis AxisOf(const ViewData& view, int axis) {
  const FirstVisible first = FirstVisiblePage(view.axis[axis]);
  return {first.page, first.offset, view.axis[axis].pageSize, AxisPageCount(view, axis)};
}

// Draws the area into a new memory metafile; null when none can be made.
HMETAFILE RecordArea(ViewData& view, const CopyArea& area) {
  HDC meta = CreateMetaFileA(nullptr);
  if (!meta) return nullptr;
  SetMapMode(meta, MM_ANISOTROPIC);
  SetWindowOrgEx(meta, area.left, area.top, nullptr);
  SetWindowExtEx(meta, area.width, area.height, nullptr);
  // The screen's page pictures are let go first: the copy builds its own
  // in a one-slot cache, for the metafile, and frees it again.
  if (view.releaseObjects) view.releaseObjects(view.cacheSize, view.cache, view.userData);
  HGLOBAL slot[1] = {nullptr};
  // A metafile has no resolution of its own: the interpreter measures the
  // picture's text on the view's window, which the page query (asked not to
  // build anything) makes known to it.
  if (view.pageQuery)
    view.pageQuery(area.page, 1, slot, view.userData, view.window, nullptr, view.axis[kHorizontal].pageSize,
                   view.axis[kVertical].pageSize, 0, view.overlay, 0);
  const RECT clip = {area.left, area.top, area.left + area.width, area.top + area.height};
  view.drawPage(area.page, 1, slot, view.userData, meta, &clip, view.axis[kHorizontal].pageSize,
                view.axis[kVertical].pageSize, view.overlay, kViewModeMetafile, 0);
  if (view.releaseObjects) view.releaseObjects(1, slot, view.userData);
  // Text that runs past the area's right edge would show in programs that
  // do not clip to the picture's frame; a white strip covers it.
  const RECT strip = {clip.right + 1, clip.top, view.axis[kHorizontal].pageSize + 1, clip.bottom + 1};
  if (strip.right > strip.left) FillRect(meta, &strip, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  return CloseMetaFile(meta);
}

// The same picture as an enhanced metafile, converted from the metafile
// with the picture's size so that both formats paste at one size.
HENHMETAFILE EnhancedCopy(HMETAFILE metafile, const METAFILEPICT& picture, HWND window) {
  const UINT size = GetMetaFileBitsEx(metafile, 0, nullptr);
  if (size == 0) return nullptr;
  HGLOBAL bits = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!bits) return nullptr;
  HENHMETAFILE enhanced = nullptr;
  if (void* data = GlobalLock(bits)) {
    if (GetMetaFileBitsEx(metafile, size, data) == size) {
      HDC reference = GetDC(window);
      enhanced = SetWinMetaFileBits(size, static_cast<const BYTE*>(data), reference, &picture);
      if (reference) ReleaseDC(window, reference);
    }
    GlobalUnlock(bits);
  }
  GlobalFree(bits);
  return enhanced;
}

}  // namespace

void VW_COPY(HWND window, ViewHandle handle) {
  ViewLock view = LockView(handle, kErrLockScale, kFnEvent, __LINE__, kModule);
  if (!view) return;
  if (!GetPropA(window, kMarqueeProperty)) {
    ViewErrorBox(kErrLockScale, kFnEvent, __LINE__, kModule);
    return;
  }
  int32_t corners[4];
  std::optional<CopyArea> area;
  if (MarqueeSelection(window, corners))
    area = MapCopyArea(corners[0], corners[1], corners[2], corners[3], AxisOf(*view, kHorizontal),
                       AxisOf(*view, kVertical), view->pageOrder, view->pageCount);
  if (!area) return ClipboardError(window, IDS_CLIP_INVALID);

  WaitCursor wait;
  HDC screen = GetDC(window);
  if (!screen) {
    wait.restore();
    return ClipboardError(window, IDS_CLIP_OPEN);
  }
  METAFILEPICT picture{};
  picture.mm = MM_ANISOTROPIC;
  picture.xExt = PixelsToHimetric(area->width, GetDeviceCaps(screen, LOGPIXELSX));
  picture.yExt = PixelsToHimetric(area->height, GetDeviceCaps(screen, LOGPIXELSY));
  ReleaseDC(window, screen);

  HMETAFILE metafile = RecordArea(*view, *area);
  if (!metafile) {
    wait.restore();
    return ClipboardError(window, IDS_CLIP_OPEN);
  }
  HGLOBAL header = GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
  METAFILEPICT* filled = header ? static_cast<METAFILEPICT*>(GlobalLock(header)) : nullptr;
  if (!filled) {
    if (header) GlobalFree(header);
    DeleteMetaFile(metafile);
    wait.restore();
    return ClipboardError(window, IDS_CLIP_MEMORY);
  }
  picture.hMF = metafile;
  *filled = picture;
  GlobalUnlock(header);
  HENHMETAFILE enhanced = EnhancedCopy(metafile, picture, window);

  if (!OpenClipboard(window)) {
    GlobalFree(header);
    DeleteMetaFile(metafile);
    if (enhanced) DeleteEnhMetaFile(enhanced);
    wait.restore();
    return ClipboardError(window, IDS_CLIP_OPEN);
  }
  EmptyClipboard();
  // The clipboard owns what it accepted; what it refused is still ours.
  if (!SetClipboardData(CF_METAFILEPICT, header)) {
    GlobalFree(header);
    DeleteMetaFile(metafile);
  }
  if (enhanced && !SetClipboardData(CF_ENHMETAFILE, enhanced)) DeleteEnhMetaFile(enhanced);
  CloseClipboard();
}
