/*
 * Finds, loads, checks and restores a library's annotation file through a FileStore. ChoosePlace
 * yields the path and seed that LoadAnt takes; LoadAnt fills the AntContext, and RestoreBackup
 * then relies on the store, path and backupPath left there. Whole files are put in place by one
 * route, a temporary file and a rename, so a stopped copy leaves the old target standing. Loading
 * reports failure in its LoadResult, restoring by an error number with ctx.why set. ReadSnapshot
 * stands apart: it needs no context and works on a file already open.
 */
#include "src/antload.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "res/resource.h"
#include "src/rcstring.h"

namespace ant {

namespace {

size_t NameStart(const std::string& path) {
  const size_t slash = path.find_last_of("\\/:");
  return slash == std::string::npos ? 0 : slash + 1;
}

// Copies `from` to `to` through a temporary file beside `to`.
bool CopyReplacing(FileStore& store, const std::string& from, const std::string& to) {
  std::unique_ptr<RwFile> source = store.open(from);
  if (!source) return false;
  // Copies to NAME.ANT and to NAME.BAK share the one name NAME.TMP, so two copies for the same
  // library must not overlap.
  const std::string temporary = WithExtension(to, "TMP");
  bool copied = false;
  // `target` lives only inside this if, so it is destroyed before the rename below touches its
  // file.
  if (std::unique_ptr<RwFile> target = store.create(temporary)) {
    std::vector<uint8_t> buffer(kMoveBuffer);
    const uint64_t size = source->size();
    copied = true;
    // The last chunk is cut to what remains: a source 10 bytes longer than the buffer takes two
    // turns, the second of 10 bytes. An empty source takes none and still counts as copied.
    for (uint64_t at = 0; copied && at < size; at += buffer.size()) {
      std::span<uint8_t> chunk(buffer.data(),
                               static_cast<size_t>(std::min<uint64_t>(buffer.size(), size - at)));
      copied = source->read(at, chunk) && target->write(at, chunk);
    }
  }
  if (copied && store.rename(temporary, to)) return true;
  store.remove(temporary);
  return false;
}

LoadResult Refuse(std::string message) {
  LoadResult result;
  result.state = LoadState::kRefused;
  result.message = std::move(message);
  return result;
}

// Whether the backup could stand in for a damaged file.
bool BackupSound(FileStore& store, const std::string& backup) {
  std::unique_ptr<RwFile> file = store.open(backup);
  if (!file) return false;
  Header h;
  AntFile ant(*file, h);
  // A backup in the records-only update state still passes, because LoadAnt clears that flag when
  // the restored copy is loaded.
  return ant.readHeader() == 0 && UpdateState(h.update) != Update::kMoving && CheckFile(*file).faults.empty();
}

}  // namespace

std::string AntFileName(const std::string& dir, const std::string& volumeLabel) {
  // The label comes from the disc: a separator, a drive colon or a wildcard
  // in it would name a file outside `dir`, so each becomes an underscore.
  // Labels of name characters, which every real disc has, keep their files.
  std::string name = dir;
  for (const char c : volumeLabel) {
    // The cast matters: as signed chars, bytes from 0x80 up would be negative and be taken for
    // control characters.
    const bool unsafe = static_cast<unsigned char>(c) < 0x20 || std::strchr("\\/:*?\"<>|", c) != nullptr;
    name += unsafe ? '_' : c;
  }
  return name + ".ANT";
}

std::string WithExtension(const std::string& path, const std::string& extension) {
  const size_t start = NameStart(path);
  const size_t period = path.find('.', start);
  return path.substr(0, period == std::string::npos ? path.size() : period) + "." + extension;
}

Place ChoosePlace(FileStore& store, const std::string& userDir, const std::string& viewerDir,
                  const std::string& volumeLabel) {
  const std::string user = AntFileName(userDir, volumeLabel);
  const std::string viewer = AntFileName(viewerDir, volumeLabel);
  if (!userDir.empty() && store.exists(user)) return {user, {}};
  // With no user folder the viewer's directory is returned even when it cannot be written; LoadAnt
  // then finds out by opening or creating the file.
  if (userDir.empty() || store.canWrite(viewerDir)) return {viewer, {}};
  return {user, store.exists(viewer) ? viewer : std::string()};
}

std::string FailureText(const AntContext& ctx) {
  const char* text = RcString(ctx.error);
  return *text ? ctx.why + " (" + text + ")" : ctx.why;
}

bool RefreshBackup(AntContext& ctx) { return CopyReplacing(*ctx.store, ctx.path, ctx.backupPath); }

LoadResult LoadAnt(FileStore& store, const std::string& path, AntContext& ctx, const std::string& seedFrom) {
  // The reset also drops the window, the interrupted flag and the last error. It runs before
  // `path` is read, so `path` must not refer to a string inside `ctx`.
  ctx = AntContext{};
  ctx.store = &store;
  ctx.path = path;
  ctx.backupPath = WithExtension(path, "BAK");
  if (!store.exists(path) && !seedFrom.empty() && !CopyReplacing(store, seedFrom, path))
    return Refuse("The annotation file " + seedFrom + " cannot be copied to " + path + ".");

  if (!store.exists(path)) {
    std::unique_ptr<RwFile> file = store.create(path);
    if (!file || AntFile(*file, ctx.header).writeHeader() != 0)
      return Refuse("The annotation file " + path +
                    " cannot be created; marks cannot be kept for this library.");
    ctx.usable = true;
    LoadResult result;
    result.state = LoadState::kCreated;
    return result;
  }

  std::unique_ptr<RwFile> file = store.open(path);
  if (!file)
    return Refuse(
        "The annotation file " + path +
        " exists but cannot be opened; it is left as it is, and marks cannot be used for this library.");
  AntFile ant(*file, ctx.header);
  if (ant.readHeader() != 0)
    return Refuse("The file " + path + " is not an annotation file (" + ant.why() +
                  "); it is left as it is, and marks cannot be used for this library.");

  LoadResult result;
  CheckReport report = CheckFile(*file);
  result.problems = report.faults;
  const Update update = UpdateState(ctx.header.update);
  // A half-done move counts as damage even when CheckFile finds nothing, and its text is put
  // first, so problems.front() below has something to show in both cases.
  if (update == Update::kMoving || !report.faults.empty()) {
    if (update == Update::kMoving)
      result.problems.insert(result.problems.begin(),
                             "a change that moves parts of the file was interrupted");
    file.reset();
    result.state = LoadState::kDamaged;
    result.backupOffered = BackupSound(store, ctx.backupPath);
    result.message =
        "The annotation file " + path + " is damaged: " + result.problems.front() + ". " +
        (result.backupOffered ? "Its backup copy " + ctx.backupPath + " can take its place."
                              : "There is no sound backup copy; marks cannot be used for this library.");
    return result;
  }
  if (update == Update::kRecords) {
    // The interrupted change only wrote records, and the file holds
    // together: at most that change is lost.
    ctx.header.update = 0;
    if (ant.writeUpdateFlag() != 0)
      return Refuse("The annotation file " + path + " cannot be written: " + ant.why() + ".");
    result.repaired = true;
  }
  // Let go first, because RefreshBackup opens the same path again.
  file.reset();
  ctx.usable = true;
  result.state = LoadState::kOpened;
  // Reached only by a file that passed the check, so a damaged one does not overwrite the last
  // good backup. A failed refresh leaves the context usable and only adds a message.
  if (!RefreshBackup(ctx))
    result.message = "The annotation backup file " + ctx.backupPath + " cannot be written.";
  return result;
}

int RestoreBackup(AntContext& ctx, std::string& keptAs, LoadResult& result) {
  FileStore& store = *ctx.store;
  // A copy, since LoadAnt resets the context that ctx.path belongs to.
  const std::string path = ctx.path;
  keptAs.clear();
  for (int n = 0; n < 100 && keptAs.empty(); ++n) {
    char extension[4];
    // Four chars hold "D99" and its zero; n stops at 99, so the number never needs a third digit.
    std::snprintf(extension, sizeof extension, n == 0 ? "DMG" : "D%02d", n);
    if (const std::string name = WithExtension(path, extension); !store.exists(name)) keptAs = name;
  }
  // Set once for the three returns that follow; after success LoadAnt's reset has cleared it.
  ctx.error = ERR_FILE;
  if (keptAs.empty()) {
    ctx.why = "no free name is left to keep the damaged file " + path + " under";
    return ctx.error;
  }
  if (!store.rename(path, keptAs)) {
    ctx.why = "the damaged file " + path + " cannot be renamed to " + keptAs;
    return ctx.error;
  }
  if (!CopyReplacing(store, ctx.backupPath, path)) {
    // Put the damaged file back, so that nothing changed.
    store.rename(keptAs, path);
    ctx.why = "the backup copy " + ctx.backupPath + " cannot be copied to " + path;
    return ctx.error;
  }
  result = LoadAnt(store, path, ctx);
  if (!ctx.usable) {
    ctx.error = ERR_UNKNOWN;
    ctx.why = result.message;
    return ctx.error;
  }
  return 0;
}

// Documents are appended to s.docs, so `s` has to start out empty; after a non-empty return it may
// hold only part of the file.
std::string ReadSnapshot(RwFile& file, Snapshot& s) {
  CheckReport report = CheckFile(file);
  if (!report.faults.empty()) {
    const size_t more = report.faults.size() - 1;
    return report.faults.front() + (more ? " (and " + std::to_string(more) + " more faults)" : "");
  }
  AntFile a(file, s.header);
  if (a.readHeader() != 0) return a.why();
  for (uint32_t i = 0; i < s.header.docsInUse; ++i) {
    Snapshot::Doc d;
    if (a.readDoc(i, d.record) != 0 || a.readMarks(d.record, 0, d.record.inUse, d.marks) != 0) return a.why();
    for (const MarkRecord& m : d.marks) {
      d.texts.emplace_back();
      if (a.readText(m, d.texts.back()) != 0) return a.why();
    }
    s.docs.push_back(std::move(d));
  }
  return {};
}

}  // namespace ant
