// The time axis arithmetic on its own: time units and texts, wheel zoom and scroll steps, the pan
// position and the probe search behind the list's scroll offset.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "waveforms/TimeAxisMath.h"

namespace {

TEST(ScaleTimeUnitTest, PicksTheLargestUnitExceeded)
{
  // The value is in nanoseconds, and it moves up a unit only when it is strictly above 1000 of the
  // current one: 1000 stays 1000 ns., while 1000.5 becomes 1.0005 us. Seconds are the largest
  // unit, so 3e12 ns reads 3000 s. Negative values stay in ns.
  const struct {
    long double In;
    long double Out;
    const char* Unit;
  } Cases[] = {
      {0, 0, "ns."},       {1000, 1000, "ns."}, {1000.5L, 1.0005L, "us."}, {1e6L, 1000, "us."},   {2.5e6L, 2.5L, "ms."},
      {1e9L, 1000, "ms."}, {2e9L, 2, "s."},     {3e12L, 3000, "s."},       {-5e9L, -5e9L, "ns."},
  };
  for (const auto& C : Cases) {
    long double T = C.In;
    // Unit starts as junk so every case proves the unit is always written, even for 0.
    std::string Unit = "junk";
    ScaleTimeUnit(T, Unit);
    EXPECT_EQ(Unit, C.Unit) << static_cast<double>(C.In);
    EXPECT_DOUBLE_EQ(static_cast<double>(T), static_cast<double>(C.Out)) << static_cast<double>(C.In);
  }
  long double NaN = std::numeric_limits<long double>::quiet_NaN();
  std::string Unit;
  ScaleTimeUnit(NaN, Unit);
  EXPECT_EQ(Unit, "ns.");
}

TEST(StripTimeTextTest, MomentUnderTheColumnInTheLargestUnit)
{
  // The column maps to StartMoment + (X - 1) / Zoom moments, scaled by PeriodNs and printed with
  // seven decimals. For example, X 4, start 10, zoom 2 gives 11.5 moments, which is 11500 ns and
  // prints as 11.5000000us. Column 0 reads like column 1.
  const struct {
    int32_t X;
    int32_t StartMoment;
    long double Zoom;
    long double PeriodNs;
    const char* Text;
  } Cases[] = {
      {1, 0, 1, 1, "0.0000000ns."},    {101, 0, 1, 1000, "100.0000000us."}, {4, 10, 2, 1000, "11.5000000us."},
      {0, 3, 1, 1, "3.0000000ns."},    {2, 0, 1, 1000.5L, "1.0005000us."},  {2, 0, 1, 2e9L, "2.0000000s."},
      {2, 0, 1, 0.1L, "0.1000000ns."},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(StripTimeText(C.X, C.StartMoment, C.Zoom, C.PeriodNs), C.Text) << C.X;
}

TEST(WheelZoomTest, FactorFromTheDeltaAndAlwaysInTheZoomRange)
{
  const long double Big = std::numeric_limits<long double>::max() / 2;
  const long double Tiny = std::numeric_limits<long double>::denorm_min();
  // The factor grows with the size of the delta. 120 doubles or halves, and 240 multiplies or
  // divides by 5. 96 already doubles, while 95, 60 and 47 leave the zoom as it was.
  const struct {
    long double Zoom;
    int32_t Delta;
    long double Expected;
  } Cases[] = {
      {1, 120, 2},
      {1, -120, 0.5L},
      {1, 240, 5},
      {1, -240, 0.2L},
      {3, 60, 3},
      {3, -60, 3},
      {1, 95, 1},
      {1, 96, 2},
      {1, -96, 0.5L},
      {1, 47, 1},
      {1, -47, 1},
      {1, 1, 1},
      {1, 0, 1},
      {2, -1, 2},
      {Big, 120, Big},
      {Tiny, -120, Tiny},
      // A step that would leave the zoom range is refused; one onto its ends is taken.
      {1, INT32_MAX, 1},
      {1024, 120, 1024},
      {1000, 120, MaxZoom},
      {MinZoom * 2, -120, MinZoom},
      {MinZoom * 1.5L, -120, MinZoom * 1.5L},
  };
  for (const auto& C : Cases) {
    const long double Z = WheelZoom(C.Zoom, C.Delta);
    EXPECT_DOUBLE_EQ(static_cast<double>(Z), static_cast<double>(C.Expected)) << C.Delta;
    // Every result must be finite and positive, even for the extreme Big and Tiny zooms, which a
    // step in their outward direction leaves unchanged.
    EXPECT_TRUE(std::isfinite(Z) && Z > 0) << C.Delta;
  }
  // Any number of steps in either direction keeps the zoom in its range.
  for (int32_t Delta : {INT32_MIN, -120, 120, INT32_MAX}) {
    long double Z = 1;
    for (int I = 0; I < 20000; ++I)
      Z = WheelZoom(Z, Delta);
    EXPECT_TRUE(IsZoomInRange(Z)) << Delta;
  }
}

TEST(ScrolledPositionTest, StaysInsideThe32BitRange)
{
  // ScrolledPosition returns Position minus Step, held at the 32-bit ends. For example, 0 minus
  // INT32_MIN would be 2^31 and gives INT32_MAX.
  const struct {
    int32_t Position, Step, Expected;
  } Cases[] = {
      {10, 5, 5}, {0, -5, 5}, {INT32_MAX, -1, INT32_MAX}, {INT32_MIN, 1, INT32_MIN}, {0, INT32_MIN, INT32_MAX},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(ScrolledPosition(C.Position, C.Step), C.Expected) << C.Position << " " << C.Step;
}

TEST(PanPositionTest, DraggedDistanceInMomentsRoundedHalfToEven)
{
  // The drag distance StartX - X, divided by Zoom, is added to StartPosition, and the sum is
  // rounded half to even. Start 11 plus 0.5 gives 12, and start 10 minus 1.5 gives 8. A distance
  // of 2^32 moments saturates at INT32_MAX.
  const struct {
    int32_t StartX, X;
    long double Zoom;
    int32_t StartPosition, Expected;
  } Cases[] = {
      {300, 200, 2, 10, 60}, {300, 200, 4, 10, 35}, {300, 301, 2, 10, 10},  {300, 303, 2, 10, 8},
      {300, 299, 2, 11, 12}, {300, 297, 2, 10, 12}, {0, 2000, 1, 0, -2000}, {0, INT32_MIN, 0.5L, 0, INT32_MAX},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(PanPosition(C.StartX, C.X, C.Zoom, C.StartPosition), C.Expected) << C.X << " " << double(C.Zoom);
}

TEST(ListScrollBoundaryTest, FirstRowEndInsideTheProbes)
{
  // Each probe is the row found at a probe point, or null. The result is the last probe index of
  // the first row whose next probe differs, so nulls before a row never count as an end. A and B
  // serve only as distinct addresses.
  TVirtualNode A, B;
  const struct {
    std::vector<PVirtualNode> Probes;
    int32_t Expected;
  } Cases[] = {
      {{&A, &A, &A, &B, &B}, 2},
      {{nullptr, nullptr, &A, &A}, 0}, // no row ends inside the probes
      {{nullptr, &A, nullptr}, 1},
      {{&A, &A, &A}, 0},
      {{}, 0},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(ListScrollBoundary(C.Probes), C.Expected);
}

} // namespace
