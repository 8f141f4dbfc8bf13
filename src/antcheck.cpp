// The check of a whole annotation file, for a file received from someone
// else and for a file whose last change was interrupted: it reads every
// record without trusting any count or offset, and says what is wrong.
#include <algorithm>
#include <set>
#include <utility>

#include "src/antfile.h"

namespace ant {

namespace {

// A report of a badly damaged file could name every record; the first
// hundred findings say enough.
constexpr size_t kMostFindings = 100;

struct Checker {
  CheckReport report;
  void fault(std::string text) {
    if (report.faults.size() < kMostFindings) report.faults.push_back(std::move(text));
  }
  void warn(std::string text) {
    if (report.warnings.size() < kMostFindings) report.warnings.push_back(std::move(text));
  }
};

// Bytes that one record owns: a mark array, a text or a free extent. Who
// owns them is named only when a fault is reported.
struct Span {
  uint64_t start, end;
  long doc, mark;  // mark -1: the document's array; doc -1: free extent `mark`
};

std::string Owner(const Span& s) {
  if (s.doc < 0) return "free extent " + std::to_string(s.mark + 1);
  const std::string doc = "document record " + std::to_string(s.doc + 1);
  return s.mark < 0 ? doc : doc + " mark " + std::to_string(s.mark) + "'s text";
}

// Reports each pair of neighbouring spans that share bytes.
void Overlaps(std::vector<Span>& spans, Checker& c, const char* what) {
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
  size_t reach = 0;  // the span that reaches furthest so far
  for (size_t i = 1; i < spans.size(); ++i) {
    if (spans[i].start < spans[reach].end)
      c.fault(Owner(spans[reach]) + " and " + Owner(spans[i]) + " share " + what);
    if (spans[i].end > spans[reach].end) reach = i;
  }
}

}  // namespace

CheckReport CheckFile(RwFile& file) {
  Checker c;
  Header h;
  AntFile ant(file, h);
  if (ant.readHeader() != 0) {
    c.fault(ant.why());
    return std::move(c.report);
  }
  const uint64_t size = file.size();
  if (std::string fault = HeaderFault(h, size); !fault.empty()) {
    c.fault(fault);
    return std::move(c.report);
  }
  if (UpdateState(h.update) != Update::kNone) c.warn("the update flag is set: a change was interrupted");

  std::vector<Span> arrays, texts;
  std::set<uint16_t> numbers;
  for (uint32_t index = 0; index < h.docsInUse; ++index) {
    DocRecord d;
    if (ant.readDoc(index, d) != 0) {
      c.fault(ant.why());
      break;
    }
    // Names are made only for what is reported: a sound file of thousands
    // of marks is checked without building a text for each.
    auto which = [&] {
      return "document record " + std::to_string(index + 1) + " (document " + std::to_string(d.document) +
             ")";
    };
    if (d.document == 0 || d.document > 0x7FFF) c.fault(which() + " has no valid document number");
    if (!numbers.insert(d.document).second)
      c.warn(which() + " repeats a document number; only the first is used");
    std::vector<MarkRecord> marks;
    if (ant.readMarks(d, 0, d.inUse, marks) != 0) {
      c.fault(ant.why());
      continue;
    }
    if (d.slots % kGrowBy != 0)
      c.warn(which() + " has " + std::to_string(d.slots) + " mark slots, not a multiple of 16");
    if (d.slots > 0)
      arrays.push_back({d.arrayOffset, uint64_t{d.arrayOffset} + uint64_t{d.slots} * kMarkSize, static_cast<long>(index), -1});
    unsigned bookmarks = 0;
    std::set<std::pair<uint16_t, uint16_t>> places;
    for (size_t k = 0; k < marks.size(); ++k) {
      const MarkRecord& m = marks[k];
      auto mark = [&] { return which() + " mark " + std::to_string(k); };
      if (m.page == 0 || m.page > 0x7FFF) c.fault(mark() + " has no valid page");
      if (!places.insert({m.page, m.y}).second) c.warn(mark() + " lies at the same place as an earlier mark");
      if (m.name[kNameSize - 1] != 0) c.warn(mark() + " has a name without an end");
      if (m.bookmark()) {
        ++bookmarks;
        if (m.textLength != 0) c.warn(mark() + " is a bookmark with a text");
        continue;
      }
      const uint64_t at = uint64_t{h.textStart} + m.textOffset;
      if (at > size || m.textLength > size - at) {
        c.fault(mark() + " has its text outside the file");
        continue;
      }
      if (m.textOffset & 1) c.warn(mark() + " has its text at an odd offset");
      if (m.textLength > 0)
        texts.push_back({at, Even(at + m.textLength), static_cast<long>(index), static_cast<long>(k)});
    }
    if (bookmarks != d.bookmarks || marks.size() - bookmarks != d.annotations)
      c.warn(which() + " counts " + std::to_string(d.bookmarks) + " bookmarks and " +
             std::to_string(d.annotations) + " annotations, but holds " + std::to_string(bookmarks) +
             " and " + std::to_string(marks.size() - bookmarks));
  }
  Overlaps(arrays, c, "mark record slots");
  // A free extent over a text would let compaction overwrite the text.
  for (size_t i = 0; i < kExtents; ++i) {
    const Extent& e = h.extents[i];
    if (!e.empty())
      texts.push_back({e.offset, Even(uint64_t{e.offset} + e.length), -1, static_cast<long>(i)});
  }
  Overlaps(texts, c, "text bytes");
  return std::move(c.report);
}

}  // namespace ant
