#pragma once
// The row painter's speed machinery, kept apart from its pixel rules: a column mapping equal to
// MomentToPixel at a fraction of its cost, the check that decides whether a row may skip work at
// all, the searches for the first event and the first clock period that can show, and the scan
// over runs of events that share one column. None of it paints. The painter skips work only
// where this unit says the pixels come out the same; where it cannot be sure, the painter paints
// every segment.

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/Canvas.h"
#include "platform/CompilerHints.h"
#include "waveforms/WaveformUtils.h"

// MomentToPixel(M, StartMoment, Left, Zoom) for every M. Where the product of the distance and
// the zoom is below 2^30 in size, it is rounded by the floating-point unit itself (adding and
// taking away 1.5 * 2^52 or 2^63 leaves it on the nearest whole number, halves to even), in a
// double when the zoom has at most 21 significant bits (a 32-bit distance times it is exact
// there), else in extended precision; that needs the default rounding mode, which the mapping
// checks when it is made. Everything else goes to MomentToPixel.
class TColumnMapping {
public:
  TColumnMapping(int32_t StartMoment, int32_t Left, long double Zoom);

  int32_t operator()(int32_t M) const
  {
    if (FQuick) {
      const auto D = int32_t(uint32_t(M) - uint32_t(FStartMoment)); // wraps as the mapping does
      if (FShortZoom) {
        const double P = double(D) * FZoomD;
        if (std::fabs(P) < 0x1p30) {
          constexpr double Shift = 0x1.8p52;
          return Column(int32_t((P + Shift) - Shift));
        }
      } else {
        const long double P = (long double)D * FZoom;
        if (std::fabs(P) < 0x1p30L) {
          constexpr long double Shift = 0x1.8p63L;
          return Column(int32_t(double((P + Shift) - Shift)));
        }
      }
    }
    return MomentToPixel(M, FStartMoment, FLeft, FZoom);
  }

private:
  int32_t Column(int32_t Offset) const { return int32_t(uint32_t(FLeft) + 1u + uint32_t(Offset)); }

  int32_t FStartMoment;
  int32_t FLeft;
  long double FZoom;
  double FZoomD = 0;
  bool FQuick = false;
  bool FShortZoom = false;
};

// Whether a row may skip work, and where its visible columns lie.
struct TSkipPlan {
  // False: the row is painted segment by segment, nothing skipped.
  bool Skip = false;
  int32_t FirstColumn = 0; // first and last column the canvas can show
  int32_t LastColumn = 0;
  // The first segment from 1 on whose clock pattern may reach a column at or right of
  // FirstColumn - 2, wherever the segment itself ends; the number of events when there is none.
  int32_t FirstReachingPattern = 0;
};

// The mapping of moments First..Last is plain when their distances from StartMoment fit in 32 bits
// (no wrap) and their columns stay within +-2^30 of 0, so that it rises with the moment.
bool MappingIsPlain(int32_t First, int32_t Last, int32_t StartMoment, int32_t Left, long double Zoom);

// Skipping is planned only when it cannot change a pixel: the canvas shows no column outside the
// row, the zoom is finite and above 0, the events stand in ascending moment order, the mapping
// of their moments is plain, and, where ClockPatterns counts (one-bit rows), no event's pattern
// has a negative HighTime or reaches past the 32-bit moments. Every pattern field is checked,
// whatever the event's type: they lie beside the moment, while the type lies a cache line away,
// and a discrete event's pattern is zero. Reads every event's moment, since one event out of
// order anywhere can paint across the view; a row of fewer than two events skips nothing.
TSkipPlan PlanSkipping(const TSignal& Signal, const TRect& Rect, const TRect& Clip, const TColumnMapping& Columns,
                       int32_t StartMoment, long double Zoom, bool ClockPatterns);

// The first index in [Lo, Hi] whose event's column is at least X, or Hi + 1. Needs columns that
// rise with the index (a plan that allows skipping).
int32_t FirstEventAtOrRight(const std::vector<TSignalEvent>& Events, const TColumnMapping& Columns, int32_t Lo,
                            int32_t Hi, int32_t X);

// The first index after From, up to Last + 1, whose event's column lies right of X, where the
// event at From lies in column X: galloping, so a long run in one column costs its logarithm.
int32_t FirstEventRightOf(const std::vector<TSignalEvent>& Events, const TColumnMapping& Columns, int32_t From,
                          int32_t Last, int32_t X);

// Where a clock pattern's periods may start being drawn: the first k in [1, N] whose moment
// M0 + k * P + HT lies in a column at or right of FirstColumn. Periods before it lie wholly left
// of that column and paint nothing there. Needs P >= 1 and 0 <= HT <= P and a plain mapping of
// the pattern's moments; otherwise, or when N < 1, it is 1: nothing skipped.
int64_t FirstVisiblePeriod(const TColumnMapping& Columns, int32_t StartMoment, int32_t Left, long double Zoom,
                           int32_t M0, int32_t P, int32_t HT, int64_t N, int32_t FirstColumn);

// A run of plain discrete segments that all start and end in one column: between levels 0 and 1,
// none highlighted. Drawn one by one they paint nothing but black edges or ticks in that column.
struct TColumnRun {
  int32_t End = 0;      // index of the first event after the run's last segment
  bool AnyEdge = false; // some segment changes level
  bool AnyTick = false; // some segment keeps it
};

// Scans the run of such segments from segment I on, in column X, up to segment Last, with
// Level(Index) giving an event's level. Reads each event once and asks for the events ahead
// early, since dense captures stream through memory here.
template <typename TLevelFn>
TColumnRun ScanColumnRun(const std::vector<TSignalEvent>& Events, const TColumnMapping& Columns, int32_t I,
                         int32_t Last, int32_t X, TLevelFn&& Level)
{
  TColumnRun Run;
  int32_t J = I;
  int32_t L0 = Level(J);
  while (J <= Last) {
    constexpr int32_t Ahead = 8;
    if (J + Ahead <= Last + 1) {
      const TSignalEvent& Far = Events[size_t(J + Ahead)];
      PrefetchForRead(&Far.PatternType);
      PrefetchForRead(&Far.Moment);
      PrefetchForRead(&Far.Highlighted);
      const TByte_Arr& Bytes = Events[size_t(J + Ahead / 2)].Value.NumericBytes;
      if (!Bytes.empty())
        PrefetchForRead(Bytes.data());
    }
    const TSignalEvent& Ev = Events[size_t(J)];
    const TSignalEvent& Next = Events[size_t(J) + 1];
    if (Ev.PatternType != ptDiscrete || Next.PatternType != ptDiscrete || Ev.Highlighted || L0 > 1)
      break;
    if (Columns(Next.Moment) != X)
      break;
    const int32_t L1 = Level(J + 1);
    if (L1 > 1)
      break;
    if (L0 != L1)
      Run.AnyEdge = true;
    else
      Run.AnyTick = true;
    L0 = L1;
    ++J;
  }
  Run.End = J;
  return Run;
}
