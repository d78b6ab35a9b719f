// Times our job and its peer's in the same run, alternating which goes first in each iteration
// so that neither gains from the other's warm caches, and reports both and their ratio
// (ours / peer: below 1 means ours is faster). A job that cannot do its work marks the
// benchmark failed (FailBenchmark), which ends the loop and reports no times.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

struct PairedTimes {
  double oursMs = 0;  // per iteration
  double peerMs = 0;
};

// Reports the benchmark as failed with the reason; the paired loop stops after this round.
inline void FailBenchmark(benchmark::State& state, const std::string& why) {
  if (!state.error_occurred()) state.SkipWithError(why.c_str());
}

// prepare runs untimed before each round, to put back what a measured job uses up.
template <typename Prepare, typename Ours, typename Peer>
PairedTimes TimePairedPrepared(benchmark::State& state, Prepare&& prepare, Ours&& ours,
                               Peer&& peer) {
  using Clock = std::chrono::steady_clock;
  Clock::duration oursTime{}, peerTime{};
  const auto time = [](auto&& job) {
    const auto start = Clock::now();
    job();
    return Clock::now() - start;
  };
  bool oursFirst = true;
  for (auto _ : state) {
    prepare();
    if (oursFirst) {
      oursTime += time(ours);
      peerTime += time(peer);
    } else {
      peerTime += time(peer);
      oursTime += time(ours);
    }
    oursFirst = !oursFirst;
    if (state.error_occurred()) break;
  }
  if (state.error_occurred()) return {};
  const double n = double(state.iterations());
  const auto ms = [n](Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count() / n;
  };
  const PairedTimes times{ms(oursTime), ms(peerTime)};
  state.counters["ours_ms"] = times.oursMs;
  state.counters["peer_ms"] = times.peerMs;
  state.counters["ratio"] = times.oursMs / times.peerMs;
  return times;
}

template <typename Ours, typename Peer>
PairedTimes TimePaired(benchmark::State& state, Ours&& ours, Peer&& peer) {
  return TimePairedPrepared(state, [] {}, ours, peer);
}

// The same for quick jobs, reported in microseconds.
template <typename Ours, typename Peer>
PairedTimes TimePairedMicroseconds(benchmark::State& state, Ours&& ours, Peer&& peer) {
  const PairedTimes times = TimePaired(state, ours, peer);
  if (state.error_occurred()) return times;
  state.counters.erase("ours_ms");
  state.counters.erase("peer_ms");
  state.counters["ours_us"] = times.oursMs * 1000;
  state.counters["peer_us"] = times.peerMs * 1000;
  return times;
}
