// Listing a folder of 100,000 photos in 1,000 subfolders with its subfolders, sorted by path,
// against a plain std::filesystem walk that collects the regular files' paths and sorts them
// without regard to case (byte by byte, where ours orders whole characters as the language does).
#include <benchmark/benchmark.h>

#include <strings.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/photo_order.h"
#include "bench/paired_timing.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFolders = 1000;
constexpr int kPhotosPerFolder = 100;

// The tree of empty photo files, made once per machine.
fs::path PhotoTree() {
  const fs::path root = fs::temp_directory_path() / "solvenna-bench-photo-tree";
  const fs::path done = root / ".complete";
  if (fs::exists(done)) return root;
  fs::remove_all(root);
  for (int f = 0; f < kFolders; ++f) {
    const fs::path folder = root / ("folder-" + std::to_string(f));
    fs::create_directories(folder);
    for (int p = 0; p < kPhotosPerFolder; ++p) {
      std::ofstream(folder / ("photo-" + std::to_string(p) + (p % 3 ? ".jpg" : ".bmp")));
    }
  }
  std::ofstream{done};
  return root;
}

void BM_ListPhotoTree100000In1000Folders(benchmark::State& state) {
  const std::string root = PhotoTree().string() + "/";
  std::size_t ours = 0;
  std::size_t peer = 0;
  TimePaired(
      state,
      [&] { ours = ListPhotoTree(root, LongestPhotoName(root)).size(); },
      [&] {
        std::vector<std::string> paths;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
          if (entry.is_regular_file()) paths.push_back(entry.path().string());
        }
        std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
          return ::strcasecmp(a.c_str(), b.c_str()) < 0;
        });
        peer = paths.size();
      });
  if (ours != kFolders * kPhotosPerFolder) FailBenchmark(state, "ours listed " + std::to_string(ours));
  // The peer also counts the marker file of the finished tree.
  if (peer != kFolders * kPhotosPerFolder + 1) FailBenchmark(state, "peer listed " + std::to_string(peer));
  state.counters["photos"] = double(ours);
}

BENCHMARK(BM_ListPhotoTree100000In1000Folders)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
