#include "install/infscript.h"

#include "install/instpath.h"

namespace inst {
namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads one section after another into the tables; the first fault stops
// the reading and is kept.
class Filler {
 public:
  explicit Filler(const InfText& text) : text_(text) {}

  bool ok() const { return !error_; }
  const std::optional<InfError>& error() const { return error_; }

  // Calls `add` with the fields of every line of the section named `name`.
  template <typename Add>
  void Fill(std::string_view name, Add add) {
    if (error_) return;
    const InfSection* section = FindSection(text_, name);
    if (!section) return;
    section_ = section->header;
    if (section->bytes > kMaxSectionBytes) {
      Fail(section->headerLine, "the section is longer than " + std::to_string(kMaxSectionBytes) + " bytes");
      return;
    }
    for (const InfLine& line : section->lines) {
      line_ = line.number;
      if (const std::string why = CheckLine(line.text); !why.empty()) return Fail(line.number, why);
      const auto fields = ParseFields(line.text);
      if (!fields) return Fail(line.number, "a field has no closing double quote");
      add(*fields);
      if (error_) return;
    }
  }

  void Fail(int line, std::string reason) {
    if (!error_) error_ = InfError{section_, line, std::move(reason)};
  }
  void Fail(std::string reason) { Fail(line_, std::move(reason)); }
  int line() const { return line_; }

  // Field `index` (from 0) of the line, "" when the line has fewer fields.
  // Fails when it is longer than `width`.
  std::string Field(const std::vector<std::string>& fields, size_t index, size_t width, const char* what) {
    if (index >= fields.size()) return "";
    if (fields[index].size() > width) {
      Fail("the " + std::string(what) + " is longer than " + std::to_string(width) + " characters");
    }
    return fields[index];
  }

  // The first character of an id field; fails when the field is empty.
  char Id(const std::vector<std::string>& fields, const char* what) {
    if (fields.empty() || fields[0].empty()) {
      Fail("the line has no " + std::string(what));
      return 0;
    }
    return fields[0][0];
  }

  void Check(const std::string& why) {
    if (!why.empty()) Fail(why);
  }

 private:
  const InfText& text_;
  std::string section_;
  int line_ = 0;
  std::optional<InfError> error_;
};

void AddGlobal(Filler& f, InstallScript& s, const std::vector<std::string>& fields) {
  if (fields.empty()) return;
  if (fields[0] == "PACKAGENAME") s.packageName = f.Field(fields, 1, kTextWidth, "package name");
  if (fields[0] == "CAPTIONNAME") s.captionName = f.Field(fields, 1, kTextWidth, "caption");
}

void AddDisk(Filler& f, InstallScript& s, const std::vector<std::string>& fields) {
  const char id = f.Id(fields, "disk id");
  if (!f.ok()) return;
  if (s.Disk(id)) return f.Fail(std::string("disk \"") + id + "\" is given twice");
  if (s.disks.size() == kMaxDisks)
    return f.Fail("there are more than " + std::to_string(kMaxDisks) + " disks");
  DiskInfo disk{id, f.Field(fields, 1, kPathWidth, "disk path"), f.Field(fields, 2, kPathWidth, "disk name")};
  f.Check(CheckScriptDirectory(disk.path, false));
  s.disks.push_back(std::move(disk));
}

// The flags of an apps line: R copies, I and a letter adds an item to that
// group, D and a pair of digits is kept but has no effect.
void SetFlags(std::string_view flags, FileInfo& file) {
  for (size_t i = 0; i < flags.size(); ++i) {
    switch (Upper(flags[i])) {
      case 'R':
        file.copy = true;
        break;
      case 'I':
        file.icon = true;
        file.group = i + 1 < flags.size() ? Upper(flags[++i]) : 0;
        break;
      case 'D':
        // Each D carries its own pair of digits; the last one is kept.
        file.dFlag = true;
        file.dValue = 0;
        for (int n = 0; n < 2 && i + 1 < flags.size() && IsDigit(flags[i + 1]); ++n) {
          file.dValue = file.dValue * 10 + (flags[++i] - '0');
        }
        break;
      default:
        break;
    }
  }
}

void AddFile(Filler& f, InstallScript& s, const std::vector<std::string>& fields) {
  if (s.files.size() == kMaxFiles)
    return f.Fail("there are more than " + std::to_string(kMaxFiles) + " files");
  FileInfo file;
  file.line = f.line();
  file.diskId = f.Id(fields, "disk id");
  if (!f.ok()) return;
  SetFlags(fields.size() > 1 ? fields[1] : "", file);
  const std::string dir = f.Field(fields, 2, kPathWidth, "directory id");
  file.dirId = dir.empty() ? 0 : Upper(dir[0]);
  file.subdir = f.Field(fields, 3, kPathWidth, "source directory");
  file.name = f.Field(fields, 4, kPathWidth, "file name");
  file.item = f.Field(fields, 5, kItemWidth, "item name");
  file.component = f.Field(fields, 6, kTextWidth, "component text");
  file.unused = f.Field(fields, 7, kTextWidth, "eighth field");
  if (!f.ok()) return;

  const std::string size = fields.size() > 8 ? fields[8] : "";
  uint32_t kb = 0;
  for (const char c : size) {
    if (!IsDigit(c)) return f.Fail("the size \"" + size + "\" is not a whole number");
    kb = kb * 10 + static_cast<uint32_t>(c - '0');
    if (kb > kMaxSizeKb)
      return f.Fail("the size " + size + " is above " + std::to_string(kMaxSizeKb) + " KB");
  }
  file.sizeBytes = kb * 1024;
  if (InstallScript::DirIndex(file.dirId) < 0) return f.Fail("the line has no directory id 0 or A to E");
  f.Check(CheckScriptDirectory(file.subdir, false));
  if (file.copy || file.icon) f.Check(CheckScriptFileName(file.name));
  // An empty component text repeats the one of the line before.
  if (file.component.empty() && !s.files.empty()) file.component = s.files.back().component;
  s.files.push_back(std::move(file));
}

void AddDir(Filler& f, InstallScript& s, const std::vector<std::string>& fields) {
  const char id = Upper(f.Id(fields, "directory id"));
  if (!f.ok()) return;
  const int index = InstallScript::DirIndex(id);
  if (index < 0) return f.Fail(std::string("the directory id \"") + id + "\" is not 0 or A to E");
  DirInfo& dir = s.dirs[static_cast<size_t>(index)];
  if (dir.defined) return f.Fail(std::string("directory \"") + id + "\" is given twice");
  dir = {true, f.Field(fields, 1, kPathWidth, "directory"), f.Field(fields, 2, kPathWidth, "directory text")};
  // Entry 0 is only offered to the user, who may change it; the others are
  // put below whatever the user chooses and must stay there.
  if (index > 0) f.Check(CheckScriptDirectory(dir.path, true));
}

void AddGroup(Filler& f, InstallScript& s, const std::vector<std::string>& fields) {
  const char id = Upper(f.Id(fields, "group id"));
  if (!f.ok()) return;
  if (id < 'A' || id > 'E') return f.Fail(std::string("the group id \"") + id + "\" is not A to E");
  GroupInfo& group = s.groups[static_cast<size_t>(id - 'A')];
  if (group.defined) return f.Fail(std::string("group \"") + id + "\" is given twice");
  group = {true, f.Field(fields, 1, kPathWidth, "group name"), f.Field(fields, 2, kPathWidth, "group text")};
  if (f.ok() && group.name.empty()) f.Fail("the group has no name");
}

// What can be judged only once every table is read: the disk and the
// directory each file names.
std::optional<InfError> CheckReferences(const InstallScript& s, const InfText& text) {
  const InfSection* apps = FindSection(text, "apps");
  const std::string section = apps ? apps->header : "apps";
  for (const FileInfo& file : s.files) {
    if (!s.Disk(file.diskId)) {
      return InfError{section, file.line, std::string("no disks line has the id \"") + file.diskId + "\""};
    }
    const int dir = InstallScript::DirIndex(file.dirId);
    if (dir > 0 && !s.dirs[static_cast<size_t>(dir)].defined) {
      return InfError{section, file.line,
                      std::string("no directories line has the id \"") + file.dirId + "\""};
    }
  }
  return std::nullopt;
}

}  // namespace

const DiskInfo* InstallScript::Disk(char id) const {
  for (const DiskInfo& d : disks) {
    if (d.id == id) return &d;
  }
  return nullptr;
}

uint64_t InstallScript::TotalBytes() const {
  uint64_t total = 0;
  for (const FileInfo& f : files) total += f.sizeBytes;
  return total;
}

int InstallScript::DirIndex(char id) {
  if (id == '0') return 0;
  if (id >= 'A' && id <= 'E') return id - 'A' + 1;
  return -1;
}

std::variant<InstallScript, InfError> LoadInstallScript(std::string_view text) {
  InfText inf;
  if (auto error = ReadInfText(text, inf)) return *error;
  InstallScript script;
  Filler f(inf);
  f.Fill("install", [&](const auto& fields) { AddGlobal(f, script, fields); });
  f.Fill("disks", [&](const auto& fields) { AddDisk(f, script, fields); });
  f.Fill("apps", [&](const auto& fields) { AddFile(f, script, fields); });
  f.Fill("directories", [&](const auto& fields) { AddDir(f, script, fields); });
  f.Fill("progman", [&](const auto& fields) { AddGroup(f, script, fields); });
  if (f.error()) return *f.error();
  if (auto error = CheckReferences(script, inf)) return *error;
  return script;
}

}  // namespace inst
