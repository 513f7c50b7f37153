// The signal list of the waveform viewer: rows, their texts and heights, selection reports,
// reordering, the modifier keys, and what a replacement of the rows' events changes.

#include "waveforms/WaveformsEditorFrame.h"

#include <algorithm>

#include <QScrollBar>

#include "base/ScopeGuard.h"
#include "platform/IniFile.h"
#include "waveforms/GeneralUtils.h"
#include "waveforms/WaveformUtils.h"

namespace {

// Row heights are stored under this section, one key per signal name, so signals that share a name
// also share one stored height.
const std::string SignalsSection = "Signals";
const std::string NodeHeightKeyPrefix = "NodeHeight_";

// Gives an empty name for a UsedType beyond the name table; a STD_LOGIC signal wider than one bit
// gets the "_VECTOR" suffix.
std::string GetSignalTypeName(const TSignal& S)
{
  if (S.UsedType >= UsedTypeNames.size())
    return {};
  std::string Name = UsedTypeNames[S.UsedType];
  if (S.UsedType == sutSTD_LOGIC && S.BitWidth > 1)
    Name += "_VECTOR";
  return Name;
}

// Numeric values are shown through ValueToLongInt, so they show as a 32-bit signed number whatever
// their byte count. A type that no case handles shows nothing.
std::string ValueText(const TSignal& S, const TSignalValueType& V)
{
  switch (S.UsedType) {
  case sutNumeric:
    return std::to_string(ValueToLongInt(V));
  case sutSTD_LOGIC:
    return StdLogicArrToStr(V.StdLogicValues);
  case sutOrdinal:
    return std::to_string(V.OrdinalValue);
  case sutInt32:
    return std::to_string(V.Int32Value);
  case sutInt64:
    return std::to_string(V.Int64Value);
  }
  return {};
}

} // namespace

// Appends a top-level row; its index is the number of rows before it. Nothing is repainted here.
void TFrameWaveformsEditor::AddSignal(PSignal ASignal)
{
  if (!ASignal)
    return;
  PVirtualNode Node = vstWaveformsEditor->AddChild(nullptr);
  if (auto* Rec = vstWaveformsEditor->GetNodeData<TSignalRec>(Node))
    Rec->Signal = ASignal;
}

// Only the first row showing the signal goes. The strip is repainted even when no row matched.
void TFrameWaveformsEditor::RemoveSignal(PSignal ASignal)
{
  if (!ASignal)
    return;
  for (PVirtualNode Node = vstWaveformsEditor->GetFirst(); Node; Node = vstWaveformsEditor->GetNext(Node)) {
    auto* Rec = vstWaveformsEditor->GetNodeData<TSignalRec>(Node);
    if (Rec && Rec->Signal == ASignal) {
      // The host frees a signal it has taken out; a drag must not reach it on release.
      if (ASignal == FDraggedSignal)
        EndEdgeDrag();
      vstWaveformsEditor->DeleteNode(Node);
      break;
    }
  }
  RepaintWaveforms();
}

void TFrameWaveformsEditor::SignalsEventsReplaced(const TPSignalArr& Signals)
{
  if (FDraggedSignal && std::find(Signals.begin(), Signals.end(), FDraggedSignal) != Signals.end())
    EndEdgeDrag();
  {
    // The repaint below shows the position the fit leaves; a pulled-back one repaints nothing first.
    FTimeBarRepaintHeld = true;
    // The guard clears the hold also when FitTimeRange leaves by an exception.
    const TScopeGuard Release([this] { FTimeBarRepaintHeld = false; });
    FitTimeRange();
  }
  RepaintWaveforms();
  // The list is painted only after the strip repaint, so its after-paint finds
  // FListPaintFollowsStrip set.
  PaintListAfterStripRepaint();
}

void TFrameWaveformsEditor::PaintListAfterStripRepaint()
{
  // Painted now rather than invalidated for later: no event can run between the strip's repaint
  // and this paint, so the strip already shows everything this paint could show changed.
  FListPaintFollowsStrip = true;
  const TScopeGuard Release([this] { FListPaintFollowsStrip = false; });
  // repaint() paints right away instead of queuing a paint, so vstWaveformsEditorAfterPaint runs
  // inside it while the flag is still set.
  vstWaveformsEditor->viewport()->repaint();
}

// Gives the first selected row's record, or null when no row is selected.
void TFrameWaveformsEditor::GetSelectedSignalData(PSignalRec& AData)
{
  PVirtualNode Node = vstWaveformsEditor->GetFirstSelected();
  AData = Node ? vstWaveformsEditor->GetNodeData<TSignalRec>(Node) : nullptr;
}

// Passes null when ANode is null; does nothing when no callback is set.
void TFrameWaveformsEditor::DoUpdateListOfTransitions(PVirtualNode ANode)
{
  if (FOnUpdateListOfTransitionsFormWithSelectedSignal)
    FOnUpdateListOfTransitionsFormWithSelectedSignal(ANode ? vstWaveformsEditor->GetNodeData<TSignalRec>(ANode)
                                                           : nullptr);
}

TSignalValueType TFrameWaveformsEditor::GetSignalValueAtX(PSignal ASignal, int32_t X)
{
  TSignalValueType Result;
  if (!ASignal)
    return Result;
  // X is a strip column, and the time scroll bar's value is the moment at the strip's left edge; T
  // can fall between whole moments.
  const long double T = PixelToMomentF(X, scrbarTimeWaveforms->value(), FZoom);
  const auto& Events = ASignal->Events;
  const size_t N = Events.size();
  // The last event's value holds from its moment onwards. Before the first event, or with no
  // events at all, a default value comes back, with empty arrays and zeros.
  if (N >= 1 && T >= Events[N - 1].Moment)
    return Events[N - 1].Value;
  // At an inner edge both segments qualify; the earlier one wins.
  for (size_t I = 0; I + 1 < N; ++I)
    if (IsInRangeExt(T, Events[I].Moment, Events[I + 1].Moment))
      return Events[I].Value;
  return Result;
}

// A negative index, or one that matches no row, leaves FSelectedIndex as it is.
void TFrameWaveformsEditor::SelectSignalByIndex(int32_t Index)
{
  if (Index < 0)
    return;
  if (SelectNodeByIndex(*vstWaveformsEditor, static_cast<uint32_t>(Index), true))
    FSelectedIndex = Index;
}

void TFrameWaveformsEditor::SelectSignalAtY(int32_t Y)
{
  if (Y < 0)
    return;
  // Y is in the list's coordinates; column 0 finds whichever row spans that height.
  PVirtualNode Node = vstWaveformsEditor->GetNodeAt(0, Y);
  if (!Node)
    return;
  vstWaveformsEditor->SetSelected(Node, true);
  vstWaveformsEditor->setFocus(Qt::OtherFocusReason);
  FSelectedIndex = static_cast<int32_t>(Node->Index);
}

// Acts only on changes of each key. The grid is forced while Ctrl is down or insert mode is on.
// Alt starts insert mode only while FAllowInsertMode holds, and releasing Alt ends it. For
// example: Ctrl down, then Alt down, then Ctrl up still leaves the grid forced; Alt up then clears
// the grid and insert mode. An Alt press that was refused leaves FAltDown false, so its release
// changes nothing.
void TFrameWaveformsEditor::UpdateModifierKeys(bool CtrlDown, bool AltDown)
{
  bool Changed = false;
  if (CtrlDown && !FCtrlDown) {
    FCtrlDown = true;
    FForceGrid = true;
    Changed = true;
  }
  if (!CtrlDown && FCtrlDown) {
    FCtrlDown = false;
    if (!FInsertMode)
      FForceGrid = false;
    Changed = true;
  }
  if (AltDown && !FAltDown && FAllowInsertMode) {
    FAltDown = true;
    FForceGrid = true;
    FInsertMode = true;
    Changed = true;
  }
  if (!AltDown && FAltDown) {
    FAltDown = false;
    if (!FCtrlDown)
      FForceGrid = false;
    FInsertMode = false;
    Changed = true;
  }
  if (Changed)
    RepaintWaveforms();
}

void TFrameWaveformsEditor::LoadNodeHeights(IniFile& Ini)
{
  const uint16_t Default = vstWaveformsEditor->DefaultNodeHeight();
  for (PVirtualNode Node = vstWaveformsEditor->GetFirst(); Node; Node = vstWaveformsEditor->GetNext(Node)) {
    auto* Rec = vstWaveformsEditor->GetNodeData<TSignalRec>(Node);
    if (!Rec || !Rec->Signal)
      continue;
    // A missing key gives the tree's default node height.
    int32_t Height = Ini.ReadInteger(SignalsSection, NodeHeightKeyPrefix + Rec->Signal->Name, Default);
    // A row height is 1..65535 pixels; anything else in the file counts as no value.
    if (Height < 1 || Height > 65535)
      Height = Default;
    vstWaveformsEditor->SetNodeHeight(Node, static_cast<uint16_t>(Height));
  }
}

void TFrameWaveformsEditor::SaveNodeHeights(IniFile& Ini)
{
  for (PVirtualNode Node = vstWaveformsEditor->GetFirst(); Node; Node = vstWaveformsEditor->GetNext(Node)) {
    auto* Rec = vstWaveformsEditor->GetNodeData<TSignalRec>(Node);
    if (!Rec || !Rec->Signal)
      continue;
    // Every row is written, so each stored height is overwritten by its row's current height.
    Ini.WriteInteger(SignalsSection, NodeHeightKeyPrefix + Rec->Signal->Name, vstWaveformsEditor->NodeHeight(Node));
  }
}

void TFrameWaveformsEditor::vstWaveformsEditorAfterPaint(TBaseVirtualTree* /*Sender*/, TCanvas& /*TargetCanvas*/)
{
  // Any ordinary list paint, scrolling and resizing included, schedules a strip repaint on the
  // paint timer.
  if (!FListPaintFollowsStrip)
    tmrPaintWaveforms->SetEnabled(true);
}

void TFrameWaveformsEditor::vstWaveformsEditorClick(QObject* /*Sender*/) { tmrPaintWaveforms->SetEnabled(true); }

void TFrameWaveformsEditor::vstWaveformsEditorGetText(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column,
                                                      TVSTTextType /*TextType*/, std::string& CellText)
{
  if (!Node || !Sender)
    return;
  auto* Rec = Sender->GetNodeData<TSignalRec>(Node);
  if (!Rec || !Rec->Signal)
    return;
  const TSignal& S = *Rec->Signal;
  switch (Column) {
  case 0:
    // Column 0 reads "index:  name  (bit width)   [type]", for example "2:  A  (8)   [...]" for
    // row 2. Column 1 shows the value at the main cursor's strip column.
    CellText = std::to_string(Node->Index) + ":  " + S.Name + "  (" + std::to_string(S.BitWidth) + ")   [" +
               GetSignalTypeName(S) + "]";
    break;
  case 1:
    CellText = ValueText(S, GetSignalValueAtX(Rec->Signal, FMainCursorX));
    break;
  case 3:
    CellText = S.SyncSourceOwner + "." + S.SyncSourceName;
    break;
  default:
    // Column 2 lies under the strip, so it stays empty.
    CellText.clear();
    break;
  }
}

void TFrameWaveformsEditor::vstWaveformsEditorPaintText(TBaseVirtualTree* /*Sender*/, TCanvas& /*TargetCanvas*/,
                                                        PVirtualNode Node, TColumnIndex /*Column*/,
                                                        TVSTTextType /*TextType*/)
{
  // Straight into the row, not through the height setter: the paint under way goes on.
  if (Node && Node->NodeHeight < MinNodeHeight)
    Node->NodeHeight = MinNodeHeight;
}

void TFrameWaveformsEditor::vstWaveformsEditorDragAllowed(TBaseVirtualTree* /*Sender*/, PVirtualNode /*Node*/,
                                                          TColumnIndex Column, bool& Allowed)
{
  // A row can be dragged from any column except the waveform stub.
  Allowed = Column != 2;
}

void TFrameWaveformsEditor::vstWaveformsEditorDragOver(TBaseVirtualTree* /*Sender*/, QObject* Source,
                                                       TShiftState /*Shift*/, TDragState /*State*/,
                                                       const TPoint& /*Pt*/, TDropMode /*Mode*/, uint32_t& /*Effect*/,
                                                       bool& Accept)
{
  // Only rows dragged from this same list are accepted.
  Accept = Source == vstWaveformsEditor;
}

void TFrameWaveformsEditor::vstWaveformsEditorDragDrop(TBaseVirtualTree* /*Sender*/, QObject* Source,
                                                       TShiftState /*Shift*/, const TPoint& /*Pt*/,
                                                       uint32_t& /*Effect*/, TDropMode /*Mode*/)
{
  if (Source != vstWaveformsEditor)
    return;
  PVirtualNode Target = vstWaveformsEditor->DropTargetNode();
  if (!Target)
    return;
  // The focused row is the one moved, placed before the drop target. Rows change their indices, so
  // the selected index is read again.
  vstWaveformsEditor->MoveTo(vstWaveformsEditor->FocusedNode(), Target, amInsertBefore);
  if (PVirtualNode Selected = vstWaveformsEditor->GetFirstSelected())
    FSelectedIndex = static_cast<int32_t>(Selected->Index);
}

void TFrameWaveformsEditor::vstWaveformsEditorKeyDown(QObject* /*Sender*/, uint16_t& /*Key*/, TShiftState Shift)
{
  // Key presses only update the modifier state.
  UpdateModifierKeys(Shift.Contains(ssCtrl), Shift.Contains(ssAlt));
}

void TFrameWaveformsEditor::vstWaveformsEditorKeyUp(QObject* /*Sender*/, uint16_t& Key, TShiftState Shift)
{
  // The Windows key codes from Page Up to Down arrow, which are the navigation keys. The selection
  // has moved by then, so it is reported and the strip repainted.
  if (Key >= VK_PRIOR && Key <= VK_DOWN) {
    if (PVirtualNode Selected = vstWaveformsEditor->GetFirstSelected()) {
      FSelectedIndex = static_cast<int32_t>(Selected->Index);
      DoUpdateListOfTransitions(Selected);
    }
    RepaintWaveforms();
  }
  UpdateModifierKeys(Shift.Contains(ssCtrl), Shift.Contains(ssAlt));
}

void TFrameWaveformsEditor::vstWaveformsEditorMouseDown(QObject* /*Sender*/, TMouseButton /*Button*/,
                                                        TShiftState /*Shift*/, int32_t X, int32_t Y)
{
  // The report is left to the timer, so that it runs only after this press has been handled.
  FTreeMouseDownNode = vstWaveformsEditor->GetNodeAt(X, Y);
  tmrMouseSelection->SetEnabled(true);
}

void TFrameWaveformsEditor::tmrMouseSelectionTimer(QObject* /*Sender*/)
{
  tmrMouseSelection->SetEnabled(false);
  // A press outside every row reports nothing. Otherwise it is the first selected row that gets
  // reported, which need not be the pressed one.
  if (!FTreeMouseDownNode)
    return;
  if (PVirtualNode Selected = vstWaveformsEditor->GetFirstSelected()) {
    FSelectedIndex = static_cast<int32_t>(Selected->Index);
    DoUpdateListOfTransitions(Selected);
  }
}

void TFrameWaveformsEditor::vstWaveformsEditorMouseUp(QObject* /*Sender*/, TMouseButton /*Button*/,
                                                      TShiftState /*Shift*/, int32_t /*X*/, int32_t /*Y*/)
{
  // The selected index is read again, and the strip repainted, after every release.
  if (PVirtualNode Selected = vstWaveformsEditor->GetFirstSelected())
    FSelectedIndex = static_cast<int32_t>(Selected->Index);
  RepaintWaveforms();
}
