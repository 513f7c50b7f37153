#pragma once
// The event loop's lateness, as the benchmarks that run the real window for a while report it: a
// repeating timer records how late each of its firings comes against its own schedule. Each
// firing is due one interval after the one before was due, or one interval after a firing that
// came too late to keep that step.

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include <QObject>
#include <QTimer>

#include "bench/LatencyCounters.h"

// Milliseconds from From to To.
inline double MsBetween(std::chrono::steady_clock::time_point From, std::chrono::steady_clock::time_point To)
{
  return std::chrono::duration<double, std::milli>(To - From).count();
}

class TLatenessProbe {
public:
  using Clock = std::chrono::steady_clock;
  // Called at each firing with its moment and how late it came, after it is recorded.
  using TOnFiring = std::function<void(Clock::time_point Now, double LateMs)>;

  explicit TLatenessProbe(std::chrono::milliseconds Interval, TOnFiring OnFiring = {}) : FInterval(Interval)
  {
    FTimer.setTimerType(Qt::PreciseTimer);
    FTimer.setInterval(Interval);
    QObject::connect(&FTimer, &QTimer::timeout, [this, OnFiring = std::move(OnFiring)] {
      const auto Now = Clock::now();
      const double Late = std::max(0.0, MsBetween(FDue, Now));
      FLatenessMs.push_back(Late);
      FDue += FInterval;
      if (FDue < Now)
        FDue = Now + FInterval;
      if (OnFiring)
        OnFiring(Now, Late);
    });
  }

  // Starts the schedule at Start (the first firing is due one interval later).
  void Start(Clock::time_point Start)
  {
    FDue = Start + FInterval;
    FTimer.start();
  }
  void Stop() { FTimer.stop(); }

  // Sets "lateness_p50_ms", "lateness_p99_ms", "lateness_max_ms" and "probe_firings".
  void SetCounters(benchmark::State& State) const
  {
    State.counters["lateness_p50_ms"] = Percentile(FLatenessMs, 0.5);
    State.counters["lateness_p99_ms"] = Percentile(FLatenessMs, 0.99);
    State.counters["lateness_max_ms"] =
        FLatenessMs.empty() ? 0 : *std::max_element(FLatenessMs.begin(), FLatenessMs.end());
    State.counters["probe_firings"] = static_cast<double>(FLatenessMs.size());
  }

private:
  std::chrono::milliseconds FInterval;
  QTimer FTimer;
  Clock::time_point FDue;
  std::vector<double> FLatenessMs;
};
