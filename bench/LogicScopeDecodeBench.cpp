// Decoding scope replies into the 14 pins' events: the largest capture, whose every sample toggles
// every pin (32,760 samples, 458,640 events), against a 255-sample one. Reports the time and the
// memory the decoded result holds. Run by hand.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "board/LogicScopeReply.h"
#include "tests/support/BoardCommandSet.h"

namespace {

std::string ToggleReply(int32_t Samples)
{
  std::array<uint8_t, BoardCommandSet::Pins> Bits{};
  for (uint8_t I = 0; I < Bits.size(); ++I)
    Bits[I] = I;
  std::vector<uint16_t> Words;
  for (int32_t K = 0; K < Samples; ++K)
    Words.push_back(K % 2 == 0 ? 0x0000 : 0x3FFF);
  return BoardCommandSet::LogicScopeBinReply(Bits, Words);
}

std::size_t ResultBytes(const TLogicScopeDecoding& D)
{
  std::size_t Bytes = sizeof D;
  for (const TPinEvents& Pin : D.Pins)
    Bytes += Pin.Moments.capacity() * sizeof(int32_t);
  return Bytes;
}

void Decode(benchmark::State& State, int32_t Samples)
{
  const std::string Reply = ToggleReply(Samples);
  for (auto _ : State) {
    TLogicScopeDecoding D = ParseLogicScopeReply(Reply);
    benchmark::DoNotOptimize(D.Pins[13].Moments.data());
  }
  const TLogicScopeDecoding D = ParseLogicScopeReply(Reply);
  std::size_t Events = 0;
  for (const TPinEvents& Pin : D.Pins)
    Events += Pin.Moments.size();
  State.counters["reply_bytes"] = static_cast<double>(Reply.size());
  State.counters["events"] = static_cast<double>(Events);
  State.counters["result_bytes"] = static_cast<double>(ResultBytes(D));
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Reply.size()));
}

void BM_DecodeToggling32760(benchmark::State& State) { Decode(State, 32760); }
void BM_DecodeToggling255(benchmark::State& State) { Decode(State, 255); }

BENCHMARK(BM_DecodeToggling32760)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeToggling255)->Unit(benchmark::kMicrosecond);

} // namespace
