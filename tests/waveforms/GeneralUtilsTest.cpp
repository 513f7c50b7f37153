// The small general routines: bit masks, byte picks, range tests, line drawing, rounding.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/Canvas.h"
#include "waveforms/GeneralUtils.h"

namespace {

// The mask is bit N mod 32: 32 gives bit 0 again and 35 gives 8. Negatives are reduced to their
// low five bits too: -1 reaches bit 31, the sign bit, so INT32_MIN, and INT32_MIN gives bit 0.
TEST(GeneralUtilsTest, GetBitMaskTakesTheBitModulo32)
{
  struct Case {
    int32_t N;
    int32_t Mask;
  };
  const Case Cases[] = {
      {0, 1}, {3, 8}, {30, 1 << 30}, {31, INT32_MIN}, {32, 1}, {35, 8}, {-1, INT32_MIN}, {INT32_MIN, 1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.N);
    EXPECT_EQ(GetBitMask(C.N), C.Mask);
  }
}

// The same wrap at 64: 64 is bit 0 again, while 63 and -1 both give the sign bit, INT64_MIN.
TEST(GeneralUtilsTest, GetBitMask64TakesTheBitModulo64)
{
  struct Case {
    int64_t N;
    int64_t Mask;
  };
  const Case Cases[] = {
      {0, 1}, {35, int64_t{1} << 35}, {56, int64_t{1} << 56}, {63, INT64_MIN}, {64, 1}, {-1, INT64_MIN},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.N);
    EXPECT_EQ(GetBitMask64(C.N), C.Mask);
  }
}

// Byte2 is bits 16 to 23 and Byte3 bits 24 to 31. -2 read unsigned is 0xFFFFFFFE, so both are
// 0xFF, and 0x0000FFFF has nothing above bit 15.
TEST(GeneralUtilsTest, GetByte2AndGetByte3IgnoreTheSign)
{
  struct Case {
    uint32_t V;
    uint8_t Byte2;
    uint8_t Byte3;
  };
  const Case Cases[] = {
      {0x12345678u, 0x34, 0x12}, {0xFFFFFFFFu, 0xFF, 0xFF},
      {0x80000000u, 0x00, 0x80}, {static_cast<uint32_t>(int32_t{-2}), 0xFF, 0xFF},
      {0x0000FFFFu, 0x00, 0x00},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.V);
    EXPECT_EQ(GetByte2(C.V), C.Byte2);
    EXPECT_EQ(GetByte3(C.V), C.Byte3);
  }
}

// Both ends count. The range 1..-1 has Min above Max and holds nothing, not even the 0 that lies
// between them.
TEST(GeneralUtilsTest, IsInRangeIncludesBothEnds)
{
  struct Case {
    int32_t Value, Min, Max;
    bool In;
  };
  const Case Cases[] = {
      {5, 5, 5, true},
      {4, 5, 6, false},
      {7, 5, 6, false},
      {-1, 0, 10, false},
      {INT32_MIN, INT32_MIN, INT32_MAX, true},
      {INT32_MAX, 0, INT32_MAX, true},
      {0, 1, -1, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Value << " in " << C.Min << ".." << C.Max);
    EXPECT_EQ(IsInRange(C.Value, C.Min, C.Max), C.In);
  }
}

// A NaN in any of the three places gives false. -0.0 counts as inside 0..1 because it compares
// equal to 0, and infinity lies inside -Inf..Inf.
TEST(GeneralUtilsTest, IsInRangeExtIsFalseForNaN)
{
  const long double NaN = std::numeric_limits<long double>::quiet_NaN();
  const long double Inf = std::numeric_limits<long double>::infinity();
  struct Case {
    long double Value, Min, Max;
    bool In;
  };
  const Case Cases[] = {
      {5, 5, 5, true},        {1.5L, 1, 2, true}, {2.0000001L, 1, 2, false}, {-0.0L, 0, 1, true},
      {Inf, -Inf, Inf, true}, {NaN, 0, 1, false}, {0.5L, NaN, 1, false},     {0.5L, 0, NaN, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << static_cast<double>(C.Value) << " in " << static_cast<double>(C.Min) << ".."
                                    << static_cast<double>(C.Max));
    EXPECT_EQ(IsInRangeExt(C.Value, C.Min, C.Max), C.In);
  }
}

// Remembers every line segment it is asked to draw, with the pen it was drawn with.
class RecordingCanvas : public TCanvas {
public:
  struct Line {
    TPoint From, To;
    TColor Color;
  };
  std::vector<Line> Lines;

  // Each segment is recorded from the current PenPos and the pen then moves to its end, so where a
  // line starts shows where the pen was.
  void LineTo(int32_t X, int32_t Y) override
  {
    Lines.push_back({PenPos, {X, Y}, Pen.Color});
    PenPos = {X, Y};
  }
  // Every other drawing call does nothing and all text measures 0, so only lines are kept.
  void Rectangle(int32_t, int32_t, int32_t, int32_t) override {}
  void TextOut(int32_t, int32_t, const std::string&) override {}
  void Draw(int32_t, int32_t, const QImage&) override {}
  int32_t TextWidth(const std::string&) override { return 0; }
  int32_t TextHeight(const std::string&) override { return 0; }
};

// Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2. Anything off the half
// rounds to the nearer value, so 2.50000001 gives 3. 4611686018427387903.5 lies between an odd and
// an even value and goes to the even one.
TEST(GeneralUtilsTest, RoundHalfToEvenSendsHalvesToTheEvenNeighbour)
{
  struct Case {
    long double Value;
    long double Rounded;
  };
  const Case Cases[] = {
      {2.5L, 2.0L},        {3.5L, 4.0L},
      {-0.5L, 0.0L},       {-1.5L, -2.0L},
      {-2.5L, -2.0L},      {0.49999999L, 0.0L},
      {2.50000001L, 3.0L}, {-2.6L, -3.0L},
      {7.0L, 7.0L},        {4611686018427387903.5L, 4611686018427387904.0L},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(static_cast<double>(C.Value));
    EXPECT_EQ(RoundHalfToEven(C.Value), C.Rounded);
  }
  // Infinity comes back unchanged, and NaN stays NaN.
  const long double Inf = std::numeric_limits<long double>::infinity();
  EXPECT_EQ(RoundHalfToEven(Inf), Inf);
  EXPECT_TRUE(std::isnan(RoundHalfToEven(std::numeric_limits<long double>::quiet_NaN())));
}

TEST(GeneralUtilsTest, DrawLineStartsAtItsOwnPointAndLeavesThePenAtTheEnd)
{
  RecordingCanvas Canvas;
  // The pen starts away from both lines, so a line recorded from (-7, -7) would show that DrawLine
  // drew from wherever the pen was.
  Canvas.PenPos = {-7, -7};
  Canvas.Pen.Color = 0x0000FF;
  DrawLine(Canvas, 1, 2, 30, 40);
  // The colour changes between the calls, so each line must carry the pen's colour at its own
  // draw.
  Canvas.Pen.Color = 0x00FF00;
  DrawLine(Canvas, 5, 6, 5, -3);

  ASSERT_EQ(Canvas.Lines.size(), 2u);
  const RecordingCanvas::Line Expected[] = {
      {{1, 2}, {30, 40}, 0x0000FF},
      {{5, 6}, {5, -3}, 0x00FF00},
  };
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Canvas.Lines[i].From.X, Expected[i].From.X);
    EXPECT_EQ(Canvas.Lines[i].From.Y, Expected[i].From.Y);
    EXPECT_EQ(Canvas.Lines[i].To.X, Expected[i].To.X);
    EXPECT_EQ(Canvas.Lines[i].To.Y, Expected[i].To.Y);
    EXPECT_EQ(Canvas.Lines[i].Color, Expected[i].Color);
  }
  // After both calls the pen rests at the second line's end, (5, -3), not back at its start.
  EXPECT_EQ(Canvas.PenPos.X, 5);
  EXPECT_EQ(Canvas.PenPos.Y, -3);
}

} // namespace
