// The main of a store benchmark: runs the benchmarks with message boxes recorded rather than
// shown, and fails when a store showed one, since a benchmark of a failing store measures
// nothing.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "platform/dialogs/message_box.h"

inline int RunQuietStoreBenchmarks(int argc, char** argv, const char* name) {
  MessageBoxRecorder boxes;
  const auto start = std::filesystem::current_path();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::current_path(start);
  if (!boxes.Shown().empty()) {
    std::fprintf(stderr, "%s: the store showed \"%s\"\n", name, boxes.Shown()[0].text.c_str());
    return 1;
  }
  return 0;
}
