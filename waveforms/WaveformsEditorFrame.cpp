// Construction, layout and column keeping of the waveform viewer.

#include "waveforms/WaveformsEditorFrame.h"

#include <algorithm>
#include <array>
#include <functional>

#include <QCheckBox>
#include <QEvent>
#include <QFont>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>

#include "ui_WaveformsEditorFrame.h"

namespace {

// Size of the frame as designed; anchored components keep their distances to its edges.
constexpr int32_t DesignWidth = 1040;
constexpr int32_t DesignHeight = 382;
// The panel's smallest size; CreateRuntimeComponents gives the panel this size, and
// FitPanelToContent never makes it smaller.
constexpr int32_t PanelMinWidth = 1020;
constexpr int32_t PanelMinHeight = 319;

// Limits and starting width in pixels, and the column's place among the columns, as passed to
// SetPosition.
struct TColumnSize {
  int32_t MinWidth, MaxWidth, Position, Width;
};

// One column's caption with its settings in the header tree (Header) and in the list tree (List).
struct TColumnLayout {
  const char* Text;
  TColumnSize Header;
  TColumnSize List;
};

// Column 2 ("Waveforms") is where the strip stands: fixed at 2000 in the header, a stub of at
// most 10 pixels in the list.
constexpr std::array<TColumnLayout, 4> Columns{{
    {"Index: Signal  (Size)  [Type]", {300, 10000, 0, 300}, {300, 10000, 0, 300}},
    {"Value", {70, 10000, 1, 70}, {70, 10000, 1, 70}},
    {"Waveforms", {2000, 2000, 3, 2000}, {0, 10, 3, 10}},
    {"Synchronized By", {200, 10000, 2, 200}, {200, 10000, 2, 200}},
}};

// Adds a column with its limits, place and width set in that order, then its caption.
TVirtualTreeColumn& AddColumn(TVTHeader& Header, const char* Text, const TColumnSize& Size)
{
  TVirtualTreeColumn& C = Header.AddColumn();
  C.SetMinWidth(Size.MinWidth);
  C.SetMaxWidth(Size.MaxWidth);
  C.SetPosition(static_cast<uint32_t>(Size.Position));
  C.SetWidth(Size.Width);
  C.SetText(Text);
  return C;
}

// Pixel size rather than point size, so the text height is the same 11 pixels on every screen.
QFont TreeFont()
{
  QFont F(QStringLiteral("Tahoma"));
  F.setPixelSize(11);
  return F;
}

// Look shared by both trees; only the header tree shows its header. Both trees' own scroll bars
// stay off: the list scrolls vertically with the scroll box, and time is scrolled by
// scrbarTimeWaveforms.
void ApplyTreeSettings(TVirtualStringTree& Tree, bool HeaderVisible)
{
  Tree.setFont(TreeFont());
  Tree.Header().SetHeight(21);
  Tree.Header().SetOptions(hoColumnResize | hoShowSortGlyphs | (HeaderVisible ? hoVisible : 0));
  Tree.setFrameShape(QFrame::NoFrame);
  Tree.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Tree.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Tree.SetShowHorzGridLines(true);
  Tree.SetShowVertGridLines(true);
}

} // namespace

// Builds the designed components, the three timers and the trees. The viewport filter and the
// vertical scroll connection only refit the panel and the strip's shown rows; both return early
// until InitWaveformsEditor has created the strip.
TFrameWaveformsEditor::TFrameWaveformsEditor(QWidget* AOwner)
    : QWidget(AOwner), ui(std::make_unique<Ui::FrameWaveformsEditor>())
{
  ui->setupUi(this);
  scrboxWaveforms = ui->scrboxWaveforms;
  scrbarTimeWaveforms = ui->scrbarTimeWaveforms;
  chkXes = ui->chkXes;

  // Starts disabled; the list's after-paint and click enable it, so a strip repaint waits for the
  // next 10 ms tick.
  tmrPaintWaveforms = new TTimer(this);
  tmrPaintWaveforms->SetEnabled(false);
  tmrPaintWaveforms->SetInterval(10);
  tmrPaintWaveforms->OnTimer = std::bind_front(&TFrameWaveformsEditor::tmrPaintWaveformsTimer, this);

  tmrCtrlKey = new TTimer(this);
  tmrCtrlKey->SetInterval(10);
  tmrCtrlKey->OnTimer = std::bind_front(&TFrameWaveformsEditor::tmrCtrlKeyTimer, this);

  // Enabled by a mouse press in the list; its handler disables it on the first tick, so it fires
  // once per press.
  tmrMouseSelection = new TTimer(this);
  tmrMouseSelection->SetEnabled(false);
  tmrMouseSelection->SetInterval(1);
  tmrMouseSelection->OnTimer = std::bind_front(&TFrameWaveformsEditor::tmrMouseSelectionTimer, this);

  // The handler takes a Sender; the lambda passes the time scroll bar itself.
  connect(scrbarTimeWaveforms, &QScrollBar::valueChanged, this,
          [this] { scrbarTimeWaveformsChange(scrbarTimeWaveforms); });

  CreateRuntimeComponents();
  // A resize of the viewport refits the panel through eventFilter.
  scrboxWaveforms->viewport()->installEventFilter(this);
  // Scrolling vertically changes which of the strip's rows can be seen.
  connect(scrboxWaveforms->verticalScrollBar(), &QScrollBar::valueChanged, this,
          &TFrameWaveformsEditor::UpdateStripShownRows);
}

TFrameWaveformsEditor::~TFrameWaveformsEditor()
{
  // The trees and the strip call back into the frame; stop that before the members go.
  tmrPaintWaveforms->OnTimer = nullptr;
  tmrMouseSelection->OnTimer = nullptr;
  tmrCtrlKey->OnTimer = nullptr;
  // The strip is null when InitWaveformsEditor never ran; the loop also tolerates a missing tree.
  for (TVirtualStringTree* Tree : {vstHeaderWaves, vstWaveformsEditor}) {
    if (!Tree)
      continue;
    Tree->removeEventFilter(this);
    Tree->OnColumnResize = nullptr;
    Tree->OnAfterPaint = nullptr;
  }
  if (WaveformDrawing) {
    WaveformDrawing->removeEventFilter(this);
    WaveformDrawing->OnPaintAllWaveforms = nullptr;
  }
  scrboxWaveforms->viewport()->removeEventFilter(this);
  // Drops every connection from the vertical scroll bar to this frame, including the
  // UpdateStripShownRows one.
  disconnect(scrboxWaveforms->verticalScrollBar(), nullptr, this, nullptr);
}

void TFrameWaveformsEditor::CreateRuntimeComponents()
{
  // Created without a parent; setWidget makes the scroll area its owner.
  pnlWaveforms = new QWidget;
  pnlWaveforms->setObjectName(QStringLiteral("pnlWaveforms"));
  pnlWaveforms->setMinimumSize(PanelMinWidth, PanelMinHeight);
  pnlWaveforms->setGeometry(0, 0, PanelMinWidth, PanelMinHeight);
  // The white Window colour shows only because the background is auto-filled.
  QPalette White = pnlWaveforms->palette();
  White.setColor(QPalette::Window, Qt::white);
  pnlWaveforms->setPalette(White);
  pnlWaveforms->setAutoFillBackground(true);
  scrboxWaveforms->setWidget(pnlWaveforms);

  // A child of the frame rather than of the panel, so the captions stay put while the list scrolls
  // vertically. This geometry is the one resizeEvent gives at the design size.
  vstHeaderWaves = new TVirtualStringTree(this);
  vstHeaderWaves->setObjectName(QStringLiteral("vstHeaderWaves"));
  vstHeaderWaves->setGeometry(4, 2, 1033, 22);
  vstHeaderWaves->SetDefaultNodeHeight(19);
  ApplyTreeSettings(*vstHeaderWaves, true);
  vstHeaderWaves->OnColumnResize = std::bind_front(&TFrameWaveformsEditor::vstHeaderWavesColumnResize, this);

  // A child of the panel, so it scrolls together with the strip. The offsets -1 and -3 are paired
  // with the client margins below.
  vstWaveformsEditor = new TVirtualStringTree(pnlWaveforms);
  vstWaveformsEditor->setObjectName(QStringLiteral("vstWaveformsEditor"));
  vstWaveformsEditor->setGeometry(-1, -3, 572, 322);
  // The list's first pixel column and three top rows lie outside the panel; keep them blank so
  // that row k of the list and row k of the strip share their pixel rows.
  vstWaveformsEditor->SetClientMargins(1, 3);
  vstWaveformsEditor->SetDefaultNodeHeight(19);
  ApplyTreeSettings(*vstWaveformsEditor, false);
  // The user may resize rows; vstWaveformsEditorPaintText keeps each row at least MinNodeHeight
  // tall.
  vstWaveformsEditor->SetNodeHeightResize(true);
  vstWaveformsEditor->OnAfterPaint = std::bind_front(&TFrameWaveformsEditor::vstWaveformsEditorAfterPaint, this);
  vstWaveformsEditor->OnClick = std::bind_front(&TFrameWaveformsEditor::vstWaveformsEditorClick, this);
  vstWaveformsEditor->OnColumnResize = std::bind_front(&TFrameWaveformsEditor::vstWaveformsEditorColumnResize, this);
  vstWaveformsEditor->OnDragAllowed = std::bind_front(&TFrameWaveformsEditor::vstWaveformsEditorDragAllowed, this);
  vstWaveformsEditor->OnDragOver = std::bind_front(&TFrameWaveformsEditor::vstWaveformsEditorDragOver, this);
  vstWaveformsEditor->OnDragDrop = std::bind_front(&TFrameWaveformsEditor::vstWaveformsEditorDragDrop, this);
  vstWaveformsEditor->OnGetText = std::bind_front(&TFrameWaveformsEditor::vstWaveformsEditorGetText, this);
  vstWaveformsEditor->OnPaintText = std::bind_front(&TFrameWaveformsEditor::vstWaveformsEditorPaintText, this);
  vstWaveformsEditor->OnKeyDown = std::bind_front(&TFrameWaveformsEditor::vstWaveformsEditorKeyDown, this);
  vstWaveformsEditor->OnKeyUp = std::bind_front(&TFrameWaveformsEditor::vstWaveformsEditorKeyUp, this);
  vstWaveformsEditor->OnMouseDown = std::bind_front(&TFrameWaveformsEditor::vstWaveformsEditorMouseDown, this);
  vstWaveformsEditor->OnMouseUp = std::bind_front(&TFrameWaveformsEditor::vstWaveformsEditorMouseUp, this);
  vstWaveformsEditor->OnMouseWheel = std::bind_front(&TFrameWaveformsEditor::vstWaveformsEditorMouseWheel, this);

  // Column k of both trees in one go: the header's first (its resize notification waits until
  // both trees have all four), then the list's.
  for (size_t I = 0; I < Columns.size(); ++I) {
    const TColumnLayout& Layout = Columns[I];
    AddColumn(vstHeaderWaves->Header(), Layout.Text, Layout.Header);
    TVirtualTreeColumn& ListColumn = AddColumn(vstWaveformsEditor->Header(), Layout.Text, Layout.List);
    // Only the list's first column gets this option set, coFixed included.
    if (I == 0)
      ListColumn.SetOptions(coAllowClick | coDraggable | coEnabled | coParentBidiMode | coParentColor | coResizable |
                            coShowDropMark | coVisible | coFixed | coAllowFocus);
  }
  // A resize of the list refits the panel through eventFilter.
  vstWaveformsEditor->installEventFilter(this);

  // Tab order: the list, then the header tree, then the form's own controls.
  setTabOrder(vstWaveformsEditor, vstHeaderWaves);
  setTabOrder(vstHeaderWaves, scrbarTimeWaveforms);
}

// Must run after construction and before the first AddSignal: the node data size set here is what
// lets GetNodeData return a TSignalRec, and the strip created here is what every null check of
// WaveformDrawing waits for.
void TFrameWaveformsEditor::InitWaveformsEditor()
{
  vstWaveformsEditor->SetNodeDataSize(sizeof(TSignalRec));
  FZoom = 1.0L;
  FSamplePeriodNs = 1.0L;
  UpdateStatusBar(1, 0);

  WaveformDrawing = new TWaveformDrawing(pnlWaveforms);
  WaveformDrawing->setObjectName(QStringLiteral("WaveformDrawing"));
  // The strip starts one pixel right of the list, fills the rest of the panel's width and is as
  // tall as the list.
  WaveformDrawing->setGeometry(vstWaveformsEditor->width() + 1, 0,
                               pnlWaveforms->width() - vstWaveformsEditor->width() - 1, vstWaveformsEditor->height());
  WaveformDrawing->OnMouseDown = std::bind_front(&TFrameWaveformsEditor::WaveformDrawingMouseDown, this);
  WaveformDrawing->OnMouseMove = std::bind_front(&TFrameWaveformsEditor::WaveformDrawingMouseMove, this);
  WaveformDrawing->OnMouseUp = std::bind_front(&TFrameWaveformsEditor::WaveformDrawingMouseUp, this);
  WaveformDrawing->OnPaintAllWaveforms =
      std::bind_front(&TFrameWaveformsEditor::WaveformDrawingPaintAllWaveforms, this);
  WaveformDrawing->installEventFilter(this);
  WaveformDrawing->show();

  FCursorDrawX = 1;
  FMainCursorX = 0;
  FDraggedSignal = nullptr;
  FDraggedEventIndex = 0;
  FPanning = false;
  FDragging = false;
  FFillHigh = true;
  FSpareValue = 0;
  FNoEventUnderClick = false;
  // -1 means that no row is selected yet.
  FSelectedIndex = -1;
  FCtrlDown = false;
  FAltDown = false;
  FForceGrid = false;
  FInsertMode = false;
  FTreeMouseDownNode = nullptr;
  FAllowInsertMode = true;
  FitPanelToContent();
}

// The header tree leads. Columns 0, 1 and 3 of the list copy its widths. The list is then cut off
// where its own column 2 starts, and the strip takes that place with the header's column-2 width.
// At the design widths, the columns placed before Waveforms are 300, 70 and 200 pixels wide, so L
// is 570 and the strip is 2000 wide.
void TFrameWaveformsEditor::SyncColumnsWithHeader()
{
  // Column-resize notifications arrive while the trees are still being built.
  if (!vstHeaderWaves || !vstWaveformsEditor || vstHeaderWaves->Header().ColumnCount() < 4 ||
      vstWaveformsEditor->Header().ColumnCount() < 4)
    return;
  TVTHeader& ListHeader = vstWaveformsEditor->Header();
  TVTHeader& MasterHeader = vstHeaderWaves->Header();
  for (TColumnIndex C : {0, 1, 3})
    ListHeader.Column(C).SetWidth(MasterHeader.Column(C).Width());
  const int32_t L = ListHeader.Column(2).Left();
  const int32_t W = MasterHeader.Column(2).Width();
  vstWaveformsEditor->resize(L, vstWaveformsEditor->height());
  if (WaveformDrawing)
    WaveformDrawing->setGeometry(L, WaveformDrawing->y(), W, WaveformDrawing->height());
  FitPanelToContent();
}

// Any header column's resize resynchronises all four columns.
void TFrameWaveformsEditor::vstHeaderWavesColumnResize(TVTHeader* /*Sender*/, TColumnIndex /*Column*/)
{
  SyncColumnsWithHeader();
}

// Only a resize of the list's first column is passed back, to the header's first column.
void TFrameWaveformsEditor::vstWaveformsEditorColumnResize(TVTHeader* /*Sender*/, TColumnIndex Column)
{
  if (Column != 0 || !vstHeaderWaves || vstHeaderWaves->Header().ColumnCount() < 1 || !vstWaveformsEditor)
    return;
  vstHeaderWaves->Header().Column(0).SetWidth(vstWaveformsEditor->Header().Column(0).Width());
}

bool TFrameWaveformsEditor::GetShowXes() const { return chkXes->isChecked(); }

// The panel's height is the lowest bottom edge of the list and the strip, or the viewport's
// height, or PanelMinHeight, whichever is largest. geometry().bottom() is inclusive, hence the +1:
// the list at y -3 with height 322 gives 318 + 1 = 319. The shown rows are refreshed even when the
// size stays.
void TFrameWaveformsEditor::FitPanelToContent()
{
  if (!pnlWaveforms)
    return;
  const QWidget* View = scrboxWaveforms->viewport();
  int32_t Bottom = 0;
  for (const QWidget* W : {static_cast<QWidget*>(vstWaveformsEditor), static_cast<QWidget*>(WaveformDrawing)})
    if (W)
      Bottom = std::max(Bottom, W->geometry().bottom() + 1);
  const int32_t Width = std::max({PanelMinWidth, View->width()});
  const int32_t Height = std::max({PanelMinHeight, View->height(), Bottom});
  if (pnlWaveforms->size() != QSize(Width, Height))
    pnlWaveforms->resize(Width, Height);
  UpdateStripShownRows();
}

void TFrameWaveformsEditor::ShownStripRows(int32_t& Top, int32_t& Bottom) const
{
  // The viewport's size as the scroll box's own size gives it, which holds also while the frame
  // is hidden and its children have not been laid out yet.
  const int64_t ViewTop = int64_t(scrboxWaveforms->verticalScrollBar()->value()) - WaveformDrawing->y();
  const int64_t ViewBottom = ViewTop + scrboxWaveforms->maximumViewportSize().height();
  Top = int32_t(std::clamp<int64_t>(ViewTop, 0, WaveformDrawing->height()));
  Bottom = int32_t(std::clamp<int64_t>(ViewBottom, Top, WaveformDrawing->height()));
}

// Runs on vertical scrolling and after every panel fit; does nothing before the strip exists.
void TFrameWaveformsEditor::UpdateStripShownRows()
{
  if (!WaveformDrawing)
    return;
  int32_t Top = 0, Bottom = 0;
  ShownStripRows(Top, Bottom);
  WaveformDrawing->SetShownRows(Top, Bottom);
}

void TFrameWaveformsEditor::resizeEvent(QResizeEvent* Event)
{
  QWidget::resizeEvent(Event);
  // Growth past the design size, negative when smaller: a 1100 by 400 frame gives DW 60 and DH 18,
  // so the scroll box becomes 1095 by 342. std::max keeps every width and height at zero or more
  // when the frame is very small.
  const int32_t DW = width() - DesignWidth;
  const int32_t DH = height() - DesignHeight;
  // Anchored to all four sides, to left/right/bottom, to right/bottom and to top/left/right.
  scrboxWaveforms->setGeometry(2, 24, std::max(0, 1035 + DW), std::max(0, 324 + DH));
  scrbarTimeWaveforms->setGeometry(3, 350 + DH, std::max(0, 974 + DW), 20);
  // The checkbox only moves; its size stays 46 by 21.
  chkXes->setGeometry(1042 + DW, 349 + DH, 46, 21);
  if (vstHeaderWaves)
    vstHeaderWaves->setGeometry(4, 2, std::max(0, 1033 + DW), 22);
}

// A resize of the viewport, the list or the strip refits the panel. The event always goes on to
// the base class, which does not consume it.
bool TFrameWaveformsEditor::eventFilter(QObject* Watched, QEvent* Event)
{
  if (Event->type() == QEvent::Resize &&
      (Watched == scrboxWaveforms->viewport() || Watched == vstWaveformsEditor || Watched == WaveformDrawing))
    FitPanelToContent();
  return QWidget::eventFilter(Watched, Event);
}
