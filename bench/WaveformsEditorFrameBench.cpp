// One repaint of the whole waveform viewer, 14 pin rows on a 2000-pixel strip: rows holding a
// capture of 32,760 alternating samples against rows without events, and rows 10,000 pixels high
// (the peak memory of the process is reported with them). Run by hand.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <sys/resource.h>

#include "waveforms/WaveformsEditorFrame.h"

namespace {

constexpr int Rows = 14;

void RepaintFrame(benchmark::State& State, int Events, uint16_t RowHeight = 19)
{
  std::vector<std::unique_ptr<TSignal>> Signals;
  TFrameWaveformsEditor Frame;
  Frame.InitWaveformsEditor();
  Frame.FAllowInsertMode = false;
  Frame.SyncColumnsWithHeader();
  for (int R = 0; R < Rows; ++R) {
    auto S = std::make_unique<TSignal>();
    S->Name = "Pin" + std::to_string(R + 1);
    S->BitWidth = 1;
    for (int I = 0; I < Events; ++I) {
      TSignalEvent E;
      E.Moment = I;
      E.Value.NumericBytes = {static_cast<uint8_t>((I >> (R % 4)) & 1)};
      S->Events.push_back(E);
    }
    Frame.AddSignal(S.get());
    Signals.push_back(std::move(S));
  }
  for (PVirtualNode Node = Frame.vstWaveformsEditor->GetFirst(); Node; Node = Frame.vstWaveformsEditor->GetNext(Node))
    Frame.vstWaveformsEditor->SetNodeHeight(Node, RowHeight);
  Frame.RepaintWaveforms(); // the strip takes its height once
  for (auto _ : State) {
    Frame.RepaintWaveforms();
    benchmark::DoNotOptimize(Frame.WaveformDrawing->ImageCount());
  }
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  State.counters["PeakMB"] = double(Usage.ru_maxrss) / 1024;
}

void BM_RepaintWaveforms_Capture32760(benchmark::State& S) { RepaintFrame(S, 32760); }
void BM_RepaintWaveforms_EmptyRows(benchmark::State& S) { RepaintFrame(S, 0); }
void BM_RepaintWaveforms_Capture32760_TallRows(benchmark::State& S) { RepaintFrame(S, 32760, 10000); }

BENCHMARK(BM_RepaintWaveforms_Capture32760)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RepaintWaveforms_EmptyRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RepaintWaveforms_Capture32760_TallRows)->Unit(benchmark::kMillisecond);

} // namespace
