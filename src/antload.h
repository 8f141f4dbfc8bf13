// The annotation context of a library: where its annotation file lives,
// loading it with the backup copy, and what happens to a file that cannot
// be used. Marks are never destroyed: a file that cannot be opened or is
// not an annotation file is left as it is, and a damaged file is kept under
// another name when its backup takes its place. Portable.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "src/antfile.h"
#include "src/rwfile.h"

namespace ant {

// The context the mark engine works on: one per open library.
struct AntContext {
  FileStore* store = nullptr;
  std::string path;        // the annotation file
  std::string backupPath;  // its backup copy
  bool usable = false;     // loaded; without it every mark command does nothing
  // A change of this session stopped half way: the file is not changed
  // again until it was loaded and checked anew.
  bool interrupted = false;
  Header header;  // as last read or written
  // The active window, whose place each written mark record keeps; none
  // leaves the record's place as it is.
  std::optional<WindowRect> window;
  int error = 0;    // of the last operation that failed
  std::string why;  // what exactly failed
};

// The file of a library: `dir` (ending in its separator) + volume label +
// ".ANT", with every character of the label that could lead out of `dir`
// (separators, a drive colon, wildcards, control characters) made "_".
std::string AntFileName(const std::string& dir, const std::string& volumeLabel);
// The same name with the extension `extension` in place of everything from
// the first period of the file's own name (not of its directories).
std::string WithExtension(const std::string& path, const std::string& extension);

// Where a library's file lives: the user's folder is looked at first; a
// file there is used. Otherwise the viewer's directory when it can be
// written. Otherwise the user's folder, taking over a file that was copied
// into the viewer's directory (`seedFrom`).
struct Place {
  std::string path;
  std::string seedFrom;
};
Place ChoosePlace(FileStore& store, const std::string& userDir, const std::string& viewerDir,
                  const std::string& volumeLabel);

enum class LoadState {
  kOpened,   // an existing file, checked; a backup copy was made
  kCreated,  // a new file
  kDamaged,  // the file is kept as it is; the backup may be offered
  kRefused,  // the file cannot be opened, created, or is not an annotation file; kept as it is
};

struct LoadResult {
  LoadState state = LoadState::kRefused;
  std::string message;                // for the user; empty when all went well
  std::vector<std::string> problems;  // what the check found
  bool repaired = false;              // the update flag was set and the file held: it was cleared
  bool backupOffered = false;         // kDamaged with a sound backup: RestoreBackup can take it
};

// Loads the file at `path` into `ctx` (first copying `seedFrom` there when
// the file does not exist yet). The context is usable after kOpened and
// kCreated.
LoadResult LoadAnt(FileStore& store, const std::string& path, AntContext& ctx,
                   const std::string& seedFrom = {});

// After kDamaged with the backup offered: keeps the damaged file under a
// free name (its extension DMG, or D01 to D99), puts a copy of the backup in
// its place and loads that. 0 or an error number, with ctx.why.
int RestoreBackup(AntContext& ctx, std::string& keptAs, LoadResult& result);

// Copies the file to the backup through a temporary file that then
// replaces it, so that a copy stopped half way never takes the place of the
// last good backup. False when the copy could not be made.
bool RefreshBackup(AntContext& ctx);

// Everything a file holds, read without changing it: for lists of another
// user's file, which is checked whole before anything of it is used.
struct Snapshot {
  Header header;
  struct Doc {
    DocRecord record;
    std::vector<MarkRecord> marks;
    std::vector<std::string> texts;  // one per mark
  };
  std::vector<Doc> docs;
};
// Empty, or what is wrong with the file.
std::string ReadSnapshot(RwFile& file, Snapshot& s);

// The text to show for the last failure: the viewer's error text and what
// exactly failed.
std::string FailureText(const AntContext& ctx);

}  // namespace ant
