#pragma once
// A list control in the manner of a virtual string tree, over Qt: top-level rows only, each
// row with its own height and a block of caller data, text supplied per cell by a callback,
// columns with their own minimum and maximum widths and display order, an optional header,
// full-row selection, keyboard navigation, rows dragged to a new place and row heights dragged
// with the mouse. The host reacts through the On... callbacks.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractScrollArea>
#include <QFont>

#include "platform/Canvas.h"
#include "platform/InputState.h"

class QHeaderView;
class QStandardItemModel;
class TVirtualStringTree;
class TVTHeader;

using TBaseVirtualTree = TVirtualStringTree;
using TColumnIndex = int32_t;
constexpr TColumnIndex NoColumn = -1;

enum TVSTTextType : uint8_t { ttNormal, ttStatic };
enum TDragState : uint8_t { dsDragEnter, dsDragLeave, dsDragMove };
enum TDropMode : uint8_t { dmNowhere, dmAbove, dmOnNode, dmBelow };
enum TVTNodeAttachMode : uint8_t { amInsertBefore, amInsertAfter };

// Column options (a set of flags).
using TVTColumnOptions = uint32_t;
constexpr TVTColumnOptions coAllowClick = 1u << 0;
constexpr TVTColumnOptions coDraggable = 1u << 1;
constexpr TVTColumnOptions coEnabled = 1u << 2;
constexpr TVTColumnOptions coParentBidiMode = 1u << 3;
constexpr TVTColumnOptions coParentColor = 1u << 4;
constexpr TVTColumnOptions coResizable = 1u << 5;
constexpr TVTColumnOptions coShowDropMark = 1u << 6;
constexpr TVTColumnOptions coVisible = 1u << 7;
constexpr TVTColumnOptions coFixed = 1u << 8;
constexpr TVTColumnOptions coAllowFocus = 1u << 9;
constexpr TVTColumnOptions coEditable = 1u << 10;
constexpr TVTColumnOptions DefaultColumnOptions = coAllowClick | coDraggable | coEnabled | coParentBidiMode |
                                                  coParentColor | coResizable | coShowDropMark | coVisible |
                                                  coAllowFocus | coEditable;

// Header options (a set of flags).
using TVTHeaderOptions = uint32_t;
constexpr TVTHeaderOptions hoColumnResize = 1u << 0;
constexpr TVTHeaderOptions hoShowSortGlyphs = 1u << 1;
constexpr TVTHeaderOptions hoVisible = 1u << 2;
constexpr TVTHeaderOptions hoDblClickResize = 1u << 3; // a double click on a divider fits the column to its texts
constexpr TVTHeaderOptions hoDrag = 1u << 4;           // columns can be moved to another place with the mouse

// How the header's captions are drawn: raised buttons, flat buttons, or plates.
enum TVTHeaderStyle : uint8_t { hsThickButtons, hsFlatButtons, hsPlates };

struct TVirtualNode {
  uint32_t Index = 0;          // position among the rows, from 0 in display order
  uint16_t NodeHeight = 0;     // pixels; written directly it takes effect at the next paint
  std::vector<std::byte> Data; // the caller's block, zero-filled; empty when the tree had no data size
};
using PVirtualNode = TVirtualNode*;

class TVirtualTreeColumn {
public:
  TColumnIndex Index() const { return FIndex; }
  int32_t MinWidth() const { return FMinWidth; }
  void SetMinWidth(int32_t Value);
  int32_t MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(int32_t Value);
  // Display order, from 0; a value past the last column goes to the end.
  uint32_t Position() const;
  void SetPosition(uint32_t Value);
  int32_t Width() const { return FWidth; }
  // Clamped into MinWidth..MaxWidth; a real change raises the tree's OnColumnResize.
  void SetWidth(int32_t Value);
  const std::string& Text() const { return FText; }
  void SetText(const std::string& Value);
  TVTColumnOptions Options() const { return FOptions; }
  void SetOptions(TVTColumnOptions Value);
  bool Visible() const { return (FOptions & coVisible) != 0; }
  void SetVisible(bool Value);
  // Left edge in the tree's client coordinates: the widths of the visible columns shown before
  // it, less the horizontal scroll offset.
  int32_t Left() const;

private:
  friend class TVTHeader;
  TVirtualTreeColumn(TVTHeader& Owner, TColumnIndex Index) : FOwner(Owner), FIndex(Index) {}
  TVTHeader& FOwner;
  TColumnIndex FIndex;
  int32_t FMinWidth = 10;
  int32_t FMaxWidth = 10000;
  int32_t FWidth = 50;
  std::string FText;
  TVTColumnOptions FOptions = DefaultColumnOptions;
};

class TVTHeader {
public:
  explicit TVTHeader(TVirtualStringTree& Tree);
  ~TVTHeader();
  TVirtualStringTree* Treeview() const { return &FTree; }

  TVirtualTreeColumn& AddColumn();
  int32_t ColumnCount() const { return static_cast<int32_t>(FColumns.size()); }
  TVirtualTreeColumn& Column(TColumnIndex Index) { return *FColumns.at(static_cast<size_t>(Index)); }
  const TVirtualTreeColumn& Column(TColumnIndex Index) const { return *FColumns.at(static_cast<size_t>(Index)); }
  // Columns in display order.
  const std::vector<TColumnIndex>& DisplayOrder() const { return FOrder; }

  int32_t Height() const { return FHeight; }
  void SetHeight(int32_t Value);
  // The height the header takes when it is set up; setting it sets the height as well.
  int32_t DefaultHeight() const { return FDefaultHeight; }
  void SetDefaultHeight(int32_t Value);
  TVTHeaderOptions Options() const { return FOptions; }
  void SetOptions(TVTHeaderOptions Value);
  bool Visible() const { return (FOptions & hoVisible) != 0; }
  TVTHeaderStyle Style() const { return FStyle; }
  void SetStyle(TVTHeaderStyle Value);
  // The captions' font (the tree's rows keep the tree's own font).
  QFont Font() const;
  void SetFont(const QFont& Value);
  // Fits the column to the widest of its cell texts, within its minimum and maximum width.
  void AutoFitColumn(TColumnIndex Index);
  // Sum of the visible columns' widths.
  int32_t TotalWidth() const;
  QHeaderView* View() const { return FView; }

private:
  friend class TVirtualTreeColumn;
  friend class TVirtualStringTree;
  void ColumnChanged(TColumnIndex Index, bool WidthChanged);
  void MoveColumn(TColumnIndex Index, uint32_t Position);
  void SyncView();
  void ViewSectionResized(int Logical, int OldSize, int NewSize);
  void ViewSectionMoved();

  TVirtualStringTree& FTree;
  std::vector<std::unique_ptr<TVirtualTreeColumn>> FColumns;
  std::vector<TColumnIndex> FOrder;
  int32_t FHeight = 19;
  int32_t FDefaultHeight = 19;
  TVTHeaderOptions FOptions = hoColumnResize;
  TVTHeaderStyle FStyle = hsThickButtons;
  QHeaderView* FView = nullptr;
  QStandardItemModel* FModel = nullptr;
  QMetaObject::Connection FResizeConnection;
  QMetaObject::Connection FMoveConnection;
  QMetaObject::Connection FDoubleClickConnection;
  bool FSyncing = false;
};

class TVirtualStringTree : public QAbstractScrollArea {
  Q_OBJECT
public:
  explicit TVirtualStringTree(QWidget* Parent = nullptr);
  ~TVirtualStringTree() override;

  // --- settings
  uint16_t DefaultNodeHeight() const { return FDefaultNodeHeight; }
  void SetDefaultNodeHeight(uint16_t Value) { FDefaultNodeHeight = Value; }
  // Size of the data block given to rows added from now on.
  uint32_t NodeDataSize() const { return FNodeDataSize; }
  void SetNodeDataSize(uint32_t Value) { FNodeDataSize = Value; }
  // Rows may be made taller or shorter by dragging their bottom edge; a double click there
  // gives the row the default height again.
  bool NodeHeightResize() const { return FNodeHeightResize; }
  void SetNodeHeightResize(bool Value) { FNodeHeightResize = Value; }
  void SetShowHorzGridLines(bool Value);
  void SetShowVertGridLines(bool Value);
  // Blank client margins around the rows (left, top) that the row coordinates do not count.
  void SetClientMargins(int32_t Left, int32_t Top);
  TVTHeader& Header() { return *FHeader; }
  const TVTHeader& Header() const { return *FHeader; }

  // --- rows (top level only)
  PVirtualNode AddChild(PVirtualNode Parent);
  void DeleteNode(PVirtualNode Node);
  void Clear();
  uint32_t RootNodeCount() const { return static_cast<uint32_t>(FNodes.size()); }
  PVirtualNode GetFirst() const;
  PVirtualNode GetLast() const;
  // Next row in tree order (the same as the next sibling in a flat list).
  PVirtualNode GetNext(PVirtualNode Node) const { return GetNextSibling(Node); }
  PVirtualNode GetNextSibling(PVirtualNode Node) const;
  PVirtualNode GetPreviousSibling(PVirtualNode Node) const;
  // The caller's block of the row, nullptr for none.
  void* GetNodeData(PVirtualNode Node) const;
  template <class T>
  T* GetNodeData(PVirtualNode Node) const
  {
    return (Node && Node->Data.size() >= sizeof(T)) ? static_cast<T*>(GetNodeData(Node)) : nullptr;
  }
  uint16_t NodeHeight(PVirtualNode Node) const { return Node ? Node->NodeHeight : 0; }
  void SetNodeHeight(PVirtualNode Node, uint16_t Value);
  // Moves Node before or after Target; indexes follow.
  void MoveTo(PVirtualNode Node, PVirtualNode Target, TVTNodeAttachMode Mode);

  // --- selection and focus (one row at a time)
  bool Selected(PVirtualNode Node) const;
  // Selecting a row also makes it the focused row, where keyboard navigation goes on from.
  void SetSelected(PVirtualNode Node, bool Value);
  void ClearSelection();
  PVirtualNode GetFirstSelected() const;
  uint32_t SelectedCount() const { return FSelected ? 1 : 0; }
  PVirtualNode FocusedNode() const { return FFocused; }
  void SetFocusedNode(PVirtualNode Node);
  // Row under the pointer while a row is dragged, nullptr otherwise.
  PVirtualNode DropTargetNode() const { return FDropTarget; }

  // --- geometry, in client coordinates (below the header)
  PVirtualNode GetNodeAt(int32_t X, int32_t Y) const;
  QRect GetDisplayRect(PVirtualNode Node, TColumnIndex Column = NoColumn) const;
  int32_t TotalRowHeight() const;
  int32_t OffsetX() const;
  int32_t OffsetY() const;
  // Scrolls the row into view, here or in an enclosing scroll area.
  void ScrollIntoView(PVirtualNode Node, bool Center, bool Horizontally = false);
  void Invalidate();
  void InvalidateNode(PVirtualNode Node);
  // Rows painted since construction (for the host's diagnostics and tests).
  uint64_t PaintCount() const { return FPaintCount; }

  // --- events
  std::function<void(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, TVSTTextType TextType,
                     std::string& CellText)>
      OnGetText;
  std::function<void(TBaseVirtualTree* Sender, TCanvas& TargetCanvas, PVirtualNode Node, TColumnIndex Column,
                     TVSTTextType TextType)>
      OnPaintText;
  std::function<void(TBaseVirtualTree* Sender, TCanvas& TargetCanvas)> OnAfterPaint;
  std::function<void(QObject* Sender)> OnClick;
  std::function<void(TVTHeader* Sender, TColumnIndex Column)> OnColumnResize;
  std::function<void(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, bool& Allowed)> OnDragAllowed;
  std::function<void(TBaseVirtualTree* Sender, QObject* Source, TShiftState Shift, TDragState State, const TPoint& Pt,
                     TDropMode Mode, uint32_t& Effect, bool& Accept)>
      OnDragOver;
  std::function<void(TBaseVirtualTree* Sender, QObject* Source, TShiftState Shift, const TPoint& Pt, uint32_t& Effect,
                     TDropMode Mode)>
      OnDragDrop;
  std::function<void(QObject* Sender, uint16_t& Key, TShiftState Shift)> OnKeyDown;
  std::function<void(QObject* Sender, uint16_t& Key, TShiftState Shift)> OnKeyUp;
  std::function<void(QObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)> OnMouseDown;
  std::function<void(QObject* Sender, TShiftState Shift, int32_t X, int32_t Y)> OnMouseMove;
  std::function<void(QObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)> OnMouseUp;
  std::function<void(QObject* Sender, TShiftState Shift, int32_t WheelDelta, TPoint MousePos, bool& Handled)>
      OnMouseWheel;

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void keyReleaseEvent(QKeyEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void scrollContentsBy(int Dx, int Dy) override;
  bool viewportEvent(QEvent* Event) override;

private:
  friend class TVTHeader;
  void Reindex(size_t From);
  void UpdateLayout();
  int32_t RowTop(const TVirtualNode* Node) const;
  PVirtualNode NodeAtContentY(int32_t Y) const;
  PVirtualNode HeightEdgeAt(int32_t X, int32_t Y) const;
  TColumnIndex ColumnAt(int32_t X) const;
  void NavigateTo(PVirtualNode Node);
  void ColumnResized(TColumnIndex Column);
  void EndDrag(bool Drop, const QPoint& Pos, TShiftState Shift);

  std::vector<std::unique_ptr<TVirtualNode>> FNodes;
  std::unique_ptr<TVTHeader> FHeader;
  uint16_t FDefaultNodeHeight = 18;
  uint32_t FNodeDataSize = 0;
  bool FNodeHeightResize = false;
  bool FHorzGridLines = true;
  bool FVertGridLines = true;
  int32_t FMarginLeft = 0;
  int32_t FMarginTop = 0;
  PVirtualNode FSelected = nullptr;
  PVirtualNode FFocused = nullptr;
  PVirtualNode FDropTarget = nullptr;
  uint64_t FPaintCount = 0;
  bool FInLayout = false;

  // mouse gesture state
  enum class TGesture { None, Pressed, Dragging, Resizing };
  TGesture FGesture = TGesture::None;
  QPoint FPressPos;
  PVirtualNode FPressNode = nullptr;
  TColumnIndex FPressColumn = NoColumn;
  PVirtualNode FResizeNode = nullptr;
  int32_t FResizeStartHeight = 0;
  bool FDropAccepted = false;
};
