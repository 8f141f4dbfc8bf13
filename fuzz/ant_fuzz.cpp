// libFuzzer target: the annotation file. The bytes are checked, loaded as
// the viewer loads a library's file (with the backup, the flag check and
// the refusals), read through every reader, and then changed by a few mark
// engine operations whose places come from the input's last bytes. A file
// the check finds sound must still be sound after every change: anything
// else stops the run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "src/markeng.h"

namespace {

constexpr const char* kPath = "/v/LIB.ANT";

void ReadAll(ant::AntContext& ctx) {
  std::vector<ant::DocRecord> docs;
  if (ant::ReadDocuments(ctx, docs) != 0) return;
  for (const ant::DocRecord& d : docs) {
    std::vector<ant::MarkRecord> marks;
    if (ant::ReadMarks(ctx, d.document, marks) != 0) continue;
    ant::SortByName(marks);
    std::string text;
    for (const ant::MarkRecord& m : marks) ant::ReadMarkText(ctx, m, text);
  }
  std::vector<uint8_t> bits;
  ant::DocumentsWithBookmarks(ctx, 200, bits);
}

void MustBeSound(MemoryStore& store) {
  if (!ant::CheckFile(*store.open(kPath)).faults.empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryStore store;
  store.files[kPath].assign(data, data + size);
  ant::AntContext ctx;
  const ant::LoadResult loaded = ant::LoadAnt(store, kPath, ctx);
  if (loaded.state == ant::LoadState::kDamaged && loaded.backupOffered) std::abort();  // there is no backup
  if (!ctx.usable) return 0;
  ReadAll(ctx);

  // The first document record's number and the last bytes choose the
  // places, so that changes meet the marks already in the file.
  const uint8_t* tail = size >= 6 ? data + size - 6 : nullptr;
  std::vector<ant::DocRecord> docs;
  ant::ReadDocuments(ctx, docs);
  const uint16_t doc = !docs.empty() && docs[0].document > 0 && docs[0].document < 0x8000 ? docs[0].document
                       : tail ? static_cast<uint16_t>(1 + tail[0] % 20)
                              : 1;
  std::vector<ant::MarkRecord> marks;
  ant::ReadMarks(ctx, doc, marks);
  const uint16_t page = marks.empty() ? 1 : marks[0].page;
  const uint16_t y = marks.empty() ? 12 : marks[0].y;
  const std::string text(tail ? tail[1] * 3u : 7u, 'x');

  ant::AddMark(ctx, {doc, "A", "B", true, static_cast<uint16_t>(page + 1), y, "new", true, {}});
  ant::AddMark(ctx, {static_cast<uint16_t>(doc % 0x7FFF + 1), "A", "B", false, 1, 12, "note", false, text});
  ant::ChangeText(ctx, doc, page, y, tail && tail[2] & 1 ? text + text : "s");
  ant::RenameMark(ctx, doc, page, y, "renamed");
  ant::SetMenuFlag(ctx, doc, page, y, tail && tail[3] & 1);
  ant::DeleteMark(ctx, doc, page, y);
  ant::CompactTexts(ctx);
  if (ctx.usable && !ctx.interrupted) MustBeSound(store);
  ReadAll(ctx);
  return 0;
}
