// The zoom buttons, the "Reset zoom" pop-up entry and the zoom range.

#include <gtest/gtest.h>

#include <QPushButton>

#include "platform/PopupMenu.h"
#include "tests/app/MainWindowHarness.h"
#include "waveforms/TimeAxisMath.h"

namespace {

long double Zoom(TMainWindowHarness& H) { return H.Frame().FZoom; }

TEST(MainFormZoomTest, ButtonsDoubleAndHalveTheFactorAndWriteTheGeneralForm)
{
  TMainWindowHarness H;
  TfrmVantorMain& F = H.F();
  EXPECT_EQ(H.Panel(1), "Zoom level: 1.0000");
  F.btnZoomIn->click();
  EXPECT_EQ(Zoom(H), 2.0L);
  EXPECT_EQ(H.Panel(1), "Zoom level: 2");
  F.btnZoomOut->click();
  EXPECT_EQ(Zoom(H), 1.0L);
  EXPECT_EQ(H.Panel(1), "Zoom level: 1");
  const std::vector<std::string> Panels = {"Zoom level: 0.5", "Zoom level: 0.25", "Zoom level: 0.125"};
  for (const std::string& Panel : Panels) {
    F.btnZoomOut->click();
    EXPECT_EQ(H.Panel(1), Panel);
  }
  EXPECT_EQ(Zoom(H), 0.125L);
}

TEST(MainFormZoomTest, InAndOutAreExactInversesAndResetGivesOneAtTheStart)
{
  TMainWindowHarness H;
  TfrmVantorMain& F = H.F();
  H.Frame().FZoom = 0.3L; // as the Ctrl+wheel can leave it
  for (int I = 0; I < 7; ++I)
    TAccess::ZoomIn(F);
  for (int I = 0; I < 7; ++I)
    TAccess::ZoomOut(F);
  EXPECT_EQ(Zoom(H), 0.3L);

  PinSignals[0]->Events.resize(2);
  PinSignals[0]->Events[1].Moment = 5000;
  TAccess::ZoomOut(F);
  H.Frame().scrbarTimeWaveforms->setValue(700);
  TAccess::ResetZoom(F);
  EXPECT_EQ(Zoom(H), 1.0L);
  EXPECT_EQ(H.Panel(1), "Zoom level: 1");
  EXPECT_EQ(H.Frame().scrbarTimeWaveforms->value(), 0);
}

TEST(MainFormZoomTest, AStepOutOfTheRangeIsRefusedAndThePanelRewritten)
{
  TMainWindowHarness H;
  TfrmVantorMain& F = H.F();
  // Up: 1024 is the last power of two inside the range.
  for (int I = 0; I < 10; ++I)
    TAccess::ZoomIn(F);
  EXPECT_EQ(Zoom(H), 1024.0L);
  F.StatusBar1->SetPanelText(1, "stale");
  TAccess::ZoomIn(F);
  EXPECT_EQ(Zoom(H), 1024.0L);
  EXPECT_EQ(H.Panel(1), "Zoom level: 1024");
  TAccess::ZoomOut(F);
  EXPECT_EQ(Zoom(H), 512.0L);

  // Down: 2^-21 is the last inside; the refused step leaves the factor exact.
  TAccess::ResetZoom(F);
  for (int I = 0; I < 21; ++I)
    TAccess::ZoomOut(F);
  const long double Smallest = 1.0L / 2097152.0L;
  EXPECT_EQ(Zoom(H), Smallest);
  TAccess::ZoomOut(F);
  EXPECT_EQ(Zoom(H), Smallest);
  EXPECT_EQ(H.Panel(1), "Zoom level: 4.76837158203125E-7");
  EXPECT_TRUE(IsZoomInRange(Smallest) && !IsZoomInRange(Smallest / 2));
}

// Reset with the position already at 0 and the cursor at the strip's first column: neither
// step moves the scroll bar, and the strip still shows the new scale at once.
TEST(MainFormZoomTest, ResetRepaintsWhenThePositionStaysAtZero)
{
  TMainWindowHarness H;
  TfrmVantorMain& F = H.F();
  TFrameWaveformsEditor& Frame = H.Frame();
  PinSignals[0]->Events.resize(3);
  PinSignals[0]->Events[1].Moment = 40;
  PinSignals[0]->Events[1].Value.NumericBytes = {1};
  PinSignals[0]->Events[2].Moment = 80;
  Frame.UpdateTimeRange();
  Frame.scrbarTimeWaveforms->setValue(0);
  Frame.RepaintWaveforms();
  const QImage AtOne = Frame.WaveformDrawing->Surface();

  TAccess::ZoomIn(F);
  Frame.scrbarTimeWaveforms->setValue(0);
  QTest::mouseClick(Frame.WaveformDrawing, Qt::LeftButton, Qt::NoModifier, QPoint(1, 30));
  QTest::qWait(50);
  ASSERT_EQ(Frame.FMainCursorX, 1);
  Frame.RepaintWaveforms();
  const QImage AtTwo = Frame.WaveformDrawing->Surface();
  ASSERT_NE(AtTwo, AtOne);

  TAccess::ResetZoom(F);
  EXPECT_EQ(Frame.scrbarTimeWaveforms->value(), 0);
  EXPECT_EQ(Frame.WaveformDrawing->Surface().copy(0, 0, 200, 19), AtOne.copy(0, 0, 200, 19));
}

TEST(MainFormZoomTest, ZoomCommandsRefreshTheValueColumn)
{
  TMainWindowHarness H;
  TfrmVantorMain& F = H.F();
  TVirtualStringTree& List = *H.Frame().vstWaveformsEditor;
  QTest::qWait(50);
  for (void (*Command)(TfrmVantorMain&) : {&TAccess::ZoomIn, &TAccess::ZoomOut, &TAccess::ResetZoom}) {
    const uint64_t Before = List.PaintCount();
    Command(F);
    ASSERT_TRUE(QTest::qWaitFor([&] { return List.PaintCount() > Before; }, 5000));
  }
}

TEST(MainFormZoomTest, RightButtonOpensResetZoomOnBothButtons)
{
  TMainWindowHarness H;
  TfrmVantorMain& F = H.F();
  F.move(0, 0); // the menu fits on the test screen without being moved onto it
  F.btnZoomIn->click();
  for (QPushButton* Button : {F.btnZoomIn, F.btnZoomOut}) {
    const QPoint At(10, 10);
    QContextMenuEvent Event(QContextMenuEvent::Mouse, At, Button->mapToGlobal(At));
    QApplication::sendEvent(Button, &Event);
    ASSERT_TRUE(QTest::qWaitFor([&] { return F.pmZoom->isVisible(); }, 5000));
    EXPECT_EQ(F.pmZoom->pos(), Button->mapToGlobal(At));
    F.pmZoom->close();
  }
  EXPECT_EQ(Zoom(H), 2.0L); // the right button zoomed nothing
  F.ResetZoom1->trigger();
  EXPECT_EQ(Zoom(H), 1.0L);
  EXPECT_EQ(H.Panel(1), "Zoom level: 1");
}

} // namespace
