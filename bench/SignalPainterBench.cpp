// Painting a strip of 14 pin rows, 2000 x 270 pixels: rows of 32,760 alternating samples
// against rows of two events. Run by hand; compare the times of the dense rows with the sparse.
#include <benchmark/benchmark.h>

#include <QImage>
#include <vector>

#include "platform/QImageCanvas.h"
#include "waveforms/SignalPainter.h"

namespace {

// Fourteen rows of 19 pixels make 266, and the extra 4 bring the strip to 270 pixels high.
constexpr int Rows = 14, RowHeight = 19, StripWidth = 2000, StripHeight = Rows * RowHeight + 4;

std::vector<TSignal> MakeSignals(int Events)
{
  // Every one of the 14 signals gets the same events: moment i holds value i & 1, so a dense row
  // changes value at each of its moments (0, 1, 0, 1, …).
  std::vector<TSignal> Signals(Rows);
  for (TSignal& S : Signals) {
    S.BitWidth = 1;
    for (int i = 0; i < Events; ++i) {
      TSignalEvent E;
      E.Moment = i;
      E.Value.NumericBytes = {uint8_t(i & 1)};
      S.Events.push_back(E);
    }
  }
  return Signals;
}

void PaintStrip(benchmark::State& State, int Events, long double Zoom, int32_t StartMoment, bool FillHigh)
{
  std::vector<TSignal> Signals = MakeSignals(Events);
  // Recs hold pointers into Signals, which is never resized afterwards, so the pointers stay valid
  // for the whole run.
  std::vector<TSignalRec> Recs;
  for (TSignal& S : Signals)
    Recs.push_back({&S});
  QImage Image(StripWidth, StripHeight, QImage::Format_RGB32);
  for (auto _ : State) {
    QImageCanvas Canvas(Image);
    int32_t Cursor = 300;
    for (int r = 0; r < Rows; ++r) {
      // Row r spans from r * 19 + 1 to (r + 1) * 19; for example, row 2 covers 39 to 57.
      const TRect Rect{0, r * RowHeight + 1, StripWidth, (r + 1) * RowHeight};
      // Only row 3 passes true in the first flag. FillHigh comes from the benchmark argument, and
      // the cursor stays fixed at 300.
      DrawSignal(Canvas, &Recs[size_t(r)], Rect, RowHeight, StripWidth, r == 3, false, false, false, FillHigh, false,
                 StartMoment, Cursor, Zoom);
    }
    benchmark::DoNotOptimize(Image.constBits());
  }
}

// The argument 0 or 1 becomes FillHigh, so each case runs once without and once with the fill.
void BM_TwoEvents(benchmark::State& S) { PaintStrip(S, 2, 1.0L, 0, S.range(0)); }
void BM_Dense_Zoom1(benchmark::State& S) { PaintStrip(S, 32760, 1.0L, 0, S.range(0)); }
// Starting at moment 20,000 paints from within the dense events instead of from their start.
void BM_Dense_Zoom1_Scrolled(benchmark::State& S) { PaintStrip(S, 32760, 1.0L, 20000, S.range(0)); }
void BM_Dense_Zoom1_16(benchmark::State& S) { PaintStrip(S, 32760, 1.0L / 16, 0, S.range(0)); }

BENCHMARK(BM_TwoEvents)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Dense_Zoom1)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Dense_Zoom1_Scrolled)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Dense_Zoom1_16)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
