// The row painter's speed machinery: the quick column mapping against MomentToPixel, the skip
// plan, and the searches it allows.

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "waveforms/PaintFastPath.h"
#include "waveforms/WaveformUtils.h"

namespace {

constexpr int32_t Min32 = std::numeric_limits<int32_t>::min();
constexpr int32_t Max32 = std::numeric_limits<int32_t>::max();

// One-bit signal with an event at each given moment, in the order given and each with the value
// byte 0; the moments are neither sorted nor checked.
TSignal SignalAt(const std::vector<int32_t>& Moments)
{
  TSignal S;
  S.BitWidth = 1;
  for (int32_t M : Moments) {
    TSignalEvent E;
    E.Moment = M;
    E.Value.NumericBytes = {0};
    S.Events.push_back(E);
  }
  return S;
}

// Zooms of few and of many significant bits, whole and fractional, tiny and huge, and values
// outside the zoom's contract, which the mapping must still map as MomentToPixel does.
const long double Zooms[] = {1.0L,
                             2.0L,
                             0.5L,
                             1.0L / 16,
                             7.0L,
                             2.5L,
                             0.3L,
                             1.0L / 3,
                             0.1L,
                             std::ldexp(1.0L, -24),
                             std::ldexp(1.0L, -40),
                             3.0L + std::ldexp(1.0L, -50),
                             1e6L,
                             4096.0L,
                             0.0L,
                             -1.5L,
                             std::numeric_limits<long double>::infinity(),
                             std::numeric_limits<long double>::quiet_NaN()};

TEST(PaintFastPathTest, ColumnMappingIsMomentToPixelOverALargeRandomTable)
{
  // A fixed seed makes the random table the same on every run, so a failure can be repeated.
  std::mt19937 Rng(20240607);
  auto Any = [&] { return int32_t(uint32_t(Rng())); };
  // The offset is added in unsigned arithmetic so that a base near either end of the 32-bit range
  // wraps around instead of overflowing a signed int.
  auto Near = [&](int32_t Base, int Spread) {
    return int32_t(uint32_t(Base) + uint32_t(std::uniform_int_distribution<int>(-Spread, Spread)(Rng)));
  };
  const int32_t Edges[] = {0, 1, -1, Max32, Min32, 1 << 29, -(1 << 29), 1 << 30, -(1 << 30)};
  int Checked = 0;
  for (long double Zoom : Zooms)
    for (int I = 0; I < 40000; ++I) {
      // Every fourth row takes its start from the edge table in turn; the others take one near a
      // random value.
      const int32_t Start = I % 4 == 0 ? Edges[size_t(I / 4) % std::size(Edges)] : Near(Any(), 1000);
      const int32_t Left = I % 3 == 0 ? Near(0, 3000) : I % 3 == 1 ? Any() : Edges[size_t(I) % std::size(Edges)];
      // Moments near the start column (products near half columns included), anywhere, and at
      // the ends of the 32-bit range.
      int32_t M = I % 5 == 0 ? Any() : I % 5 == 1 ? Edges[size_t(I) % std::size(Edges)] : Near(Start, 1 << 20);
      // On every seventh row with a finite, non-zero zoom, M is moved so that the distance times
      // the zoom falls on a half column. For example, with start 0, zoom 0.5 and M 7: floor(3.5) +
      // 0.5 = 3.5, and 3.5 / 0.5 = 7, so M stays 7 and the product is exactly 3.5.
      if (I % 7 == 0 && std::isfinite(Zoom) && Zoom != 0) {
        // The distance that puts the product right on a half column.
        const long double Half = (std::floor((long double)(int32_t(uint32_t(M) - uint32_t(Start))) * Zoom) + 0.5L);
        // The moved distance is rounded in the current rounding mode and then wrapped into 32 bits
        // through int64_t and uint32_t.
        M = int32_t(uint32_t(Start) + uint32_t(int64_t(std::nearbyint(Half / Zoom))));
      }
      const TColumnMapping Columns(Start, Left, Zoom);
      // ASSERT stops at the first mismatch and prints the inputs that caused it.
      ASSERT_EQ(Columns(M), MomentToPixel(M, Start, Left, Zoom))
          << "M " << M << " start " << Start << " left " << Left << " zoom " << double(Zoom);
      ++Checked;
    }
  // 40000 rows for each of the 18 zooms, 720000 in all, shows that no row was skipped.
  EXPECT_EQ(Checked, 40000 * int(std::size(Zooms)));
}

TEST(PaintFastPathTest, ColumnMappingHoldsInAnyRoundingMode)
{
  // The rounding mode is saved and restored because fesetround changes it for the whole thread;
  // EXPECT failures do not return early, so the restore is always reached.
  const int Saved = std::fegetround();
  for (int Mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    std::fesetround(Mode);
    for (long double Zoom : {1.0L, 0.3L, 2.5L})
      for (int32_t M : {-7, -3, -1, 0, 1, 3, 5, 1001}) {
        const TColumnMapping Columns(0, 10, Zoom);
        EXPECT_EQ(Columns(M), MomentToPixel(M, 0, 10, Zoom)) << Mode << " " << double(Zoom) << " " << M;
      }
  }
  std::fesetround(Saved);
}

TEST(PaintFastPathTest, MappingIsPlainWhereColumnsRiseWithTheMoment)
{
  struct Case {
    int32_t First, Last, Start, Left;
    long double Zoom;
    bool Plain;
  };
  // With zoom 1, start 0 and left 0, moment M lies in column M + 1. So 0..2^30 reaches column 2^30
  // + 1 and is not plain, while -(2^29)..2^29 stays within 2^30. In the last case the distances
  // are -5..5, which at zoom 4 give columns -19..21.
  const Case Cases[] = {
      {0, 1000, 0, 0, 1.0L, true},
      {1000, 0, 0, 0, 1.0L, false},              // reversed
      {Min32, Max32, 1000, 0, 1.0L / 16, false}, // distances beyond 32 bits
      {-(1 << 29), 1 << 29, 0, 0, 1.0L, true},   // columns within 2^30
      {0, 1 << 30, 0, 0, 1.0L, false},           // a column at 2^30
      {0, 100, 0, 1 << 29, 1.0L, false},         // the row's left edge too far out
      {0, 100, 0, 0, std::numeric_limits<long double>::quiet_NaN(), false},
      {0, 100, 0, 0, 0.0L, false},
      {Max32 - 10, Max32, Max32 - 5, 0, 4.0L, true},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(MappingIsPlain(C.First, C.Last, C.Start, C.Left, C.Zoom), C.Plain) << C.First << ".." << C.Last;
}

TEST(PaintFastPathTest, SkippingIsPlannedOnlyWhereItCannotChangeAPixel)
{
  // The row is 20 px high and 300 wide; the clip rectangle View covers the same columns.
  const TRect Row{0, 0, 300, 20};
  const TRect View{0, 0, 300, 25};
  struct Case {
    const char* What;
    std::vector<int32_t> Moments;
    int32_t HighTimeOf1; // HighTime of event 1
    int32_t Start;
    TRect Clip;
    bool Skip;
    int32_t FirstReaching; // -1: none (the number of events)
  };
  const Case Cases[] = {
      {"ascending", {0, 10, 20, 30}, 0, 0, View, true, -1},
      {"equal neighbours", {0, 10, 10, 30}, 0, 0, View, true, -1},
      {"one pair out of order", {0, 20, 10, 30}, 0, 0, View, false, -1},
      {"a wrapped middle event", {-100, 10, Min32 + 5, 30}, 0, 0, View, false, -1},
      {"a wrapped tail", {Max32 - 30, Max32 - 20, Min32 + 5, Min32 + 15}, 0, Max32 - 40, View, false, -1},
      {"a negative high time", {0, 10, 20, 30}, -1, 0, View, false, -1},
      {"a high time past the 32-bit moments",
       {Max32 - 100, Max32 - 90, Max32 - 5, Max32},
       10,
       Max32 - 100,
       View,
       false,
       -1},
      {"a canvas wider than the row", {0, 10, 20, 30}, 0, 0, TRect{-1, 0, 300, 25}, false, -1},
      {"a pattern reaching the view from the left", {-500, -400, -300, 30}, 450, 0, View, true, 1},
      {"a pattern ending left of the view", {-500, -400, -300, 30}, 200, 0, View, true, -1},
  };
  for (const Case& C : Cases) {
    TSignal S = SignalAt(C.Moments);
    // Only event 1 gets clock pattern fields, with a period of 1000. In the "reaching" case its
    // high part runs from moment -400 to 50, which is column 51 inside the view, so
    // FirstReachingPattern is 1. With a high time of 200 it ends at moment -200, left of column 0,
    // so the plan reports the event count, 4.
    S.Events[1].ClockPattern = {C.HighTimeOf1, 1000};
    const TColumnMapping Columns(C.Start, Row.Left, 1.0L);
    // The final argument is true for a one-bit row that draws clock patterns and false for the bus
    // at the end of the test.
    const TSkipPlan Plan = PlanSkipping(S, Row, C.Clip, Columns, C.Start, 1.0L, true);
    EXPECT_EQ(Plan.Skip, C.Skip) << C.What;
    if (Plan.Skip) {
      EXPECT_EQ(Plan.FirstReachingPattern, C.FirstReaching < 0 ? int32_t(C.Moments.size()) : C.FirstReaching) << C.What;
      // A planned skip covers the clip columns from Left through Right - 1.
      EXPECT_EQ(Plan.FirstColumn, C.Clip.Left);
      EXPECT_EQ(Plan.LastColumn, C.Clip.Right - 1);
    }
  }
  // A row of many bits draws no clock patterns: their fields do not count there.
  TSignal Bus = SignalAt({0, 10, 20});
  Bus.Events[1].ClockPattern = {-5, 10};
  // The bus skips even though event 1 has a negative high time.
  EXPECT_TRUE(PlanSkipping(Bus, Row, View, TColumnMapping(0, 0, 1.0L), 0, 1.0L, false).Skip);
}

TEST(PaintFastPathTest, SearchesFindTheFirstEventAtOrRightOfAColumn)
{
  // Zoom 1, start 0, left 0: moment M lies in column M + 1.
  const TSignal S = SignalAt({0, 4, 4, 4, 9, 9, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 31});
  const TColumnMapping Columns(0, 0, 1.0L);
  const int32_t Last = int32_t(S.Events.size()) - 1;
  struct Case {
    int32_t X, AtOrRight;
  };
  // Column X finds the first event whose column, moment + 1, is at least X. X = 2 passes moment 0
  // (column 1) and finds index 1 (moment 4). X = 22 finds index 18 (moment 31). X = 33 finds none
  // and returns Last + 1, which is 19.
  for (const Case& C : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{5, 1}, Case{6, 4}, Case{11, 6}, Case{21, 6},
                        Case{22, 18}, Case{32, 18}, Case{33, 19}})
    EXPECT_EQ(FirstEventAtOrRight(S.Events, Columns, 0, Last, C.X), C.AtOrRight) << C.X;
  // FirstEventRightOf looks for the first event, from the given index on, whose column is greater
  // than X. From index 1 with X = 5 it skips the events at moment 4 (column 5) and finds index 4.
  EXPECT_EQ(FirstEventRightOf(S.Events, Columns, 1, Last, 5), 4);
  EXPECT_EQ(FirstEventRightOf(S.Events, Columns, 6, Last, 21), 18); // a run longer than one gallop step
  EXPECT_EQ(FirstEventRightOf(S.Events, Columns, 18, Last, 32), 19);
}

TEST(PaintFastPathTest, FirstVisiblePeriodSkipsOnlyPeriodsLeftOfTheView)
{
  std::mt19937 Rng(77);
  auto Rand = [&](int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(Rng); };
  int Skipped = 0;
  for (int I = 0; I < 3000; ++I) {
    const long double Zoom = I % 3 == 0 ? 1.0L : I % 3 == 1 ? 0.25L : 3.0L;
    const int32_t M0 = Rand(-5000, 100), P = Rand(1, 40), HT = Rand(0, P);
    const int64_t N = Rand(0, 300);
    const int32_t Start = Rand(-2000, 2000), FirstColumn = Rand(0, 400);
    const TColumnMapping Columns(Start, 0, Zoom);
    const int64_t K = FirstVisiblePeriod(Columns, Start, 0, Zoom, M0, P, HT, N, FirstColumn);
    // Fall(k) is the column where the high part of period k ends, at moment M0 + k*P + HT.
    auto Fall = [&](int64_t k) { return MomentToPixel(int32_t(M0 + k * P + HT), Start, 0, Zoom); };
    ASSERT_GE(K, 1);
    if (N < 1) {
      EXPECT_EQ(K, 1);
      continue;
    }
    ASSERT_LE(K, N);
    // Every period before K ends left of FirstColumn, and period K, when it is below N, does not.
    // So K never skips a period that reaches the view.
    for (int64_t k = 1; k < K; ++k)
      ASSERT_LT(Fall(k), FirstColumn) << I;
    if (K < N) {
      ASSERT_GE(Fall(K), FirstColumn) << I;
    }
    Skipped += K > 1;
  }
  // At least 100 of the 3000 random rows must have skipped some periods; otherwise the checks
  // above say little.
  EXPECT_GT(Skipped, 100);
  // Patterns whose periods could end out of order are never cut short.
  const TColumnMapping Columns(0, 0, 1.0L);
  // Each of these returns 1, meaning nothing is skipped: a high time of 11 is longer than the
  // period of 10, a high time of -1 is negative, and 50 periods of 10 from Max32 - 100 go past
  // 2^31.
  EXPECT_EQ(FirstVisiblePeriod(Columns, 0, 0, 1.0L, -1000, 10, 11, 50, 100), 1);      // HighTime above the period
  EXPECT_EQ(FirstVisiblePeriod(Columns, 0, 0, 1.0L, -1000, 10, -1, 50, 100), 1);      // negative HighTime
  EXPECT_EQ(FirstVisiblePeriod(Columns, 0, 0, 1.0L, Max32 - 100, 10, 5, 50, 100), 1); // past 2^31
}

TEST(PaintFastPathTest, AColumnRunEndsAtTheFirstSegmentThatIsNotPlainOrLeavesTheColumn)
{
  // Zoom 1/16: moments 0..8 share column 1 (8/16 rounds to the even 0); 20 lies in column 2.
  TSignal S = SignalAt({0, 1, 2, 3, 4, 5, 6, 7, 8, 20, 21});
  const std::vector<int32_t> Levels = {0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 0};
  for (size_t I = 0; I < Levels.size(); ++I)
    S.Events[I].Value.NumericBytes = {uint8_t(Levels[I])};
  const TColumnMapping Columns(0, 0, 1.0L / 16);
  auto Level = [&](int32_t Index) { return int32_t(S.Events[size_t(Index)].Value.NumericBytes[0]); };
  // Last is the index of the final segment scanned, so the event at moment 21 is only that
  // segment's end.
  const int32_t Last = int32_t(S.Events.size()) - 2;

  TColumnRun Run = ScanColumnRun(S.Events, Columns, 0, Last, 1, Level);
  // End is the index of the first segment that leaves the column or is not plain. Segment 8 runs
  // from moment 8 (column 1) to moment 20, and 20/16 = 1.25 rounds to column 2.
  EXPECT_EQ(Run.End, 8); // segment 8 ends at moment 20, in column 2
  EXPECT_TRUE(Run.AnyEdge);
  // Events 1 and 2 are both 1 and events 5 and 6 are both 0, so equal neighbours inside the run
  // give ticks.
  EXPECT_TRUE(Run.AnyTick); // 1 -> 1 and 0 -> 0

  S.Events[4].Highlighted = true;
  Run = ScanColumnRun(S.Events, Columns, 0, Last, 1, Level);
  EXPECT_EQ(Run.End, 4);
  S.Events[2].PatternType = ptClock;
  EXPECT_EQ(ScanColumnRun(S.Events, Columns, 0, Last, 1, Level).End, 1);
  // Level 2 is neither 0 nor 1, so the run ends at index 0 and reports no edge.
  S.Events[0].Value.NumericBytes = {2}; // an undetermined level starts no run
  EXPECT_EQ(ScanColumnRun(S.Events, Columns, 0, Last, 1, Level).End, 0);
  EXPECT_FALSE(ScanColumnRun(S.Events, Columns, 0, Last, 1, Level).AnyEdge);
}

} // namespace
