// Builds small master index files for tests, with every field at hand so
// that a test can break exactly the one it is about.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Holds the parts of an index as plain values, and bytes() lays them out: header, records from
// offset 300, function table, type table, stop words and a few spare zero bytes. The table offsets
// are computed from the current sizes, so changing a list moves what follows it. Damage to a
// single field is best done on the finished bytes.
struct MasterFixture {
  struct Doc {
    // Longer texts are cut to 19, 9, 119 and 13 bytes when written, which leaves a zero byte at
    // the end of each field.
    std::string number, column, title, file;
    uint16_t type = 1, function = 1;
  };
  std::string date = "930415";
  std::string version = "1.3";
  std::string label = "DEMOVOLUME01";
  std::vector<Doc> docs;
  std::vector<std::string> functions{"Maintenance", "Operation"};
  std::vector<std::string> types{"Manual"};
  std::vector<std::string> stopWords;  // upper case, two letters or more
  uint16_t documentsPerVolume = 0;
  // Must be at least 168, because the file name field starts at 154 and is 14 bytes wide; a
  // smaller record would run into the next one.
  uint16_t recordSize = 180;

  static constexpr size_t kRecordsAt = 300;

  // Offsets of the tables after the records.
  size_t functionsAt() const { return kRecordsAt + docs.size() * recordSize; }
  // With two documents and two functions the function table is at 300 + 360 = 660, the types at
  // 700 and, after one type, the stop words at 720.
  size_t typesAt() const { return functionsAt() + functions.size() * 20; }
  size_t stopWordsAt() const { return typesAt() + types.size() * 20; }

  // Stores the high byte first and drops anything above 16 bits. The vector must already reach
  // past at + 1.
  static void Put16(std::vector<uint8_t>& f, size_t at, uint32_t v) {
    f[at] = static_cast<uint8_t>(v >> 8);
    f[at + 1] = static_cast<uint8_t>(v);
  }
  static void Put32(std::vector<uint8_t>& f, size_t at, uint32_t v) {
    Put16(f, at, v >> 16);
    Put16(f, at + 2, v & 0xFFFF);
  }
  // Writes no terminator. Fields end in zeros only because bytes() starts from a buffer filled
  // with zeros.
  static void PutText(std::vector<uint8_t>& f, size_t at, const std::string& text, size_t max) {
    std::memcpy(&f[at], text.data(), text.size() < max ? text.size() : max);
  }

  // The stop-word table: a pair (count, offset of the list) for every
  // length from 2 to the longest word, then the lists in ascending order.
  std::vector<uint8_t> StopWordTable() const {
    if (stopWords.empty()) return {};
    size_t longest = 2;
    for (const std::string& w : stopWords) longest = std::max(longest, w.size());
    // Lengths 2 to the longest need longest - 1 pairs of four bytes. For THE and AND that is 8
    // bytes, with an empty list for length 2.
    std::vector<uint8_t> t((longest - 1) * 4, 0);
    for (size_t length = 2; length <= longest; ++length) {
      std::vector<std::string> list;
      for (const std::string& w : stopWords)
        if (w.size() == length) list.push_back(w);
      std::sort(list.begin(), list.end());
      Put16(t, (length - 2) * 4, static_cast<uint32_t>(list.size()));
      // The offset counts from the start of the table and is taken before the words are appended,
      // so it points at the first of them. In the example both pairs hold 8, and ANDTHE follows.
      Put16(t, (length - 2) * 4 + 2, static_cast<uint32_t>(t.size()));
      for (const std::string& w : list) t.insert(t.end(), w.begin(), w.end());
    }
    return t;
  }
  // The number of pairs of a table made above.
  static size_t PairCount(const std::vector<uint8_t>& table) { return (table[2] << 8 | table[3]) / 4; }

  std::vector<uint8_t> bytes() const {
    const std::vector<uint8_t> stopTable = StopWordTable();
    std::vector<uint8_t> f(stopWordsAt() + stopTable.size() + 16, 0);
    Put16(f, 0, static_cast<uint32_t>(docs.size()));
    PutText(f, 2, date, 6);
    PutText(f, 8, version, 6);
    PutText(f, 14, label, 14);
    Put32(f, 86, kRecordsAt);
    Put16(f, 90, recordSize);
    // The next six values are the offsets of the fields inside a record. They must agree with the
    // positions at which the record loop below writes.
    Put16(f, 92, 0);
    Put16(f, 94, 20);
    Put16(f, 96, 30);
    Put16(f, 98, 150);
    Put16(f, 100, 152);
    Put16(f, 104, 154);
    Put32(f, 106, static_cast<uint32_t>(functionsAt()));
    Put16(f, 112, 20);
    Put16(f, 114, static_cast<uint32_t>(functions.size()));
    Put32(f, 116, static_cast<uint32_t>(typesAt()));
    Put16(f, 122, 20);
    Put16(f, 124, static_cast<uint32_t>(types.size()));
    // Without stop words their offset, size and pair count stay zero.
    if (!stopWords.empty()) {
      Put32(f, 126, static_cast<uint32_t>(stopWordsAt()));
      Put16(f, 130, static_cast<uint32_t>(stopTable.size()));
      Put16(f, 132, static_cast<uint32_t>(stopTable.size() ? PairCount(stopTable) : 0));
      std::memcpy(&f[stopWordsAt()], stopTable.data(), stopTable.size());
    }
    Put16(f, 146, documentsPerVolume);
    for (size_t k = 0; k < docs.size(); ++k) {
      size_t r = kRecordsAt + k * recordSize;
      PutText(f, r, docs[k].number, 19);
      PutText(f, r + 20, docs[k].column, 9);
      PutText(f, r + 30, docs[k].title, 119);
      Put16(f, r + 150, docs[k].type);
      Put16(f, r + 152, docs[k].function);
      PutText(f, r + 154, docs[k].file, 13);
    }
    // A name of 20 characters fills its table entry and has no terminator.
    for (size_t i = 0; i < functions.size(); ++i) PutText(f, functionsAt() + i * 20, functions[i], 20);
    for (size_t i = 0; i < types.size(); ++i) PutText(f, typesAt() + i * 20, types[i], 20);
    return f;
  }

  // A library of `n` documents named TM-1000, TM-1001, ...
  static MasterFixture WithDocuments(size_t n) {
    MasterFixture m;
    for (size_t k = 0; k < n; ++k) {
      // The numbers have four digits up to 9000 documents. Type and function keep their default of
      // 1.
      std::string id = std::to_string(1000 + k);
      m.docs.push_back({"TM-" + id, "rev A", "Manual number " + id, "TM" + id + ".DOC"});
    }
    return m;
  }
};
