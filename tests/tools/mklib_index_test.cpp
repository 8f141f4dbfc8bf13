/*
 * Checks the on-disk tables of a library one at a time, without building a whole library. Most
 * tests write a table into a ByteWriter behind some zero bytes, so that an offset wrongly taken
 * from the table's start shows up, and then read it back through the descriptor that the writer
 * returned. Block sizes, key lengths and single bytes are checked as well, because writer and
 * reader could otherwise agree on a wrong layout. Damaged tables must be reported and not
 * followed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/mklib/acronyms.h"
#include "tools/mklib/docfile.h"
#include "tools/mklib/kwindex.h"
#include "tools/mklib/words.h"

namespace {

// The terms get postings {1, 2}, {3, 4}, {5, 6} and so on. No two terms share a number, so a
// lookup that lands on a neighbour is noticed. The callers pass the names in sorted order, which
// the block keys rely on.
std::vector<IndexTerm> Terms(std::initializer_list<const char*> names) {
  std::vector<IndexTerm> terms;
  uint16_t n = 1;
  for (const char* name : names) terms.push_back({name, {n, static_cast<uint16_t>(n + 1)}, false}), n += 2;
  return terms;
}

struct BuiltIndex {
  std::vector<uint8_t> file;
  IndexDescriptor d;
};

// perBlock is only a wish: the writer may choose another size, so tests must take the real one
// from d.termsPerBlock.
BuiltIndex Build(const std::vector<IndexTerm>& terms, uint16_t perBlock) {
  ByteWriter out;
  out.zeros(10);  // the index never starts at offset 0 in a real file
  std::string error;
  std::optional<IndexDescriptor> d = WriteKeywordIndex(out, terms, perBlock, error);
  EXPECT_TRUE(d) << error;
  return {out.take(), d.value_or(IndexDescriptor{})};
}

}  // namespace

TEST(KeywordIndex, RoundTripsTermsPostingsAndDirectory) {
  std::vector<IndexTerm> terms = Terms({"ALPHA", "BETA", "CGM", "DELTA", "GAMMA"});
  terms[2].acronym = true;
  BuiltIndex idx = Build(terms, 2);
  // Five terms at two per block give ALPHA-BETA, CGM-DELTA and GAMMA alone. The directory has one
  // entry for each of the three blocks plus a closing one, whose key 0x7F sorts after the terms.
  EXPECT_EQ(idx.d.termsPerBlock, 2);
  EXPECT_EQ(idx.d.termsInLastBlock, 1);
  EXPECT_EQ(idx.d.directoryEntries, 4);
  EXPECT_EQ(idx.d.directoryOffset, 10u);
  KeywordIndexReader reader(idx.file, idx.d);
  ASSERT_TRUE(reader.ok());
  ASSERT_EQ(reader.directory().size(), 4u);
  EXPECT_EQ(reader.directory()[1].key, "CGM");
  EXPECT_EQ(reader.directory()[3].key, "\x7F");
  for (const IndexTerm& t : terms) {
    SCOPED_TRACE(t.term);
    std::optional<TermEntry> e = reader.lookup(t.term);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->acronym, t.acronym);
    EXPECT_EQ(reader.postings(*e), t.postings);
  }
  // Bit 15 of the stored count marks the acronym.
  const size_t cgmEntry = idx.d.blockBase + reader.directory()[1].offset + 4;
  // The 4 steps over the three letters of CGM and one more byte to the count, which is stored high
  // byte first: 0x8002 is the acronym bit plus two postings.
  EXPECT_EQ(idx.file[cgmEntry], 0x80);
  EXPECT_EQ(idx.file[cgmEntry + 1], 2);
}

TEST(KeywordIndex, LongTermSharingAKeyIsFoundInThePreviousBlock) {
  // With two terms per block, block 1 starts with a 14-character term whose
  // first 12 characters equal those of the last term of block 0.
  const std::vector<IndexTerm> terms = Terms({"ABACUS", "INTERCHANGEAA", "INTERCHANGEABLY", "ZEBRA"});
  BuiltIndex idx = Build(terms, 2);
  // The expected block numbers below hold only if the writer kept the wished size of two.
  ASSERT_EQ(idx.d.termsPerBlock, 2);
  KeywordIndexReader reader(idx.file, idx.d);
  EXPECT_EQ(reader.directory()[1].key, "INTERCHANGEA");
  std::vector<size_t> blocks;
  // Directory keys hold 12 characters, so block 1 has the key INTERCHANGEA, which sorts before the
  // term sought. The reader tries block 1 first, misses, and goes back to block 0 because the term
  // is longer than 12. The vector records the blocks in the order they were visited.
  std::optional<TermEntry> e = reader.lookup("INTERCHANGEAA", &blocks);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->term, "INTERCHANGEAA");
  EXPECT_EQ(blocks, (std::vector<size_t>{1, 0}));

  // A term sorting before the first key is looked for in block 0 only.
  blocks.clear();
  EXPECT_FALSE(reader.lookup("AAA", &blocks));
  EXPECT_EQ(blocks, (std::vector<size_t>{0}));
}

TEST(KeywordIndex, BlockSizeAvoidsBoundariesTheReaderCannotCross) {
  // A 12-character term followed by longer ones with the same first 12
  // characters: a block may not start inside that run, because the reader
  // retries the previous block only for terms longer than 12 characters.
  const std::vector<IndexTerm> terms =
      Terms({"AAA", "BBB", "CONTROLLABLE", "CONTROLLABLEX", "CONTROLLABLEY", "DDD", "EEE", "FFF", "GGG"});
  // The run takes places 2 to 4, so no block may start at 3 or 4. Sizes 1 and 3 would start one at
  // 3, sizes 2 and 4 one at 4, so each wished size has to be replaced by another.
  for (int preferred = 1; preferred <= 4; ++preferred) {
    SCOPED_TRACE(preferred);
    BuiltIndex idx = Build(terms, static_cast<uint16_t>(preferred));
    KeywordIndexReader reader(idx.file, idx.d);
    for (const IndexTerm& t : terms) EXPECT_TRUE(reader.lookup(t.term)) << t.term << " per block " << idx.d.termsPerBlock;
  }
}

TEST(KeywordIndex, DamagedDirectoryIsReportedNotRead) {
  // One term per block makes directory entry 1 the block of BETA. Entries are 16 bytes, with the
  // block offset behind the 12-byte key, which is the byte changed below.
  BuiltIndex idx = Build(Terms({"ALPHA", "BETA", "GAMMA"}), 1);
  IndexDescriptor beyond = idx.d;
  beyond.directoryEntries = 200;
  EXPECT_FALSE(KeywordIndexReader(idx.file, beyond).ok());
  // A block offset past the end of the file.
  idx.file[idx.d.directoryOffset + 16 + 12] = 0x7F;
  KeywordIndexReader reader(idx.file, idx.d);
  EXPECT_FALSE(reader.lookup("BETA"));
  // lookup gives no result for a term that is merely absent too; ok() is what tells damage from a
  // plain miss.
  EXPECT_FALSE(reader.ok());
}

TEST(StopWords, TableLayoutAndTest) {
  StopWordTable t = BuildStopWordTable({"AND", "OF", "THE", "WHICH", "AN"});
  // There is one pair of count and offset for each length from 2 to the longest word, even if no
  // word has that length. Four pairs take 16 bytes, so the letters start at 16: two words of 2 end
  // at 20, two of 3 at 26.
  EXPECT_EQ(t.pairCount, 4);  // lengths 2 to 5
  // Pairs: length 2 has two words at offset 16, length 3 two at 20, 4 none.
  const std::vector<uint8_t> head(t.bytes.begin(), t.bytes.begin() + 16);
  EXPECT_EQ(head, (std::vector<uint8_t>{0, 2, 0, 16, 0, 2, 0, 20, 0, 0, 0, 26, 0, 1, 0, 26}));
  // The words stand without separators, grouped by length and sorted within each group. The length
  // gives the step from one word to the next.
  EXPECT_EQ(std::string(t.bytes.begin() + 16, t.bytes.end()), "ANOFANDTHEWHICH");
  struct Case {
    const char* term;
    bool stop;
  };
  constexpr Case kCases[] = {{"A", true}, {"OF", true}, {"OR", false}, {"THE", true},
                             {"TOE", false}, {"WHICH", true}, {"WHICHEVER", false}, {"AAA", false}};
  // "A" counts as a stop word although the table has no pair for length 1, and WHICHEVER, longer
  // than any pair covers, does not.
  for (const Case& c : kCases) EXPECT_EQ(TableHasStopWord(t, c.term), c.stop) << c.term;
  EXPECT_EQ(StopWordsOf(t), (std::set<std::string>{"AN", "AND", "OF", "THE", "WHICH"}));
}

TEST(Words, RunsOfTwoOrMoreWordCharactersInUpperCase) {
  // Hyphen and underscore belong to words, while "#" and the comma end them. The single characters
  // "a" and "7" are dropped. Offsets refer to the original text, so PUMP-SEAL starts at 3, behind
  // the "#".
  std::vector<TextWord> words = SplitWords("a #pump-seal, x_y 7 ab");
  ASSERT_EQ(words.size(), 3u);
  EXPECT_EQ(words[0].upper, "PUMP-SEAL");
  EXPECT_EQ(words[0].offset, 3u);
  EXPECT_EQ(words[1].upper, "X_Y");
  EXPECT_EQ(words[2].upper, "AB");
}

TEST(PictureIndex, EscapeWordsCarryLargeDeltas) {
  std::string error;
  // The first position is stored as it is, then the distances. 0xF800 stands for 30720 to be added
  // to the next word: 39900 becomes the escape and 9180. A distance of exactly 30720 still fits in
  // a plain word, and 30721 becomes the escape and 1.
  const std::vector<uint32_t> positions = {100, 40000, 70000, 70000 + 30720, 70000 + 2 * 30720 + 1};
  std::optional<std::vector<uint16_t>> index = EncodePictureIndex(positions, error);
  ASSERT_TRUE(index) << error;
  EXPECT_EQ(*index, (std::vector<uint16_t>{100, 0xF800, 9180, 30000, 30720, 0xF800, 1}));
  EXPECT_EQ(DecodePictureIndex(*index), positions);
  EXPECT_FALSE(EncodePictureIndex(std::vector<uint32_t>{70000}, error));
  // Positions must rise strictly, so a repeated one is refused. An escape at the end, as in the
  // next line, has no word to add to and is refused as well.
  EXPECT_FALSE(EncodePictureIndex(std::vector<uint32_t>{100, 100}, error));
  EXPECT_FALSE(DecodePictureIndex(std::vector<uint16_t>{100, 0xF800}));
}

TEST(AcronymDictionary, RoundTripsWithSpellingKindNumberAndDocuments) {
  const std::vector<AcronymDef> defs = {{"CGM", "computer graphics metafile", 'T', {1, 4}},
                                        {"ESD", "electrostatic discharge", 'W', {}},
                                        {"LRU", "line replaceable unit", 'T', {2}}};
  ByteWriter out;
  out.zeros(6);
  std::string error;
  std::optional<AcronymDictionary> d = WriteAcronymDictionary(out, defs, 2, error);
  ASSERT_TRUE(d) << error;
  EXPECT_EQ(d->entriesPerBlock, 2);
  // Three entries at two per block fill one block and leave one entry in the second. The directory
  // again has a closing entry, hence 3.
  EXPECT_EQ(d->entriesInLastBlock, 1);
  EXPECT_EQ(d->directoryEntries, 3);
  const std::vector<uint8_t> file = out.take();
  std::optional<AcronymEntry> lru = LookupAcronym(file, *d, "LRU");
  ASSERT_TRUE(lru);
  EXPECT_EQ(lru->spelling, "line replaceable unit");
  EXPECT_EQ(lru->kind, 'T');
  // The number is not stored with the entry but follows from its place: LRU is at position 0 of
  // block 1, so 2 x 1 + 0 = 2, and ESD is at position 1 of block 0.
  EXPECT_EQ(lru->number, 2);  // entries per block x block + position
  EXPECT_EQ(lru->count, 1);
  std::optional<AcronymEntry> esd = LookupAcronym(file, *d, "ESD");
  ASSERT_TRUE(esd);
  EXPECT_EQ(esd->kind, 'W');
  EXPECT_EQ(esd->number, 1);
  EXPECT_FALSE(LookupAcronym(file, *d, "PDU"));
  // The entry text: kind letter, acronym, one space, spelling, NUL, count, offset.
  const std::string first(file.begin() + d->blockBase, file.begin() + d->blockBase + 31);
  // The 31 characters are the kind letter, three for CGM, a space and 26 for the spelling.
  EXPECT_EQ(first, "TCGM computer graphics metafile");
  EXPECT_EQ(file[d->blockBase + 31], 0);
  auto all = ReadAcronymDictionary(file, *d);
  ASSERT_TRUE(all);
  ASSERT_EQ(all->size(), 3u);
  EXPECT_EQ((*all)[0].count, 2);
}

TEST(AcronymDictionary, DocumentTableRoundTripsAndStaysInBounds) {
  ByteWriter out;
  out.zeros(4);
  const std::vector<DocAcronymEntry> entries = {{0, {2, 9}}, {5, {4}}};
  // Two entries of eight bytes make the size 16, and the page lists follow directly at 4 + 16 =
  // 20.
  DocAcronymTable t = WriteDocAcronymTable(out, entries);
  EXPECT_EQ(t.offset, 4u);
  EXPECT_EQ(t.size, 16u);
  EXPECT_EQ(t.postingsBase, 20u);
  std::vector<uint8_t> file = out.take();
  auto back = ReadDocAcronymTable(file, t);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 2u);
  EXPECT_EQ((*back)[0].pages, (std::vector<uint16_t>{2, 9}));
  EXPECT_EQ((*back)[1].number, 5);
  // The last byte belongs to the final page number, so without it the list of entry 5 runs past
  // the end of the file.
  file.pop_back();
  EXPECT_FALSE(ReadDocAcronymTable(file, t));
}
