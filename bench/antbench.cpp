// The annotation file on disk, as the viewer changes it: adding the
// 1,000th mark to one document, adding the mark that grows a full array of
// 1,008 (every text behind it moves), and compacting a text area of 1 MB
// whose freed space lies at its start, so that all of it moves (the fresh
// backup that precedes every move included). Each figure is the median of
// runs on fresh copies of a prepared file. Prints one line per figure as
// "name: value unit".
//
//   antbench
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "src/markeng.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 21;

bool Check(int error, const ant::AntContext& ctx) {
  if (error) std::fprintf(stderr, "antbench: %s\n", ant::FailureText(ctx).c_str());
  return error == 0;
}

// A file at `path` with `marks` annotations of `textBytes` bytes each in
// document 1, and one bookmark in document 2 behind it.
bool Prepare(const std::string& path, int marks, size_t textBytes) {
  DiskStore store;
  ant::AntContext ctx;
  fs::remove(path);
  ant::LoadAnt(store, path, ctx);
  for (int i = 0; i < marks; ++i) {
    const ant::NewMark m{1,
                         "BENCH",
                         "DOC",
                         false,
                         static_cast<uint16_t>(1 + i / 100),
                         static_cast<uint16_t>(12 * (i % 100)),
                         "mark " + std::to_string(i),
                         false,
                         std::string(textBytes, static_cast<char>('a' + i % 26))};
    if (!Check(ant::AddMark(ctx, m), ctx)) return false;
  }
  return Check(ant::AddMark(ctx, {2, "OTHER", "DOC", true, 1, 12, "after", false, {}}), ctx);
}

// The median milliseconds of `change` on fresh copies of `prepared`.
double MedianMs(const std::string& prepared, const std::string& work,
                const std::function<int(ant::AntContext&)>& change) {
  std::vector<double> ms;
  for (int run = 0; run < kRuns; ++run) {
    fs::copy_file(prepared, work, fs::copy_options::overwrite_existing);
    DiskStore store;
    ant::AntContext ctx;
    ant::LoadAnt(store, work, ctx);
    const auto start = std::chrono::steady_clock::now();
    if (!Check(change(ctx), ctx)) return -1;
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::nth_element(ms.begin(), ms.begin() + kRuns / 2, ms.end());
  return ms[kRuns / 2];
}

}  // namespace

int main() {
  const fs::path dir = fs::temp_directory_path() / "antbench";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string work = (dir / "WORK.ANT").string();
  auto add = [](uint16_t page) {
    return [page](ant::AntContext& ctx) {
      return ant::AddMark(ctx, {1, "BENCH", "DOC", false, page, 12, "new", false, std::string(200, 'n')});
    };
  };

  // 999 annotations of 200 bytes: the 1,000th takes a free slot; 1,008
  // fill 63 blocks of 16 slots, so the next one grows the array.
  const std::string marks999 = (dir / "M999.ANT").string(), marks1008 = (dir / "M1008.ANT").string();
  if (!Prepare(marks999, 999, 200) || !Prepare(marks1008, 1008, 200)) return 1;
  const double thousandth = MedianMs(marks999, work, add(200));
  const double growing = MedianMs(marks1008, work, add(200));

  // 1 MB of text in 512 annotations of 2 KB; seven texts at the start of
  // the area are shortened, and the compaction moves everything behind
  // them.
  const std::string mb = (dir / "MB.ANT").string();
  if (!Prepare(mb, 512, 2048)) return 1;
  {
    DiskStore store;
    ant::AntContext ctx;
    ant::LoadAnt(store, mb, ctx);
    for (uint16_t i = 0; i < 7; ++i)
      if (!Check(ant::ChangeText(ctx, 1, 1, static_cast<uint16_t>(12 * i), "short"), ctx)) return 1;
  }
  const double compact = MedianMs(mb, work, [](ant::AntContext& ctx) { return ant::CompactTexts(ctx); });

  std::printf("add_1000th_mark: %.3f ms\n", thousandth);
  std::printf("add_mark_growing_array_of_1008: %.3f ms\n", growing);
  std::printf("compact_1mb_text_area: %.3f ms\n", compact);
  fs::remove_all(dir);
  return thousandth < 0 || growing < 0 || compact < 0 ? 1 : 0;
}
