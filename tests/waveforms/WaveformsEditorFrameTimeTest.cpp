// The viewer frame's time axis, mouse wheel and status bar, driven through the real frame.

#include <gtest/gtest.h>

#include <QScrollArea>

#include "tests/waveforms/FrameTestHarness.h"

namespace {

constexpr QRgb Blue = 0xFF0000FF;

// Each case replaces the events of all three rows. UpdateTimeRange must then report the latest
// last moment over the rows, or -1 when there are no events. The scroll maximum never falls below
// 1, as the single event at moment 0 shows.
TEST(FrameTimeRangeTest, MaximumFollowsTheLatestLastEvent)
{
  TFrameHarness Empty;
  EXPECT_EQ(Empty.Frame->GetMaxEventMoment(), -1);
  EXPECT_EQ(Empty.TimeBar().maximum(), 1);
  EXPECT_EQ(Empty.Panel(4), "Max scroll: 1");

  const struct {
    std::vector<TRowEdges> Rows; // events of the three rows
    int32_t MaxMoment;
    int32_t ScrollMax;
  } Cases[] = {
      {{{}, {}, {}}, -1, 1},
      {{{{0, 1}}, {{0, 0}}, {}}, 0, 1},
      {{{{0, 0}, {100, 1}}, {{0, 1}, {254, 0}}, {{0, 0}, {30, 1}}}, 254, 254},
      {{{{0, 0}, {100, 1}}, {}, {}}, 100, 100},
  };
  // One harness serves every case, so each case overwrites all three rows and carries nothing over
  // from the case before.
  TFrameHarness H({{}, {}, {}});
  for (const auto& C : Cases) {
    for (size_t Row = 0; Row < 3; ++Row)
      H.Signal(Row).Events = MakeSignal("", C.Rows[Row])->Events;
    H.Frame->UpdateTimeRange();
    EXPECT_EQ(H.Frame->GetMaxEventMoment(), C.MaxMoment);
    EXPECT_EQ(H.TimeBar().maximum(), C.ScrollMax);
    EXPECT_EQ(H.Panel(4), "Max scroll: " + std::to_string(C.ScrollMax));
    // Panel 0 stays empty through every time range update.
    EXPECT_EQ(H.Panel(0), "");
  }
}

// Every case starts from zoom 1 and position 7 and ends with the cursor parked at column 5. A
// cursor at column 0, written straight into the field, or a click at column 1, leaves the position
// at 7. Clicks at 101 and 2001 are followed by a move to position 0 before the zoom changes.
TEST(FrameTimeRangeTest, ZoomKeepsTheMomentUnderTheOldCursorAndParksTheCursor)
{
  const struct {
    int32_t CursorX;
    long double Zoom;
    int32_t ExpectedPosition;
  } Cases[] = {{101, 2, 50}, {101, 1, 100}, {0, 2, 7}, {1, 2, 7}, {2001, 0.5L, 1000}};
  TFrameHarness H({{{0, 0}, {1000, 1}}});
  for (const auto& C : Cases) {
    // These resets keep each case independent of the zoom and position the previous case left
    // behind.
    H.Frame->FZoom = 1;
    H.TimeBar().setValue(7);
    if (C.CursorX > 0)
      QTest::mouseClick(&H.Strip(), Qt::LeftButton, Qt::NoModifier, QPoint(C.CursorX, H.RowMiddle(0)));
    else
      H.Frame->FMainCursorX = C.CursorX;
    // Setting the position to 0 here means the expected position depends on the cursor and the
    // zoom, not on the earlier 7.
    if (C.CursorX == 101 || C.CursorX == 2001)
      H.TimeBar().setValue(0);
    H.Frame->FZoom = C.Zoom;
    H.Frame->UpdateTimeRange();
    EXPECT_EQ(H.TimeBar().value(), C.ExpectedPosition) << C.CursorX;
    EXPECT_EQ(H.Frame->FMainCursorX, 5);
    EXPECT_EQ(H.Frame->FCursorDrawX, 5);
  }
}

// The last event drops from 1000 to 300 while the view sits at 900. The position must be pulled
// down to the new maximum of 300, and at least one new strip image must be made.
TEST(FrameTimeRangeTest, LowerMaximumPullsThePositionDownAndRepaints)
{
  TFrameHarness H({{{0, 0}, {1000, 1}}});
  H.TimeBar().setValue(900);
  H.Frame->FMainCursorX = 0;
  H.Signal(0).Events.back().Moment = 300;
  // A rise in the strip's image count afterwards proves a repaint.
  const uint64_t Before = H.Strip().ImageCount();
  H.Frame->UpdateTimeRange();
  EXPECT_EQ(H.TimeBar().maximum(), 300);
  EXPECT_EQ(H.TimeBar().value(), 300);
  EXPECT_GT(H.Strip().ImageCount(), Before);
  EXPECT_EQ(H.Panel(4), "Max scroll: 300");
}

// Ctrl with the wheel zooms by whole notches of 120. One notch up gives 2 and two give 5; down
// notches give 0.5 and 0.2. A partial notch such as 60 or 20 leaves zoom 1. The panel shows the
// general form, such as 2, rather than the four decimals written at start. Position and maximum
// stay put.
TEST(FrameWheelTest, CtrlWheelZoomsAndWritesTheGeneralForm)
{
  const struct {
    int32_t Delta;
    const char* Panel;
    long double Zoom;
  } Cases[] = {
      {120, "Zoom level: 2", 2},       {-120, "Zoom level: 0.5", 0.5L}, {240, "Zoom level: 5", 5},
      {-240, "Zoom level: 0.2", 0.2L}, {60, "Zoom level: 1", 1},        {-60, "Zoom level: 1", 1},
      {20, "Zoom level: 1", 1},        {-20, "Zoom level: 1", 1},       {0, "Zoom level: 1", 1},
  };
  TFrameHarness H({{{0, 0}, {50, 1}, {500, 0}}});
  EXPECT_EQ(H.Panel(1), "Zoom level: 1.0000");
  for (const auto& C : Cases) {
    H.Frame->FZoom = 1;
    H.TimeBar().setValue(3);
    H.Wheel(C.Delta, Qt::ControlModifier);
    EXPECT_EQ(H.Panel(1), C.Panel) << C.Delta;
    EXPECT_DOUBLE_EQ(static_cast<double>(H.Frame->FZoom), static_cast<double>(C.Zoom)) << C.Delta;
    EXPECT_EQ(H.TimeBar().value(), 3);
    EXPECT_EQ(H.TimeBar().maximum(), 500);
    EXPECT_EQ(H.Panel(4), "Max scroll: 500");
  }
}

TEST(FrameWheelTest, CtrlWheelRedrawsTheStripAtTheNewZoom)
{
  // Rising edge at moment 50: column 51 at zoom 1, column 101 after one notch up.
  TFrameHarness H({{{0, 0}, {50, 1}}});
  const int32_t Y = 2; // the high level's line
  QImage Before = H.StripImage();
  // At zoom 1 the edge is in column 51, so column 60 is high and column 20 low.
  EXPECT_NE(Before.pixel(60, Y), Before.pixel(20, Y));
  H.Wheel(120, Qt::ControlModifier);
  QImage After = H.StripImage();
  EXPECT_EQ(After.pixel(60, Y), After.pixel(20, Y)); // still low there
  // After one notch up, the edge lies in column 101, so column 110 is high again.
  EXPECT_NE(After.pixel(110, Y), After.pixel(20, Y));
}

// Shift with the wheel moves the position by 5 per notch, adding for a negative delta and
// subtracting for a positive one. It is clamped at 0 and at the maximum of 100. A delta of 23 is
// less than a notch and does nothing. A repaint is expected only when the position actually
// changes.
TEST(FrameWheelTest, ShiftWheelScrollsFiveUnitsPerNotch)
{
  const struct {
    int32_t Start;
    int32_t Delta;
    Qt::KeyboardModifiers Modifiers;
    int32_t Expected;
    bool Repainted;
  } Cases[] = {
      {0, 120, Qt::ShiftModifier, 0, false},  {0, -120, Qt::ShiftModifier, 5, true},
      {10, 120, Qt::ShiftModifier, 5, true},  {98, -240, Qt::ShiftModifier, 100, true}, // clamped to the maximum
      {10, 23, Qt::ShiftModifier, 10, false}, {10, 120, Qt::ShiftModifier | Qt::ControlModifier, 5, true},
  };
  TFrameHarness H({{{0, 0}, {100, 1}}});
  for (const auto& C : Cases) {
    H.Frame->FZoom = 1;
    H.TimeBar().setValue(C.Start);
    // The count is read after Settle, so a rise afterwards belongs to the wheel event.
    H.Settle();
    const uint64_t Before = H.Strip().ImageCount();
    H.Wheel(C.Delta, C.Modifiers);
    EXPECT_EQ(H.TimeBar().value(), C.Expected) << C.Start << " " << C.Delta;
    EXPECT_EQ(H.Strip().ImageCount() > Before, C.Repainted) << C.Start << " " << C.Delta;
  }
  // Ctrl with Shift zooms as well.
  H.Frame->FZoom = 1;
  H.TimeBar().setValue(0);
  // With both modifiers held, a single down notch halves the zoom and also scrolls by 5.
  H.Wheel(-120, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(static_cast<double>(H.Frame->FZoom), 0.5);
  EXPECT_EQ(H.TimeBar().value(), 5);
}

// A plain wheel notch moves the vertical bar of the 40 rows by 10, downward for a negative delta.
// With the middle button held, the wheel instead steps the selection: down to the next row, up to
// the previous one, and zero stays. It neither scrolls nor zooms.
TEST(FrameWheelTest, PlainWheelScrollsTheRowsAndMiddleButtonStepsTheSelection)
{
  std::vector<TRowEdges> Rows(40, TRowEdges{{0, 0}, {100, 1}});
  TFrameHarness H(Rows);
  QScrollBar& V = *H.Frame->scrboxWaveforms->verticalScrollBar();
  ASSERT_GT(V.maximum(), 30);
  H.Wheel(-120, Qt::NoModifier);
  EXPECT_EQ(V.value(), 10);
  H.Wheel(-240, Qt::NoModifier);
  EXPECT_EQ(V.value(), 30);
  H.Wheel(120, Qt::NoModifier);
  EXPECT_EQ(V.value(), 20);

  std::vector<int32_t> Reported;
  H.Frame->FOnUpdateListOfTransitionsFormWithSelectedSignal = [&](PSignalRec Data) {
    // Only the number of reports is checked; a name length, or -1 for no signal, is what gets
    // recorded.
    Reported.push_back(Data ? static_cast<int32_t>(Data->Signal->Name.size()) : -1);
  };
  H.Frame->SelectSignalByIndex(3);
  const int32_t Scroll = V.value();
  const struct {
    int32_t Delta;
    uint32_t Row;
  } Steps[] = {{-120, 4}, {-120, 5}, {120, 4}, {0, 3}};
  for (const auto& S : Steps) {
    H.Wheel(S.Delta, Qt::NoModifier, Qt::MiddleButton);
    ASSERT_NE(H.Frame->vstWaveformsEditor->GetFirstSelected(), nullptr);
    EXPECT_EQ(H.Frame->vstWaveformsEditor->GetFirstSelected()->Index, S.Row) << S.Delta;
    EXPECT_EQ(H.Frame->FSelectedIndex, static_cast<int32_t>(S.Row));
  }
  EXPECT_EQ(Reported.size(), 4u); // each key-up reports the new row
  EXPECT_EQ(V.value(), Scroll);
  EXPECT_DOUBLE_EQ(static_cast<double>(H.Frame->FZoom), 1.0);
}

// The cases expect the moment under column X to be the position plus (X - 1) / Zoom, times the
// period. For example, column 4 at zoom 2 and position 10 gives 11.5 moments, times 1000 ns, which
// is 11.5 us. Exactly 1000 ns stays in ns, while 1000.5 ns moves up to us.
TEST(FrameStatusBarTest, TimeTextsOfTheMouseColumn)
{
  const struct {
    long double PeriodNs;
    int32_t X;
    long double Zoom;
    int32_t Position;
    const char* Text;
  } Cases[] = {
      {1, 1, 1, 0, "Mouse time: 0.0000000ns."},        {1000, 2, 1, 0, "Mouse time: 1000.0000000ns."},
      {1000.5L, 2, 1, 0, "Mouse time: 1.0005000us."},  {2e9L, 2, 1, 0, "Mouse time: 2.0000000s."},
      {1000, 101, 1, 0, "Mouse time: 100.0000000us."}, {1000, 4, 2, 10, "Mouse time: 11.5000000us."},
      {1, 0, 1, 3, "Mouse time: 3.0000000ns."},        {3, 2, 1, 0, "Mouse time: 3.0000000ns."},
      {0.1L, 2, 1, 0, "Mouse time: 0.1000000ns."},
  };
  TFrameHarness H({{{0, 0}, {1000, 1}}});
  for (const auto& C : Cases) {
    H.Frame->FSamplePeriodNs = C.PeriodNs;
    H.Frame->FZoom = C.Zoom;
    H.TimeBar().setValue(C.Position);
    const std::string Panel2 = H.Panel(2);
    H.Hover(QPoint(C.X, 5));
    EXPECT_EQ(H.Panel(3), C.Text);
    // Hovering must leave panel 2 as it was.
    EXPECT_EQ(H.Panel(2), Panel2);
  }
}

// Without a status bar, the frame still acts: the zoom becomes 2 and the cursor is parked at
// column 5. Every panel stays empty.
TEST(FrameStatusBarTest, NoStatusBarNoTexts)
{
  TFrameHarness H({{{0, 0}, {100, 1}}}, {.StatusBar = false});
  H.Wheel(120, Qt::ControlModifier);
  QTest::mouseClick(&H.Strip(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 5));
  H.Hover(QPoint(60, 5));
  H.Frame->UpdateTimeRange();
  EXPECT_DOUBLE_EQ(static_cast<double>(H.Frame->FZoom), 2.0);
  EXPECT_EQ(H.Frame->FMainCursorX, 5);
  for (int32_t P = 0; P < 5; ++P)
    EXPECT_EQ(H.Panel(P), "") << P;
}

TEST(FrameStatusBarTest, ModesOutsideOneToFourWriteNothing)
{
  TFrameHarness H({{{0, 0}, {100, 1}}});
  std::vector<std::string> Before;
  for (int32_t P = 0; P < 5; ++P)
    Before.push_back(H.Panel(P));
  // UpdateStatusBar writes only for modes 1 to 4. These modes must leave all five panels
  // unchanged.
  for (int32_t Mode : {0, 5, -1, 100})
    H.Frame->UpdateStatusBar(Mode, 50);
  for (int32_t P = 0; P < 5; ++P)
    EXPECT_EQ(H.Panel(P), Before[static_cast<size_t>(P)]);
}

TEST(FrameScrollTest, TimeBarChangeRepaintsTheStrip)
{
  TFrameHarness H({{{0, 0}, {50, 1}, {300, 0}}});
  const int32_t Y = 2;
  EXPECT_NE(H.StripImage().pixel(55, Y), H.StripImage().pixel(45, Y));
  // After the change, column 45 is high and column 35 low, so the edge now lies between them.
  H.TimeBar().setValue(10); // the edge moves from column 51 to column 41
  const QImage After = H.Strip().Surface();
  EXPECT_NE(After.pixel(45, Y), After.pixel(35, Y));
  EXPECT_EQ(After.pixel(45, Y), After.pixel(55, Y));
}

TEST(FrameScrollTest, ListScrollOffsetOfRowsAtTheTop)
{
  TFrameHarness H({{{0, 0}}, {{0, 1}}});
  EXPECT_EQ(H.Frame->GetListScrollOffset(), 1 * 20 - 18 - 2);
  TFrameHarness Empty;
  // A frame with no rows has an offset of 0.
  EXPECT_EQ(Empty.Frame->GetListScrollOffset(), 0);
}

// A click in row 0 at column 101 draws the main cursor in row 1 as well. Column 1 of that row is
// left without it.
TEST(FrameCursorTest, MainCursorDrawnAtTheClickedColumn)
{
  TFrameHarness H({{{0, 0}, {500, 1}}, {{0, 0}, {500, 1}}});
  const int32_t Y = H.RowMiddle(1);
  EXPECT_NE(H.StripImage().pixel(101, Y), Blue);
  QTest::mouseClick(&H.Strip(), Qt::LeftButton, Qt::NoModifier, QPoint(101, H.RowMiddle(0)));
  const QImage After = H.StripImage();
  EXPECT_EQ(After.pixel(101, Y), Blue);
  EXPECT_NE(After.pixel(1, Y), Blue);
}

} // namespace
