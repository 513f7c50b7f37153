// The time from the last reply byte becoming readable to the exchange returning, against the
// simulated board on a pseudo-terminal with an idle event pump (QCoreApplication::processEvents
// with nothing pending). The time of each exchange is that latency alone (manual time); the
// median and the 90th percentile come as counters. Goal: median under 3 ms. Also the whole
// exchange of a write the device holds: one time-out, so about 200 ms (10 ms in the 10 ms mode),
// not twice that. Run by hand.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include <termios.h>

#include <QCoreApplication>

#include "bench/LatencyCounters.h"
#include "board/BoardCommands.h"
#include "board/CommandExchange.h"
#include "board/DVMReply.h"
#include "board/LogicScopeReply.h"
#include "serial/SimpleCOM.h"
#include "tests/support/BoardCommandSet.h"
#include "tests/support/SimulatedBoard.h"

namespace {

using Clock = std::chrono::steady_clock;

void Exchange(benchmark::State& State, int32_t Format, const std::string& Cmd, int32_t TimeoutMs, int32_t MinBytes,
              const TReplyCompletion& Completion = {})
{
  BoardCommandSet Commands;
  Commands.SetFormat(Format);
  SimulatedBoard Board(Commands.Handler());
  const int32_t Handle = COMOpen(Board.SlaveName(), 115200, 4096, 4096);
  if (Handle <= 0) {
    State.SkipWithError("cannot open the simulated board");
    return;
  }
  const std::string Expected = Commands.Answer(Cmd.substr(0, Cmd.size() - 1));
  TExchangeHooks Hooks;
  Hooks.ProcessEvents = [] { QCoreApplication::processEvents(); };
  std::string Reply;
  std::vector<double> LatenciesMs;
  for (auto _ : State) {
    ExchangeCommand(Handle, Cmd, TimeoutMs, MinBytes, Reply, Hooks, Completion);
    const auto Returned = Clock::now();
    if (Reply != Expected) {
      State.SkipWithError("the reply was not the board's whole answer");
      break;
    }
    const double Seconds = std::chrono::duration<double>(Returned - Board.LastWrite()).count();
    State.SetIterationTime(Seconds);
    LatenciesMs.push_back(Seconds * 1e3);
  }
  SetLatencyCounters(State, LatenciesMs);
  State.counters["reply_bytes"] = static_cast<double>(Expected.size());
  COMCloseAll();
}

void BM_ProductJson(benchmark::State& State)
{
  Exchange(State, rfJSON, GetProductCommand(), ManualCommandTimeoutMs, ManualCommandMinBytes);
}
void BM_DVMBinWhole(benchmark::State& State)
{
  Exchange(State, rfBIN, DVMCommand(), DVMTimeoutMs, DVMMinBytes,
           WholeReplyCompletion(DVMReplyWholeSize, DVMMaxReplyBytes));
}
void BM_DVMBinStableCount(benchmark::State& State) { Exchange(State, rfBIN, DVMCommand(), DVMTimeoutMs, DVMMinBytes); }
void BM_Scope255BinWhole(benchmark::State& State)
{
  Exchange(State, rfBIN, LogicScopeCommand("10K", 255), LogicScopeTimeoutMs, LogicScopeMinBytes,
           WholeReplyCompletion(LogicScopeReplyWholeSize, LogicScopeMaxReplyBytes));
}

// A write the device holds (flow control) for the whole exchange: the exchange's duration. One
// time-out covers the wait for room and the wait for the reply, so it lasts about TimeoutMs
// (200 ms; 10 ms in the 10 ms mode).
void HeldWrite(benchmark::State& State, int32_t TimeoutMs)
{
  SimulatedBoard Board;
  const int32_t Handle = COMOpen(Board.SlaveName(), 115200, 4096, 4096);
  if (Handle <= 0) {
    State.SkipWithError("cannot open the simulated board");
    return;
  }
  TExchangeHooks Hooks;
  Hooks.ProcessEvents = [] { QCoreApplication::processEvents(); };
  std::string Reply;
  std::vector<double> DurationsMs;
  for (auto _ : State) {
    tcflow(Handle, TCOOFF);
    const auto Start = Clock::now();
    const TExchangeResult R = ExchangeCommand(Handle, GetProductCommand(), TimeoutMs, 20, Reply, Hooks);
    const auto Returned = Clock::now();
    tcflow(Handle, TCOON);
    if (R.Written != 0) {
      State.SkipWithError("the device took the command");
      break;
    }
    const double Seconds = std::chrono::duration<double>(Returned - Start).count();
    State.SetIterationTime(Seconds);
    DurationsMs.push_back(Seconds * 1e3);
  }
  SetLatencyCounters(State, DurationsMs);
  COMCloseAll();
}

void BM_HeldWrite200ms(benchmark::State& State) { HeldWrite(State, 200); }
void BM_HeldWriteTenMsMode(benchmark::State& State) { HeldWrite(State, TenMsModeTimeoutMs); }

BENCHMARK(BM_ProductJson)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DVMBinWhole)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DVMBinStableCount)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scope255BinWhole)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeldWrite200ms)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeldWriteTenMsMode)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

} // namespace
