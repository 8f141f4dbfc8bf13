// The keyword search engine on the benchmark libraries: one term and four
// ANDed terms in the global search of 16,000 documents, one term in the
// document search of a 2,000-page document, and how many index blocks one
// term reads. The index directory is in memory, as in the viewer; every
// term reads its block and postings from the file. Prints one line per
// figure as "name: value unit".
//
//   searchbench [DOCS-LIBRARY PAGES-LIBRARY]
//
// Without directories it writes both libraries with the library builder
// first (mklib --large-docs 16000 and --large-pages 2000).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "src/srchlib.h"
#include "tools/mklib/builder.h"
#include "tools/mklib/demo.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 301;

struct Opened {
  srch::Library library;
  srch::OpenSearch search;
};

bool Open(const fs::path& dir, int document, Opened& o) {
  auto master = std::make_unique<srch::FileSource>();
  std::string problem = master->open((dir / "CDMASTER.QDI").string()) ? "" : "cannot open the master index";
  if (problem.empty()) problem = srch::OpenLibrary(std::move(master), o.library);
  if (problem.empty() && document == 0) problem = srch::OpenGlobalSearch(o.library, o.search);
  if (problem.empty() && document > 0) {
    qdi::DocumentRecord record;
    problem = srch::DocumentRecordOf(o.library, document, record);
    auto file = std::make_unique<srch::FileSource>();
    bool opened = false;
    for (const std::string& relative : srch::DocumentFileCandidates(o.library, document, record.fileName))
      opened = opened || file->open((dir / relative).string());
    if (problem.empty() && !opened) problem = "cannot open " + record.fileName;
    if (problem.empty()) problem = srch::OpenDocumentSearch(std::move(file), o.search);
  }
  if (!problem.empty()) std::fprintf(stderr, "searchbench: %s: %s\n", dir.string().c_str(), problem.c_str());
  return problem.empty();
}

// Words of the builder's filler text: each stands in most documents and
// on most pages, so its postings are the longest these libraries have.
constexpr const char* kTerms[] = {"pump", "valve", "seal", "torque"};

// Median milliseconds of evaluating `entry`; -1 when it fails or finds
// nothing, which would time no postings.
double MedianMs(Opened& o, const std::string& entry) {
  srch::Engine engine(o.search.record, o.search.index, o.library.stopWords);
  std::vector<double> ms;
  for (int run = 0; run < kRuns; ++run) {
    std::vector<srch::Message> messages;
    const auto start = std::chrono::steady_clock::now();
    const auto result = engine.evaluate(entry, messages);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    if (!result || result->numbers.empty()) return -1;
  }
  std::nth_element(ms.begin(), ms.begin() + kRuns / 2, ms.end());
  return ms[kRuns / 2];
}

}  // namespace

int main(int argc, char** argv) {
  fs::path docsDir, pagesDir, scratch;
  if (argc == 3) {
    docsDir = argv[1];
    pagesDir = argv[2];
  } else {
    scratch = fs::temp_directory_path() / "searchbench";
    fs::remove_all(scratch);
    docsDir = scratch / "docs";
    pagesDir = scratch / "pages";
    for (const auto& [manifest, dir] :
         {std::pair{LargeDocsManifest(16000), docsDir}, {LargePagesManifest(2000), pagesDir}}) {
      if (std::string error = BuildLibrary(manifest, dir.string(), BuildOptions{}); !error.empty()) {
        std::fprintf(stderr, "searchbench: %s\n", error.c_str());
        return 1;
      }
    }
  }
  Opened global, document;
  if (!Open(docsDir, 0, global) || !Open(pagesDir, 1, document)) return 1;
  const std::string one = kTerms[0];
  const std::string four = one + " " + kTerms[1] + " " + kTerms[2] + " " + kTerms[3];
  const uint64_t blocksBefore = global.search.index.blocksRead();
  const double oneMs = MedianMs(global, one);
  const uint64_t blocksPerTerm = (global.search.index.blocksRead() - blocksBefore) / kRuns;
  const double fourMs = MedianMs(global, four);
  const double pageMs = MedianMs(document, one);
  std::printf("global_one_term: %.3f ms\n", oneMs);
  std::printf("global_four_terms: %.3f ms\n", fourMs);
  std::printf("document_one_term: %.3f ms\n", pageMs);
  std::printf("blocks_read_per_term: %llu blocks\n", static_cast<unsigned long long>(blocksPerTerm));
  if (!scratch.empty()) fs::remove_all(scratch);
  return oneMs < 0 || fourMs < 0 || pageMs < 0 ? 1 : 0;
}
