// The installer's setup script: finding sections, reading lines and fields,
// filling the tables with their limits, and what the steps plan from them.
// A script that is taken must hold only what the tables can hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "install/infscript.h"
#include "install/instpath.h"
#include "install/pmplan.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto result = inst::LoadInstallScript(text);
  const auto* script = std::get_if<inst::InstallScript>(&result);
  if (!script) {
    (void)inst::DescribeInfError(std::get<inst::InfError>(result));
    return 0;
  }
  Require(script->disks.size() <= inst::kMaxDisks && script->files.size() <= inst::kMaxFiles);
  Require(script->packageName.size() <= inst::kTextWidth && script->captionName.size() <= inst::kTextWidth);
  for (const inst::FileInfo& f : script->files) {
    Require(f.name.size() <= inst::kPathWidth && f.item.size() <= inst::kItemWidth);
    Require(f.sizeBytes <= inst::kMaxSizeKb * 1024u);
    Require(script->Disk(f.diskId) != nullptr && inst::InstallScript::DirIndex(f.dirId) >= 0);
    Require(inst::CheckScriptDirectory(f.subdir, false).empty());
    if (f.copy || f.icon) Require(inst::CheckScriptFileName(f.name).empty());
  }
  for (size_t i = 1; i < script->dirs.size(); ++i) {
    if (script->dirs[i].defined) Require(inst::CheckScriptDirectory(script->dirs[i].path, true).empty());
  }
  for (const inst::IconAction& a : inst::PlanIcons(*script)) {
    Require(a.kind == inst::IconAction::kCreateGroup ? a.index < inst::kMaxGroups
                                                     : a.index < script->files.size());
  }
  (void)inst::NormalizeDestination(script->dirs[0].path);
  return 0;
}
