/*
 * Gives byte-level access to files in two forms, one over C library streams and one over byte
 * vectors kept in a map. A store opens or creates a file, and each read or write then names its
 * own offset, so no call depends on where the last one stopped. In the memory store the changing
 * operations first pass through step(), which counts them and refuses them once the limit is
 * reached. A memory file holds a reference to its store and must not outlive it.
 */
#include "src/rwfile.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

bool Seek(std::FILE* file, uint64_t offset) {
#ifdef _WIN32
  return _fseeki64(file, static_cast<long long>(offset), SEEK_SET) == 0;
#else
  // An offset above INT64_MAX would turn negative in the signed type, so it is refused before the
  // cast.
  return offset <= static_cast<uint64_t>(INT64_MAX) &&
         fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

// A file of a MemoryStore; it writes into the store's own bytes, so that
// what a test reads back is what was written, step by step.
class MemoryRwFile final : public RwFile {
 public:
  MemoryRwFile(MemoryStore& store, std::string path) : store_(store), path_(std::move(path)) {}
  uint64_t size() override { return bytes().size(); }
  bool read(uint64_t offset, std::span<uint8_t> out) override {
    const std::vector<uint8_t>& b = bytes();
    // Subtracting after the first test cannot wrap, whereas offset plus length could. With 10
    // bytes held, 2 bytes at offset 8 are read and 3 are refused.
    if (offset > b.size() || out.size() > b.size() - offset) return false;
    std::copy_n(b.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
    return true;
  }
  bool write(uint64_t offset, std::span<const uint8_t> data) override {
    std::vector<uint8_t>& b = bytes();
    // The offset is tested first, so a write past the end costs no step. An offset equal to the
    // size is allowed and appends.
    if (offset > b.size() || !store_.step()) return false;
    // Grows only by what sticks out: 5 bytes at offset 8 of a 10-byte file make it 13 bytes long.
    if (data.size() > b.size() - offset) b.resize(static_cast<size_t>(offset) + data.size());
    std::copy(data.begin(), data.end(), b.begin() + static_cast<std::ptrdiff_t>(offset));
    return true;
  }
  bool truncate(uint64_t size) override {
    std::vector<uint8_t>& b = bytes();
    if (size > b.size() || !store_.step()) return false;
    b.resize(static_cast<size_t>(size));
    return true;
  }

 private:
  // A file renamed or removed while open keeps nothing; the layer never
  // does that, and an empty vector keeps a mistake harmless.
  std::vector<uint8_t>& bytes() { return store_.files[path_]; }
  MemoryStore& store_;
  std::string path_;
};

}  // namespace

std::unique_ptr<StdioFile> StdioFile::Open(const std::string& path, Mode mode) {
  std::FILE* file = std::fopen(path.c_str(), mode == Mode::kRead     ? "rb"
                                             : mode == Mode::kCreate ? "w+b"
                                                                     : "r+b");
  // A failed open never reaches the constructor, so the destructor can close `file_` without a
  // test. The constructor is private, which rules out make_unique.
  return file ? std::unique_ptr<StdioFile>(new StdioFile(file)) : nullptr;
}

StdioFile::~StdioFile() { std::fclose(file_); }

uint64_t StdioFile::size() {
  // Buffered bytes are flushed before the end is measured. The position moves to the end, which
  // does no harm because read and write seek first. A failure also gives 0, the same as an empty
  // file.
  if (std::fflush(file_) != 0) return 0;
#ifdef _WIN32
  if (_fseeki64(file_, 0, SEEK_END) != 0) return 0;
  const long long end = _ftelli64(file_);
#else
  if (fseeko(file_, 0, SEEK_END) != 0) return 0;
  const off_t end = ftello(file_);
#endif
  return end < 0 ? 0 : static_cast<uint64_t>(end);
}

bool StdioFile::read(uint64_t offset, std::span<uint8_t> out) {
  // The seek is also what the C library requires when a stream switches from writing to reading or
  // back.
  if (!Seek(file_, offset)) return false;
  return out.empty() || std::fread(out.data(), 1, out.size(), file_) == out.size();
}

bool StdioFile::write(uint64_t offset, std::span<const uint8_t> data) {
  if (!Seek(file_, offset)) return false;
  if (!data.empty() && std::fwrite(data.data(), 1, data.size(), file_) != data.size()) return false;
  // Each write reaches the system at once, so that the order of the writes
  // is the order in which a stopped program leaves them.
  return std::fflush(file_) == 0;
}

bool StdioFile::truncate(uint64_t size) {
  // The cut below works on the descriptor underneath the stream, so buffered bytes must be out
  // first or they could land after it.
  if (std::fflush(file_) != 0) return false;
#ifdef _WIN32
  return _chsize_s(_fileno(file_), static_cast<long long>(size)) == 0;
#else
  return size <= static_cast<uint64_t>(INT64_MAX) && ftruncate(fileno(file_), static_cast<off_t>(size)) == 0;
#endif
}

bool DiskStore::exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

std::unique_ptr<RwFile> DiskStore::open(const std::string& path) {
  std::error_code error;
  // Turns away directories and missing paths; an error counts as not regular, since this overload
  // does not throw.
  if (!std::filesystem::is_regular_file(path, error)) return nullptr;
  return StdioFile::Open(path, StdioFile::Mode::kReadWrite);
}

std::unique_ptr<RwFile> DiskStore::create(const std::string& path) {
  return StdioFile::Open(path, StdioFile::Mode::kCreate);
}

bool DiskStore::rename(const std::string& from, const std::string& to) {
  std::error_code error;
  std::filesystem::rename(from, to, error);
  return !error;
}

bool DiskStore::remove(const std::string& path) {
  std::error_code error;
  // Removing a name that does not exist gives false without an error, and so counts as a failure,
  // as in MemoryStore.
  return std::filesystem::remove(path, error) && !error;
}

bool DiskStore::canWrite(const std::string& dir) {
  // Trying is the only answer that holds for every file system and
  // permission scheme.
  const std::string probe = (std::filesystem::path(dir) / ".brisel-write-probe").string();
  std::FILE* file = std::fopen(probe.c_str(), "wb");
  if (!file) return false;
  std::fclose(file);
  std::error_code error;
  std::filesystem::remove(probe, error);
  return true;
}

std::unique_ptr<RwFile> MemoryStore::open(const std::string& path) {
  if (!exists(path)) return nullptr;
  return std::make_unique<MemoryRwFile>(*this, path);
}

std::unique_ptr<RwFile> MemoryStore::create(const std::string& path) {
  // Taken before the file is emptied, so that a refused creation leaves the old content in place.
  if (!step()) return nullptr;
  files[path].clear();
  return std::make_unique<MemoryRwFile>(*this, path);
}

bool MemoryStore::rename(const std::string& from, const std::string& to) {
  if (!exists(from) || !step()) return false;
  // The bytes are taken out and the old name erased before the new one is set, so renaming a file
  // to its own name keeps its content.
  std::vector<uint8_t> bytes = std::move(files[from]);
  files.erase(from);
  files[to] = std::move(bytes);
  return true;
}

bool MemoryStore::remove(const std::string& path) {
  if (!exists(path) || !step()) return false;
  files.erase(path);
  return true;
}

bool MemoryStore::canWrite(const std::string& dir) {
  // Compares the directory text exactly, so "a" and "a/" are different entries; asking takes no
  // step.
  return std::find(readOnlyDirs.begin(), readOnlyDirs.end(), dir) == readOnlyDirs.end();
}

bool MemoryStore::step() {
  // With failAfter at 2, two steps succeed and the third is refused. A refused step is not
  // counted, so `steps` stays at 2.
  if (failAfter >= 0 && steps >= failAfter) return false;
  ++steps;
  return true;
}
