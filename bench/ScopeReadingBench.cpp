// One whole scope reading in the real main window against the simulated board on a
// pseudo-terminal: the click on "Read Scope", the command, the BIN reply collected, the decoding
// into the 14 pin signals and the repaint of the strip. A capture of 32,760 samples whose every
// sample toggles every pin (458,640 events) against one of 255 such samples. Also reports the
// memory the pin signals hold after the capture, counted and as the heap gives it back, and how
// many times the strip is repainted per capture (a deferred repaint included). Run by hand.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include <QPushButton>
#include <QSlider>
#include <QtTest/QTest>

#include "board/BoardCommands.h"
#include "platform/LabeledEdit.h"
#include "platform/Timer.h"
#include "tests/app/BoardWindowHarness.h"
#include "waveforms/WaveformsEditorFrame.h"

namespace {

// The bytes the pin signals' events occupy: the event arrays and each event's one value byte
// (a heap block of its own; glibc's smallest block is 32 bytes).
double CountedModelBytes()
{
  constexpr std::size_t SmallestHeapBlock = 32;
  std::size_t Bytes = 0;
  for (PSignal S : PinSignals) {
    Bytes += S->Events.capacity() * sizeof(TSignalEvent);
    for (const TSignalEvent& E : S->Events)
      Bytes += E.Value.NumericBytes.capacity() == 0 ? 0 : SmallestHeapBlock;
  }
  return static_cast<double>(Bytes);
}

std::size_t EventCount()
{
  std::size_t Events = 0;
  for (PSignal S : PinSignals)
    Events += S->Events.size();
  return Events;
}

void ReadScope(benchmark::State& State, int32_t Samples)
{
  TBoardWindowHarness B;
  B.Commands.SetFormat(rfBIN);
  B.Commands.SetScopeSamples([](int32_t Index) { return static_cast<uint16_t>(Index % 2 == 0 ? 0x0000 : 0x3FFF); });
  if (!B.ConnectInBIN()) {
    State.SkipWithError("the window could not connect to the simulated board in BIN");
    return;
  }
  TfrmVantorMain& F = B.F();
  F.lbeLSFreq->SetText("1M");
  // The slider stops at 255 in BIN; the largest capture the board can send needs more.
  F.trbSampleCount->setMaximum(std::max(F.trbSampleCount->maximum(), Samples));
  F.trbSampleCount->setValue(Samples);
  if (F.trbSampleCount->value() != Samples) {
    State.SkipWithError("the sample count is out of the slider's range");
    return;
  }

  // Repaints that a capture asks for later (the list's deferred one) come within the next
  // reading's wait, or within the settling after the last reading.
  TFrameWaveformsEditor& Frame = B.H.Frame();
  const uint64_t RepaintsBefore = Frame.StripRepaintCountForTests();
  int64_t Readings = 0;
  for (auto _ : State) {
    F.btnReadLogicScope->click();
    benchmark::DoNotOptimize(PinSignals[13]->Events.data());
    ++Readings;
  }
  if (!QTest::qWaitFor([&] { return !Frame.tmrPaintWaveforms->Enabled(); }, 10000)) {
    State.SkipWithError("the deferred strip repaint never ran");
    return;
  }
  QTest::qWait(50);
  if (EventCount() != static_cast<std::size_t>(Samples) * 14) {
    State.SkipWithError("the capture was not decoded whole");
    return;
  }
  State.counters["strip_repaints_per_capture"] =
      static_cast<double>(Frame.StripRepaintCountForTests() - RepaintsBefore) / static_cast<double>(Readings);
  State.counters["events"] = static_cast<double>(EventCount());
  State.counters["event_bytes"] = static_cast<double>(sizeof(TSignalEvent));
  State.counters["model_bytes_counted"] = CountedModelBytes();
  // What the heap gives back when the pin signals let go of the capture's events.
  const std::size_t HeapHolding = mallinfo2().uordblks;
  for (PSignal S : PinSignals)
    std::vector<TSignalEvent>().swap(S->Events);
  State.counters["model_bytes_heap"] = static_cast<double>(HeapHolding) - static_cast<double>(mallinfo2().uordblks);
}

void BM_ReadScopeToRepaint_Toggling32760(benchmark::State& State) { ReadScope(State, 32760); }
void BM_ReadScopeToRepaint_Toggling255(benchmark::State& State) { ReadScope(State, 255); }

BENCHMARK(BM_ReadScopeToRepaint_Toggling32760)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadScopeToRepaint_Toggling255)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
