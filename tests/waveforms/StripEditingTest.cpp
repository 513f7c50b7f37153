// The event-list work behind the strip's mouse editing: the edge near a moment and the event a
// click adds.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/support/TestSignals.h"
#include "waveforms/StripEditing.h"

namespace {

// Turns a signal's events into (moment, first value byte) pairs so a whole list compares with one
// TRowEdges literal. An event without value bytes shows as 255, a level no case expects, so a
// missing value fails instead of passing as 0.
TRowEdges EdgesOf(const TSignal& S)
{
  TRowEdges Out;
  for (const TSignalEvent& E : S.Events)
    Out.push_back({E.Moment, E.Value.NumericBytes.empty() ? uint8_t(255) : E.Value.NumericBytes[0]});
  return Out;
}

TEST(FindEventNearMomentTest, FirstEventWithinReachBothEndsIncluded)
{
  const auto S = MakeSignal("S", {{0, 0}, {50, 1}, {60, 0}, {500, 1}});
  // Each case gives a moment and a reach. At 55 with reach 5, the events at 50 and 60 are both 5
  // away and index 1 wins. At 55.5 the event at 50 is 5.5 away, so only the one at 60 is in reach.
  const struct {
    long double Moment;
    long double Reach;
    bool Found;
    int32_t Index;
  } Cases[] = {
      {50, 1, true, 1}, {49, 1, true, 1},    {51, 1, true, 1},  {48.9L, 1, false, -7},
      {55, 5, true, 1}, {55.5L, 5, true, 2}, // the lower index wins only within reach
      {-1, 1, true, 0}, {600, 1, false, -7}, {500, 0, true, 3}, {499.5L, 0, false, -7},
  };
  for (const auto& C : Cases) {
    // Index starts at -7 so the cases that find nothing also prove the index is left untouched.
    int32_t Index = -7;
    EXPECT_EQ(FindEventNearMoment(*S, C.Moment, C.Reach, Index), C.Found) << double(C.Moment);
    EXPECT_EQ(Index, C.Index) << double(C.Moment);
  }
  int32_t Index = -7;
  EXPECT_FALSE(FindEventNearMoment(TSignal{}, 0, 1, Index));
  EXPECT_EQ(Index, -7);
}

TEST(InsertEventTest, DiscreteEventsTakeTheInverseOfTheLevelBefore)
{
  // The new level inverts the event before the moment: after {0, 0} a click at 50 gets 1, after
  // {100, 1} a click at 200 gets 0, and an empty list gives 1.
  const struct {
    const char* Name;
    TRowEdges Start;
    int32_t Moment;
    TRowEdges Expected;
    int32_t Index;
  } Cases[] = {
      {"between two events", {{0, 0}, {100, 1}}, 50, {{0, 0}, {50, 1}, {100, 1}}, 1},
      {"after the last", {{0, 0}, {100, 1}}, 200, {{0, 0}, {100, 1}, {200, 0}}, 2},
      {"empty signal", {}, 50, {{50, 1}}, 0},
      {"before the first: placed behind it", {{5, 0}, {10, 1}, {20, 0}}, 3, {{5, 0}, {7, 1}, {10, 1}, {20, 0}}, 1},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto S = MakeSignal("S", C.Start);
    EXPECT_EQ(InsertEventAtMoment(*S, C.Moment), C.Index);
    EXPECT_EQ(EdgesOf(*S), C.Expected);
  }
  // An event without value bytes before the new one counts as level 0.
  auto S = MakeSignal("S", {{0, 0}});
  S->Events[0].Value.NumericBytes.clear();
  EXPECT_EQ(InsertEventAtMoment(*S, 10), 1);
  EXPECT_EQ(S->Events[1].Value.NumericBytes, TByte_Arr{1});
}

TEST(InsertEventTest, ClockSignalsGetAClockEventWithoutLevel)
{
  TSignal S;
  // There are two clock events, at 0 and 10. The event added between them keeps the clock type
  // with HighTime 1, Period 2 and value byte 0, instead of an inverted level.
  S.Events.resize(2);
  S.Events[0].PatternType = ptClock;
  S.Events[1].Moment = 10;
  S.Events[1].PatternType = ptClock;
  EXPECT_EQ(InsertEventAtMoment(S, 5), 1);
  ASSERT_EQ(S.Events.size(), 3u);
  EXPECT_EQ(S.Events[1].PatternType, ptClock);
  EXPECT_EQ(S.Events[1].ClockPattern.HighTime, 1);
  EXPECT_EQ(S.Events[1].ClockPattern.Period, 2);
  EXPECT_EQ(S.Events[1].Value.NumericBytes, TByte_Arr{0});
  EXPECT_EQ(S.Events[1].Moment, 5);
}

} // namespace
