// The row painter's speed machinery: the quick column mapping, the skip plan, the searches.

#include "waveforms/PaintFastPath.h"

#include <algorithm>
#include <bit>
#include <cfenv>
#include <cmath>
#include <limits>

namespace {

constexpr int64_t Min32 = std::numeric_limits<int32_t>::min();
constexpr int64_t Max32 = std::numeric_limits<int32_t>::max();

} // namespace

TColumnMapping::TColumnMapping(int32_t StartMoment, int32_t Left, long double Zoom)
    : FStartMoment(StartMoment), FLeft(Left), FZoom(Zoom)
{
  FQuick = std::fegetround() == FE_TONEAREST;
  const double ZD = double(Zoom);
  if ((long double)ZD == Zoom && std::isfinite(ZD) && ZD != 0) {
    int Exp = 0;
    const auto Bits = uint64_t(std::ldexp(std::frexp(std::fabs(ZD), &Exp), 53));
    if (53 - std::countr_zero(Bits) <= 21) {
      FShortZoom = true;
      FZoomD = ZD;
    }
  }
}

bool MappingIsPlain(int32_t First, int32_t Last, int32_t StartMoment, int32_t Left, long double Zoom)
{
  if (!std::isfinite(Zoom) || !(Zoom > 0) || First > Last || std::abs(int64_t(Left)) >= (1 << 29))
    return false;
  for (int32_t M : {First, Last}) {
    const int64_t D = int64_t(M) - StartMoment;
    if (D < Min32 || D > Max32 || std::fabs((long double)D * Zoom + Left) >= 0x1p30L)
      return false;
  }
  return true;
}

TSkipPlan PlanSkipping(const TSignal& Signal, const TRect& Rect, const TRect& Clip, const TColumnMapping& Columns,
                       int32_t StartMoment, long double Zoom, bool ClockPatterns)
{
  const std::vector<TSignalEvent>& E = Signal.Events;
  const auto Len = int32_t(E.size());
  TSkipPlan Plan;
  Plan.FirstReachingPattern = Len;
  if (!(Clip.Left < Clip.Right && Clip.Left >= Rect.Left && Clip.Right <= Rect.Right))
    return Plan;
  Plan.FirstColumn = Clip.Left;
  Plan.LastColumn = Clip.Right - 1;
  if (Len < 2 || !MappingIsPlain(E.front().Moment, E.back().Moment, StartMoment, Rect.Left, Zoom))
    return Plan;
  // Every moment is read: one event out of order anywhere can paint across the view. The loop
  // only gathers, so that it streams through memory at full speed.
  bool Descends = false;
  uint32_t AnyHighTime = 0;
  for (int32_t I = 0; I + 1 < Len; ++I) {
    if (I + 16 < Len)
      PrefetchForRead(&E[size_t(I) + 16].Moment);
    Descends |= E[size_t(I) + 1].Moment < E[size_t(I)].Moment;
    AnyHighTime |= uint32_t(E[size_t(I)].ClockPattern.HighTime);
  }
  if (Descends)
    return Plan;
  if (ClockPatterns && AnyHighTime != 0) {
    // A clock pattern draws from its event's moment M0 up to at most the next event's moment
    // plus its HighTime: its periods end by the next event, and each high part is HighTime
    // long. Segment 0 is always painted; a later pattern must neither wrap past the 32-bit
    // moments (its lines would cross the row from the far left) nor be skipped where it shows.
    const int64_t Threshold = int64_t(Plan.FirstColumn) - 2;
    for (int32_t I = 0; I + 1 < Len; ++I) {
      const TSignalEvent& Ev = E[size_t(I)];
      const int32_t HT = Ev.ClockPattern.HighTime;
      if (HT < 0)
        return Plan;
      if (HT == 0 || I == 0)
        continue;
      const int64_t Reach = int64_t(E[size_t(I) + 1].Moment) + HT;
      if (Reach > Max32 || !MappingIsPlain(Ev.Moment, int32_t(Reach), StartMoment, Rect.Left, Zoom))
        return Plan;
      if (Plan.FirstReachingPattern == Len && Columns(int32_t(Reach)) >= Threshold)
        Plan.FirstReachingPattern = I;
    }
  }
  Plan.Skip = true;
  return Plan;
}

int32_t FirstEventAtOrRight(const std::vector<TSignalEvent>& Events, const TColumnMapping& Columns, int32_t Lo,
                            int32_t Hi, int32_t X)
{
  int32_t A = Lo, B = Hi + 1;
  while (A < B) {
    const int32_t Mid = A + (B - A) / 2;
    if (Columns(Events[size_t(Mid)].Moment) < X)
      A = Mid + 1;
    else
      B = Mid;
  }
  return A;
}

int32_t FirstEventRightOf(const std::vector<TSignalEvent>& Events, const TColumnMapping& Columns, int32_t From,
                          int32_t Last, int32_t X)
{
  int32_t Lo = From + 1, Step = 8;
  while (Lo + Step <= Last && Columns(Events[size_t(Lo + Step)].Moment) <= X)
    Lo += Step, Step *= 2;
  return FirstEventAtOrRight(Events, Columns, Lo, std::min(Last, Lo + Step), int32_t(int64_t(X) + 1));
}

int64_t FirstVisiblePeriod(const TColumnMapping& Columns, int32_t StartMoment, int32_t Left, long double Zoom,
                           int32_t M0, int32_t P, int32_t HT, int64_t N, int32_t FirstColumn)
{
  if (N < 1 || P < 1 || HT < 0 || HT > P)
    return 1;
  const int64_t LastMoment = int64_t(M0) + N * P + HT;
  if (LastMoment > Max32 || !MappingIsPlain(M0, int32_t(LastMoment), StartMoment, Left, Zoom))
    return 1;
  int64_t Lo = 1, Hi = N;
  while (Lo < Hi) {
    const int64_t Mid = Lo + (Hi - Lo) / 2;
    if (Columns(int32_t(int64_t(M0) + Mid * P + HT)) < FirstColumn)
      Lo = Mid + 1;
    else
      Hi = Mid;
  }
  return Lo;
}
