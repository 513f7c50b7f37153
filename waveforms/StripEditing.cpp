// Finding the edge near a moment and adding an event where the strip was clicked.

#include "waveforms/StripEditing.h"

#include "waveforms/GeneralUtils.h"

// The scan runs from the front and stops at the first match, so the nearest edge is not always the
// one chosen. With edges at 10 and 12, Reach 3 and Moment 11.5, both edges are in reach and the
// index of 10 is returned.
bool FindEventNearMoment(const TSignal& Signal, long double Moment, long double Reach, int32_t& Index)
{
  for (size_t I = 0; I < Signal.Events.size(); ++I) {
    const long double EdgeMoment = static_cast<long double>(Signal.Events[I].Moment);
    if (IsInRangeExt(Moment, EdgeMoment - Reach, EdgeMoment + Reach)) {
      Index = static_cast<int32_t>(I);
      return true;
    }
  }
  return false;
}

int32_t InsertEventAtMoment(TSignal& Signal, int32_t Moment)
{
  const int32_t L = static_cast<int32_t>(Signal.Events.size());
  // The pattern is read before emplace_back, because after that call back() is the new event
  // itself.
  const TPatternType Pattern = L == 0 ? ptDiscrete : Signal.Events.back().PatternType;
  Signal.Events.emplace_back();
  TSignalEvent& New = Signal.Events.back();
  New.Moment = Moment;
  New.PatternType = Pattern;
  New.Value.NumericBytes = {0};
  if (Pattern == ptClock) {
    New.ClockPattern.HighTime = 1;
    New.ClockPattern.Period = 2;
  }

  int32_t N = 0;
  // With L > 0 the list now holds at least two events, so the sort runs. It returns -1 when the
  // new event stays last, which makes N equal to L. With moments 10 and 30 and a click at 20, it
  // returns 0 and N is 1.
  if (L > 0) {
    const int32_t Predecessor = InsertLastEventSorted(&Signal);
    N = Predecessor >= 0 ? Predecessor + 1 : L;
  }

  TSignalEvent& Placed = Signal.Events[static_cast<size_t>(N)];
  if (Placed.PatternType == ptDiscrete) {
    uint8_t Level = 1;
    if (N > 0) {
      // An event without value bytes counts as level 0.
      const TByte_Arr& Before = Signal.Events[static_cast<size_t>(N) - 1].Value.NumericBytes;
      // Only the lowest bit of the first byte counts as the level before the new event.
      const uint8_t BeforeBit = Before.empty() ? 0 : (Before[0] & 1u);
      Level = static_cast<uint8_t>(1u - BeforeBit);
    }
    if (Placed.Value.NumericBytes.empty())
      Placed.Value.NumericBytes.push_back(0);
    Placed.Value.NumericBytes[0] = Level;
  }
  return N;
}
