#pragma once
// The latency counters the exchange benchmarks report: the median and the 90th percentile of the
// latencies measured, in milliseconds.

#include <algorithm>
#include <cstddef>
#include <vector>

#include <benchmark/benchmark.h>

// The value below which Fraction of Values lie (nearest rank); 0 for no values.
inline double Percentile(std::vector<double> Values, double Fraction)
{
  if (Values.empty())
    return 0;
  std::sort(Values.begin(), Values.end());
  return Values[static_cast<std::size_t>(Fraction * static_cast<double>(Values.size() - 1))];
}

// Sets "median_ms" and "p90_ms" from LatenciesMs.
inline void SetLatencyCounters(benchmark::State& State, const std::vector<double>& LatenciesMs)
{
  State.counters["median_ms"] = Percentile(LatenciesMs, 0.5);
  State.counters["p90_ms"] = Percentile(LatenciesMs, 0.9);
}
