// Mouse interaction and event editing on the viewer's strip, driven with Qt Test input.

#include <gtest/gtest.h>

#include <QCursor>

#include "platform/MessageBox.h"
#include "tests/waveforms/FrameTestHarness.h"
#include "waveforms/MouseHintForm.h"

namespace {

// Reduces a signal to (moment, first byte) pairs so a whole event list can be compared in one
// expectation. An event with no numeric bytes becomes 255, so it cannot pass for level 0 or 1.
std::vector<TEdge> EdgesOf(const TSignal& S)
{
  std::vector<TEdge> Out;
  for (const TSignalEvent& E : S.Events)
    Out.push_back({E.Moment, E.Value.NumericBytes.empty() ? uint8_t(255) : E.Value.NumericBytes[0]});
  return Out;
}

// The program's hint window for one test.
struct THintWindow {
  // The frame's drag code shows and hides the window held by the global frmMouseHint. This object
  // sets that pointer for as long as it lives and deletes the window when it goes out of scope.
  THintWindow() { frmMouseHint = new TfrmMouseHint; }
  ~THintWindow() { delete frmMouseHint; }
};

// Events sit at moments 0, 50, 60 and 500, and a moment is drawn at column (moment - position) *
// zoom + 1. At zoom 1 the event at 50 is at column 51, so X 50 and X 52 are within one pixel and X
// 49 is not. At zoom 2 it is at column 101, so X 100 and X 102 match and X 99 misses. From
// position 45 it moves to column 6.
TEST(FrameMouseTest, FindEventNearXWithinOnePixel)
{
  const struct {
    long double Zoom;
    int32_t Position;
    int32_t X;
    bool Found;
    int32_t Index;
  } Cases[] = {
      {1, 0, 51, true, 1},  {1, 0, 50, true, 1},  {1, 0, 52, true, 1},    {1, 0, 49, false, -7},
      {2, 0, 102, true, 1}, {2, 0, 100, true, 1}, {2, 0, 99, false, -7},  {1, 45, 6, true, 1},
      {1, 0, 1, true, 0},   {1, 0, 62, true, 2},  {0.5L, 0, 27, true, 1}, // reach 2 units: 52 is within, and 60 too
  };
  TFrameHarness H({{{0, 0}, {50, 1}, {60, 0}, {500, 1}}});
  for (const auto& C : Cases) {
    H.Frame->FZoom = C.Zoom;
    H.TimeBar().setValue(C.Position);
    // Seeded with -7 so a miss can be seen to leave the index untouched.
    int32_t Index = -7;
    EXPECT_EQ(H.Frame->FindEventNearX(H.Signal(0), C.X, Index), C.Found) << C.X;
    EXPECT_EQ(Index, C.Index) << C.X;
  }
}

TEST(FrameMouseTest, LeftClickSetsCursorSelectsRowAndEvent)
{
  TFrameHarness H({{{0, 0}, {100, 1}}, {{0, 0}, {50, 1}, {150, 0}}});
  // With 1000 ns per sample, column 101 (moment 100) reads as 100 microseconds on panel 2.
  H.Frame->FSamplePeriodNs = 1000;
  std::vector<PSignal> Reported;
  H.Frame->FOnUpdateListOfTransitionsFormWithSelectedSignal = [&](PSignalRec Data) {
    Reported.push_back(Data ? Data->Signal : nullptr);
  };
  // Row 1 has events at 0, 50 and 150, so at moment 100 the event at 50, index 1, is the one
  // selected. Row 0 gets no selection even though it has an edge at 100.
  QTest::mouseClick(&H.Strip(), Qt::LeftButton, Qt::NoModifier, QPoint(101, H.RowMiddle(1)));
  EXPECT_EQ(H.Signal(1).SelectedEventIndex, 1);
  EXPECT_EQ(H.Signal(0).SelectedEventIndex, -1);
  EXPECT_EQ(H.Frame->FMainCursorX, 101);
  EXPECT_EQ(H.Frame->FCursorDrawX, 101);
  EXPECT_EQ(H.Frame->FSelectedIndex, 1);
  EXPECT_EQ(H.Panel(2), "Main cursor time: 100.0000000us.");
  // One click gives exactly one report of the selected signal, and the clicks below must add none.
  ASSERT_EQ(Reported.size(), 1u);
  EXPECT_EQ(Reported[0], &H.Signal(1));
  EXPECT_EQ(H.Frame->vstWaveformsEditor->GetFirstSelected()->Index, 1u);

  // At or left of the strip's first column only the drawn cursor moves.
  for (int32_t X : {0, -5}) {
    // X 0 and X -5 clamp the drawn cursor to 0. They leave the main cursor, its time and the row's
    // selected event as they were.
    QTest::mouseClick(&H.Strip(), Qt::LeftButton, Qt::NoModifier, QPoint(X, H.RowMiddle(1)));
    EXPECT_EQ(H.Frame->FCursorDrawX, 0);
    EXPECT_EQ(H.Frame->FMainCursorX, 101);
    EXPECT_EQ(H.Panel(2), "Main cursor time: 100.0000000us.");
    EXPECT_EQ(H.Signal(1).SelectedEventIndex, 1);
  }
  EXPECT_EQ(Reported.size(), 1u);

  // Dragging with the left button carries the cursor along.
  QTest::mousePress(&H.Strip(), Qt::LeftButton, Qt::NoModifier, QPoint(20, H.RowMiddle(0)));
  QTest::mouseMove(&H.Strip(), QPoint(31, H.RowMiddle(0)));
  EXPECT_EQ(H.Frame->FMainCursorX, 31);
  EXPECT_EQ(H.Panel(2), "Main cursor time: 30.0000000us.");
  QTest::mouseMove(&H.Strip(), QPoint(-3, H.RowMiddle(0)));
  EXPECT_EQ(H.Frame->FCursorDrawX, 0);
  EXPECT_EQ(H.Frame->FMainCursorX, 31);
  QTest::mouseRelease(&H.Strip(), Qt::LeftButton, Qt::NoModifier, QPoint(-3, H.RowMiddle(0)));
}

TEST(FrameMouseTest, RightDragPansTheTimeAxis)
{
  // The time bar starts at 10 and the press is at X 300, and the drag shifts the bar by (300 -
  // ToX) / zoom moments. Zoom 2 to X 200 gives 10 + 50 = 60, and zoom 4 gives 10 + 25 = 35. A
  // one-pixel move back at zoom 2 stays at 10, a drag to X 1000 at zoom 1 stops at 0, and zoom
  // 0.25 to X 100 gives 10 + 800 = 810.
  const struct {
    long double Zoom;
    int32_t ToX;
    int32_t Expected;
  } Cases[] = {{2, 200, 60}, {4, 200, 35}, {2, 301, 10}, {1, 1000, 0}, {0.25L, 100, 810}};
  TFrameHarness H({{{0, 0}, {100, 1}, {1000, 0}}});
  for (const auto& C : Cases) {
    H.Frame->FZoom = C.Zoom;
    H.TimeBar().setValue(10);
    const std::string Panel2 = H.Panel(2);
    QTest::mousePress(&H.Strip(), Qt::RightButton, Qt::NoModifier, QPoint(300, 5));
    EXPECT_EQ(H.Frame->FMainCursorX, 300);
    EXPECT_EQ(H.Panel(2), Panel2); // a right press leaves the cursor time alone
    QTest::mouseMove(&H.Strip(), QPoint(C.ToX, 5));
    EXPECT_EQ(H.TimeBar().value(), C.Expected) << C.ToX << " " << double(C.Zoom);
    // While panning, the strip shows the move-all cursor. Releasing the button restores the
    // default cursor and clears FPanning.
    EXPECT_EQ(H.Strip().Cursor(), crSizeAll);
    EXPECT_TRUE(H.Frame->FPanning);
    QTest::mouseRelease(&H.Strip(), Qt::RightButton, Qt::NoModifier, QPoint(C.ToX, 5));
    EXPECT_FALSE(H.Frame->FPanning);
    EXPECT_EQ(H.Strip().Cursor(), crDefault);
  }
}

TEST(FrameMouseTest, RightReleaseWherePressedRaisesThePopUp)
{
  // At zoom 2 the popup time is (X - 1) / 2 rounded half to even: X 101 gives 50, X 102 gives 50.5
  // and so 50, and X 104 gives 51.5 and so 52. Rows are 19 pixels, so Y 9 is row 0 and Y 28 is row
  // 1. Y -4 falls back to the selected row. Y 200 hits no row, which still raises the popup but
  // sets no time or signal.
  const struct {
    const char* Name;
    Qt::MouseButton Button;
    int32_t PressX, ReleaseX, ReleaseY;
    int32_t EnabledStateCalls, PopupCalls;
    long double PopupTime;
    int32_t PopupRow; // -1: FPopupSignal untouched
  } Cases[] = {
      {"on row 1", Qt::RightButton, 101, 101, 28, 1, 1, 50, 1},
      {"half to even down", Qt::RightButton, 102, 102, 9, 1, 1, 50, 0},
      {"half to even up", Qt::RightButton, 104, 104, 9, 1, 1, 52, 0},
      {"above the strip: the selected row", Qt::RightButton, 104, 104, -4, 1, 1, 52, 1},
      {"below the rows", Qt::RightButton, 104, 104, 200, 0, 1, -1, -1},
      {"released elsewhere", Qt::RightButton, 104, 110, 9, 0, 0, -1, -1},
  };
  TFrameHarness H({{{0, 0}, {500, 1}}, {{0, 0}, {500, 1}}});
  H.Frame->FZoom = 2;
  // Only row 1 is editing, so the enabled-state callback reports true exactly when the popup's row
  // is 1.
  H.Signal(1).IsEditing = true;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Row 1 is reselected in each case because a press on row 0 selects row 0.
    H.Frame->SelectSignalByIndex(1);
    // Reset to -1 and null so the cases that expect no change can show it.
    H.Frame->FPopupTime = -1;
    H.Frame->FPopupSignal = nullptr;
    int32_t EnabledStateCalls = 0, PopupCalls = 0;
    bool LastEditing = false;
    TPoint LastPoint{-1, -1};
    H.Frame->FOnUpdatingPopupMenuItemsEnabledState = [&](bool Editing) {
      ++EnabledStateCalls;
      LastEditing = Editing;
    };
    H.Frame->FOnMenuPopup = [&](TPoint P) {
      ++PopupCalls;
      LastPoint = P;
    };
    // The popup is placed at the global cursor position, not at the event's point, so the cursor
    // is moved to a known spot first.
    const QPoint Screen(432, 321);
    QCursor::setPos(Screen);
    // A press above the rows keeps the selection; elsewhere it selects the row under it.
    QTest::mousePress(&H.Strip(), C.Button, Qt::NoModifier, QPoint(C.PressX, C.ReleaseY < 0 ? -4 : 9));
    QTest::mouseRelease(&H.Strip(), C.Button, Qt::NoModifier, QPoint(C.ReleaseX, C.ReleaseY));
    EXPECT_EQ(EnabledStateCalls, C.EnabledStateCalls);
    EXPECT_EQ(PopupCalls, C.PopupCalls);
    EXPECT_DOUBLE_EQ(double(H.Frame->FPopupTime), double(C.PopupTime));
    if (C.PopupRow >= 0) {
      EXPECT_EQ(H.Frame->FPopupSignal, &H.Signal(size_t(C.PopupRow)));
      EXPECT_EQ(LastEditing, C.PopupRow == 1);
    } else {
      EXPECT_EQ(H.Frame->FPopupSignal, nullptr);
    }
    if (C.PopupCalls > 0) {
      EXPECT_EQ(LastPoint.X, Screen.x());
      EXPECT_EQ(LastPoint.Y, Screen.y());
    }
  }
}

TEST(FrameMouseTest, OnlyTheRightButtonRaisesThePopUp)
{
  TFrameHarness H({{{0, 0}, {500, 1}}});
  // A right press and release at the same place raises the popup once. Left and middle clicks at
  // the same spot add no call.
  int32_t PopupCalls = 0;
  H.Frame->FOnMenuPopup = [&](TPoint) { ++PopupCalls; };
  QTest::mouseClick(&H.Strip(), Qt::RightButton, Qt::NoModifier, QPoint(80, 9));
  EXPECT_EQ(PopupCalls, 1);
  for (Qt::MouseButton B : {Qt::LeftButton, Qt::MiddleButton})
    QTest::mouseClick(&H.Strip(), B, Qt::NoModifier, QPoint(80, 9));
  EXPECT_EQ(PopupCalls, 1);
}

TEST(FrameMouseTest, InsertModeClicksAddEventsWithAlternatingLevels)
{
  // A click at X 51 (moment 50) inserts an event with the opposite of the level before it. After
  // level 0 at moment 0 it is 1, after level 1 at moment 100 it is 0, and on an empty signal it
  // starts at 1. The new event becomes the selected one, and no drag begins.
  const struct {
    const char* Name;
    TRowEdges Start;
    std::vector<int32_t> ClickX;
    TRowEdges Expected;
    int32_t SelectedEvent;
  } Cases[] = {
      {"between two events", {{0, 0}, {100, 1}}, {51}, {{0, 0}, {50, 1}, {100, 1}}, 1},
      {"after the last", {{0, 0}, {100, 1}}, {201}, {{0, 0}, {100, 1}, {200, 0}}, 2},
      {"empty signal", {}, {51}, {{50, 1}}, 0},
      {"consecutive clicks", {}, {51, 71, 91}, {{50, 1}, {70, 0}, {90, 1}}, 2},
  };
  TFrameHarness H({{}, {{0, 0}}});
  H.Signal(0).IsEditing = true;
  H.Frame->FInsertMode = true;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Each case starts from fresh events built from its own edges.
    H.Signal(0).Events = MakeSignal("", C.Start)->Events;
    for (int32_t X : C.ClickX)
      QTest::mouseClick(&H.Strip(), Qt::LeftButton, Qt::NoModifier, QPoint(X, H.RowMiddle(0)));
    EXPECT_EQ(EdgesOf(H.Signal(0)), C.Expected);
    EXPECT_EQ(H.Signal(0).SelectedEventIndex, C.SelectedEvent);
    EXPECT_EQ(H.Frame->FDraggedSignal, nullptr);
  }
  // Without editing, or without insert mode, a click adds nothing.
  H.Signal(0).Events = MakeSignal("", {{0, 0}, {100, 1}})->Events;
  H.Signal(0).IsEditing = false;
  QTest::mouseClick(&H.Strip(), Qt::LeftButton, Qt::NoModifier, QPoint(51, 9));
  H.Signal(0).IsEditing = true;
  H.Frame->FInsertMode = false;
  QTest::mouseClick(&H.Strip(), Qt::LeftButton, Qt::NoModifier, QPoint(51, 9));
  EXPECT_EQ(EdgesOf(H.Signal(0)), (TRowEdges{{0, 0}, {100, 1}}));
}

TEST(FrameMouseTest, DraggingAnEdgeMovesItAndShowsTheHint)
{
  // Pressing at X 101 grabs the edge at moment 100, and moving to X 121 sets it to 120. With Shift
  // the later edges shift by the same 20, or by -30 for X 71. A move to 250 would pass the edge at
  // 200 and is refused, though the hint still reads the pointer's moment.
  const struct {
    const char* Name;
    Qt::KeyboardModifiers Modifiers;
    int32_t ToX;
    TRowEdges Expected;
    const char* Hint;
  } Cases[] = {
      {"alone", Qt::NoModifier, 121, {{0, 0}, {120, 1}, {200, 0}, {300, 1}}, "Moment: 120ns"},
      {"Shift moves the later events", Qt::ShiftModifier, 121, {{0, 0}, {120, 1}, {220, 0}, {320, 1}}, "Moment: 120ns"},
      {"Shift backwards", Qt::ShiftModifier, 71, {{0, 0}, {70, 1}, {170, 0}, {270, 1}}, "Moment: 70ns"},
      {"refused past the next edge", Qt::NoModifier, 251, {{0, 0}, {100, 1}, {200, 0}, {300, 1}}, "Moment: 250ns"},
  };
  THintWindow Hint;
  TFrameHarness H({{}, {{0, 0}}});
  // The window must be active for the later focus and active-window checks, made after the hint
  // appears, to mean anything.
  H.Form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&H.Form));
  H.Signal(0).IsEditing = true;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    H.Signal(0).Events = MakeSignal("", {{0, 0}, {100, 1}, {200, 0}, {300, 1}})->Events;
    QTest::mousePress(&H.Strip(), Qt::LeftButton, Qt::NoModifier, QPoint(101, 9));
    EXPECT_TRUE(H.Frame->vstWaveformsEditor->hasFocus());
    EXPECT_EQ(H.Frame->FDraggedSignal, &H.Signal(0));
    EXPECT_EQ(H.Frame->FDraggedEventIndex, 1);
    EXPECT_TRUE(H.Signal(0).Events[1].Dragged);
    EXPECT_FALSE(frmMouseHint->isVisible());

    const QPoint Screen(640, 480);
    QCursor::setPos(Screen);
    // The move carries no button; the drag begun by the press still applies, and only the
    // modifiers vary between cases.
    QTest::mouseEvent(QTest::MouseMove, &H.Strip(), Qt::NoButton, C.Modifiers, QPoint(C.ToX, 9));
    EXPECT_EQ(EdgesOf(H.Signal(0)), C.Expected);
    EXPECT_TRUE(H.Frame->FDragging);
    EXPECT_EQ(frmMouseHint->MomentText(), C.Hint);
    EXPECT_TRUE(frmMouseHint->isVisible());
    // The hint sits 2 pixels right of and 10 pixels below the global cursor.
    EXPECT_EQ(frmMouseHint->pos(), Screen + QPoint(2, 10));
    // The window holding the strip stays active, and the list keeps the keyboard.
    EXPECT_TRUE(H.Form.isActiveWindow());
    EXPECT_TRUE(H.Frame->vstWaveformsEditor->hasFocus());

    QTest::mouseRelease(&H.Strip(), Qt::LeftButton, Qt::NoModifier, QPoint(C.ToX, 9));
    EXPECT_FALSE(frmMouseHint->isVisible());
    // Hiding the hint on release keeps its last text.
    EXPECT_EQ(frmMouseHint->MomentText(), C.Hint);
    EXPECT_EQ(H.Frame->FDraggedSignal, nullptr);
    EXPECT_FALSE(H.Frame->FDragging);
    for (const TSignalEvent& E : H.Signal(0).Events)
      EXPECT_FALSE(E.Dragged);
  }
}

TEST(FrameMouseTest, DragEndsWhenItsSignalLeavesTheListOrItsEventsAreReplaced)
{
  // Both ways must end the drag and hide the hint at once, before any further mouse input.
  for (const bool Remove : {true, false}) {
    SCOPED_TRACE(Remove ? "signal removed and freed" : "events replaced");
    THintWindow Hint;
    TFrameHarness H({{{0, 0}, {100, 1}, {200, 0}}, {{0, 0}, {100, 1}}});
    H.Signal(0).IsEditing = true;
    QTest::mousePress(&H.Strip(), Qt::LeftButton, Qt::NoModifier, QPoint(101, 9));
    QTest::mouseMove(&H.Strip(), QPoint(121, 9));
    ASSERT_TRUE(H.Frame->FDragging);
    ASSERT_TRUE(frmMouseHint->isVisible());

    if (Remove) {
      H.Frame->RemoveSignal(&H.Signal(0));
      // After the reset, the pointer the frame was given for row 0 refers to freed memory. The
      // move and release that follow show the frame no longer reaches it.
      H.Signals[0].reset(); // the host frees what it took out
    } else {
      H.Signal(0).Events = MakeSignal("", {{0, 0}, {100, 1}, {200, 0}})->Events; // a new capture
      // A list without the dragged signal, null entry included, leaves the drag running.
      H.Frame->SignalsEventsReplaced({&H.Signal(1), nullptr});                   // not the dragged one
      EXPECT_TRUE(H.Frame->FDragging);
      H.Frame->SignalsEventsReplaced({&H.Signal(1), &H.Signal(0)});
    }
    EXPECT_EQ(H.Frame->FDraggedSignal, nullptr);
    EXPECT_FALSE(H.Frame->FDragging);
    EXPECT_FALSE(frmMouseHint->isVisible());

    // Moving on and releasing touch neither the freed signal nor the new events.
    QTest::mouseMove(&H.Strip(), QPoint(151, 9));
    QTest::mouseRelease(&H.Strip(), Qt::LeftButton, Qt::NoModifier, QPoint(151, 9));
    if (!Remove) {
      // The replaced events keep moment 100, so the later move did not reach them.
      EXPECT_EQ(H.Signal(0).Events[1].Moment, 100);
    }
    EXPECT_FALSE(frmMouseHint->isVisible());
  }
}

TEST(FrameMouseTest, SplitCursorNearEdgesOfEditableSignalsOnly)
{
  // Row 0 is editing, and every hover below is at Y 9, on row 0.
  TFrameHarness H({{{0, 0}, {100, 1}}, {{0, 0}, {100, 1}}});
  H.Signal(0).IsEditing = true;
  // The split cursor shows within one pixel of the edge at column 101 (X 100 to X 102), not at X
  // 110 or X 3000. It also does not show when row 1 is selected, so the selected row, not only the
  // hovered one, decides.
  const struct {
    int32_t SelectRow;
    int32_t X;
    TCursor Expected;
  } Cases[] = {{0, 101, crHSplit},  {0, 102, crHSplit}, {0, 110, crDefault},
               {1, 101, crDefault}, {0, 100, crHSplit}, {0, 3000, crDefault}};
  for (const auto& C : Cases) {
    H.Frame->SelectSignalByIndex(C.SelectRow);
    H.Hover(QPoint(C.X, 9));
    EXPECT_EQ(H.Strip().Cursor(), C.Expected) << C.SelectRow << " " << C.X;
  }
}

TEST(FrameMouseTest, EditingSwitchNeedsASelectedRow)
{
  TFrameHarness H({{{0, 0}}, {{0, 0}}});
  std::vector<std::tuple<std::string, std::string, int32_t>> Boxes;
  // Boxes are recorded instead of shown, each answered with IDOK. The previous handler is restored
  // at the end.
  const TMessageBoxHandler Previous =
      SetMessageBoxHandler([&](QWidget*, const std::string& Text, const std::string& Caption, int32_t Flags) {
        Boxes.emplace_back(Text, Caption, Flags);
        return IDOK;
      });
  // With no row selected, both calls only show the box and change no signal.
  H.Frame->StartEditingSelectedSignal();
  H.Frame->StopEditingSelectedSignal();
  ASSERT_EQ(Boxes.size(), 2u);
  for (const auto& [Text, Caption, Flags] : Boxes) {
    EXPECT_EQ(Text, "Please select a signal to edit.");
    EXPECT_EQ(Caption, QGuiApplication::applicationDisplayName().toStdString());
    EXPECT_EQ(Flags, 48);
  }
  EXPECT_FALSE(H.Signal(0).IsEditing || H.Signal(1).IsEditing);

  H.Frame->SelectSignalByIndex(1);
  H.Frame->StartEditingSelectedSignal();
  EXPECT_TRUE(H.Signal(1).IsEditing);
  EXPECT_FALSE(H.Signal(0).IsEditing);
  H.Frame->StopEditingSelectedSignal();
  EXPECT_FALSE(H.Signal(1).IsEditing);
  // Once a row is selected, neither call shows a box.
  EXPECT_EQ(Boxes.size(), 2u);
  SetMessageBoxHandler(Previous);
}

} // namespace
