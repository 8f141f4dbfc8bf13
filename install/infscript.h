// The installer's tables, filled from the sections install, disks, apps,
// directories and progman of INSTALL.INF. Every limit of the tables is
// checked while they are filled: a script beyond them is refused as a whole,
// never cut, so that nothing is installed from a script the installer has
// only half understood. Portable.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "install/infread.h"

namespace inst {

constexpr size_t kMaxDisks = 5;
constexpr size_t kMaxFiles = 50;
constexpr size_t kMaxGroups = 5;
constexpr size_t kDirEntries = 6;  // "0" and "A" to "E"
constexpr uint32_t kMaxSizeKb = 32767;

// Widths of the table columns, without the terminating zero.
constexpr size_t kTextWidth = 79;  // package name, caption, component text, field 8
constexpr size_t kPathWidth = 63;  // disk path and name, source subdirectory, file name, directories
constexpr size_t kItemWidth = 31;  // Program Manager item name

struct DiskInfo {
  char id = 0;
  std::string path;  // relative to the distribution directory; "" is that directory
  std::string name;
};

struct FileInfo {
  bool copy = false;
  bool icon = false;
  char group = 0;  // upper case; 0 when the icon flag had no letter after it
  char dirId = 0;  // '0' or 'A' to 'E'
  char diskId = 0;
  uint32_t sizeBytes = 0;
  std::string subdir;
  std::string name;
  std::string item;
  std::string component;
  std::string unused;
  bool dFlag = false;
  int dValue = 0;
  int line = 0;  // where the script gives it, for messages
};

struct DirInfo {
  bool defined = false;
  std::string path;  // entry 0: the destination; others: "\SUB..." below it
  std::string text;
};

struct GroupInfo {
  bool defined = false;
  std::string name;
  std::string text;
};

struct InstallScript {
  std::string packageName;
  std::string captionName;
  std::vector<DiskInfo> disks;
  std::vector<FileInfo> files;
  std::array<DirInfo, kDirEntries> dirs;
  std::array<GroupInfo, kMaxGroups> groups;

  const DiskInfo* Disk(char id) const;
  // The sum of the sizes of every apps line, copied or not.
  uint64_t TotalBytes() const;
  // The directory entry index of a directories id ('0' -> 0, 'A' -> 1 ...),
  // or -1.
  static int DirIndex(char id);
};

// Fills the tables from the text of INSTALL.INF. A missing section leaves
// its table empty. Refuses the script (with section, line and reason) when a
// table would overflow, a field is too long for its column, a line cannot be
// read, an id is unknown or given twice, a number is not a number in range,
// or a path of the script would leave the distribution or the destination
// directory.
std::variant<InstallScript, InfError> LoadInstallScript(std::string_view text);

}  // namespace inst
