/*
 * Drives the mark engine's change functions against an annotation file held in a memory store and
 * checks what the file then holds. One test applies thousands of random changes to the file and to
 * a model side by side, another cuts changes off after a growing number of writes, and the rest
 * fix refusals, sorting, default names and header fields. Changes go through the fixture's
 * context, whose store pointer decides which copy of the file is written. A context that is copied
 * must therefore be pointed at its own store before use.
 */
#include "src/markeng.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>

#include "tests/src/antfix.h"

namespace ant {
namespace {

// What the file should hold: per document, its marks in array order.
struct ModelMark {
  // Page and y together identify a mark inside its document: the engine refuses a second mark at
  // the same pair, and the change calls find their mark by it.
  uint16_t page, y;
  std::string name;
  bool bookmark, menu;
  std::string text;
  // Compares all six fields, so a change that spoils a neighbouring field of the same mark is
  // noticed too.
  bool operator==(const ModelMark&) const = default;
};
// GoogleTest finds this function by argument-dependent lookup and uses it in failure messages. It
// prints the size of the text instead of the text, which can run to hundreds of bytes.
void PrintTo(const ModelMark& m, std::ostream* out) {
  *out << (m.bookmark ? "bookmark" : "annotation") << " page " << m.page << " y " << m.y << " '" << m.name
       << "'" << (m.menu ? " on the menu" : "") << " text of " << m.text.size() << " bytes";
}
using Model = std::map<uint16_t, std::vector<ModelMark>>;

// The values are in the order of ModelMark's fields, because aggregate initialization goes by
// position. The text is not part of the record, so the fixture is asked for it.
ModelMark FromFile(AntFixture& fx, const MarkRecord& m) {
  return {m.page, m.y, FieldText(m.name), m.bookmark(), m.onMenu(), fx.text(m)};
}

// Reads the whole file back, through one opening of it, and compares it
// with the model.
void ExpectFileHolds(AntFixture& fx, const Model& model) {
  std::unique_ptr<RwFile> file = fx.store.open(AntFixture::kPath);
  // The structural check comes before the contents are read, so a broken layout is reported as
  // such and not as a wrong mark further down.
  CheckReport report = CheckFile(*file);
  ASSERT_TRUE(report.faults.empty()) << report.faults.front();
  ASSERT_TRUE(report.warnings.empty()) << report.warnings.front();
  Header h;
  AntFile ant(*file, h);
  ASSERT_EQ(ant.readHeader(), 0);
  // After a finished change the update field must read 0; any other value fails the step that left
  // it.
  ASSERT_EQ(h.update, 0);
  // A document whose marks were all deleted stays in the model with an empty vector, so the file
  // has to keep counting it as well.
  ASSERT_EQ(h.docsInUse, model.size());
  for (uint32_t i = 0; i < h.docsInUse; ++i) {
    DocRecord d;
    ASSERT_EQ(ant.readDoc(i, d), 0);
    // The file's documents need not be in the ascending order of the map, so they are matched by
    // number. Equal counts plus a match for each record read tie the two sides together.
    const auto it = model.find(d.document);
    ASSERT_NE(it, model.end()) << "document " << d.document;
    std::vector<MarkRecord> marks;
    ASSERT_EQ(ant.readMarks(d, 0, d.inUse, marks), 0);
    // Marks are compared position by position. A delete must therefore close its gap without
    // reordering the marks behind it, as vector::erase does in the model.
    ASSERT_EQ(marks.size(), it->second.size()) << "document " << d.document;
    for (size_t k = 0; k < marks.size(); ++k) {
      const MarkRecord& m = marks[k];
      std::string text;
      ASSERT_EQ(ant.readText(m, text), 0);
      const ModelMark read{m.page, m.y, FieldText(m.name), m.bookmark(), m.onMenu(), text};
      if (!(read == it->second[k])) {
        ASSERT_EQ(read, it->second[k]) << "document " << d.document << " mark " << k;
      }
    }
  }
}

TEST(MarkEngine, TenThousandRandomChangesMatchAModel) {
  AntFixture fx;
  Model model;
  // The seed is fixed and mt19937 yields the same sequence everywhere, so the step number in a
  // failure message leads back to the same change on the next run.
  std::mt19937 random(20240611);
  // Gives a number from 0 to n - 1; n must be above zero.
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  auto someText = [&]() {
    // Short and long texts, odd and even, so that extents of every
    // rounding are freed and compaction runs often.
    std::string t(static_cast<size_t>(pick(4) == 0 ? pick(1000) : pick(40)), ' ');
    for (char& c : t) c = static_cast<char>('a' + pick(26));
    return t;
  };
  size_t total = 0;
  for (int step = 0; step < 10000; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const uint16_t doc = static_cast<uint16_t>(1 + pick(20));
    // The lookup creates the document's entry if it is new. That keeps the model's document count
    // right, because an empty entry forces an add below, and an add to an empty document cannot
    // collide.
    std::vector<ModelMark>& marks = model[doc];
    // Up to 50 marks the five operations are equally likely. Above that pick(8) also returns 5, 6
    // and 7, which fall to the default branch with 4, so deletes rise from one in five to one in
    // two and the file stays small.
    const int op = marks.empty() ? 0 : pick(total > 50 ? 8 : 5);
    if (op == 0) {
      ModelMark m{static_cast<uint16_t>(1 + pick(50)),
                  static_cast<uint16_t>(12 * pick(60)),
                  "m" + std::to_string(step),
                  pick(2) == 0,
                  pick(3) == 0,
                  {}};
      if (!m.bookmark) m.text = someText();
      // With 50 pages and 60 heights a place is sometimes drawn twice. AddMark must then fail, and
      // the model is left alone.
      const bool taken = std::any_of(marks.begin(), marks.end(),
                                     [&](const ModelMark& x) { return x.page == m.page && x.y == m.y; });
      const int e = AddMark(fx.ctx, NewMark{doc, "A", "B", m.bookmark, m.page, m.y, m.name, m.menu, m.text});
      ASSERT_EQ(e != 0, taken) << fx.ctx.why;
      if (!taken) marks.push_back(m), ++total;
    } else {
      // A reference into the vector: the cases below update the model in place, and the delete
      // case works out the index from its address.
      ModelMark& m = marks[static_cast<size_t>(pick(static_cast<int>(marks.size())))];
      switch (op) {
        case 1: {
          const std::string t = someText();
          // A bookmark carries no text, so the call has to fail exactly when the chosen mark is a
          // bookmark.
          ASSERT_EQ(ChangeText(fx.ctx, doc, m.page, m.y, t) != 0, m.bookmark) << fx.ctx.why;
          if (!m.bookmark) m.text = t;
          break;
        }
        case 2:
          m.name = "renamed " + std::to_string(step);
          ASSERT_EQ(RenameMark(fx.ctx, doc, m.page, m.y, m.name), 0) << fx.ctx.why;
          if (m.name.size() > 15) m.name.resize(15);
          break;
        case 3:
          m.menu = !m.menu;
          ASSERT_EQ(SetMenuFlag(fx.ctx, doc, m.page, m.y, m.menu), 0) << fx.ctx.why;
          break;
        default:
          ASSERT_EQ(DeleteMark(fx.ctx, doc, m.page, m.y), 0) << fx.ctx.why;
          marks.erase(marks.begin() + (&m - marks.data()));
          --total;
      }
    }
    // Checking after each step, not once at the end, pins a fault to the change that caused it.
    ExpectFileHolds(fx, model);
    // A failed ASSERT inside the helper returns only from the helper. Without this line the loop
    // would go on with a file that no longer matches the model.
    if (HasFatalFailure()) return;
  }
}

// A change stopped at any of its writes loses at most that change: every
// mark saved before it is there after the next load, from the file or from
// its backup.
TEST(MarkEngine, AChangeStoppedAtAnyWriteLosesAtMostThatChange) {
  // A change returns 0 on success. It takes the context as a parameter so that it can run on many
  // copies of the same starting file.
  struct Case {
    const char* name;
    std::function<int(AntContext&)> change;
    uint16_t doc, page, y;  // the mark the change is about
  };
  const Case cases[] = {
      {"add to a free slot",
       [](AntContext& c) {
         return AddMark(c, {1, "A", "B", true, 9, 12, "new", true, {}});
       },
       1, 9, 12},
      {"add the seventeenth mark",
       [](AntContext& c) {
         // Document 2 holds sixteen marks by then: its annotation on page 1 and the bookmarks on
         // pages 2 to 16.
         return AddMark(c, {2, "A", "B", false, 20, 12, "new", false, "note"});
       },
       2, 20, 12},
      {"add the eleventh document",
       [](AntContext& c) {
         return AddMark(c, {11, "A", "B", true, 9, 12, "new", false, {}});
       },
       11, 9, 12},
      {"lengthen a text", [](AntContext& c) { return ChangeText(c, 1, 1, 24, std::string(300, 'L')); }, 1, 1,
       24},
      {"shorten a text", [](AntContext& c) { return ChangeText(c, 1, 1, 24, "s"); }, 1, 1, 24},
      {"rename", [](AntContext& c) { return RenameMark(c, 1, 1, 12, "renamed"); }, 1, 1, 12},
      {"menu flag", [](AntContext& c) { return SetMenuFlag(c, 1, 1, 12, true); }, 1, 1, 12},
      {"delete an earlier mark", [](AntContext& c) { return DeleteMark(c, 2, 2, 12); }, 2, 2, 12},
      {"delete and compact", [](AntContext& c) { return DeleteMark(c, 3, 1, 12); }, 3, 1, 12},
  };
  // The file as a session left it before the change: loaded when it was
  // empty (so its first backup holds nothing), then marked.
  AntFixture base;
  for (uint16_t doc = 1; doc <= 10; ++doc) base.annotation(doc, 1, 24, "text of " + std::to_string(doc));
  base.bookmark(1, 1, 12);
  for (uint16_t i = 2; i <= 16; ++i) base.bookmark(2, i, 12);
  base.annotation(3, 1, 12, "freed last");
  // Seven growing texts, from 10 to 16 characters, replace one another and leave seven freed
  // extents. The delete in document 3 then starts from a file that already has these.
  for (uint16_t i = 0; i < 7; ++i) ASSERT_EQ(ChangeText(base.ctx, 4, 1, 24, std::string(10u + i, 'x')), 0);
  ASSERT_EQ(base.freeExtents(), 7u);

  // The expected state is read back from the base file, so the stopped runs are compared with what
  // was really stored.
  Model before;
  std::vector<DocRecord> docs;
  ASSERT_EQ(ReadDocuments(base.ctx, docs), 0);
  for (const DocRecord& d : docs)
    for (const MarkRecord& m : base.marks(d.document)) before[d.document].push_back(FromFile(base, m));

  for (const Case& c : cases) {
    // The change once without a stop gives the number of its writes.
    long writes = 0;
    {
      // Store and context are both copied, and the copied context is turned to the copied store.
      // Otherwise the trial run would change the base file that the later runs start from.
      MemoryStore store = base.store;
      AntContext ctx = base.ctx;
      ctx.store = &store;
      ASSERT_EQ(c.change(ctx), 0) << c.name << ": " << ctx.why;
      writes = store.steps - base.store.steps;
    }
    // The upper bound is included: with five writes there are six runs, 0 to 4 cut short and 5
    // allowed to finish.
    for (long stopAt = 0; stopAt <= writes; ++stopAt) {
      SCOPED_TRACE(std::string(c.name) + ", stopped after " + std::to_string(stopAt) + " writes");
      AntFixture fx;
      fx.store = base.store;
      fx.ctx = base.ctx;
      fx.ctx.store = &fx.store;
      // The limit is an absolute step count, so the steps already spent on building the base file
      // are added.
      fx.store.failAfter = fx.store.steps + stopAt;
      const bool done = c.change(fx.ctx) == 0;
      // Lifts the limit before loading, because the recovery below may need to write.
      fx.store.failAfter = -1;

      LoadResult r = fx.load();
      // A damaged file is an accepted outcome only if a backup is offered and restoring it leads
      // to an opened file.
      if (r.state == LoadState::kDamaged) {
        ASSERT_TRUE(r.backupOffered) << r.message;
        std::string keptAs;
        ASSERT_EQ(RestoreBackup(fx.ctx, keptAs, r), 0) << fx.ctx.why;
      }
      ASSERT_EQ(r.state, LoadState::kOpened) << r.message;
      ASSERT_TRUE(CheckFile(*fx.store.open(AntFixture::kPath)).faults.empty());
      for (const auto& [doc, marks] : before) {
        const std::vector<MarkRecord> now = fx.marks(doc);
        for (const ModelMark& m : marks) {
          // Marks are looked up by place and not by index, since a delete or an add may have
          // shifted the array.
          auto found = std::find_if(now.begin(), now.end(),
                                    [&](const MarkRecord& x) { return x.page == m.page && x.y == m.y; });
          const bool changed = doc == c.doc && m.page == c.page && m.y == c.y;
          // The mark being changed may be found in its old or its new state, or be missing, so
          // nothing is required of it.
          if (changed) continue;
          ASSERT_NE(found, now.end()) << "document " << doc << " page " << m.page;
          EXPECT_EQ(FromFile(fx, *found), m);
        }
      }
      // Success may be reported only if no write was held back; a stopped change has to return an
      // error.
      EXPECT_EQ(done, stopAt == writes);
    }
  }
}

TEST(MarkEngine, RefusedChangesLeaveTheFileAsItWas) {
  AntFixture fx;
  fx.bookmark(1, 2, 12);
  fx.annotation(1, 3, 12, "text");
  const std::vector<uint8_t> before = fx.bytes();
  struct Case {
    const char* name;
    std::function<int(AntContext&)> change;
  };
  // The fixture's document 1 has a bookmark at page 2 and an annotation at page 3, both at y 12.
  // The cases collide with these marks or miss them.
  const Case cases[] = {
      {"a second mark at a place",
       [](AntContext& c) {
         return AddMark(c, {1, "", "", true, 2, 12, "x", false, {}});
       }},
      {"page 0",
       [](AntContext& c) {
         return AddMark(c, {1, "", "", true, 0, 12, "x", false, {}});
       }},
      {"a bookmark with a text",
       [](AntContext& c) {
         return AddMark(c, {1, "", "", true, 5, 12, "x", false, "t"});
       }},
      {"a text too long",
       [](AntContext& c) {
         return AddMark(c, {1, "", "", false, 5, 12, "x", false, std::string(70000, 't')});
       }},
      {"text of a bookmark", [](AntContext& c) { return ChangeText(c, 1, 2, 12, "t"); }},
      {"no such mark", [](AntContext& c) { return DeleteMark(c, 1, 9, 12); }},
      {"no such document", [](AntContext& c) { return RenameMark(c, 4, 2, 12, "x"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(c.change(fx.ctx), 0);
    EXPECT_FALSE(fx.ctx.why.empty());
    // One snapshot serves all cases: as long as refusals change nothing, the next case starts from
    // the same bytes.
    EXPECT_EQ(fx.bytes(), before);
  }
}

TEST(MarkEngine, NamesSortCaseFoldedAndDefaultNamesCountTheWholeLibrary) {
  AntFixture fx;
  for (const char* name : {"beta", "Alpha", "alpha2", "ALPHA", "{brace"})
    fx.bookmark(1, static_cast<uint16_t>(1 + fx.marks(1).size()), 12, name);
  std::vector<MarkRecord> marks = fx.marks(1);
  SortByName(marks);
  std::vector<std::string> names;
  for (const MarkRecord& m : marks) names.push_back(FieldText(m.name));
  // Alpha and ALPHA are equal once case is folded and keep the order in which they were added. The
  // brace has a higher code than the letters and so comes last.
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "ALPHA", "alpha2", "beta", "{brace"}));

  // Four marks saved anywhere in a new file: the next bookmark's number is 5.
  AntFixture fresh;
  // The page is the document's own mark count plus one, so the two marks of document 1 land on
  // pages 1 and 2 and do not collide.
  for (uint16_t doc : {uint16_t{1}, uint16_t{2}, uint16_t{1}, uint16_t{4}})
    fresh.bookmark(doc, static_cast<uint16_t>(fresh.marks(doc).size() + 1), 12);
  EXPECT_EQ(DefaultBookmarkName(fresh.header().nextSerial, 3), "BkMk# 5, Doc# 3");
}

TEST(MarkEngine, DialogChoicesAreKeptInTheHeader) {
  AntFixture fx;
  ASSERT_EQ(SetMenuDefault(fx.ctx, true, false), 0);
  ASSERT_EQ(SetMenuDefault(fx.ctx, false, true), 0);
  ASSERT_EQ(SetShowChoice(fx.ctx, 103), 0);
  // The values are read from the raw bytes, which fixes the offsets 36, 38 and 40 and shows that
  // the two menu defaults have separate fields.
  EXPECT_EQ(Be16(fx.bytes(), 36), 1);
  EXPECT_EQ(Be16(fx.bytes(), 38), 0);
  EXPECT_EQ(Be16(fx.bytes(), 40), 103);
}

TEST(MarkEngine, CancelledMenuChangesAreRestored) {
  AntFixture fx;
  fx.bookmark(1, 1, 12, "zeta");
  fx.bookmark(1, 2, 12, "alpha");
  ASSERT_EQ(SetMenuFlag(fx.ctx, 1, 1, 12, true), 0);
  std::vector<MarkRecord> saved = fx.marks(1);
  // The flags are collected in name order: alpha on page 2 first, zeta on page 1 second.
  SortByName(saved);
  std::vector<uint8_t> flags;
  for (const MarkRecord& m : saved) flags.push_back(m.flags);

  ASSERT_EQ(SetMenuFlag(fx.ctx, 1, 1, 12, false), 0);
  ASSERT_EQ(SetMenuFlag(fx.ctx, 1, 2, 12, true), 0);
  ASSERT_EQ(RestoreMenuFlags(fx.ctx, 1, flags), 0) << fx.ctx.why;
  // RestoreMenuFlags has to apply the flags in that same name order. Taken in file order they
  // would put alpha on the menu and zeta off it.
  EXPECT_TRUE(fx.marks(1)[0].onMenu());
  EXPECT_FALSE(fx.marks(1)[1].onMenu());
}

}  // namespace
}  // namespace ant
