// How the benchmarks time their work: the best of a few batches of calls,
// the batches counted by the benchmark itself or by the caller.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>

namespace bench {

using Clock = std::chrono::steady_clock;

// The processor time this thread has used, in seconds: without the time
// spent waiting for the window system.
inline double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

inline double WallSeconds() {
  return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// Seconds per call of f: the best of five batches of n, by the given clock.
template <typename F>
double BestSeconds(int n, F f, double (*clock)() = WallSeconds) {
  double best = 1e9;
  for (int batch = 0; batch < 5; ++batch) {
    const double start = clock();
    for (int i = 0; i < n; ++i) f();
    best = std::min(best, (clock() - start) / n);
  }
  return best;
}

// Seconds per call of f: the best batch of n calls, one batch an iteration
// of state. A best, as BestSeconds gives: ratios divide a best by a best.
template <typename F>
double BestOfIterations(benchmark::State& state, int n, F f) {
  double best = 1e9;
  for (auto _ : state) {
    const double start = WallSeconds();
    for (int i = 0; i < n; ++i) f();
    best = std::min(best, (WallSeconds() - start) / n);
  }
  return best;
}

}  // namespace bench
