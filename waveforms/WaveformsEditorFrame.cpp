// Construction, layout and column keeping of the waveform viewer.

#include "waveforms/WaveformsEditorFrame.h"

#include <algorithm>
#include <array>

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
constexpr int32_t PanelMinWidth = 1020;
constexpr int32_t PanelMinHeight = 319;

struct TColumnLayout {
  const char* Text;
  int32_t HeaderMin, HeaderMax, HeaderPosition, HeaderWidth;
  int32_t ListMin, ListMax, ListPosition, ListWidth;
};

// Column 2 ("Waveforms") is where the strip stands: fixed at 2000 in the header, a stub of at
// most 10 pixels in the list.
constexpr std::array<TColumnLayout, 4> Columns{{
    {"Index: Signal  (Size)  [Type]", 300, 10000, 0, 300, 300, 10000, 0, 300},
    {"Value", 70, 10000, 1, 70, 70, 10000, 1, 70},
    {"Waveforms", 2000, 2000, 3, 2000, 0, 10, 3, 10},
    {"Synchronized By", 200, 10000, 2, 200, 200, 10000, 2, 200},
}};

QFont TreeFont()
{
  QFont F(QStringLiteral("Tahoma"));
  F.setPixelSize(11);
  return F;
}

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

TFrameWaveformsEditor::TFrameWaveformsEditor(QWidget* AOwner)
    : QWidget(AOwner), ui(std::make_unique<Ui::FrameWaveformsEditor>())
{
  ui->setupUi(this);
  scrboxWaveforms = ui->scrboxWaveforms;
  scrbarTimeWaveforms = ui->scrbarTimeWaveforms;
  chkXes = ui->chkXes;

  tmrPaintWaveforms = new TTimer(this);
  tmrPaintWaveforms->SetEnabled(false);
  tmrPaintWaveforms->SetInterval(10);
  tmrPaintWaveforms->OnTimer = [this](QObject* Sender) { tmrPaintWaveformsTimer(Sender); };

  tmrCtrlKey = new TTimer(this);
  tmrCtrlKey->SetInterval(10);
  tmrCtrlKey->OnTimer = [this](QObject* Sender) { tmrCtrlKeyTimer(Sender); };

  tmrMouseSelection = new TTimer(this);
  tmrMouseSelection->SetEnabled(false);
  tmrMouseSelection->SetInterval(1);
  tmrMouseSelection->OnTimer = [this](QObject* Sender) { tmrMouseSelectionTimer(Sender); };

  connect(scrbarTimeWaveforms, &QScrollBar::valueChanged, this,
          [this] { scrbarTimeWaveformsChange(scrbarTimeWaveforms); });

  CreateRuntimeComponents();
  scrboxWaveforms->viewport()->installEventFilter(this);
}

TFrameWaveformsEditor::~TFrameWaveformsEditor()
{
  // The trees and the strip call back into the frame; stop that before the members go.
  tmrPaintWaveforms->OnTimer = nullptr;
  tmrMouseSelection->OnTimer = nullptr;
  tmrCtrlKey->OnTimer = nullptr;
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
}

void TFrameWaveformsEditor::CreateRuntimeComponents()
{
  pnlWaveforms = new QWidget;
  pnlWaveforms->setObjectName(QStringLiteral("pnlWaveforms"));
  pnlWaveforms->setMinimumSize(PanelMinWidth, PanelMinHeight);
  pnlWaveforms->setGeometry(0, 0, PanelMinWidth, PanelMinHeight);
  QPalette White = pnlWaveforms->palette();
  White.setColor(QPalette::Window, Qt::white);
  pnlWaveforms->setPalette(White);
  pnlWaveforms->setAutoFillBackground(true);
  scrboxWaveforms->setWidget(pnlWaveforms);

  vstHeaderWaves = new TVirtualStringTree(this);
  vstHeaderWaves->setObjectName(QStringLiteral("vstHeaderWaves"));
  vstHeaderWaves->setGeometry(4, 2, 1033, 22);
  vstHeaderWaves->SetDefaultNodeHeight(19);
  ApplyTreeSettings(*vstHeaderWaves, true);
  vstHeaderWaves->OnColumnResize = [this](TVTHeader* Sender, TColumnIndex Column) {
    vstHeaderWavesColumnResize(Sender, Column);
  };
  for (const TColumnLayout& Layout : Columns) {
    TVirtualTreeColumn& C = vstHeaderWaves->Header().AddColumn();
    C.SetMinWidth(Layout.HeaderMin);
    C.SetMaxWidth(Layout.HeaderMax);
    C.SetPosition(static_cast<uint32_t>(Layout.HeaderPosition));
    C.SetWidth(Layout.HeaderWidth);
    C.SetText(Layout.Text);
  }

  vstWaveformsEditor = new TVirtualStringTree(pnlWaveforms);
  vstWaveformsEditor->setObjectName(QStringLiteral("vstWaveformsEditor"));
  vstWaveformsEditor->setGeometry(-1, -3, 572, 322);
  // The list's first pixel column and three top rows lie outside the panel; keep them blank so
  // that row k of the list and row k of the strip share their pixel rows.
  vstWaveformsEditor->SetClientMargins(1, 3);
  vstWaveformsEditor->SetDefaultNodeHeight(19);
  ApplyTreeSettings(*vstWaveformsEditor, false);
  vstWaveformsEditor->SetNodeHeightResize(true);
  vstWaveformsEditor->OnAfterPaint = [this](TBaseVirtualTree* Sender, TCanvas& TargetCanvas) {
    vstWaveformsEditorAfterPaint(Sender, TargetCanvas);
  };
  vstWaveformsEditor->OnClick = [this](QObject* Sender) { vstWaveformsEditorClick(Sender); };
  vstWaveformsEditor->OnColumnResize = [this](TVTHeader* Sender, TColumnIndex Column) {
    vstWaveformsEditorColumnResize(Sender, Column);
  };
  vstWaveformsEditor->OnDragAllowed = [this](TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column,
                                             bool& Allowed) {
    vstWaveformsEditorDragAllowed(Sender, Node, Column, Allowed);
  };
  vstWaveformsEditor->OnDragOver = [this](TBaseVirtualTree* Sender, QObject* Source, TShiftState Shift,
                                          TDragState State, const TPoint& Pt, TDropMode Mode, uint32_t& Effect,
                                          bool& Accept) {
    vstWaveformsEditorDragOver(Sender, Source, Shift, State, Pt, Mode, Effect, Accept);
  };
  vstWaveformsEditor->OnDragDrop = [this](TBaseVirtualTree* Sender, QObject* Source, TShiftState Shift,
                                          const TPoint& Pt, uint32_t& Effect, TDropMode Mode) {
    vstWaveformsEditorDragDrop(Sender, Source, Shift, Pt, Effect, Mode);
  };
  vstWaveformsEditor->OnGetText = [this](TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column,
                                         TVSTTextType TextType, std::string& CellText) {
    vstWaveformsEditorGetText(Sender, Node, Column, TextType, CellText);
  };
  vstWaveformsEditor->OnPaintText = [this](TBaseVirtualTree* Sender, TCanvas& TargetCanvas, PVirtualNode Node,
                                           TColumnIndex Column, TVSTTextType TextType) {
    vstWaveformsEditorPaintText(Sender, TargetCanvas, Node, Column, TextType);
  };
  vstWaveformsEditor->OnKeyDown = [this](QObject* Sender, uint16_t& Key, TShiftState Shift) {
    vstWaveformsEditorKeyDown(Sender, Key, Shift);
  };
  vstWaveformsEditor->OnKeyUp = [this](QObject* Sender, uint16_t& Key, TShiftState Shift) {
    vstWaveformsEditorKeyUp(Sender, Key, Shift);
  };
  vstWaveformsEditor->OnMouseDown = [this](QObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                           int32_t Y) { vstWaveformsEditorMouseDown(Sender, Button, Shift, X, Y); };
  vstWaveformsEditor->OnMouseUp = [this](QObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                         int32_t Y) { vstWaveformsEditorMouseUp(Sender, Button, Shift, X, Y); };
  vstWaveformsEditor->OnMouseWheel = [this](QObject* Sender, TShiftState Shift, int32_t WheelDelta, TPoint MousePos,
                                            bool& Handled) {
    vstWaveformsEditorMouseWheel(Sender, Shift, WheelDelta, MousePos, Handled);
  };
  for (size_t I = 0; I < Columns.size(); ++I) {
    const TColumnLayout& Layout = Columns[I];
    TVirtualTreeColumn& C = vstWaveformsEditor->Header().AddColumn();
    C.SetMinWidth(Layout.ListMin);
    C.SetMaxWidth(Layout.ListMax);
    C.SetPosition(static_cast<uint32_t>(Layout.ListPosition));
    C.SetWidth(Layout.ListWidth);
    C.SetText(Layout.Text);
    if (I == 0)
      C.SetOptions(coAllowClick | coDraggable | coEnabled | coParentBidiMode | coParentColor | coResizable |
                   coShowDropMark | coVisible | coFixed | coAllowFocus);
  }
  vstWaveformsEditor->installEventFilter(this);

  // Tab order: the list, then the header tree, then the form's own controls.
  setTabOrder(vstWaveformsEditor, vstHeaderWaves);
  setTabOrder(vstHeaderWaves, scrbarTimeWaveforms);
}

void TFrameWaveformsEditor::InitWaveformsEditor()
{
  vstWaveformsEditor->SetNodeDataSize(sizeof(TSignalRec));
  FZoom = 1.0L;
  FSamplePeriodNs = 1.0L;
  UpdateStatusBar(1, 0);

  WaveformDrawing = new TWaveformDrawing(pnlWaveforms);
  WaveformDrawing->setObjectName(QStringLiteral("WaveformDrawing"));
  WaveformDrawing->setGeometry(vstWaveformsEditor->width() + 1, 0,
                               pnlWaveforms->width() - vstWaveformsEditor->width() - 1, vstWaveformsEditor->height());
  WaveformDrawing->OnMouseDown = [this](QObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
    WaveformDrawingMouseDown(Sender, Button, Shift, X, Y);
  };
  WaveformDrawing->OnMouseMove = [this](QObject* Sender, TShiftState Shift, int32_t X, int32_t Y) {
    WaveformDrawingMouseMove(Sender, Shift, X, Y);
  };
  WaveformDrawing->OnMouseUp = [this](QObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
    WaveformDrawingMouseUp(Sender, Button, Shift, X, Y);
  };
  WaveformDrawing->OnPaintAllWaveforms = [this] { WaveformDrawingPaintAllWaveforms(); };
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
  FSelectedIndex = -1;
  FCtrlDown = false;
  FAltDown = false;
  FForceGrid = false;
  FInsertMode = false;
  FTreeMouseDownNode = nullptr;
  FAllowInsertMode = true;
  FitPanelToContent();
}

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

void TFrameWaveformsEditor::vstHeaderWavesColumnResize(TVTHeader* Sender, TColumnIndex Column)
{
  (void)Sender;
  (void)Column;
  SyncColumnsWithHeader();
}

void TFrameWaveformsEditor::vstWaveformsEditorColumnResize(TVTHeader* Sender, TColumnIndex Column)
{
  (void)Sender;
  if (Column != 0 || !vstHeaderWaves || vstHeaderWaves->Header().ColumnCount() < 1 || !vstWaveformsEditor)
    return;
  vstHeaderWaves->Header().Column(0).SetWidth(vstWaveformsEditor->Header().Column(0).Width());
}

bool TFrameWaveformsEditor::GetShowXes() const { return chkXes->isChecked(); }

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
}

void TFrameWaveformsEditor::resizeEvent(QResizeEvent* Event)
{
  QWidget::resizeEvent(Event);
  const int32_t DW = width() - DesignWidth;
  const int32_t DH = height() - DesignHeight;
  // Anchored to all four sides, to left/right/bottom, to right/bottom and to top/left/right.
  scrboxWaveforms->setGeometry(2, 24, std::max(0, 1035 + DW), std::max(0, 324 + DH));
  scrbarTimeWaveforms->setGeometry(3, 350 + DH, std::max(0, 974 + DW), 20);
  chkXes->setGeometry(1042 + DW, 349 + DH, 46, 21);
  if (vstHeaderWaves)
    vstHeaderWaves->setGeometry(4, 2, std::max(0, 1033 + DW), 22);
}

bool TFrameWaveformsEditor::eventFilter(QObject* Watched, QEvent* Event)
{
  if (Event->type() == QEvent::Resize &&
      (Watched == scrboxWaveforms->viewport() || Watched == vstWaveformsEditor || Watched == WaveformDrawing))
    FitPanelToContent();
  return QWidget::eventFilter(Watched, Event);
}
