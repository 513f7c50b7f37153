// The real main window reading the scope in a loop, in BIN, from a board that answers every
// capture with an endless stream without a header (continuous data, or line noise at the wrong
// baud rate). The event loop runs for RunFor while a repeating probe timer records how late each
// of its firings comes. Reports the lateness (p50, p99, max), the resident memory at the end and
// its peak, the scope readings that completed and the longest log line. One iteration; run by
// hand.
//
// Should the resident memory pass MemoryCeilingMB, the program stops at once and prints the
// figures of that moment to stderr instead (exit code 3): the machine must not run out of memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <QCheckBox>
#include <QEvent>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include "bench/LatenessProbe.h"
#include "platform/LabeledEdit.h"
#include "tests/app/BoardWindowHarness.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds RunFor{30};
constexpr std::chrono::milliseconds ProbeInterval{10};
constexpr double MemoryCeilingMB = 8192;
constexpr std::chrono::milliseconds CeilingCheckInterval{50};

// A "Vm...:   N kB" field of /proc/self/status in MB; 0 when it cannot be read.
double StatusMB(const std::string& Field)
{
  std::ifstream Status("/proc/self/status");
  for (std::string Line; std::getline(Status, Line);) {
    if (Line.compare(0, Field.size() + 1, Field + ":") != 0)
      continue;
    const std::size_t Digits = Line.find_first_of("0123456789");
    if (Digits == std::string::npos)
      return 0;
    long long KB = 0;
    std::from_chars(Line.data() + Digits, Line.data() + Line.size(), KB);
    return static_cast<double>(KB) / 1024.0;
  }
  return 0;
}

// Counts the scope readings that ended: the "Read Scope" button is enabled again at the end of each.
class TReadingCounter : public QObject {
public:
  bool eventFilter(QObject* Watched, QEvent* Event) override
  {
    if (Event->type() == QEvent::EnabledChange && static_cast<QWidget*>(Watched)->isEnabled())
      Readings.fetch_add(1, std::memory_order_relaxed);
    return false;
  }

  std::atomic<int64_t> Readings{0};
};

// What the ceiling watch reports when it stops the program.
struct TProgress {
  Clock::time_point Start;
  std::atomic<int64_t> LastProbeNs{0}; // the last probe firing, after Start
  std::atomic<int64_t> MaxLatenessNs{0};
  const TReadingCounter* Counter = nullptr;
};

// Stops the program once the resident memory passes the ceiling, reporting the moment's figures.
void WatchCeiling(const TProgress& Progress, const std::atomic<bool>& Done)
{
  while (!Done.load()) {
    std::this_thread::sleep_for(CeilingCheckInterval);
    const double RSS = StatusMB("VmRSS");
    if (RSS <= MemoryCeilingMB)
      continue;
    const auto Now = Clock::now();
    const double SinceProbe = MsBetween(Progress.Start + std::chrono::nanoseconds(Progress.LastProbeNs.load()), Now);
    std::fprintf(stderr,
                 "StreamingScopeBench stopped: resident memory passed %.0f MB after %.1f s\n"
                 "  VmRSS %.1f MB, VmHWM %.1f MB; readings completed %lld;\n"
                 "  max lateness of the probe so far %.1f ms; no probe firing for the last %.1f ms\n",
                 MemoryCeilingMB, MsBetween(Progress.Start, Now) / 1000.0, RSS, StatusMB("VmHWM"),
                 static_cast<long long>(Progress.Counter->Readings.load()),
                 static_cast<double>(Progress.MaxLatenessNs.load()) / 1e6, SinceProbe);
    std::_Exit(3);
  }
}

void BM_ReadScopeInLoopFromAStreamingBoard(benchmark::State& State)
{
  TBoardWindowHarness B;
  B.Commands.SetStreamOnCapture(true);
  if (!B.ConnectInBIN()) {
    State.SkipWithError("the window could not connect to the simulated board in BIN");
    return;
  }
  TfrmVantorMain& F = B.F();
  F.lbeLSFreq->SetText("1M");
  F.trbSampleCount->setValue(std::min(255, F.trbSampleCount->maximum()));

  TReadingCounter Counter;
  F.btnReadLogicScope->installEventFilter(&Counter);
  TProgress Progress;
  Progress.Counter = &Counter;
  TLatenessProbe Probe(ProbeInterval, [&Progress](Clock::time_point Now, double Late) {
    Progress.LastProbeNs = std::chrono::duration_cast<std::chrono::nanoseconds>(Now - Progress.Start).count();
    Progress.MaxLatenessNs = std::max<int64_t>(Progress.MaxLatenessNs.load(), static_cast<int64_t>(Late * 1e6));
  });

  for (auto _ : State) {
    Progress.Start = Clock::now();

    std::atomic<bool> Done{false};
    std::thread Watch(WatchCeiling, std::cref(Progress), std::cref(Done));
    QEventLoop Loop;
    QTimer::singleShot(RunFor, &Loop, &QEventLoop::quit);
    Probe.Start(Progress.Start);
    F.chkReadLogicScopeInLoop->setChecked(true);
    Loop.exec();
    F.chkReadLogicScopeInLoop->setChecked(false);
    Probe.Stop();
    State.counters["run_s"] = MsBetween(Progress.Start, Clock::now()) / 1000.0;
    Done = true;
    Watch.join();
  }
  B.Board.StopStream();
  F.btnReadLogicScope->removeEventFilter(&Counter);

  Probe.SetCounters(State);
  State.counters["rss_end_MB"] = StatusMB("VmRSS");
  State.counters["rss_peak_MB"] = StatusMB("VmHWM");
  State.counters["readings"] = static_cast<double>(Counter.Readings.load());
  int64_t Longest = 0;
  for (QTextBlock Block = F.memLog->document()->begin(); Block.isValid(); Block = Block.next())
    Longest = std::max<int64_t>(Longest, Block.length() - 1);
  State.counters["longest_log_line"] = static_cast<double>(Longest);
}

BENCHMARK(BM_ReadScopeInLoopFromAStreamingBoard)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
