// The list tree stand-in: a scroll area that paints its own rows of variable height under a
// header of columns, with full-row selection, row and row-height dragging, and the text, paint,
// mouse, key and wheel callbacks the waveform list and the voltage table are written against.

#include "platform/VirtualTree.h"

#include <algorithm>
#include <cstring>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QWheelEvent>

#include "platform/CanvasPixels.h"
#include "platform/PainterCanvas.h"

namespace {

// The cell's text is inset by this many pixels on both sides; AutoFitColumn adds twice this to the
// widest text.
constexpr int32_t CellMargin = 4;
constexpr int32_t HeightEdgeZone = 3; // pixels above a row's bottom edge that grab its height

} // namespace

// ---------------------------------------------------------------- columns

void TVirtualTreeColumn::SetMinWidth(int32_t Value)
{
  // A negative minimum is taken as 0. Raising the minimum above the width widens the column
  // through SetWidth, which also reports the width change; otherwise only the header is resynced.
  FMinWidth = std::max(Value, 0);
  if (FWidth < FMinWidth)
    SetWidth(FMinWidth);
  else
    FOwner.ColumnChanged(FIndex, false);
}

void TVirtualTreeColumn::SetMaxWidth(int32_t Value)
{
  // Lowering the maximum below the width narrows the column through SetWidth; otherwise the header
  // is only resynced, which also fixes the section's size once the minimum and maximum meet.
  FMaxWidth = std::max(Value, 0);
  if (FWidth > FMaxWidth)
    SetWidth(FMaxWidth);
  else
    FOwner.ColumnChanged(FIndex, false);
}

uint32_t TVirtualTreeColumn::Position() const
{
  const auto& Order = FOwner.DisplayOrder();
  // Gives the column's place in the display order; a column missing from the order yields the
  // order's size.
  return static_cast<uint32_t>(std::find(Order.begin(), Order.end(), FIndex) - Order.begin());
}

void TVirtualTreeColumn::SetPosition(uint32_t Value) { FOwner.MoveColumn(FIndex, Value); }

void TVirtualTreeColumn::SetWidth(int32_t Value)
{
  // The minimum is applied before the maximum, so when the minimum exceeds the maximum the maximum
  // wins: a minimum of 50 and a maximum of 30 give 30.
  Value = std::max(Value, FMinWidth);
  Value = std::min(Value, FMaxWidth);
  // An unchanged width reports no resize to OnColumnResize.
  if (Value == FWidth) {
    FOwner.SyncView(); // the view may have been dragged past a limit
    return;
  }
  FWidth = Value;
  // true marks a width change, so the tree's OnColumnResize fires as well.
  FOwner.ColumnChanged(FIndex, true);
}

void TVirtualTreeColumn::SetText(const std::string& Value)
{
  FText = Value;
  FOwner.ColumnChanged(FIndex, false);
}

void TVirtualTreeColumn::SetOptions(TVTColumnOptions Value)
{
  FOptions = Value;
  FOwner.ColumnChanged(FIndex, false);
}

void TVirtualTreeColumn::SetVisible(bool Value)
{
  // Visibility is the coVisible bit of the options; the other bits are kept.
  SetOptions(Value ? (FOptions | coVisible) : (FOptions & ~coVisible));
}

int32_t TVirtualTreeColumn::Left() const
{
  int32_t X = 0;
  // Adds up the widths of the visible columns shown before this one, then takes off the horizontal
  // scroll: widths 80 and 60 with a scroll of 30 give 110. Hidden columns count nothing.
  for (TColumnIndex C : FOwner.DisplayOrder()) {
    if (C == FIndex)
      break;
    const TVirtualTreeColumn& Col = FOwner.Column(C);
    if (Col.Visible())
      X += Col.Width();
  }
  return X - FOwner.Treeview()->OffsetX();
}

// ---------------------------------------------------------------- header

TVTHeader::TVTHeader(TVirtualStringTree& Tree) : FTree(Tree)
{
  // The model and view are children of the tree widget, so Qt frees them along with it.
  FModel = new QStandardItemModel(0, 0, &Tree);
  FView = new QHeaderView(Qt::Horizontal, &Tree);
  FView->setModel(FModel);
  // Clicks and section moves start off; SyncView turns moving on when hoDrag is set.
  FView->setSectionsClickable(false);
  FView->setSectionsMovable(false);
  FView->setStretchLastSection(false);
  FView->setHighlightSections(false);
  // A zero minimum lets the view show any width that the column's own limits allow.
  FView->setMinimumSectionSize(0);
  FView->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  FView->setFocusPolicy(Qt::NoFocus);
  // SyncView shows the view only while the header is visible.
  FView->hide();
  // Widths dragged in the view come back as column widths through ViewSectionResized; FSyncing
  // screens out the view's own echo of changes made from here.
  FResizeConnection =
      QObject::connect(FView, &QHeaderView::sectionResized, FView, [this](int Logical, int OldSize, int NewSize) {
        ViewSectionResized(Logical, OldSize, NewSize);
      });
  FMoveConnection = QObject::connect(FView, &QHeaderView::sectionMoved, FView, [this] { ViewSectionMoved(); });
  FDoubleClickConnection =
      QObject::connect(FView, &QHeaderView::sectionHandleDoubleClicked, FView, [this](int Logical) {
        // A double click on a section edge fits that column to its text, only with
        // hoDblClickResize set.
        if ((FOptions & hoDblClickResize) && Logical >= 0 && Logical < ColumnCount())
          AutoFitColumn(Logical);
      });
}

TVTHeader::~TVTHeader()
{
  // The view outlives this object by a moment (the tree's widget children go last).
  QObject::disconnect(FResizeConnection);
  // Cutting the connections keeps a late signal from the view from calling into this header after
  // it is freed.
  QObject::disconnect(FMoveConnection);
  QObject::disconnect(FDoubleClickConnection);
}

TVirtualTreeColumn& TVTHeader::AddColumn()
{
  // A new column gets the next logical index and takes the last place in the display order.
  const TColumnIndex Index = ColumnCount();
  FColumns.emplace_back(new TVirtualTreeColumn(*this, Index));
  FOrder.push_back(Index);
  {
    // Growing the model's column count can make the view send resize or move signals; FSyncing
    // keeps them from being written back, and the old value is restored for nested calls.
    const bool Old = FSyncing;
    FSyncing = true;
    FModel->setColumnCount(static_cast<int>(FColumns.size()));
    FSyncing = Old;
  }
  // SyncView then gives the new section its caption, width and resize mode, and UpdateLayout
  // redoes the scroll range.
  SyncView();
  FTree.UpdateLayout();
  return *FColumns.back();
}

void TVTHeader::SetHeight(int32_t Value)
{
  // A negative height is taken as 0; while the header is visible, the layout reserves this height
  // above the rows.
  FHeight = std::max(Value, 0);
  FTree.UpdateLayout();
}

void TVTHeader::SetDefaultHeight(int32_t Value)
{
  FDefaultHeight = std::max(Value, 0);
  // Setting the default height sets the current height too.
  SetHeight(FDefaultHeight);
}

void TVTHeader::SetStyle(TVTHeaderStyle Value)
{
  FStyle = Value;
  // Flat buttons: the captions lie on the plain button colour, parted by thin lines only.
  FView->setStyleSheet(FStyle == hsFlatButtons ? QStringLiteral("QHeaderView::section { background: palette(button); "
                                                                "border: none; border-right: 1px solid palette(mid); "
                                                                "border-bottom: 1px solid palette(mid); padding-left: "
                                                                "4px; }")
                                               : QString());
}

QFont TVTHeader::Font() const { return FView->font(); }

void TVTHeader::SetFont(const QFont& Value) { FView->setFont(Value); }

void TVTHeader::AutoFitColumn(TColumnIndex Index)
{
  if (Index < 0 || Index >= ColumnCount())
    return;
  // Widths are measured in the tree's font, the one the rows are drawn in.
  const QFontMetrics Metrics(FTree.font());
  int32_t Widest = 0;
  // Asks OnGetText for each row's text in this column; without the callback every text is empty,
  // so the width becomes 2 * CellMargin (8) before the column's limits apply.
  for (PVirtualNode Node = FTree.GetFirst(); Node; Node = FTree.GetNext(Node)) {
    std::string Text;
    if (FTree.OnGetText)
      FTree.OnGetText(&FTree, Node, Index, ttNormal, Text);
    Widest = std::max(Widest, static_cast<int32_t>(Metrics.horizontalAdvance(QString::fromStdString(Text))));
  }
  // e.g. a widest text of 52 pixels asks for 60, which SetWidth then clamps to the column's
  // limits.
  Column(Index).SetWidth(Widest + 2 * CellMargin);
}

void TVTHeader::SetOptions(TVTHeaderOptions Value)
{
  FOptions = Value;
  SyncView();
  FTree.UpdateLayout();
}

int32_t TVTHeader::TotalWidth() const
{
  // Only visible columns count toward the total.
  int32_t W = 0;
  for (const auto& C : FColumns)
    if (C->Visible())
      W += C->Width();
  return W;
}

void TVTHeader::ColumnChanged(TColumnIndex Index, bool WidthChanged)
{
  // Each column change goes to the view, then to the layout (scroll range), then to a repaint;
  // OnColumnResize fires last, and only for width changes.
  SyncView();
  FTree.UpdateLayout();
  FTree.viewport()->update();
  if (WidthChanged)
    FTree.ColumnResized(Index);
}

void TVTHeader::MoveColumn(TColumnIndex Index, uint32_t Position)
{
  // An index not in the display order is ignored.
  auto It = std::find(FOrder.begin(), FOrder.end(), Index);
  if (It == FOrder.end())
    return;
  FOrder.erase(It);
  // A position past the end puts the column last: with 3 columns, moving one to position 10 gives
  // position 2.
  const size_t At = std::min<size_t>(Position, FOrder.size());
  FOrder.insert(FOrder.begin() + static_cast<std::ptrdiff_t>(At), Index);
  SyncView();
  FTree.viewport()->update();
}

void TVTHeader::SyncView()
{
  // FSyncing is saved and restored, so a nested call does not clear it for its caller.
  const bool Old = FSyncing;
  FSyncing = true;
  // Sections are moved one place at a time into display order; each earlier place is already right
  // when a later one is set.
  for (size_t P = 0; P < FOrder.size(); ++P) {
    const int Logical = FOrder[P];
    const int From = FView->visualIndex(Logical);
    if (From != static_cast<int>(P))
      FView->moveSection(From, static_cast<int>(P));
  }
  for (const auto& C : FColumns) {
    const int Logical = C->Index();
    FModel->setHeaderData(Logical, Qt::Horizontal, QString::fromStdString(C->Text()));
    FView->setSectionHidden(Logical, !C->Visible());
    // A section can be dragged only when the header allows resizing, the column is resizable and
    // its limits leave room; a minimum equal to the maximum fixes it.
    const bool Resizable = (FOptions & hoColumnResize) && (C->Options() & coResizable) && C->MinWidth() < C->MaxWidth();
    FView->setSectionResizeMode(Logical, Resizable ? QHeaderView::Interactive : QHeaderView::Fixed);
    // Only visible sections are sized; the view keeps whatever size it had for a hidden one.
    if (FView->sectionSize(Logical) != C->Width() && C->Visible())
      FView->resizeSection(Logical, C->Width());
  }
  // hoDrag alone decides whether the user can drag sections into a new order.
  FView->setSectionsMovable((FOptions & hoDrag) != 0);
  FView->setVisible(Visible());
  FSyncing = Old;
}

void TVTHeader::ViewSectionMoved()
{
  // Moves made by SyncView itself are already in FOrder.
  if (FSyncing)
    return;
  // The view's visual order is now the display order.
  for (size_t P = 0; P < FOrder.size(); ++P)
    FOrder[P] = FView->logicalIndex(static_cast<int>(P));
  // Column positions changed, so the layout is redone and the rows repainted.
  FTree.UpdateLayout();
  FTree.viewport()->update();
}

void TVTHeader::ViewSectionResized(int Logical, int /*OldSize*/, int NewSize)
{
  // Skips SyncView's own echo, bad indexes and hidden sections; otherwise SetWidth clamps the
  // dragged width, e.g. a drag to 500 on a column with a maximum of 300 stores 300, and the
  // section is set back to it.
  if (FSyncing || Logical < 0 || Logical >= ColumnCount() || FView->isSectionHidden(Logical))
    return;
  Column(Logical).SetWidth(NewSize);
}

// ---------------------------------------------------------------- tree

TVirtualStringTree::TVirtualStringTree(QWidget* Parent) : QAbstractScrollArea(Parent)
{
  // The header is made first, since UpdateLayout below reads it.
  FHeader = std::make_unique<TVTHeader>(*this);
  setFocusPolicy(Qt::StrongFocus);
  // Tracking lets moves with no button held reach mouseMoveEvent, which sets the row-height
  // cursor.
  viewport()->setMouseTracking(true);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  // Horizontal scrolling shifts the header view through UpdateLayout, keeping it in line with the
  // rows.
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { UpdateLayout(); });
  UpdateLayout();
}

TVirtualStringTree::~TVirtualStringTree() = default;

void TVirtualStringTree::SetShowHorzGridLines(bool Value)
{
  FHorzGridLines = Value;
  viewport()->update();
}

void TVirtualStringTree::SetShowVertGridLines(bool Value)
{
  FVertGridLines = Value;
  viewport()->update();
}

void TVirtualStringTree::SetClientMargins(int32_t Left, int32_t Top)
{
  // Negative margins are taken as 0.
  FMarginLeft = std::max(Left, 0);
  FMarginTop = std::max(Top, 0);
  UpdateLayout();
}

// Rows live on the top level only, so the parent plays no part.
PVirtualNode TVirtualStringTree::AddChild(PVirtualNode /*Parent*/)
{
  auto Node = std::make_unique<TVirtualNode>();
  // Index is the row's position in FNodes; every removal and move calls Reindex to keep it so.
  Node->Index = static_cast<uint32_t>(FNodes.size());
  Node->NodeHeight = FDefaultNodeHeight;
  // Each row gets a zeroed block of FNodeDataSize bytes; with a size of 0, GetNodeData returns
  // nullptr.
  Node->Data.assign(FNodeDataSize, std::byte{0});
  FNodes.push_back(std::move(Node));
  UpdateLayout();
  viewport()->update();
  return FNodes.back().get();
}

void TVirtualStringTree::DeleteNode(PVirtualNode Node)
{
  if (!Node)
    return;
  auto It = std::find_if(FNodes.begin(), FNodes.end(), [Node](const auto& P) { return P.get() == Node; });
  if (It == FNodes.end())
    return;
  // Every stored pointer to the row is cleared before it is freed, so none is left referring to a
  // deleted row.
  for (PVirtualNode* Ref : {&FSelected, &FFocused, &FDropTarget, &FPressNode, &FResizeNode})
    if (*Ref == Node)
      *Ref = nullptr;
  const size_t From = static_cast<size_t>(It - FNodes.begin());
  FNodes.erase(It);
  // Only the rows after the removed one shift down by one.
  Reindex(From);
  UpdateLayout();
  viewport()->update();
}

void TVirtualStringTree::Clear()
{
  FNodes.clear();
  // Any gesture in progress is dropped along with its rows.
  FSelected = FFocused = FDropTarget = FPressNode = FResizeNode = nullptr;
  FGesture = TGesture::None;
  UpdateLayout();
  viewport()->update();
}

PVirtualNode TVirtualStringTree::GetFirst() const { return FNodes.empty() ? nullptr : FNodes.front().get(); }

PVirtualNode TVirtualStringTree::GetLast() const { return FNodes.empty() ? nullptr : FNodes.back().get(); }

PVirtualNode TVirtualStringTree::GetNextSibling(PVirtualNode Node) const
{
  // Index finds the neighbour in constant time; the last row has no next sibling.
  if (!Node || Node->Index + 1 >= FNodes.size())
    return nullptr;
  return FNodes[Node->Index + 1].get();
}

PVirtualNode TVirtualStringTree::GetPreviousSibling(PVirtualNode Node) const
{
  if (!Node || Node->Index == 0 || Node->Index > FNodes.size())
    return nullptr;
  return FNodes[Node->Index - 1].get();
}

void* TVirtualStringTree::GetNodeData(PVirtualNode Node) const
{
  if (!Node || Node->Data.empty())
    return nullptr;
  return Node->Data.data();
}

void TVirtualStringTree::SetNodeHeight(PVirtualNode Node, uint16_t Value)
{
  if (!Node || Node->NodeHeight == Value)
    return;
  Node->NodeHeight = Value;
  UpdateLayout();
  viewport()->update();
}

void TVirtualStringTree::MoveTo(PVirtualNode Node, PVirtualNode Target, TVTNodeAttachMode Mode)
{
  if (!Node || !Target || Node == Target || Node->Index >= FNodes.size() || Target->Index >= FNodes.size())
    return;
  // The row is taken out first, and Reindex gives Target its index in the shortened list, so the
  // insert lands right from either side: rows A B C D, A moved after C, become B C D, where C is
  // at 1, so A goes in at 2, giving B C A D.
  std::unique_ptr<TVirtualNode> Moving = std::move(FNodes[Node->Index]);
  FNodes.erase(FNodes.begin() + Node->Index);
  Reindex(0);
  // amInsertAfter puts the row behind Target; any other mode puts it in front.
  size_t At = Target->Index + (Mode == amInsertAfter ? 1 : 0);
  FNodes.insert(FNodes.begin() + static_cast<std::ptrdiff_t>(At), std::move(Moving));
  Reindex(0);
  viewport()->update();
}

void TVirtualStringTree::Reindex(size_t From)
{
  for (size_t I = From; I < FNodes.size(); ++I)
    FNodes[I]->Index = static_cast<uint32_t>(I);
}

bool TVirtualStringTree::Selected(PVirtualNode Node) const { return Node && Node == FSelected; }

void TVirtualStringTree::SetSelected(PVirtualNode Node, bool Value)
{
  if (!Node)
    return;
  // Selecting a row also focuses it; selecting a row that is already selected and focused repaints
  // nothing.
  if (Value && (FSelected != Node || FFocused != Node)) {
    // One row at a time: the keyboard goes on from the row that shows as selected.
    FSelected = Node;
    FFocused = Node;
    viewport()->update();
  } else if (!Value && FSelected == Node) {
    FSelected = nullptr;
    viewport()->update();
  }
}

void TVirtualStringTree::ClearSelection()
{
  if (FSelected) {
    FSelected = nullptr;
    viewport()->update();
  }
}

PVirtualNode TVirtualStringTree::GetFirstSelected() const { return FSelected; }

void TVirtualStringTree::SetFocusedNode(PVirtualNode Node)
{
  if (FFocused != Node) {
    FFocused = Node;
    viewport()->update();
  }
}

int32_t TVirtualStringTree::TotalRowHeight() const
{
  int32_t H = 0;
  // The sum of all row heights is the content height the vertical scroll range is built from.
  for (const auto& N : FNodes)
    H += N->NodeHeight;
  return H;
}

int32_t TVirtualStringTree::OffsetX() const { return horizontalScrollBar()->value(); }

int32_t TVirtualStringTree::OffsetY() const { return verticalScrollBar()->value(); }

int32_t TVirtualStringTree::RowTop(const TVirtualNode* Node) const
{
  // Adds heights from the top; a row not in the list yields the total height.
  int32_t Y = 0;
  for (const auto& N : FNodes) {
    if (N.get() == Node)
      break;
    Y += N->NodeHeight;
  }
  return Y;
}

PVirtualNode TVirtualStringTree::NodeAtContentY(int32_t Y) const
{
  // Y is in content coordinates, scroll included: heights 20 and 30 map Y 0..19 to the first row,
  // 20..49 to the second, and 50 or more to nullptr.
  if (Y < 0)
    return nullptr;
  int32_t Top = 0;
  for (const auto& N : FNodes) {
    if (Y < Top + N->NodeHeight)
      return N.get();
    Top += N->NodeHeight;
  }
  return nullptr;
}

// Full-row: any column of the row counts.
PVirtualNode TVirtualStringTree::GetNodeAt(int32_t /*X*/, int32_t Y) const { return NodeAtContentY(Y + OffsetY()); }

PVirtualNode TVirtualStringTree::HeightEdgeAt(int32_t /*X*/, int32_t Y) const
{
  // With heights 20 and 20 and no scroll, Y 17..20 grabs the first row's edge and 37..40 the
  // second's; Y 20 is also the first pixel of the second row, but the edge wins.
  const int32_t CY = Y + OffsetY();
  int32_t Bottom = 0;
  for (const auto& N : FNodes) {
    Bottom += N->NodeHeight;
    if (CY >= Bottom - HeightEdgeZone && CY < Bottom + 1)
      return N.get();
    // Rows come in order, so once Y lies above this row's zone, no later row can match.
    if (CY < Bottom - HeightEdgeZone)
      return nullptr;
  }
  return nullptr;
}

TColumnIndex TVirtualStringTree::ColumnAt(int32_t X) const
{
  for (TColumnIndex C : FHeader->DisplayOrder()) {
    const TVirtualTreeColumn& Col = FHeader->Column(C);
    if (!Col.Visible())
      continue;
    // X is in viewport pixels, matching Left, which already has the scroll taken off.
    const int32_t L = Col.Left();
    if (X >= L && X < L + Col.Width())
      return C;
  }
  return NoColumn;
}

QRect TVirtualStringTree::GetDisplayRect(PVirtualNode Node, TColumnIndex Column) const
{
  if (!Node)
    return {};
  const int32_t Top = RowTop(Node) - OffsetY();
  if (Column >= 0 && Column < FHeader->ColumnCount()) {
    const TVirtualTreeColumn& Col = FHeader->Column(Column);
    return QRect(Col.Left(), Top, Col.Width(), Node->NodeHeight);
  }
  // Without a valid column the rectangle spans the whole row, from the scrolled left edge over all
  // columns, and at least the viewport's width.
  return QRect(-OffsetX(), Top, std::max(FHeader->TotalWidth(), viewport()->width()), Node->NodeHeight);
}

void TVirtualStringTree::UpdateLayout()
{
  // Changing the margins lays the viewport out again, which comes back here.
  if (FInLayout)
    return;
  // Set before setViewportMargins, whose relayout calls back in through resizeEvent.
  FInLayout = true;
  const int32_t HeaderH = FHeader->Visible() ? FHeader->Height() : 0;
  // The header's height is added to the top margin, so the viewport starts below the header.
  const QMargins Margins(FMarginLeft, FMarginTop + HeaderH, 0, 0);
  if (viewportMargins() != Margins)
    setViewportMargins(Margins);
  if (QHeaderView* View = FHeader->View()) {
    const QRect VR = viewport()->geometry();
    // The header sits directly above the viewport, as wide as it, and its offset follows the
    // horizontal bar.
    View->setGeometry(VR.left(), VR.top() - HeaderH, VR.width(), HeaderH);
    View->setOffset(horizontalScrollBar()->value());
  }
  const int32_t ViewH = viewport()->height();
  const int32_t ViewW = viewport()->width();
  // The range is the content height less the view height, never below 0: rows 500 high in a
  // 200-pixel view give 0..300.
  verticalScrollBar()->setRange(0, std::max(0, TotalRowHeight() - ViewH));
  verticalScrollBar()->setPageStep(std::max(1, ViewH));
  // One arrow step scrolls by the default row height; the wheel scrolls by this step too.
  verticalScrollBar()->setSingleStep(std::max<int>(1, FDefaultNodeHeight));
  // Without a horizontal scroll bar the columns stay where the header puts them: arrow keys and
  // the like must not shift them out of line with what lies beside the tree.
  const bool HorzScroll = horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
  // e.g. columns 600 wide in a 400-pixel view give 0..200, and always 0 when the bar is switched
  // off.
  horizontalScrollBar()->setRange(0, HorzScroll ? std::max(0, FHeader->TotalWidth() - ViewW) : 0);
  horizontalScrollBar()->setPageStep(std::max(1, ViewW));
  horizontalScrollBar()->setSingleStep(20);
  FInLayout = false;
}

// Rows are scrolled into view vertically only.
void TVirtualStringTree::ScrollIntoView(PVirtualNode Node, bool Center, bool /*Horizontally*/)
{
  if (!Node)
    return;
  const int32_t Top = RowTop(Node);
  const int32_t H = Node->NodeHeight;
  QScrollBar* V = verticalScrollBar();
  const int32_t ViewH = viewport()->height();
  // Centring puts the row's middle at the view's middle: a row at 300 and 20 high in a 200-pixel
  // view gives 210. Otherwise the view scrolls only when the row sticks out above or below, and
  // the scroll bar keeps the value within its range.
  if (Center)
    V->setValue(Top + H / 2 - ViewH / 2);
  else if (Top < V->value())
    V->setValue(Top);
  else if (Top + H > V->value() + ViewH)
    V->setValue(Top + H - ViewH);

  // The tree may itself sit in a scrolling area (as tall as its rows); show the row there too.
  const QRect R = GetDisplayRect(Node);
  // Each enclosing scroll area whose content holds the tree is scrolled the same way, using the
  // row's top mapped into that content.
  for (QWidget* W = parentWidget(); W; W = W->parentWidget()) {
    auto* Area = qobject_cast<QScrollArea*>(W);
    if (!Area || !Area->widget() || !Area->widget()->isAncestorOf(this))
      continue;
    // R is in viewport coordinates, so it already reflects the tree's own scroll set above.
    const QPoint P = viewport()->mapTo(Area->widget(), QPoint(0, R.top()));
    QScrollBar* AV = Area->verticalScrollBar();
    const int32_t AreaH = Area->viewport()->height();
    if (Center)
      AV->setValue(P.y() + H / 2 - AreaH / 2);
    else if (P.y() < AV->value())
      AV->setValue(P.y());
    else if (P.y() + H > AV->value() + AreaH)
      AV->setValue(P.y() + H - AreaH);
  }
}

void TVirtualStringTree::Invalidate() { viewport()->update(); }

void TVirtualStringTree::InvalidateNode(PVirtualNode Node)
{
  // Repaints only that row's strip; nullptr repaints nothing.
  if (Node)
    viewport()->update(GetDisplayRect(Node));
}

// At least 200 pixels wide, and wider when the visible columns need it.
QSize TVirtualStringTree::sizeHint() const { return QSize(std::max(200, FHeader->TotalWidth()), 200); }

void TVirtualStringTree::ColumnResized(TColumnIndex Column)
{
  if (OnColumnResize)
    OnColumnResize(FHeader.get(), Column);
}

void TVirtualStringTree::paintEvent(QPaintEvent* /*Event*/)
{
  ++FPaintCount;
  // The total row height is noted before painting, so a change made by a callback can be caught
  // afterwards.
  const int32_t TotalBefore = TotalRowHeight();
  QPainter P(viewport());
  P.setFont(font());
  // The canvas wraps the same painter, so the callbacks draw in the same pass as the rows.
  TPainterCanvas Canvas(P);
  const QPalette& Pal = palette();
  const bool Focused = hasFocus();
  // The selection colours follow whether the window is active.
  const QPalette::ColorGroup Group = isActiveWindow() ? QPalette::Active : QPalette::Inactive;
  const QColor GridColor = Pal.color(QPalette::Mid).lighter(130);
  const int32_t ViewW = viewport()->width();
  const int32_t ViewH = viewport()->height();
  // Rows are painted as far as the columns reach after scrolling, but at least across the
  // viewport.
  const int32_t RowsW = std::max(FHeader->TotalWidth() - OffsetX(), ViewW);

  int32_t Y = -OffsetY();
  // Painting stops at the first row that starts below the view; rows wholly above it are skipped
  // by their height alone.
  for (size_t I = 0; I < FNodes.size() && Y < ViewH; ++I) {
    TVirtualNode* Node = FNodes[I].get();
    const int32_t H = Node->NodeHeight;
    if (Y + H <= 0) {
      Y += H;
      continue;
    }
    const QRect Row(0, Y, RowsW, H);
    QColor TextColor = Pal.color(QPalette::Text);
    if (Node == FSelected) {
      // As the platform's own lists: the selection shows whether or not the list has the focus.
      P.fillRect(Row, Pal.color(Group, QPalette::Highlight));
      TextColor = Pal.color(Group, QPalette::HighlightedText);
    }
    for (TColumnIndex C : FHeader->DisplayOrder()) {
      const TVirtualTreeColumn& Col = FHeader->Column(C);
      if (!Col.Visible())
        continue;
      const QRect Cell(Col.Left(), Y, Col.Width(), H);
      // Cells wholly outside the view skip the callbacks as well as the drawing.
      if (Cell.right() < 0 || Cell.left() >= ViewW)
        continue;
      std::string Text;
      if (OnGetText)
        OnGetText(this, Node, C, ttNormal, Text);
      // Each cell starts with the row's text colour and a clear brush; OnPaintText may change the
      // font colour, which the text is then drawn in.
      Canvas.Font.Color = FromQColor(TextColor);
      Canvas.Brush.Style = bsClear;
      if (OnPaintText)
        OnPaintText(this, Canvas, Node, C, ttNormal);
      P.setPen(ToQColor(Canvas.Font.Color));
      const QRect TextRect = Cell.adjusted(CellMargin, 0, -CellMargin, 0);
      // Text too long for the cell less its margins ends in an ellipsis.
      const QString S = P.fontMetrics().elidedText(QString::fromStdString(Text), Qt::ElideRight, TextRect.width());
      P.drawText(TextRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, S);
    }
    if (FHorzGridLines) {
      P.setPen(GridColor);
      // The grid line lies on each row's last pixel row.
      P.drawLine(0, Y + H - 1, RowsW - 1, Y + H - 1);
    }
    // The dotted focus frame shows only while the tree has the focus; it ends above the row's last
    // pixel row, where the grid line goes.
    if (Node == FFocused && Focused) {
      P.setPen(QPen(Pal.color(QPalette::Highlight).darker(150), 1, Qt::DotLine));
      P.setBrush(Qt::NoBrush);
      P.drawRect(Row.adjusted(0, 0, -1, -2));
    }
    if (FGesture == TGesture::Dragging && Node == FDropTarget && FDropAccepted) {
      // An accepted drop target is marked by a 2-pixel bar across its top edge.
      P.fillRect(QRect(0, Y - 1, RowsW, 2), Pal.color(QPalette::Text));
    }
    Y += H;
  }
  if (FVertGridLines) {
    P.setPen(GridColor);
    for (TColumnIndex C : FHeader->DisplayOrder()) {
      const TVirtualTreeColumn& Col = FHeader->Column(C);
      if (!Col.Visible())
        continue;
      // The vertical grid line lies on each visible column's last pixel column.
      const int32_t X = Col.Left() + Col.Width() - 1;
      if (X >= 0 && X < ViewW)
        P.drawLine(X, 0, X, ViewH - 1);
    }
  }
  if (OnAfterPaint) {
    // OnAfterPaint starts with the pen at the origin.
    Canvas.PenPos = {};
    OnAfterPaint(this, Canvas);
  }
  P.end();
  // A paint callback may have changed row heights directly; lay the rows out again afterwards.
  if (TotalRowHeight() != TotalBefore)
    QMetaObject::invokeMethod(
        this,
        [this] {
          // Queued, so the layout and repaint run after this paint event has returned rather than
          // inside it.
          UpdateLayout();
          viewport()->update();
        },
        Qt::QueuedConnection);
}

void TVirtualStringTree::resizeEvent(QResizeEvent* Event)
{
  QAbstractScrollArea::resizeEvent(Event);
  // The scroll ranges and header geometry depend on the viewport's size.
  UpdateLayout();
}

bool TVirtualStringTree::viewportEvent(QEvent* Event)
{
  // The resize cursor is cleared when the pointer leaves, unless a gesture still holds it.
  if (Event->type() == QEvent::Leave && FGesture == TGesture::None)
    viewport()->unsetCursor();
  return QAbstractScrollArea::viewportEvent(Event);
}

// Rows are painted at offsets read from the scroll bars, so scrolling repaints instead of shifting
// pixels.
void TVirtualStringTree::scrollContentsBy(int /*Dx*/, int /*Dy*/) { viewport()->update(); }

void TVirtualStringTree::mousePressEvent(QMouseEvent* Event)
{
  // Taking the focus first lets key navigation follow a click.
  setFocus(Qt::MouseFocusReason);
  const QPoint Pos = Event->position().toPoint();
  const TShiftState Shift = ShiftStateFromQt(Event->modifiers(), Event->buttons());
  // OnMouseDown sees every press before the selection changes.
  if (OnMouseDown)
    OnMouseDown(this, MouseButtonFromQt(Event->button()), Shift, Pos.x(), Pos.y());

  // A left press on a row's bottom edge starts a height drag and skips selection.
  if (Event->button() == Qt::LeftButton && FNodeHeightResize) {
    if (PVirtualNode Edge = HeightEdgeAt(Pos.x(), Pos.y())) {
      FGesture = TGesture::Resizing;
      FResizeNode = Edge;
      FPressPos = Pos;
      FResizeStartHeight = Edge->NodeHeight;
      return;
    }
  }
  PVirtualNode Node = GetNodeAt(Pos.x(), Pos.y());
  // Both the left and the right button select the row under the pointer; a press below the last
  // row clears the selection.
  if (Event->button() == Qt::LeftButton || Event->button() == Qt::RightButton) {
    if (Node) {
      SetFocusedNode(Node);
      SetSelected(Node, true);
    } else {
      ClearSelection();
    }
  }
  if (Event->button() == Qt::LeftButton) {
    // A left press arms a possible drag; only a move past the drag distance turns it into one.
    FGesture = TGesture::Pressed;
    FPressPos = Pos;
    FPressNode = Node;
    FPressColumn = ColumnAt(Pos.x());
  }
}

void TVirtualStringTree::mouseMoveEvent(QMouseEvent* Event)
{
  const QPoint Pos = Event->position().toPoint();
  const TShiftState Shift = ShiftStateFromQt(Event->modifiers(), Event->buttons());
  switch (FGesture) {
  case TGesture::Resizing:
    if (FResizeNode) {
      // The edge follows the pointer by as much as it moved since the press.
      const int32_t H = FResizeStartHeight + Pos.y() - FPressPos.y();
      SetNodeHeight(FResizeNode, static_cast<uint16_t>(std::clamp(H, 1, 65535)));
    }
    break;
  case TGesture::Pressed:
    // A drag starts once the pointer has moved the drag distance (summed along X and Y) from the
    // press, with the left button held and a row under the press.
    if ((Event->buttons() & Qt::LeftButton) && FPressNode &&
        (Pos - FPressPos).manhattanLength() >= QApplication::startDragDistance()) {
      bool Allowed = false;
      // The drag needs OnDragAllowed's consent; without it the press gesture ends, so the release
      // makes no click either.
      if (OnDragAllowed)
        OnDragAllowed(this, FPressNode, FPressColumn, Allowed);
      if (!Allowed) {
        FGesture = TGesture::None;
        break;
      }
      FGesture = TGesture::Dragging;
      FDropTarget = nullptr;
      FDropAccepted = false;
    }
    if (FGesture != TGesture::Dragging)
      break;
    // The move that starts a drag also serves as its first drag-over.
    [[fallthrough]];
  case TGesture::Dragging: {
    // Counts as entering while no target is held and nothing has been accepted.
    const bool Entering = FDropTarget == nullptr && !FDropAccepted;
    FDropTarget = GetNodeAt(Pos.x(), Pos.y());
    TDropMode Mode = dmNowhere;
    if (FDropTarget) {
      const int32_t Within = Pos.y() + OffsetY() - RowTop(FDropTarget);
      const int32_t H = FDropTarget->NodeHeight;
      // The top quarter of the row means above, the bottom quarter below, the rest on the row: a
      // height of 20 gives 0..4 above, 15..19 below and 5..14 on.
      Mode = Within < H / 4 ? dmAbove : (Within >= H - H / 4 ? dmBelow : dmOnNode);
    }
    bool Accept = false;
    uint32_t Effect = 0;
    if (OnDragOver)
      OnDragOver(this, this, Shift, Entering ? dsDragEnter : dsDragMove, TPoint{Pos.x(), Pos.y()}, Mode, Effect,
                 Accept);
    FDropAccepted = Accept;
    // The cursor shows whether OnDragOver accepted the last position.
    viewport()->setCursor(Accept ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
    viewport()->update();
    break;
  }
  case TGesture::None:
    // With no button held, the height cursor shows over a row's bottom edge.
    if (FNodeHeightResize && Event->buttons() == Qt::NoButton) {
      if (HeightEdgeAt(Pos.x(), Pos.y()))
        viewport()->setCursor(Qt::SizeVerCursor);
      else
        viewport()->unsetCursor();
    }
    break;
  }
  // OnMouseMove gets every move, after the gesture handling.
  if (OnMouseMove)
    OnMouseMove(this, Shift, Pos.x(), Pos.y());
}

void TVirtualStringTree::EndDrag(bool Drop, const QPoint& Pos, TShiftState Shift)
{
  // A drop happens only when the last drag-over was accepted and a handler is set; the mode is
  // worked out again from the release point, with the same quarters.
  if (Drop && FDropAccepted && OnDragDrop) {
    TDropMode Mode = dmNowhere;
    if (FDropTarget) {
      const int32_t Within = Pos.y() + OffsetY() - RowTop(FDropTarget);
      const int32_t H = FDropTarget->NodeHeight;
      Mode = Within < H / 4 ? dmAbove : (Within >= H - H / 4 ? dmBelow : dmOnNode);
    }
    uint32_t Effect = 0;
    OnDragDrop(this, this, Shift, TPoint{Pos.x(), Pos.y()}, Effect, Mode);
  }
  // The drag state is cleared whether or not anything was dropped.
  FDropTarget = nullptr;
  FDropAccepted = false;
  viewport()->unsetCursor();
  viewport()->update();
}

void TVirtualStringTree::mouseReleaseEvent(QMouseEvent* Event)
{
  const QPoint Pos = Event->position().toPoint();
  const TShiftState Shift = ShiftStateFromQt(Event->modifiers(), Event->buttons());
  // The gesture is read before the left release resets it.
  const TGesture Gesture = FGesture;
  if (Event->button() == Qt::LeftButton) {
    FGesture = TGesture::None;
    FPressNode = nullptr;
    FResizeNode = nullptr;
  }
  if (Event->button() == Qt::LeftButton && Gesture == TGesture::Dragging) {
    // The row being dragged is the focused one.
    EndDrag(true, Pos, Shift);
  } else if (Event->button() == Qt::LeftButton && Gesture == TGesture::Pressed && viewport()->rect().contains(Pos) &&
             OnClick) {
    // A click is a left press and release with no drag or height change in between, released
    // inside the viewport.
    OnClick(this);
  }
  if (OnMouseUp)
    OnMouseUp(this, MouseButtonFromQt(Event->button()), Shift, Pos.x(), Pos.y());
}

void TVirtualStringTree::mouseDoubleClickEvent(QMouseEvent* Event)
{
  const QPoint Pos = Event->position().toPoint();
  // A double click on a row edge sets that row back to the default height.
  if (Event->button() == Qt::LeftButton && FNodeHeightResize) {
    if (PVirtualNode Edge = HeightEdgeAt(Pos.x(), Pos.y())) {
      SetNodeHeight(Edge, FDefaultNodeHeight);
      return;
    }
  }
  // Any other double click acts as a press.
  mousePressEvent(Event);
}

void TVirtualStringTree::NavigateTo(PVirtualNode Node)
{
  if (!Node)
    return;
  SetFocusedNode(Node);
  SetSelected(Node, true);
  // Scrolls only as far as is needed to show the row.
  ScrollIntoView(Node, false);
}

void TVirtualStringTree::keyPressEvent(QKeyEvent* Event)
{
  uint16_t Key = VirtualKeyFromQt(Event->key());
  TShiftState Shift = ShiftStateFromQt(Event->modifiers());
  // The modifier being pressed counts as held.
  if (Key == VK_CONTROL)
    Shift.Include(ssCtrl);
  else if (Key == VK_MENU)
    Shift.Include(ssAlt);
  else if (Key == VK_SHIFT)
    Shift.Include(ssShift);
  if (OnKeyDown)
    OnKeyDown(this, Key, Shift);
  // A key code of 0 after OnKeyDown gets no handling here.
  if (Key == 0)
    return;

  // Navigation starts from the focused row, or else from the selected one.
  PVirtualNode Current = FFocused ? FFocused : FSelected;
  // Rows shown at once: the visible part of the tree (it may be clipped by an enclosing area).
  int32_t PageH = visibleRegion().boundingRect().height();
  // When nothing is visible, the viewport height serves as the page.
  if (PageH <= 0)
    PageH = viewport()->height();
  // Steps from the current row's top by Pixels, and past either end gives the last or first row:
  // with rows of 20 and a page of 200, the first row pages down to the eleventh.
  auto StepBy = [&](int32_t Pixels) -> PVirtualNode {
    if (FNodes.empty())
      return nullptr;
    if (!Current)
      return GetFirst();
    int32_t Y = RowTop(Current) + Pixels;
    PVirtualNode Target = NodeAtContentY(std::max(0, Y));
    return Target ? Target : (Pixels > 0 ? GetLast() : GetFirst());
  };
  switch (Key) {
  case VK_UP:
    // Up at the first row stays there; with no current row, both Up and Down go to the first row.
    NavigateTo(Current ? (GetPreviousSibling(Current) ? GetPreviousSibling(Current) : Current) : GetFirst());
    break;
  case VK_DOWN:
    NavigateTo(Current ? (GetNextSibling(Current) ? GetNextSibling(Current) : Current) : GetFirst());
    break;
  case VK_HOME:
    NavigateTo(GetFirst());
    break;
  case VK_END:
    NavigateTo(GetLast());
    break;
  case VK_PRIOR:
    NavigateTo(StepBy(-PageH));
    break;
  case VK_NEXT:
    NavigateTo(StepBy(PageH));
    break;
  case VK_LEFT:
    // Left and Right scroll by the single step (20 pixels), which the scroll bar keeps within its
    // range.
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - horizontalScrollBar()->singleStep());
    break;
  case VK_RIGHT:
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + horizontalScrollBar()->singleStep());
    break;
  default:
    // Other keys are ignored, so they pass on to the parent.
    Event->ignore();
    return;
  }
  Event->accept();
}

void TVirtualStringTree::keyReleaseEvent(QKeyEvent* Event)
{
  // Auto-repeat releases are swallowed without reaching OnKeyUp.
  if (Event->isAutoRepeat()) {
    Event->accept();
    return;
  }
  uint16_t Key = VirtualKeyFromQt(Event->key());
  TShiftState Shift = ShiftStateFromQt(Event->modifiers());
  // The modifier being released no longer counts as held.
  if (Key == VK_CONTROL)
    Shift.Exclude(ssCtrl);
  else if (Key == VK_MENU)
    Shift.Exclude(ssAlt);
  else if (Key == VK_SHIFT)
    Shift.Exclude(ssShift);
  if (OnKeyUp)
    OnKeyUp(this, Key, Shift);
  Event->accept();
}

void TVirtualStringTree::wheelEvent(QWheelEvent* Event)
{
  int32_t Delta = Event->angleDelta().y();
  // A horizontal-only wheel uses its X delta instead.
  if (Delta == 0)
    Delta = Event->angleDelta().x();
  const QPoint Pos = Event->position().toPoint();
  bool Handled = false;
  // OnMouseWheel can set Handled to take over the scrolling.
  if (OnMouseWheel)
    OnMouseWheel(this, ShiftStateFromQt(Event->modifiers(), Event->buttons()), Delta, TPoint{Pos.x(), Pos.y()},
                 Handled);
  if (!Handled) {
    // Three rows per notch, within the tree's own range. Worked out in 64 bits: a delta of any
    // size scrolls to an end instead of overflowing.
    QScrollBar* V = verticalScrollBar();
    // One notch (delta 120) with a single step of 20 gives 60 pixels; a positive delta scrolls up.
    const int64_t Step = static_cast<int64_t>(Delta) * 3 * V->singleStep() / 120;
    V->setValue(static_cast<int>(std::clamp<int64_t>(V->value() - Step, V->minimum(), V->maximum())));
  }
  Event->accept();
}
