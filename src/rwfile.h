// Files that are read and changed in place, and the few operations on names
// that keeping such a file safe needs (creating, renaming, removing). The
// annotation file layer does all its file access through these, so that the
// viewer hands it its own file handles and the tests hand it files in memory
// that can be made to fail at any write.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

class RwFile {
 public:
  virtual ~RwFile() = default;
  // The file's size in bytes.
  virtual uint64_t size() = 0;
  // Reads exactly `out.size()` bytes at `offset`; false on any shortfall.
  virtual bool read(uint64_t offset, std::span<uint8_t> out) = 0;
  // Writes all of `data` at `offset`, which may lie at or before the end
  // of the file (the file grows); false when not all of it was written.
  virtual bool write(uint64_t offset, std::span<const uint8_t> data) = 0;
  // Cuts the file to `size` bytes, which must not exceed its size.
  virtual bool truncate(uint64_t size) = 0;
};

// The directory entries a file layer may touch. Paths are the platform's.
class FileStore {
 public:
  virtual ~FileStore() = default;
  virtual bool exists(const std::string& path) = 0;
  // Opens an existing file for reading and writing; null when it cannot be.
  virtual std::unique_ptr<RwFile> open(const std::string& path) = 0;
  // Creates a file, or empties an existing one; null when it cannot be.
  virtual std::unique_ptr<RwFile> create(const std::string& path) = 0;
  // Gives `from` the name `to`, replacing a file of that name.
  virtual bool rename(const std::string& from, const std::string& to) = 0;
  virtual bool remove(const std::string& path) = 0;
  // Whether a new file can be made in directory `dir`.
  virtual bool canWrite(const std::string& dir) = 0;
};

// A file on disk through the C library: the native tools and tests.
class StdioFile final : public RwFile {
 public:
  // kRead opens for reading only (writes fail), kReadWrite an existing
  // file, kCreate a new or emptied one.
  enum class Mode { kRead, kReadWrite, kCreate };
  static std::unique_ptr<StdioFile> Open(const std::string& path, Mode mode);
  ~StdioFile() override;
  StdioFile(const StdioFile&) = delete;
  StdioFile& operator=(const StdioFile&) = delete;
  uint64_t size() override;
  bool read(uint64_t offset, std::span<uint8_t> out) override;
  bool write(uint64_t offset, std::span<const uint8_t> data) override;
  bool truncate(uint64_t size) override;

 private:
  explicit StdioFile(std::FILE* file) : file_(file) {}
  std::FILE* file_;
};

class DiskStore final : public FileStore {
 public:
  bool exists(const std::string& path) override;
  std::unique_ptr<RwFile> open(const std::string& path) override;
  std::unique_ptr<RwFile> create(const std::string& path) override;
  bool rename(const std::string& from, const std::string& to) override;
  bool remove(const std::string& path) override;
  bool canWrite(const std::string& dir) override;
};

// Files held in memory by name, for tests and the fuzz target. Every write,
// truncation, creation, rename and removal counts as one step; once
// `failAfter` steps have been taken, each later one fails and changes
// nothing, as if the process had stopped at that point.
class MemoryStore final : public FileStore {
 public:
  std::map<std::string, std::vector<uint8_t>> files;
  std::vector<std::string> readOnlyDirs;
  long failAfter = -1;  // -1: never fail
  long steps = 0;

  bool exists(const std::string& path) override { return files.count(path) != 0; }
  std::unique_ptr<RwFile> open(const std::string& path) override;
  std::unique_ptr<RwFile> create(const std::string& path) override;
  bool rename(const std::string& from, const std::string& to) override;
  bool remove(const std::string& path) override;
  bool canWrite(const std::string& dir) override;
  // Takes one step; false once the store has stopped.
  bool step();
};
