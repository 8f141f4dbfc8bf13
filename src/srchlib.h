// Opening a search on a library's master index or on one document file:
// the index descriptor from the header, the directory read into memory, the
// stop words of the library and a fresh search record. Portable; the
// command-line search and the benchmarks open libraries through it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "src/docfile.h"
#include "src/kwparse.h"
#include "src/mastfile.h"
#include "src/srchengine.h"
#include "src/srchindex.h"

namespace srch {

IndexDescriptor DescriptorOf(const qdi::MasterHeader& h);
IndexDescriptor DescriptorOf(const qdoc::Header& h);

// A fresh record of a library's global search (document numbers) and of a
// document's search (pages 1 to its page count).
SearchRecord GlobalRecord(const qdi::MasterHeader& h);
SearchRecord DocumentRecord(const qdoc::Header& h);

// One searchable index with everything an engine works on.
struct OpenSearch {
  std::unique_ptr<FileBytes> owned;  // a document file; the library keeps its master index
  FileBytes* file = nullptr;
  KeywordIndex index;
  SearchRecord record;
};

// The master index of a library, checked, with its stop words and its
// acronym dictionary.
struct Library {
  std::unique_ptr<FileBytes> file;
  qdi::MasterHeader header;
  kw::StopWords stopWords;
  AcronymDictionary acronyms;
  bool oldLibrary = false;  // version 1.2 or below: nothing to expand globally
};

AcronymDescriptor AcronymDescriptorOf(const qdi::MasterHeader& h);

// Gives `engine` the library's acronyms and, for a document search, the
// document file whose acronym table it reads.
void ConnectAcronyms(Engine& engine, Library& library, OpenSearch& search);

// Reads and checks the header of a master index and its stop-word table.
// An empty text, else why the library cannot be searched.
std::string OpenLibrary(std::unique_ptr<FileBytes> file, Library& library);

// The global search of a library: document numbers. It reads the
// library's master index, which must outlive it.
std::string OpenGlobalSearch(Library& library, OpenSearch& search);

// Document `number` (from 1) of the library: its record, for the file name.
std::string DocumentRecordOf(Library& library, int number, qdi::DocumentRecord& record);

// The paths below the library directory, '/'-separated, where the viewer
// looks for document `number`'s file: its volume directory in lower and in
// upper case, each with the file's own extension and with DOC and doc.
std::vector<std::string> DocumentFileCandidates(const Library& library, int number,
                                                const std::string& fileName);

// The file of the first of `candidates` that opens; null when none does.
std::unique_ptr<FileSource> OpenFirst(const std::vector<std::string>& candidates);
// The master index of the library in directory `dir`: CDMASTER.QDI, or
// the same name in lower case.
std::unique_ptr<FileSource> OpenMasterIn(const std::string& dir);
// Document `number`'s file (named `fileName` by its record) where the
// viewer looks for it below the library directory `dir`.
std::unique_ptr<FileSource> OpenDocumentFileIn(const Library& library, const std::string& dir, int number,
                                               const std::string& fileName);

// The document search of a document file: absolute pages from 1 to its
// page count.
std::string OpenDocumentSearch(std::unique_ptr<FileBytes> file, OpenSearch& search);

}  // namespace srch
