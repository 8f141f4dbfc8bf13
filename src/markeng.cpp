#include "src/markeng.h"

#include <algorithm>
#include <memory>

#include "res/resource.h"

namespace ant {

namespace {

// One change of the file, from the update flag to the header. The file is
// open only while the change runs.
class Change {
 public:
  explicit Change(AntContext& ctx) : ctx_(ctx) {}

  // Opens the file and reads and checks its header. After a change of this
  // session stopped half way the file is not changed further until it was
  // loaded and checked again. (The update flag of the file itself says
  // nothing here: a new file carries it set.)
  int open() {
    if (!ctx_.usable) return fail(ERR_FILE, "the library has no annotation file that can be used");
    if (ctx_.interrupted)
      return fail(
          ERR_FILE,
          "an earlier change of the annotation file was interrupted; open the library again to check it");
    file_ = ctx_.store->open(ctx_.path);
    if (!file_) return fail(ERR_FILE, "the annotation file " + ctx_.path + " cannot be reopened");
    ant_ = std::make_unique<AntFile>(*file_, ctx_.header);
    if (int e = ant_->readHeader()) return failed(e);
    if (int e = ant_->checkHeader()) return failed(e);
    return 0;
  }

  // Sets the update flag. A change that moves areas first copies the
  // file, still consistent, to the backup: if it stops half way, the backup
  // holds every mark saved before it.
  int begin(bool moving) {
    if (moving && !RefreshBackup(ctx_))
      return fail(ERR_WRITE,
                  "the backup copy " + ctx_.backupPath + " cannot be made, so the file is not changed");
    ctx_.header.update = moving ? kMovingAreas : kUpdating;
    ctx_.interrupted = true;
    return ant_->writeUpdateFlag() ? failed(ERR_WRITE) : 0;
  }

  int end() {
    ctx_.header.update = 0;
    if (ant_->writeHeader()) return failed(ERR_WRITE);
    ctx_.interrupted = false;
    return 0;
  }

  AntFile& ant() { return *ant_; }

  int fail(int error, std::string why) {
    ctx_.error = error;
    ctx_.why = std::move(why);
    return error;
  }
  int failed(int error) { return fail(error, ant_->why()); }

  // Finds document `document` and its mark at (page, y): the record index
  // (-1 without a record) and the mark's index (-1 without the mark).
  int find(uint16_t document, uint16_t page, uint16_t y, long& docIndex, DocRecord& d, long& markIndex,
           std::vector<MarkRecord>& marks) {
    markIndex = -1;
    marks.clear();
    if (int e = ant_->findDoc(document, docIndex, d)) return failed(e);
    if (docIndex < 0) return 0;
    if (int e = ant_->readMarks(d, 0, d.inUse, marks)) return failed(e);
    for (size_t k = 0; k < marks.size(); ++k)
      if (marks[k].page == page && marks[k].y == y) {
        markIndex = static_cast<long>(k);
        break;
      }
    return 0;
  }

  // The mark asked for, which must exist.
  int findMark(uint16_t document, uint16_t page, uint16_t y, long& docIndex, DocRecord& d, long& markIndex,
               std::vector<MarkRecord>& marks) {
    if (int e = find(document, page, y, docIndex, d, markIndex, marks)) return e;
    if (markIndex < 0)
      return fail(ERR_UNKNOWN, "document " + std::to_string(document) + " has no mark on page " +
                                   std::to_string(page) + " at " + std::to_string(y));
    return 0;
  }

  // Writes a mark record with the active window's place, as it is kept
  // for the annotation editor's size.
  int writeMark(const DocRecord& d, uint32_t index, MarkRecord m) {
    if (ctx_.window) {
      m.top = ctx_.window->top;
      m.left = ctx_.window->left;
      m.width = ctx_.window->width;
      m.height = ctx_.window->height;
    }
    return ant_->writeMark(d, index, m) ? failed(ERR_READ) : 0;
  }

  // Writes `text` as the text of a mark whose old text took `oldLength`
  // bytes at `m.textOffset`: a shorter text stays in place and frees its
  // tail, a longer one goes to the end of the file and frees the old place.
  int placeText(MarkRecord& m, const std::string& text, bool& full) {
    full = false;
    const uint64_t at = uint64_t{ctx_.header.textStart} + m.textOffset;
    const size_t n = text.size(), o = m.textLength;
    if (n < o) {
      if (int e = ant_->recordFreeExtent(at + n, at + o, full)) return failed(e);
    } else if (n > o) {
      if (o > 0)
        if (int e = ant_->recordFreeExtent(at, at + o, full)) return failed(e);
      uint64_t size = 0;
      if (int e = ant_->padEven(size)) return failed(e);
      if (size - ctx_.header.textStart > kEmpty - 0x10000)
        return fail(ERR_UNKNOWN, "the annotation file is full");
      m.textOffset = static_cast<uint32_t>(size - ctx_.header.textStart);
    }
    m.textLength = static_cast<uint16_t>(n);
    if (n > 0 && ant_->writeText(m.textOffset, text)) return failed(ERR_READ);
    return 0;
  }

  void close() { ant_.reset(), file_.reset(); }

 private:
  AntContext& ctx_;
  std::unique_ptr<RwFile> file_;
  std::unique_ptr<AntFile> ant_;
};

bool TableFull(const Header& h) {
  return std::none_of(h.extents.begin(), h.extents.end(), [](const Extent& x) { return x.empty(); });
}

int Compact(AntContext& ctx) {
  Change change(ctx);
  if (int e = change.open()) return e;
  if (int e = change.begin(true)) return e;
  if (int e = change.ant().compact()) return change.failed(e);
  return change.end();
}

// Compacts first when the free-extent table is already full (a file from
// elsewhere, or one whose compaction did not run), so that a change that
// frees text always has an entry to record it in.
int MakeRoomForExtent(AntContext& ctx, Change& change) {
  if (!TableFull(ctx.header)) return 0;
  change.close();
  if (int e = Compact(ctx)) return e;
  return change.open();
}

// Ends a change, then gives back freed text when the table filled.
int Finish(AntContext& ctx, Change& change, bool full) {
  if (int e = change.end()) return e;
  change.close();
  return full ? Compact(ctx) : 0;
}

int CheckText(Change& change, const std::string& text) {
  if (text.size() > 0xFFFF)
    return change.fail(ERR_UNKNOWN, "an annotation's text holds at most 65,535 bytes");
  return 0;
}

}  // namespace

int AddMark(AntContext& ctx, const NewMark& mark) {
  Change change(ctx);
  if (mark.document == 0 || mark.document > 0x7FFF)
    return change.fail(ERR_UNKNOWN, "no valid document number");
  if (mark.page == 0 || mark.page > 0x7FFF) return change.fail(ERR_UNKNOWN, "no valid page number");
  if (mark.bookmark && !mark.text.empty()) return change.fail(ERR_UNKNOWN, "a bookmark has no text");
  if (int e = CheckText(change, mark.text)) return e;
  if (int e = change.open()) return e;
  long docIndex = -1, markIndex = -1;
  DocRecord d;
  std::vector<MarkRecord> marks;
  if (int e = change.find(mark.document, mark.page, mark.y, docIndex, d, markIndex, marks)) return e;
  if (markIndex >= 0)
    return change.fail(ERR_UNKNOWN, "document " + std::to_string(mark.document) +
                                        " already has a mark on page " + std::to_string(mark.page) + " at " +
                                        std::to_string(mark.y));
  Header& h = ctx.header;
  const bool newDoc = docIndex < 0;
  if (newDoc) {
    d = DocRecord{};
    d.document = mark.document;
    SetField(d.identity1, mark.identity1);
    SetField(d.identity2, mark.identity2);
  }
  const bool grow = d.inUse == d.slots;
  if (grow && d.slots > 0xFFFF - kGrowBy)
    return change.fail(ERR_UNKNOWN,
                       "document " + std::to_string(mark.document) + " holds the most marks it can");
  if (newDoc && h.docsInUse == 0xFFFF)
    return change.fail(ERR_UNKNOWN, "the file holds the most documents it can");
  if (int e = change.begin(grow || (newDoc && h.docsInUse == uint32_t{h.blocks} * h.docsPerBlock))) return e;

  if (grow)
    if (int e = change.ant().growMarkArray(d, docIndex)) return change.failed(e);
  const uint32_t index = d.inUse++;
  ++(mark.bookmark ? d.bookmarks : d.annotations);
  if (newDoc) {
    uint32_t slot = 0;
    if (int e = change.ant().allocateDocSlot(slot)) return change.failed(e);
    docIndex = slot;
  }
  MarkRecord m;
  m.page = mark.page;
  m.y = mark.y;
  SetField(m.name, mark.name);
  m.flags = static_cast<uint8_t>((mark.bookmark ? kBookmark : 0) | (mark.menu ? kOnMenu : 0));
  bool full = false;
  if (!mark.bookmark)
    if (int e = change.placeText(m, mark.text, full)) return e;
  // The document record comes last: until it is written, the new record
  // and text are not part of the file.
  if (int e = change.writeMark(d, index, m)) return e;
  if (change.ant().writeDoc(static_cast<uint32_t>(docIndex), d)) return change.failed(ERR_READ);
  ++h.nextSerial;
  return Finish(ctx, change, full);
}

int ChangeText(AntContext& ctx, uint16_t document, uint16_t page, uint16_t y, const std::string& text) {
  Change change(ctx);
  if (int e = CheckText(change, text)) return e;
  if (int e = change.open()) return e;
  if (int e = MakeRoomForExtent(ctx, change)) return e;
  long docIndex = -1, markIndex = -1;
  DocRecord d;
  std::vector<MarkRecord> marks;
  if (int e = change.findMark(document, page, y, docIndex, d, markIndex, marks)) return e;
  MarkRecord& m = marks[static_cast<size_t>(markIndex)];
  if (m.bookmark()) return change.fail(ERR_UNKNOWN, "a bookmark has no text");
  if (int e = change.begin(false)) return e;
  bool full = false;
  if (int e = change.placeText(m, text, full)) return e;
  if (int e = change.writeMark(d, static_cast<uint32_t>(markIndex), m)) return e;
  if (change.ant().writeDoc(static_cast<uint32_t>(docIndex), d)) return change.failed(ERR_READ);
  return Finish(ctx, change, full);
}

int SaveAnnotation(AntContext& ctx, const NewMark& mark) {
  std::vector<MarkRecord> marks;
  if (int e = ReadMarks(ctx, mark.document, marks)) return e;
  auto found = std::find_if(marks.begin(), marks.end(),
                            [&](const MarkRecord& m) { return m.page == mark.page && m.y == mark.y; });
  if (found == marks.end()) return AddMark(ctx, mark);
  if (int e = RenameMark(ctx, mark.document, mark.page, mark.y, mark.name)) return e;
  return ChangeText(ctx, mark.document, mark.page, mark.y, mark.text);
}

namespace {

// A change of one mark record that moves nothing.
template <class Edit>
int EditMark(AntContext& ctx, uint16_t document, uint16_t page, uint16_t y, Edit edit) {
  Change change(ctx);
  if (int e = change.open()) return e;
  long docIndex = -1, markIndex = -1;
  DocRecord d;
  std::vector<MarkRecord> marks;
  if (int e = change.findMark(document, page, y, docIndex, d, markIndex, marks)) return e;
  MarkRecord& m = marks[static_cast<size_t>(markIndex)];
  edit(m);
  if (int e = change.begin(false)) return e;
  if (int e = change.writeMark(d, static_cast<uint32_t>(markIndex), m)) return e;
  return Finish(ctx, change, false);
}

}  // namespace

int RenameMark(AntContext& ctx, uint16_t document, uint16_t page, uint16_t y, const std::string& name) {
  return EditMark(ctx, document, page, y, [&](MarkRecord& m) { SetField(m.name, name); });
}

int SetMenuFlag(AntContext& ctx, uint16_t document, uint16_t page, uint16_t y, bool on) {
  return EditMark(ctx, document, page, y, [&](MarkRecord& m) {
    m.flags = static_cast<uint8_t>(on ? m.flags | kOnMenu : m.flags & ~kOnMenu);
  });
}

int DeleteMark(AntContext& ctx, uint16_t document, uint16_t page, uint16_t y) {
  Change change(ctx);
  if (int e = change.open()) return e;
  if (int e = MakeRoomForExtent(ctx, change)) return e;
  long docIndex = -1, markIndex = -1;
  DocRecord d;
  std::vector<MarkRecord> marks;
  if (int e = change.findMark(document, page, y, docIndex, d, markIndex, marks)) return e;
  const MarkRecord m = marks[static_cast<size_t>(markIndex)];
  if (int e = change.begin(false)) return e;
  bool full = false;
  if (!m.bookmark() && m.textLength > 0) {
    const uint64_t at = uint64_t{ctx.header.textStart} + m.textOffset;
    if (int e = change.ant().recordFreeExtent(at, at + m.textLength, full)) return change.failed(e);
  }
  // The records behind the deleted one move down first and the record
  // count follows; only then is the freed last slot filled, so that a
  // change stopped between two writes leaves at worst a second copy of the
  // last record, never a count that takes in fill bytes.
  const uint64_t array = uint64_t{ctx.header.markStart} + d.arrayOffset;
  const uint32_t k = static_cast<uint32_t>(markIndex);
  if (k + 1 < d.inUse)
    if (int e = change.ant().moveRange(array + uint64_t{k + 1} * kMarkSize,
                                       uint64_t{d.inUse - k - 1u} * kMarkSize,
                                       array + uint64_t{k} * kMarkSize, false, kMarkFill))
      return change.failed(e);
  --d.inUse;
  uint16_t& count = m.bookmark() ? d.bookmarks : d.annotations;
  if (count > 0) --count;
  if (change.ant().writeDoc(static_cast<uint32_t>(docIndex), d)) return change.failed(ERR_READ);
  const std::vector<uint8_t> fill(kMarkSize, kMarkFill);
  if (!change.ant().file().write(array + uint64_t{d.inUse} * kMarkSize, fill))
    return change.fail(ERR_READ, "a mark record cannot be written");
  return Finish(ctx, change, full);
}

int RestoreMenuFlags(AntContext& ctx, uint16_t document, const std::vector<uint8_t>& flags) {
  std::vector<MarkRecord> marks;
  if (int e = ReadMarks(ctx, document, marks)) return e;
  std::vector<MarkRecord> sorted = marks;
  SortByName(sorted);
  for (size_t i = 0; i < sorted.size() && i < flags.size(); ++i) {
    const bool on = flags[i] & kOnMenu;
    if (sorted[i].onMenu() == on) continue;
    if (int e = SetMenuFlag(ctx, document, sorted[i].page, sorted[i].y, on)) return e;
  }
  return 0;
}

namespace {

template <class Edit>
int EditHeader(AntContext& ctx, Edit edit) {
  Change change(ctx);
  if (int e = change.open()) return e;
  if (int e = change.begin(false)) return e;
  edit(ctx.header);
  return Finish(ctx, change, false);
}

}  // namespace

int SetMenuDefault(AntContext& ctx, bool bookmark, bool on) {
  return EditHeader(ctx,
                    [&](Header& h) { (bookmark ? h.bookmarkMenuDefault : h.annotationMenuDefault) = on; });
}

int SetShowChoice(AntContext& ctx, uint16_t show) {
  return EditHeader(ctx, [&](Header& h) { h.show = show; });
}

int CompactTexts(AntContext& ctx) { return Compact(ctx); }

namespace {

// A read-only look at the file.
template <class Read>
int Look(AntContext& ctx, Read read) {
  Change change(ctx);
  if (int e = change.open()) return e;
  if (int e = read(change)) return change.failed(e);
  return 0;
}

}  // namespace

int ReadDocuments(AntContext& ctx, std::vector<DocRecord>& docs) {
  docs.clear();
  return Look(ctx, [&](Change& change) {
    for (uint32_t i = 0; i < ctx.header.docsInUse; ++i) {
      DocRecord d;
      if (int e = change.ant().readDoc(i, d)) return e;
      docs.push_back(d);
    }
    return 0;
  });
}

int ReadMarks(AntContext& ctx, uint16_t document, std::vector<MarkRecord>& marks) {
  marks.clear();
  return Look(ctx, [&](Change& change) {
    long index = -1;
    DocRecord d;
    if (int e = change.ant().findDoc(document, index, d)) return e;
    return index < 0 ? 0 : change.ant().readMarks(d, 0, d.inUse, marks);
  });
}

int ReadMarkText(AntContext& ctx, const MarkRecord& mark, std::string& text) {
  return Look(ctx, [&](Change& change) { return change.ant().readText(mark, text); });
}

int DocumentsWithBookmarks(AntContext& ctx, uint16_t documents, std::vector<uint8_t>& bits) {
  std::vector<DocRecord> docs;
  if (int e = ReadDocuments(ctx, docs)) return e;
  bits = BookmarkBits(docs, documents);
  return 0;
}

void SortByName(std::vector<MarkRecord>& marks) {
  auto fold = [](uint8_t c) { return static_cast<int8_t>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); };
  std::stable_sort(marks.begin(), marks.end(), [&](const MarkRecord& a, const MarkRecord& b) {
    for (size_t i = 0; i < kNameSize; ++i) {
      const int8_t x = fold(a.name[i]), y = fold(b.name[i]);
      if (x != y) return x < y;
      if (x == 0) return false;
    }
    return false;
  });
}

std::string DefaultBookmarkName(uint32_t serial, uint16_t document) {
  return "BkMk# " + std::to_string(serial) + ", Doc# " + std::to_string(document);
}

}  // namespace ant
