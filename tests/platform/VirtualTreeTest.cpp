// The list tree stand-in driven with Qt Test input: rows and heights, columns, selection, keys,
// dragging, wheel and painting.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "platform/VirtualTree.h"

namespace {

// A shown tree of Rows rows of 20 pixels with two columns, no header.
struct TreeFixture : testing::Test {
  // Owned by the fixture, so each test's tree is destroyed when the test ends; Build replaces it.
  std::unique_ptr<TVirtualStringTree> Tree;

  // Every test relies on this layout: 20-pixel rows, a 21-pixel header shown only when Header is
  // true, columns 120 and 80 wide with minimum 50, and each row's data holding the index it was
  // created at.
  void Build(int Rows, bool Header = false)
  {
    Tree = std::make_unique<TVirtualStringTree>();
    Tree->setFrameShape(QFrame::NoFrame);
    Tree->SetDefaultNodeHeight(20);
    Tree->SetNodeDataSize(sizeof(int));
    Tree->Header().SetHeight(21);
    // Column resizing is always on; hoVisible is added only when a header is asked for.
    Tree->Header().SetOptions(hoColumnResize | (Header ? hoVisible : 0));
    for (int W : {120, 80}) {
      TVirtualTreeColumn& C = Tree->Header().AddColumn();
      C.SetMinWidth(50);
      C.SetWidth(W);
    }
    for (int I = 0; I < Rows; ++I)
      *Tree->GetNodeData<int>(Tree->AddChild(nullptr)) = I;
    // The text comes from the number stored in the row, not its position, so it still names the
    // original row after moves and deletions.
    Tree->OnGetText = [](TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, TVSTTextType,
                         std::string& Text) {
      Text = "row " + std::to_string(*Sender->GetNodeData<int>(Node)) + " col " + std::to_string(Column);
    };
    // For 3 rows without a header this is 20 * 3 + 2 = 62 pixels, tall enough for every row to
    // show.
    Tree->resize(200, 20 * Rows + 2 + (Header ? 21 : 0));
    Tree->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Tree.get()));
  }

  // Mouse input and grabs go to the viewport, where the rows are drawn, not to the tree widget.
  QWidget* View() { return Tree->viewport(); }
  // x 30 lies in column 0; y is the middle of the row while all rows are 20 high, so row 1 gives
  // (30, 30).
  QPoint RowCentre(int Row) { return QPoint(30, Row * 20 + 10); }
  // Walks the rows first to last, checking each node's Index matches its position, so moves and
  // deletions must renumber, and returns the stored numbers.
  std::vector<int> DataInOrder()
  {
    std::vector<int> R;
    for (PVirtualNode N = Tree->GetFirst(); N; N = Tree->GetNext(N)) {
      EXPECT_EQ(N->Index, R.size());
      R.push_back(*Tree->GetNodeData<int>(N));
    }
    return R;
  }
};

TEST_F(TreeFixture, NodeAtPointFollowsRowHeights)
{
  Build(3);
  // Row 0 becomes 30 high, so the rows cover y 0–29, 30–49 and 50–69; y -1 and y 70 hit no row,
  // and the total is 30 + 20 + 20 = 70.
  Tree->SetNodeHeight(Tree->GetFirst(), 30);
  struct Case {
    int Y;
    int Expected; // -1: no row
  } Cases[] = {{-1, -1}, {0, 0}, {29, 0}, {30, 1}, {49, 1}, {50, 2}, {69, 2}, {70, -1}};
  for (const Case& C : Cases) {
    PVirtualNode N = Tree->GetNodeAt(0, C.Y);
    EXPECT_EQ(N ? static_cast<int>(N->Index) : -1, C.Expected) << "Y " << C.Y;
  }
  EXPECT_EQ(Tree->TotalRowHeight(), 70);
}

TEST_F(TreeFixture, DeletingAndMovingKeepIndexes)
{
  Build(5);
  // y 30 lies in row 1 (20–39), which holds 1.
  Tree->DeleteNode(Tree->GetNodeAt(0, 30)); // row holding 1
  EXPECT_EQ(DataInOrder(), (std::vector<int>{0, 2, 3, 4}));
  PVirtualNode Last = Tree->GetLast();
  // Moving the last node before the first gives 4, 0, 2, 3; moving that first node after the last
  // brings the earlier order back.
  Tree->MoveTo(Last, Tree->GetFirst(), amInsertBefore);
  EXPECT_EQ(DataInOrder(), (std::vector<int>{4, 0, 2, 3}));
  Tree->MoveTo(Tree->GetFirst(), Tree->GetLast(), amInsertAfter);
  EXPECT_EQ(DataInOrder(), (std::vector<int>{0, 2, 3, 4}));
}

TEST_F(TreeFixture, NodeDataIsZeroFilledAndAbsentWithoutDataSize)
{
  Build(0);
  // With data size 0 a new node has no data at all; a node added after setting 16 gets 16 bytes,
  // all zero.
  Tree->SetNodeDataSize(0);
  PVirtualNode Bare = Tree->AddChild(nullptr);
  EXPECT_EQ(Tree->GetNodeData(Bare), nullptr);
  Tree->SetNodeDataSize(16);
  PVirtualNode Full = Tree->AddChild(nullptr);
  const auto* Bytes = static_cast<const unsigned char*>(Tree->GetNodeData(Full));
  ASSERT_NE(Bytes, nullptr);
  EXPECT_EQ(std::count(Bytes, Bytes + 16, 0), 16);
}

TEST_F(TreeFixture, ColumnsClampWidthsKeepDisplayOrderAndReportRealResizes)
{
  Build(1);
  std::vector<TColumnIndex> Resized;
  // Records a column index each time a width really changes.
  Tree->OnColumnResize = [&](TVTHeader*, TColumnIndex C) { Resized.push_back(C); };
  TVTHeader& H = Tree->Header();
  TVirtualTreeColumn& Third = H.AddColumn();
  Third.SetMinWidth(0);
  // A new column starts 50 wide, so lowering its maximum to 10 shrinks it and reports column 2;
  // asking for 500 then stays at 10 and reports nothing, which is why the log holds 2, 0, 1 with
  // no second 2.
  Third.SetMaxWidth(10); // default width 50 pulled down: one resize
  Third.SetWidth(500);   // held at 10: no change, no resize
  H.Column(0).SetMaxWidth(300);
  H.Column(0).SetWidth(1000); // clamped to 300
  H.Column(1).SetWidth(1);    // clamped to the minimum 50
  EXPECT_EQ(Resized, (std::vector<TColumnIndex>{2, 0, 1}));
  EXPECT_EQ(H.Column(0).Width(), 300);
  EXPECT_EQ(H.Column(1).Width(), 50);
  EXPECT_EQ(Third.Width(), 10);

  // Display order 0, 2, 1 once column 2 takes position 1; a position past the end goes last.
  Third.SetPosition(1);
  EXPECT_EQ(H.DisplayOrder(), (std::vector<TColumnIndex>{0, 2, 1}));
  // Left counts displayed columns only: in order 0, 2, 1, column 1 starts after 300 + 10 = 310,
  // and hiding column 2 brings it to 300.
  EXPECT_EQ(H.Column(1).Left(), 310);
  H.Column(2).SetVisible(false);
  EXPECT_EQ(H.Column(1).Left(), 300);
  // Position 7 is past the end, so column 0 goes last, behind the hidden column 2 and column 1 (50
  // wide); its left of 50 shows the hidden column takes no room.
  H.Column(0).SetPosition(7);
  EXPECT_EQ(H.DisplayOrder(), (std::vector<TColumnIndex>{2, 1, 0}));
  EXPECT_EQ(H.Column(0).Left(), 50);
}

TEST_F(TreeFixture, HeaderDraggedBeyondLimitsIsHeldThere)
{
  // Built with the header shown, so its view exists and can take a resize.
  Build(1, true);
  TVTHeader& H = Tree->Header();
  H.Column(0).SetMaxWidth(150);
  ASSERT_TRUE(H.View()->isVisible());
  // The header view is the user's handle: a resize there goes through the column's limits.
  H.View()->resizeSection(0, 400);
  // Both the column and the view's own section must hold 150, so the view is pushed back to the
  // limit, not only the column.
  EXPECT_EQ(H.Column(0).Width(), 150);
  EXPECT_EQ(H.View()->sectionSize(0), 150);
  H.View()->resizeSection(1, 10);
  // 10 is below the minimum of 50 set in Build.
  EXPECT_EQ(H.Column(1).Width(), 50);
  // Rows begin below the header.
  EXPECT_EQ(View()->geometry().top(), 21);
}

TEST_F(TreeFixture, ClickSelectsWholeRowAndReportsEventsInOrder)
{
  Build(3);
  std::vector<std::string> Log;
  // Logs the button value, y, whether the left button is in the shift state, and which row was
  // selected at the moment of the press.
  Tree->OnMouseDown = [&](QObject*, TMouseButton B, TShiftState S, int32_t, int32_t Y) {
    PVirtualNode Sel = Tree->GetFirstSelected();
    Log.push_back("down " + std::to_string(B) + " y" + std::to_string(Y) + (S.Contains(ssLeft) ? " L" : "") + " sel" +
                  (Sel ? std::to_string(Sel->Index) : "-"));
  };
  Tree->OnClick = [&](QObject*) { Log.push_back("click"); };
  Tree->OnMouseUp = [&](QObject*, TMouseButton, TShiftState S, int32_t, int32_t) {
    Log.push_back(std::string("up") + (S.Contains(ssLeft) ? " L" : ""));
  };
  QTest::mouseClick(View(), Qt::LeftButton, {}, RowCentre(1));
  // The press is reported before any row is selected, then the click, then the release without the
  // left button in the state; the left press has button value 0.
  EXPECT_EQ(Log, (std::vector<std::string>{"down 0 y30 L sel-", "click", "up"}));
  ASSERT_NE(Tree->GetFirstSelected(), nullptr);
  EXPECT_EQ(Tree->GetFirstSelected()->Index, 1u);
  EXPECT_EQ(Tree->FocusedNode(), Tree->GetFirstSelected());

  // Full-row selection: both cells of row 1 carry the selection colour, row 0 does not.
  const QImage Shot = View()->grab().toImage();
  const QColor Sel = Tree->palette().color(QPalette::Highlight);
  // x 115 lies in column 0 (0–119) and x 160 in column 1 (120–199), both at y 25 in row 1; y 5 is
  // in row 0.
  EXPECT_EQ(QColor(Shot.pixel(115, 25)), Sel);
  EXPECT_EQ(QColor(Shot.pixel(160, 25)), Sel);
  EXPECT_NE(QColor(Shot.pixel(115, 5)), Sel);
  // The selection still shows once the list has lost the focus.
  Tree->clearFocus();
  const QImage Unfocused = View()->grab().toImage();
  // The expected highlight depends on whether the window is active, since the palette keeps
  // separate colour groups.
  const QPalette::ColorGroup Group = Tree->isActiveWindow() ? QPalette::Active : QPalette::Inactive;
  EXPECT_EQ(QColor(Unfocused.pixel(115, 25)), Tree->palette().color(Group, QPalette::Highlight));

  // Below the last row nothing is selected any more.
  QTest::mouseClick(View(), Qt::LeftButton, {}, QPoint(30, 65));
  // y 65 is below the three rows (0–59), so the click clears the selection.
  EXPECT_EQ(Tree->GetFirstSelected(), nullptr);
}

TEST_F(TreeFixture, KeyboardMovesSelectionAndReportsKeyCodes)
{
  Build(6);
  std::vector<uint16_t> Up;
  // Each release reports the key as a numeric code, one per step in order, so the two Down steps
  // give the same code twice and the last Up repeats the earlier Up.
  Tree->OnKeyUp = [&](QObject*, uint16_t& Key, TShiftState) { Up.push_back(Key); };
  // The first Down with nothing selected picks row 0; End and PageDown reach row 5, the last of
  // six; Up at row 0 stays there.
  struct Step {
    Qt::Key Key;
    int ExpectedRow;
  } Steps[] = {{Qt::Key_Down, 0}, {Qt::Key_Down, 1},     {Qt::Key_End, 5},    {Qt::Key_Up, 4},
               {Qt::Key_Home, 0}, {Qt::Key_PageDown, 5}, {Qt::Key_PageUp, 0}, {Qt::Key_Up, 0}};
  for (const Step& S : Steps) {
    QTest::keyClick(Tree.get(), S.Key);
    ASSERT_NE(Tree->GetFirstSelected(), nullptr);
    EXPECT_EQ(static_cast<int>(Tree->GetFirstSelected()->Index), S.ExpectedRow) << "key " << S.Key;
  }
  EXPECT_EQ(Up, (std::vector<uint16_t>{40, 40, 35, 38, 36, 34, 33, 38}));

  // A row selected by the program: the keyboard goes on from there.
  Tree->SetSelected(Tree->GetNodeAt(0, 3 * 20 + 5), true);
  QTest::keyClick(Tree.get(), Qt::Key_Down);
  // y 3 * 20 + 5 = 65 is row 3, so Down must give 4: the keyboard goes on from the program's
  // selection, not from row 0 where the keys left it.
  EXPECT_EQ(Tree->GetFirstSelected()->Index, 4u);
}

TEST_F(TreeFixture, ArrowKeysScrollSidewaysOnlyWithAHorizontalScrollBar)
{
  Build(2);
  // The columns become 120 + 300 = 420 wide in a 200-pixel tree, leaving room to scroll sideways.
  Tree->Header().Column(1).SetWidth(300); // the columns are wider than the tree
  for (const bool WithBar : {true, false}) {
    Tree->setHorizontalScrollBarPolicy(WithBar ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // Growing by one pixel forces a new layout, so the scroll bar policy takes effect before the
    // key press.
    Tree->resize(Tree->width(), Tree->height() + 1); // lays the tree out again
    Tree->horizontalScrollBar()->setValue(0);
    QTest::keyClick(Tree.get(), Qt::Key_Right);
    // Right must scroll, seen as a positive OffsetX and column 0's Left going negative, only while
    // the bar is allowed.
    EXPECT_EQ(Tree->OffsetX() > 0, WithBar);
    EXPECT_EQ(Tree->Header().Column(0).Left() < 0, WithBar);
  }
}

TEST_F(TreeFixture, ModifierKeyCountsAsHeldOnPressAndNotOnRelease)
{
  Build(1);
  std::vector<bool> Ctrl;
  Tree->OnKeyDown = [&](QObject*, uint16_t& Key, TShiftState S) {
    // Pressing Control alone: the down handler must see VK_CONTROL with ssCtrl set, the up handler
    // must see ssCtrl cleared.
    EXPECT_EQ(Key, VK_CONTROL);
    Ctrl.push_back(S.Contains(ssCtrl));
  };
  Tree->OnKeyUp = [&](QObject*, uint16_t&, TShiftState S) { Ctrl.push_back(S.Contains(ssCtrl)); };
  QTest::keyPress(Tree.get(), Qt::Key_Control);
  QTest::keyRelease(Tree.get(), Qt::Key_Control);
  EXPECT_EQ(Ctrl, (std::vector<bool>{true, false}));
}

TEST_F(TreeFixture, DraggingARowDropsItBeforeTheTargetRow)
{
  Build(5);
  std::vector<TColumnIndex> AskedColumns;
  // Expected to be asked exactly once, for column 0, where the press at x 30 began.
  Tree->OnDragAllowed = [&](TBaseVirtualTree*, PVirtualNode, TColumnIndex Column, bool& Allowed) {
    AskedColumns.push_back(Column);
    Allowed = true;
  };
  // Accepts only drags that come from this tree itself.
  Tree->OnDragOver = [&](TBaseVirtualTree*, QObject* Source, TShiftState, TDragState, const TPoint&, TDropMode,
                         uint32_t&, bool& Accept) { Accept = Source == Tree.get(); };
  // Moves the focused node before the target; the press on row 4 focused it, so 4 lands before the
  // row holding 1.
  Tree->OnDragDrop = [&](TBaseVirtualTree*, QObject*, TShiftState, const TPoint&, uint32_t&, TDropMode) {
    if (Tree->DropTargetNode())
      Tree->MoveTo(Tree->FocusedNode(), Tree->DropTargetNode(), amInsertBefore);
  };
  QTest::mousePress(View(), Qt::LeftButton, {}, RowCentre(4));
  QTest::mouseMove(View(), RowCentre(1));
  QTest::mouseRelease(View(), Qt::LeftButton, {}, RowCentre(1));
  EXPECT_EQ(AskedColumns, (std::vector<TColumnIndex>{0}));
  EXPECT_EQ(DataInOrder(), (std::vector<int>{0, 4, 1, 2, 3}));
  // Once dropped, the tree reports no drop target any more.
  EXPECT_EQ(Tree->DropTargetNode(), nullptr);
}

TEST_F(TreeFixture, DraggingTheBottomEdgeResizesTheRow)
{
  Build(3);
  Tree->SetNodeHeightResize(true);
  // y 18 is 2 pixels above row 0's bottom edge at 20; moving to 42 drags that edge down by 24.
  QTest::mousePress(View(), Qt::LeftButton, {}, QPoint(30, 18)); // near the bottom of row 0
  QTest::mouseMove(View(), QPoint(30, 42));
  QTest::mouseRelease(View(), Qt::LeftButton, {}, QPoint(30, 42));
  EXPECT_EQ(Tree->GetFirst()->NodeHeight, 44); // 20 + 24 moved
  // Row 0 now covers y 0–43.
  EXPECT_EQ(Tree->GetNodeAt(0, 43), Tree->GetFirst());
  // The grid line under row 0 moved with it.
  const QImage Shot = View()->grab().toImage();
  // y 43 is row 0's last pixel row, where its grid line now lies, while y 30 is inside the row, so
  // the two must differ.
  EXPECT_NE(Shot.pixel(60, 43), Shot.pixel(60, 30));
  // A double click on the edge gives the default height back.
  QTest::mouseDClick(View(), Qt::LeftButton, {}, QPoint(30, 43));
  // The height goes back to the 20 set by SetDefaultNodeHeight in Build.
  EXPECT_EQ(Tree->GetFirst()->NodeHeight, 20);
}

TEST_F(TreeFixture, WheelReportsDeltaAndModifiers)
{
  Build(2);
  int32_t Delta = 0;
  TShiftState Shift;
  // Keeps only the last event's delta and shift state.
  Tree->OnMouseWheel = [&](QObject*, TShiftState S, int32_t D, TPoint, bool&) {
    Delta = D;
    Shift = S;
  };
  // A vertical angle delta of -120 with Ctrl held and the middle button down; both must show up in
  // the shift state.
  QWheelEvent E(QPointF(10, 10), View()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120), Qt::MiddleButton,
                Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(View(), &E);
  EXPECT_EQ(Delta, -120);
  EXPECT_EQ(Shift, (TShiftState{ssCtrl, ssMiddle}));
}

TEST_F(TreeFixture, UnhandledWheelScrollsThreeRowsPerNotchForAnyDelta)
{
  Build(50);
  // 102 pixels show about five of the 50 rows of 20 pixels, leaving a long vertical range.
  Tree->resize(200, 102);
  QScrollBar& V = *Tree->verticalScrollBar();
  const int32_t Bottom = V.maximum();
  ASSERT_GT(Bottom, 500);
  // Three rows of 20 pixels per 120 of delta: -120 moves down 60, 40 moves up one row to 80, 1
  // moves nothing, and huge deltas, INT32_MIN and INT32_MAX included, must stop at the ends of the
  // range.
  const struct {
    int32_t Start, Delta, Expected;
  } Cases[] = {
      {0, -120, 60},
      {100, 120, 40},
      {100, 40, 80},
      {100, 1, 100}, // a third of a notch is one row; 1/120 less than a pixel
      {0, -40'000'000, Bottom},
      {Bottom, 40'000'000, 0},
      {0, INT32_MIN, Bottom},
      {Bottom, INT32_MAX, 0},
      {450, INT32_MAX / 3, 0},
  };
  for (const auto& C : Cases) {
    V.setValue(C.Start);
    // Only a vertical delta, no buttons or modifiers, and no OnMouseWheel handler is set, so the
    // tree scrolls itself.
    QWheelEvent E(QPointF(10, 10), View()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, C.Delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(View(), &E);
    EXPECT_EQ(V.value(), C.Expected) << C.Start << " " << C.Delta;
  }
}

TEST_F(TreeFixture, PaintAsksTextPerVisibleCellAndLetsTheHandlerColourIt)
{
  Build(2);
  int AfterPaints = 0;
  // Counts after-paint calls; a grab must cause at least one.
  Tree->OnAfterPaint = [&](TBaseVirtualTree*, TCanvas&) { ++AfterPaints; };
  // Changes the canvas font colour only for row 1's cells.
  Tree->OnPaintText = [](TBaseVirtualTree*, TCanvas& C, PVirtualNode Node, TColumnIndex, TVSTTextType) {
    if (Node->Index == 1)
      C.Font.Color = 0x0000FF; // red
  };
  // With column 1 hidden only column 0 (x 0–119) remains to search.
  Tree->Header().Column(1).SetVisible(false);
  const QImage Shot = View()->grab().toImage();
  EXPECT_GE(AfterPaints, 1);
  // Looks for any strongly red pixel in a 20-pixel row band within column 0.
  auto HasRed = [&](int Top) {
    for (int Y = Top; Y < Top + 20; ++Y)
      for (int X = 0; X < 120; ++X) {
        const QColor C(Shot.pixel(X, Y));
        if (C.red() > 150 && C.green() < 100 && C.blue() < 100)
          return true;
      }
    return false;
  };
  EXPECT_FALSE(HasRed(0));
  EXPECT_TRUE(HasRed(20));
}

TEST_F(TreeFixture, HeaderColumnsMoveOnlyWithTheDragOption)
{
  Build(1, true);
  TVTHeader& H = Tree->Header();
  // A third column, 60 wide; without hoDrag the header view's sections cannot be moved.
  H.AddColumn().SetWidth(60);
  EXPECT_FALSE(H.View()->sectionsMovable());
  H.SetOptions(H.Options() | hoDrag);
  ASSERT_TRUE(H.View()->sectionsMovable());
  // The header view is where the user drags a caption to another place.
  H.View()->moveSection(0, 2);
  // After the view moves section 0 to the end the order is 1, 2, 0, column 1 starts at 0 and
  // column 0 after 80 + 60.
  EXPECT_EQ(H.DisplayOrder(), (std::vector<TColumnIndex>{1, 2, 0}));
  EXPECT_EQ(H.Column(0).Position(), 2u);
  EXPECT_EQ(H.Column(1).Left(), 0);
  EXPECT_EQ(H.Column(0).Left(), 80 + 60);
  // Setting a position in code moves the view's section along.
  H.Column(0).SetPosition(0);
  // The view's section moved back to visual index 0 along with the position set in code.
  EXPECT_EQ(H.View()->visualIndex(0), 0);
  EXPECT_EQ(H.DisplayOrder(), (std::vector<TColumnIndex>{0, 1, 2}));
}

TEST_F(TreeFixture, DoubleClickOnADividerFitsTheColumnToItsTexts)
{
  Build(3, true);
  TVTHeader& H = Tree->Header();
  H.Column(0).SetWidth(200);
  H.Column(1).SetMinWidth(10);
  H.SetOptions(H.Options() | hoDblClickResize);
  // The fitted width must be at least the advance of this caption-like text from column 0.
  const int32_t Widest = Tree->fontMetrics().horizontalAdvance(QStringLiteral("row 0 col 0"));
  // The divider at the right edge of column 0.
  QTest::mouseDClick(H.View()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(199, 10));
  // Fitting shrinks the column below 200 but keeps it wide enough for the text.
  EXPECT_LT(H.Column(0).Width(), 200);
  EXPECT_GE(H.Column(0).Width(), Widest);
  // Never below the minimum width, and not at all without the option.
  H.Column(0).SetMinWidth(190);
  H.Column(0).SetWidth(200);
  QTest::mouseDClick(H.View()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(199, 10));
  // The fit asks for less than 190 and is held at the minimum.
  EXPECT_EQ(H.Column(0).Width(), 190);
  H.Column(0).SetWidth(200);
  H.SetOptions(H.Options() & ~hoDblClickResize);
  QTest::mouseDClick(H.View()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(199, 10));
  // Without hoDblClickResize the double click leaves 200 alone.
  EXPECT_EQ(H.Column(0).Width(), 200);
}

TEST_F(TreeFixture, HeaderFontHeightAndFlatStyle)
{
  Build(2, true);
  TVTHeader& H = Tree->Header();
  QFont Small = Tree->font();
  Small.setPixelSize(11);
  QFont Large = Tree->font();
  Large.setPixelSize(19);
  Tree->setFont(Large);
  // The header gets an 11-pixel font while the tree has 19; each must keep its own.
  H.SetFont(Small);
  // 25 replaces the 21 set in Build; the header view and the top of the rows follow it.
  H.SetDefaultHeight(25);
  EXPECT_EQ(H.DefaultHeight(), 25);
  EXPECT_EQ(H.Height(), 25);
  EXPECT_EQ(H.View()->height(), 25);
  EXPECT_EQ(View()->geometry().top(), 25);
  EXPECT_EQ(H.Font().pixelSize(), 11);
  EXPECT_EQ(Tree->font().pixelSize(), 19);

  // Flat buttons: the header's face is one plain colour, without a raised bevel's light edge.
  H.SetStyle(hsFlatButtons);
  EXPECT_EQ(H.Style(), hsFlatButtons);
  const QImage Flat = H.View()->grab().toImage();
  const QColor Face = Tree->palette().color(QPalette::Button);
  // x 60 lies within column 0's section; y 1 and Height - 3 sample near the top and bottom edges.
  EXPECT_EQ(QColor(Flat.pixel(60, 1)), Face);
  EXPECT_EQ(QColor(Flat.pixel(60, H.Height() - 3)), Face);
}

TEST_F(TreeFixture, GridLinesCanBeSwitchedOff)
{
  Build(2);
  auto LinePixel = [&] {
    const QImage Shot = View()->grab().toImage();
    return QColor(Shot.pixel(100, 19)); // the last pixel row of row 0, away from its text
  };
  const QColor Base = Tree->palette().color(QPalette::Base);
  // With grid lines on, that pixel differs from the base colour.
  EXPECT_NE(LinePixel(), Base);
  Tree->SetShowHorzGridLines(false);
  Tree->SetShowVertGridLines(false);
  EXPECT_EQ(LinePixel(), Base);
  // x 119 is column 0's last pixel, where a vertical grid line would lie.
  EXPECT_EQ(QColor(View()->grab().toImage().pixel(119, 5)), Base);
}

} // namespace
