// The row painter: its pixel rules, and the skipping painter held to painting every segment.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

#include <QImage>

#include "platform/CanvasPixels.h"
#include "platform/QImageCanvas.h"
#include "waveforms/SignalPainter.h"

namespace {

constexpr QRgb Paper = 0xFF808080;
const QRgb Black = qRgb(0, 0, 0);
const QRgb Blue = qRgb(0, 0, 255);
const QRgb White = qRgb(255, 255, 255);

QRgb Rgb(TColor C) { return ToQRgb(C); }

TSignalEvent Ev(int32_t Moment, std::vector<uint8_t> Bytes, bool Highlighted = false)
{
  TSignalEvent E;
  E.Moment = Moment;
  E.Value.NumericBytes = std::move(Bytes);
  E.Highlighted = Highlighted;
  return E;
}

TSignal Bit(std::vector<TSignalEvent> Events)
{
  TSignal S;
  S.BitWidth = 1;
  S.Events = std::move(Events);
  return S;
}

struct Paint {
  TRect Rect{0, 0, 100, 20};
  int32_t Width = 100;
  bool RowSelected = false, ForceGrid = false, Dragging = false, InsertMode = false, FillHigh = false, ShowXes = false;
  int32_t StartMoment = 0;
  int32_t CursorX = -50;
  long double Zoom = 1.0L;
  int ImageWidth = 120, ImageHeight = 24;
  bool EverySegment = false;

  QImage Run(TSignal& S)
  {
    QImage Image(ImageWidth, ImageHeight, QImage::Format_RGB32);
    Image.fill(Paper);
    TSignalRec Rec{&S};
    QImageCanvas Canvas(Image);
    (EverySegment ? DrawSignalEverySegment : DrawSignal)(Canvas, &Rec, Rect, 19, Width, RowSelected, ForceGrid,
                                                         Dragging, InsertMode, FillHigh, ShowXes, StartMoment, CursorX,
                                                         Zoom);
    return Image;
  }
};

struct PixelCase {
  int X, Y;
  QRgb Color;
  bool Equal; // the pixel is (true) or is not (false) that colour
};

void ExpectPixels(const QImage& Image, std::initializer_list<PixelCase> Cases, const char* What)
{
  for (const PixelCase& C : Cases) {
    if (C.Equal)
      EXPECT_EQ(Image.pixel(C.X, C.Y), C.Color) << What << " at " << C.X << "," << C.Y;
    else
      EXPECT_NE(Image.pixel(C.X, C.Y), C.Color) << What << " at " << C.X << "," << C.Y;
  }
}

TEST(SignalPainterTest, TwoEventLowHighRow)
{
  TSignal S = Bit({Ev(0, {0}), Ev(10, {1})});
  const QImage Image = Paint{}.Run(S);
  // Edge (11,18)-(11,2), low line (1,18)-(11,18), tail (12,2)-(99,2); end pixels left out.
  for (int Y = 3; Y <= 18; ++Y)
    EXPECT_EQ(Image.pixel(11, Y), Black) << Y;
  for (int X = 1; X <= 10; ++X)
    EXPECT_EQ(Image.pixel(X, 18), Black) << X;
  for (int X = 12; X <= 98; ++X)
    EXPECT_EQ(Image.pixel(X, 2), Black) << X;
  ExpectPixels(Image,
               {{11, 2, Black, false},
                {99, 2, Black, false},
                {1, 2, Black, false},
                {50, 10, White, true},
                {0, 10, Blue, true},
                {99, 10, Blue, true},
                {50, 20, Blue, true},
                {100, 10, Paper, true}},
               "two events");
}

TEST(SignalPainterTest, EqualLevelsGiveTicks)
{
  TSignal S = Bit({Ev(0, {0}), Ev(10, {0}), Ev(20, {1})});
  const QImage Image = Paper ? Paint{}.Run(S) : QImage();
  ExpectPixels(Image,
               {{11, 18, Black, true},
                {11, 17, Black, true},
                {11, 16, Black, false},
                {11, 2, Black, true},
                {11, 3, Black, true},
                {11, 4, Black, false},
                {11, 10, Black, false},
                {21, 10, Black, true}},
               "ticks");
}

TEST(SignalPainterTest, EdgesAtLeftAndRightAreDrawnOneColumnFurtherAreNot)
{
  struct Case {
    int32_t Left, Moment, Column;
    bool Drawn;
  };
  // With Left L and StartMoment 0 the event at moment M lies in column L + 1 + M.
  const Case Cases[] = {{10, -1, 10, true}, {10, -2, 9, false}, {0, 99, 100, true}, {0, 100, 101, false}};
  for (const Case& C : Cases) {
    TSignal S = Bit({Ev(-50, {0}, true), Ev(C.Moment, {1}, true), Ev(C.Moment + 200, {0})});
    S.Events[0].Highlighted = true;
    Paint P;
    P.Rect = {C.Left, 0, 100, 20};
    P.ImageWidth = 130;
    const QImage Image = P.Run(S);
    EXPECT_EQ(Image.pixel(C.Column, 10) == Black, C.Drawn) << C.Column;
    EXPECT_EQ(Image.pixel(C.Column - 1, 10) == Rgb(0x00FFFF00), C.Drawn) << C.Column;
  }
}

TEST(SignalPainterTest, SelectedLastEventHighlightsToRight)
{
  TSignal S = Bit({Ev(0, {0}), Ev(10, {1})});
  S.SelectedEventIndex = 1;
  const QImage Image = Paint{}.Run(S);
  const QRgb Highlight = Rgb(0x00BBE7FF), Salmon = Rgb(0x006688FF);
  ExpectPixels(Image,
               {{10, 10, White, true},
                {12, 10, Highlight, true},
                {99, 10, Highlight, true},
                {11, 1, Salmon, true},
                {99, 1, Salmon, true},
                {50, 19, Salmon, true},
                {10, 1, Salmon, false},
                {100, 10, Paper, true}},
               "selection");
}

TEST(SignalPainterTest, SegmentAndFillColours)
{
  TSignal S = Bit({Ev(0, {0}), Ev(10, {1}), Ev(20, {0}), Ev(30, {1}), Ev(40, {0})});
  S.SelectedEventIndex = 3;
  Paint P;
  P.FillHigh = true;
  const QImage Image = P.Run(S);
  // Segment 1 (columns 11..21) is high and filled with the segment colour; segment 3 is the
  // selected one and gets the selected-segment colour.
  ExpectPixels(Image, {{15, 10, Rgb(0x0065E39F), true}, {35, 10, Rgb(0x0090E5CF), true}, {25, 10, White, true}},
               "fill");
}

TEST(SignalPainterTest, GridAboveZoomFourAndColumnZeroLine)
{
  const QRgb Pink = Rgb(0x00DBB7FF);
  struct Case {
    long double Zoom;
    bool Dragging, Force;
    int32_t Start;
    int Column;
    bool Line;
  };
  const Case Cases[] = {
      {4.5L, true, false, 0, 6, true},  {4.5L, true, false, 0, 5, false}, {4.0L, true, false, 0, 6, false},
      {4.0L, false, true, 0, 6, false}, {1.0L, false, true, 0, 2, true},  {1.0L, false, true, 0, 1, false},
      {1.0L, false, true, 0, 0, false}, {1.0L, false, true, 5, 0, true},
  };
  for (const Case& C : Cases) {
    TSignal S = Bit({});
    Paint P;
    P.Zoom = C.Zoom;
    P.Dragging = C.Dragging;
    P.ForceGrid = C.Force;
    P.StartMoment = C.Start;
    const QImage Image = P.Run(S);
    EXPECT_EQ(Image.pixel(C.Column, 10) == Pink, C.Line) << double(C.Zoom) << " column " << C.Column;
  }
}

TEST(SignalPainterTest, CursorIsClampedToWidth)
{
  TSignal S = Bit({});
  Paint P;
  P.CursorX = P.Width + 10;
  const QImage Image = P.Run(S);
  EXPECT_EQ(P.CursorX, 100);
  EXPECT_EQ(Image.pixel(100, 10), Blue);
  P.CursorX = 40;
  EXPECT_EQ(P.Run(S).pixel(40, 10), Blue);
  EXPECT_EQ(P.CursorX, 40);
}

TEST(SignalPainterTest, NilDataRaisesAndDrawsNothing)
{
  QImage Image(50, 20, QImage::Format_RGB32);
  Image.fill(Paper);
  int32_t Cursor = 5;
  {
    QImageCanvas Canvas(Image);
    try {
      DrawSignal(Canvas, nullptr, TRect{0, 0, 50, 20}, 19, 50, false, true, false, false, false, false, 0, Cursor,
                 1.0L);
      FAIL() << "no exception";
    } catch (const std::runtime_error& E) {
      EXPECT_STREQ(E.what(), "Can't draw a signal, because it is not assigned.");
    }
  }
  for (int Y = 0; Y < 20; ++Y)
    for (int X = 0; X < 50; ++X)
      ASSERT_EQ(Image.pixel(X, Y), Paper);
}

bool AnyBlack(const QImage& Image, int X1, int X2, int Y1, int Y2)
{
  for (int Y = Y1; Y <= Y2; ++Y)
    for (int X = X1; X <= X2; ++X)
      if (Image.pixel(X, Y) == Black)
        return true;
  return false;
}

TEST(SignalPainterTest, BusCellsStartAtColumnOneAndShowLabelsThatFit)
{
  TSignal S;
  S.BitWidth = 8;
  S.DrawType = dtNumeric;
  S.Events = {Ev(10, {1}), Ev(50, {0xFF, 0xFF, 0xFF, 0xFF}), Ev(90, {7})};
  Paint P;
  P.Zoom = 1;
  P.StartMoment = 0;
  P.Rect = {0, 0, 120, 20};
  P.Width = 120;
  P.ImageWidth = 120;
  QImage Image = P.Run(S);
  // Columns 11, 51, 91: the first cell runs from column 1 to 51, the second from 51 to 91.
  ExpectPixels(Image,
               {{1, 2, Black, true},
                {48, 2, Black, true},
                {49, 2, Black, true},
                {50, 2, Black, false},
                {1, 18, Black, true},
                {51, 10, Black, true},
                {51, 9, Black, true},
                {53, 2, Black, true},
                {88, 2, Black, true},
                {89, 2, Black, true},
                {90, 2, Black, false},
                {91, 10, Black, true}},
               "bus outline");
  EXPECT_TRUE(AnyBlack(Image, 15, 40, 4, 16)) << "label 1";
  EXPECT_TRUE(AnyBlack(Image, 56, 86, 4, 16)) << "label -1";

  // A label wider than its cell minus 6 is left out; the outline stays.
  S.Events[1].Value.NumericBytes = {0x15, 0xCD, 0x5B, 0x07}; // 123456789
  S.Events[2].Moment = 70;
  Image = P.Run(S);
  EXPECT_FALSE(AnyBlack(Image, 55, 68, 4, 16));
  EXPECT_TRUE(Image.pixel(60, 2) == Black);
}

TEST(SignalPainterTest, AnalogScalingAndRedClipping)
{
  TSignal S;
  S.BitWidth = 8;
  S.DrawType = dtAnalog;
  S.AnalogMinBytes = {10};
  S.AnalogMaxBytes = {20};
  S.Events = {Ev(0, {10}), Ev(10, {15}), Ev(20, {20}), Ev(30, {25})};
  const QRgb Red = qRgb(255, 0, 0);
  Paint P;
  P.ShowXes = false;
  QImage Image = P.Run(S);
  // Value 10 on YLow (18), 15 on YLow - 8, 20 on YHigh (2), 25 clipped to YHigh - 2 in red.
  ExpectPixels(Image,
               {{0, 18, Black, true},
                {11, 10, Black, true},
                {21, 2, Red, true},
                {30, 0, Red, true},
                {16, 6, Black, true},
                {31, 0, Red, false}},
               "analog");
  P.ShowXes = true;
  Image = P.Run(S);
  ExpectPixels(Image, {{9, 8, Red, true}, {12, 11, Red, true}, {19, 0, Red, true}, {0, 18, Black, true}}, "crosses");
}

TEST(SignalPainterTest, ClockPatternOfPeriodTenHasThreePeriods)
{
  TSignal S = Bit({Ev(0, {0}), Ev(35, {0})});
  S.Events[0].PatternType = ptClock;
  S.Events[0].ClockPattern = {4, 10};
  QImage Image(200, 24, QImage::Format_RGB32);
  Image.fill(Paper);
  {
    QImageCanvas Canvas(Image);
    DrawClockPattern(Canvas, &S, TRect{0, 0, 200, 20}, 0, 18, 2, 0, 2.0L);
  }
  // Zoom 2: moment M lies in column 1 + 2M.
  const QRgb Olive = Rgb(0x00008080), Green = Rgb(0x0000AA00);
  ExpectPixels(Image,
               {{1, 10, Green, true},
                {1, 2, Olive, true},
                {8, 2, Olive, true},
                {9, 2, Olive, false},
                {9, 10, Olive, true},
                {9, 18, Olive, true},
                {20, 18, Olive, true},
                {21, 10, Olive, true},
                {28, 2, Olive, true},
                {29, 10, Olive, true},
                {41, 10, Olive, true},
                {48, 2, Olive, true},
                {49, 10, Olive, true},
                {60, 18, Olive, true},
                {61, 10, Olive, true},
                {61, 2, Paper, true},
                {65, 18, Paper, true},
                {65, 2, Paper, true},
                {71, 10, Paper, true}},
               "clock");
}

TEST(SignalPainterTest, StdLogicLabelsOnlyWhenTheyFit)
{
  TSignal S;
  S.BitWidth = 1;
  S.UsedType = sutSTD_LOGIC;
  for (int32_t M : {0, 40, 44, 90}) {
    TSignalEvent E;
    E.Moment = M;
    E.Value.StdLogicValues = {M == 40 ? TSL1 : TSL0};
    S.Events.push_back(E);
  }
  const QImage Image = Paint{}.Run(S);
  EXPECT_TRUE(AnyBlack(Image, 10, 35, 4, 16));  // "0" in column 1..41, whose segment is wide
  EXPECT_FALSE(AnyBlack(Image, 43, 44, 6, 14)); // no room between 41 and 45
}

// Random captures: the painter that skips invisible work paints exactly what painting every
// segment paints.
TEST(SignalPainterTest, SkippingWorkChangesNoPixel)
{
  std::mt19937 Rng(12345);
  auto Rand = [&](int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(Rng); };
  for (int Round = 0; Round < 60; ++Round) {
    TSignal S;
    const int Kind = Round % 5;
    S.BitWidth = Kind < 3 ? 1 : 8;
    S.UsedType = Kind == 2 ? sutSTD_LOGIC : sutNumeric;
    S.DrawType = Kind == 4 ? dtAnalog : dtNumeric;
    S.AnalogMinBytes = {20};
    S.AnalogMaxBytes = {200};
    S.SelectedEventIndex = Rand(-1, 40);
    const int Len = Rand(0, 1) ? Rand(1, 8) : Rand(200, 3000);
    int32_t M = Rand(-20, 20);
    int Level = 0;
    for (int i = 0; i < Len; ++i) {
      TSignalEvent E;
      E.Moment = M;
      M += Rand(0, 9) == 0 ? Rand(5, 60) : Rand(1, 3);
      // Odd rounds flip the level at nearly every event, even rounds seldom: columns then hold
      // runs of equal levels (ticks only) as well as edges.
      Level = Rand(0, 9) < (Round % 2 ? 9 : 3) ? 1 - Level : Level;
      uint8_t B = uint8_t(Rand(0, 30) == 0 ? Rand(2, 3) : Level);
      if (S.BitWidth != 1)
        B = uint8_t(Rand(0, 255));
      E.Value.NumericBytes = {B};
      E.Value.StdLogicValues = {B == 0 ? TSL0 : B == 1 ? TSL1 : TSLX};
      E.Highlighted = Rand(0, 40) == 0;
      E.NoTail = uint8_t(Rand(0, 5) == 0);
      if (Kind == 1 && Rand(0, 20) == 0) {
        E.PatternType = ptClock;
        const int32_t Period = Rand(1, 6);
        E.ClockPattern = {Rand(0, Period), Period};
      }
      S.Events.push_back(E);
    }
    for (long double Zoom : {1.0L / 16, 0.3L, 1.0L, 2.5L, 7.0L}) {
      for (int32_t Start : {0, Rand(-30, M), M - 10, M + 500}) {
        Paint P;
        P.Rect = {0, 2, 300, 22};
        P.Width = 300;
        P.ImageWidth = 300;
        P.ImageHeight = 25;
        P.Zoom = Zoom;
        P.StartMoment = Start;
        P.FillHigh = Rand(0, 1);
        P.ShowXes = Rand(0, 1);
        const int32_t Cursor = Rand(0, 400);
        P.CursorX = Cursor;
        const QImage Fast = P.Run(S);
        P.EverySegment = true;
        P.CursorX = Cursor;
        const QImage Plain = P.Run(S);
        int Diff = 0, DX = -1, DY = -1;
        for (int Y = 0; Y < Fast.height(); ++Y)
          for (int X = 0; X < Fast.width(); ++X)
            if (Fast.pixel(X, Y) != Plain.pixel(X, Y) && Diff++ == 0)
              DX = X, DY = Y;
        ASSERT_TRUE(Fast == Plain) << Diff << " pixels differ, first " << DX << "," << DY << " kind " << Kind
                                   << " round " << Round << " zoom " << double(Zoom) << " start " << Start;
      }
    }
  }
}

} // namespace

namespace {

bool AnyPixel(const QImage& Image, int Y, QRgb Color)
{
  for (int X = 0; X < Image.width(); ++X)
    if (Image.pixel(X, Y) == Color)
      return true;
  return false;
}

// Paints S both ways, by DrawSignal and segment by segment, and returns the number of pixels in
// which they differ (0 when they agree) along with the first of them.
int CountDifferences(Paint P, TSignal& S, QImage* Fast = nullptr, int* DX = nullptr, int* DY = nullptr)
{
  const int32_t Cursor = P.CursorX;
  const QImage A = P.Run(S);
  P.EverySegment = true;
  P.CursorX = Cursor;
  const QImage B = P.Run(S);
  int Diff = 0;
  for (int Y = 0; Y < A.height(); ++Y)
    for (int X = 0; X < A.width(); ++X)
      if (A.pixel(X, Y) != B.pixel(X, Y) && Diff++ == 0 && DX && DY)
        *DX = X, *DY = Y;
  if (Fast)
    *Fast = A;
  return Diff;
}

Paint WideRow()
{
  Paint P;
  P.Rect = {0, 2, 300, 22};
  P.Width = 300;
  P.ImageWidth = 300;
  P.ImageHeight = 25;
  return P;
}

} // namespace

// A clock event's first high part can last longer than the gap to the next event: it then shows
// far right of its segment's end, at every scroll position, as it does when every segment is
// painted.
TEST(SignalPainterTest, AClockPatternReachingPastItsSegmentShowsAtEveryScrollPosition)
{
  TSignal S = Bit({Ev(0, {0}), Ev(10, {0}), Ev(20, {1}), Ev(30, {0}), Ev(1000, {0})});
  S.Events[1].PatternType = ptClock;
  S.Events[1].ClockPattern = {400, 1000}; // high from moment 10 to 410
  const QRgb Olive = Rgb(0x00008080);
  for (int32_t Start : {0, 25, 50, 100, 200, 300, 380}) {
    Paint P = WideRow();
    P.StartMoment = Start;
    QImage Fast;
    EXPECT_EQ(CountDifferences(P, S, &Fast), 0) << "start " << Start;
    EXPECT_TRUE(AnyPixel(Fast, 4, Olive)) << "start " << Start; // the high line of the row at Top 2
  }
}

// Lists the event-list operations can leave behind or a caller can hand over: moments out of
// order (a shifted move that wrapped past 2^31, swapped events), clock patterns whose HighTime is
// negative, longer than their period or than the gap to the next event, periods of 0 or less.
// Wherever the skipping painter cannot be sure of its shortcuts, it must still paint what
// painting every segment paints.
TEST(SignalPainterTest, SkippingWorkChangesNoPixelOnListsOutOfOrderOrWithOddClockPatterns)
{
  std::mt19937 Rng(9091);
  auto Rand = [&](int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(Rng); };
  constexpr int32_t Max32 = std::numeric_limits<int32_t>::max();
  for (int Round = 0; Round < 120; ++Round) {
    TSignal S;
    const int Kind = Round % 4;
    S.BitWidth = Kind < 3 ? 1 : 8;
    S.UsedType = Kind == 2 ? sutSTD_LOGIC : sutNumeric;
    S.DrawType = Round % 8 == 7 ? dtAnalog : dtNumeric;
    S.AnalogMinBytes = {0};
    S.AnalogMaxBytes = {255};
    S.SelectedEventIndex = Rand(-1, 30);
    // Odd rounds live near the top of the 32-bit moments, where a shift wraps.
    const int32_t Base = Round % 2 ? Max32 - Rand(300, 3000) : Rand(-50, 50);
    const int Len = Rand(3, 400);
    int32_t M = Base;
    for (int i = 0; i < Len; ++i) {
      TSignalEvent E;
      E.Moment = M;
      M = int32_t(uint32_t(M) + uint32_t(Rand(0, 9) == 0 ? Rand(20, 200) : Rand(1, 4)));
      const uint8_t B = uint8_t(S.BitWidth == 1 ? (Rand(0, 20) == 0 ? 2 : Rand(0, 1)) : Rand(0, 255));
      E.Value.NumericBytes = {B};
      E.Value.StdLogicValues = {B == 0 ? TSL0 : B == 1 ? TSL1 : TSLX};
      E.Highlighted = Rand(0, 30) == 0;
      if (Kind < 2 && Rand(0, 6) == 0) {
        E.PatternType = ptClock;
        const int32_t Period = Rand(-2, 30);
        E.ClockPattern = {Rand(-40, 600), Period};
      }
      S.Events.push_back(E);
    }
    // Out of order: a shifted move from some event on (wrapping past 2^31 in the odd rounds), or
    // a few events swapped.
    if (Rand(0, 2) != 0) {
      const size_t From = size_t(Rand(1, Len - 1));
      const int32_t Shift = Round % 2 ? Rand(500, 4000) : -Rand(5, 300);
      for (size_t i = From; i < S.Events.size(); ++i)
        S.Events[i].Moment = int32_t(uint32_t(S.Events[i].Moment) + uint32_t(Shift));
    } else {
      for (int Swaps = Rand(1, 3); Swaps > 0; --Swaps)
        std::swap(S.Events[size_t(Rand(0, Len - 1))].Moment, S.Events[size_t(Rand(0, Len - 1))].Moment);
    }
    for (long double Zoom : {1.0L / 4, 1.0L, 3.0L}) {
      for (int32_t Start : {Base, int32_t(uint32_t(Base) + uint32_t(Rand(0, 600))), int32_t(uint32_t(Base) - 200u)}) {
        Paint P = WideRow();
        P.Zoom = Zoom;
        P.StartMoment = Start;
        P.FillHigh = Rand(0, 1);
        P.ShowXes = Rand(0, 1);
        P.CursorX = Rand(0, 400);
        int DX = -1, DY = -1;
        const int Diff = CountDifferences(P, S, nullptr, &DX, &DY);
        ASSERT_EQ(Diff, 0) << "first " << DX << "," << DY << " kind " << Kind << " round " << Round << " zoom "
                           << double(Zoom) << " start " << Start;
      }
    }
  }
}

// A row may lie anywhere in the 32-bit plane, its bottom on the last row or its top and bottom
// adding up past 2^31: it paints what the same row paints near the origin, moved there.
TEST(SignalPainterTest, RowsAtTheEndsOfThePlanePaintAsNearTheOrigin)
{
  constexpr int32_t Max32 = std::numeric_limits<int32_t>::max();
  constexpr int32_t Min32 = std::numeric_limits<int32_t>::min();
  std::vector<TSignal> Signals;
  TSignal Bits = Bit({Ev(0, {0}), Ev(10, {1}, true), Ev(20, {1}), Ev(30, {2}), Ev(45, {0}), Ev(60, {1})});
  Bits.SelectedEventIndex = 1;
  Signals.push_back(Bits);
  TSignal Logic = Bits;
  Logic.UsedType = sutSTD_LOGIC;
  for (TSignalEvent& E : Logic.Events)
    E.Value.StdLogicValues = {E.Value.NumericBytes[0] == 0 ? TSL0 : E.Value.NumericBytes[0] == 1 ? TSL1 : TSLX};
  Logic.Events[4].Moment = 80; // a wide segment, wide enough for its label
  Logic.Events[5].Moment = 99;
  Signals.push_back(Logic);
  TSignal Bus = Bit({Ev(0, {5}), Ev(40, {0x15, 0xCD}), Ev(90, {7})});
  Bus.BitWidth = 8;
  Signals.push_back(Bus);
  TSignal Analog = Bus;
  Analog.DrawType = dtAnalog;
  Analog.AnalogMinBytes = {0};
  Analog.AnalogMaxBytes = {0xFF, 0xFF};
  Signals.push_back(Analog);

  // Rows 20 pixels high far out, each with the reference row near the origin that it is moved
  // onto, in pictures 30 rows high. A row whose top or bottom lies on the first or last row of the
  // plane cannot have its outline beyond it: the outline takes the row the canvas can reach, the
  // one pixel row left out of the comparison.
  struct Place {
    int32_t Top, NearTop;
    int FirstRow, EndRow;
  };
  const Place Places[] = {{Max32 - 22, 5, 0, 30},
                          {Max32 - 20, 5, 0, 24},
                          {Min32 + 2, 2, 0, 30},
                          {Min32, 0, 1, 30},
                          {(1 << 30) + 7, 5, 0, 30}};
  for (TSignal& S : Signals)
    for (const Place& At : Places) {
      auto Run = [&](int32_t Top, int32_t OriginY) {
        QImage Image(120, 30, QImage::Format_RGB32);
        Image.fill(Paper);
        {
          QImageCanvas Canvas(Image, {0, OriginY});
          TSignalRec Rec{&S};
          int32_t Cursor = 70;
          DrawSignal(Canvas, &Rec, TRect{0, Top, 100, int32_t(int64_t(Top) + 20)}, 19, 100, true, true, false, false,
                     true, true, 0, Cursor, 4.5L / 4);
        }
        return Image;
      };
      const int32_t OriginY = int32_t(int64_t(At.Top) - At.NearTop);
      const int Rows = At.EndRow - At.FirstRow;
      const QImage Near = Run(At.NearTop, 0).copy(0, At.FirstRow, 120, Rows);
      const QImage Far = Run(At.Top, OriginY).copy(0, At.FirstRow, 120, Rows);
      EXPECT_EQ(Far, Near) << "width " << S.BitWidth << " type " << int(S.UsedType) << " top " << At.Top;
      EXPECT_NE(Near.pixel(50, 12), Paper);
    }
}
