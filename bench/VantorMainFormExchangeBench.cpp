// The window's send routine against the simulated board on a pseudo-terminal, the window shown
// and idle (offscreen): the time from the last reply byte becoming readable to SendCommand
// returning. The time of each exchange is that latency alone (manual time); the median and the
// 90th percentile come as counters. Goal: median under 3 ms. Also the cost of one log line in a
// long log. Run by hand.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/LatencyCounters.h"
#include "board/BoardCommands.h"
#include "tests/app/BoardWindowHarness.h"

namespace {

using Clock = std::chrono::steady_clock;

void Exchange(benchmark::State& State, const std::string& Cmd, int32_t TimeoutMs, int32_t MinBytes)
{
  TBoardWindowHarness B;
  if (!B.ConnectAndSettle()) {
    State.SkipWithError("cannot connect to the simulated board");
    return;
  }
  std::string Reply;
  // The product answer the connect left queued.
  TAccess::SendCommand(B.F(), "", 300, 5000, Reply);
  const std::string Expected = B.Commands.Answer(Cmd.substr(0, Cmd.size() - 1));
  std::vector<double> LatenciesMs;
  for (auto _ : State) {
    TAccess::SendCommand(B.F(), Cmd, TimeoutMs, MinBytes, Reply);
    const auto Returned = Clock::now();
    if (Reply != Expected) {
      State.SkipWithError("the reply was not the board's whole answer");
      break;
    }
    const double Seconds = std::chrono::duration<double>(Returned - B.Board.LastWrite()).count();
    State.SetIterationTime(Seconds);
    LatenciesMs.push_back(Seconds * 1e3);
  }
  SetLatencyCounters(State, LatenciesMs);
}

// A typed "GET PRODUCT;" in JSON, as the Send button exchanges it.
void BM_WindowProductJson(benchmark::State& State)
{
  Exchange(State, GetProductCommand(), ManualCommandTimeoutMs, ManualCommandMinBytes);
}
// The format command, with its own time-out and byte count.
void BM_WindowSetOutputJson(benchmark::State& State)
{
  Exchange(State, SetOutputCommand("JSON"), SetOutputTimeoutMs, SetOutputMinBytes);
}

// One log line appended to a log that already holds Lines lines (a day of voltmeter loops writes
// about 2.7 million): the cost must not grow with the log.
void BM_AddToLogAfter(benchmark::State& State)
{
  TMainWindowHarness H;
  const std::string Line =
      "{\"dvm\":{\"vref\":3.2999878,\"adcbits\":12,\"readings\":[2048,0,0,0,0,0,0,0,0,0,0,0,0,0]}}\r\n";
  for (int64_t I = 0; I < State.range(0); ++I)
    TAccess::AddToLog(H.F(), Line);
  for (auto _ : State)
    TAccess::AddToLog(H.F(), Line);
}

BENCHMARK(BM_AddToLogAfter)->Arg(1000)->Arg(300000)->Iterations(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowProductJson)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowSetOutputJson)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

} // namespace
