// The main of a benchmark that needs Qt: an offscreen application of kind App for the run
// (QGuiApplication for painting and Qt's image readers, QApplication for widgets).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>

template <typename App>
int RunOffscreenBenchmarks(int argc, char** argv, void (*registerCases)() = nullptr) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  App app(argc, argv);
  if (registerCases) registerCases();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
