// The real main window with both read loops on, in BIN, against a board that never answers the
// voltmeter (each reading waits its whole time-out) and answers each capture only after
// CaptureDelay. The scope loop starts first, the voltmeter loop during its first capture. The event
// loop runs for RunFor while a repeating probe timer records how late each of its firings comes.
// Reports the captures and voltmeter readings per minute (commands the board received) and the
// lateness (p50, p99, max). One iteration; run by hand.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include "bench/LatenessProbe.h"
#include "tests/app/BoardWindowHarness.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::chrono::seconds RunFor{60};
constexpr std::chrono::milliseconds CaptureDelay{1500};
constexpr std::chrono::milliseconds ProbeInterval{10};

long CountStartingWith(const std::vector<std::string>& Sent, const std::string& Prefix)
{
  return static_cast<long>(
      std::count_if(Sent.begin(), Sent.end(), [&](const std::string& C) { return C.starts_with(Prefix); }));
}

void BM_BothReadLoopsWithTheVoltmeterUnanswered(benchmark::State& State)
{
  TBoardWindowHarness B;
  if (!B.ConnectInBIN()) {
    State.SkipWithError("the window could not connect to the simulated board in BIN");
    return;
  }
  TfrmVantorMain& F = B.F();
  const BoardHandler Answers = B.Commands.Handler();
  B.Board.SetHandler([Answers](const std::string& Command) -> std::optional<BoardReply> {
    if (Command == "DVM")
      return std::nullopt;
    std::optional<BoardReply> Reply = Answers(Command);
    if (Reply && Command.starts_with("LS "))
      Reply->Delay = CaptureDelay;
    return Reply;
  });
  const std::vector<std::string> Before = B.Board.Commands();
  TLatenessProbe Probe(ProbeInterval);
  std::vector<std::string> Sent;
  double RunMs = 0;

  for (auto _ : State) {
    const auto Start = Clock::now();
    QEventLoop Loop;
    // At the end both loops are switched off: a chain of readings that never returned to this
    // level ends with the reading under way, and the loop can quit.
    QTimer::singleShot(RunFor, &F, [&] {
      Sent = B.Board.Commands();
      RunMs = MsBetween(Start, Clock::now());
      F.chkReadLogicScopeInLoop->setChecked(false);
      F.chkReadDVMInLoop->setChecked(false);
      Loop.quit();
    });
    Probe.Start(Start);
    F.chkReadLogicScopeInLoop->setChecked(true);
    const auto Captures = [&] {
      return CountStartingWith(B.Board.Commands(), "LS ") > CountStartingWith(Before, "LS ");
    };
    static_cast<void>(QTest::qWaitFor(Captures, 5000));
    F.chkReadDVMInLoop->setChecked(true);
    Loop.exec();
    Probe.Stop();
    State.counters["run_s"] = MsBetween(Start, Clock::now()) / 1000.0;
  }

  const double Minutes = RunMs / 60000.0;
  State.counters["captures_per_min"] =
      static_cast<double>(CountStartingWith(Sent, "LS ") - CountStartingWith(Before, "LS ")) / Minutes;
  State.counters["dvm_per_min"] =
      static_cast<double>(CountStartingWith(Sent, "DVM") - CountStartingWith(Before, "DVM")) / Minutes;
  Probe.SetCounters(State);
}

BENCHMARK(BM_BothReadLoopsWithTheVoltmeterUnanswered)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
