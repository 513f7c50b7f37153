// Mouse interaction and event editing on the waveform strip.

#include "waveforms/WaveformsEditorFrame.h"

#include <QCursor>
#include <QScrollBar>

#include "platform/MessageBox.h"
#include "waveforms/GeneralUtils.h"
#include "waveforms/MouseHintForm.h"
#include "waveforms/StripEditing.h"
#include "waveforms/TimeAxisMath.h"

namespace {

PSignal SignalOfNode(TBaseVirtualTree& Tree, PVirtualNode Node)
{
  const TSignalRec* Rec = Tree.GetNodeData<TSignalRec>(Node);
  return Rec ? Rec->Signal : nullptr;
}

// Gives the keyboard focus back to the window that holds Control. The window keeps the control
// it had focused (the list, after a press on the strip), so the arrow keys still move the
// selection; only a window without a focused control takes the focus itself.
void FocusHostForm(QWidget* Control)
{
  QWidget* Form = Control->window();
  if (Form == Control)
    return;
  if (!Form->isActiveWindow())
    Form->activateWindow();
  if (QWidget* Focused = Form->focusWidget())
    Focused->setFocus();
  else
    Form->setFocus();
}

// Switches the editability of the selected row's signal, or asks the user to select one.
void SetSelectedSignalEditing(TFrameWaveformsEditor& Frame, bool Editing)
{
  TBaseVirtualTree& List = *Frame.vstWaveformsEditor;
  PVirtualNode Node = List.GetFirstSelected();
  if (!Node) {
    ShowMessageBox(&Frame, "Please select a signal to edit.", ApplicationTitle(), MB_ICONWARNING | MB_OK);
    return;
  }
  if (PSignal S = SignalOfNode(List, Node))
    S->IsEditing = Editing;
  List.InvalidateNode(Node);
}

TPoint ScreenCursorPos()
{
  const QPoint Pt = QCursor::pos();
  return TPoint{Pt.x(), Pt.y()};
}

} // namespace

void TFrameWaveformsEditor::WaveformDrawingMouseDown(QObject* /*Sender*/, TMouseButton /*Button*/, TShiftState Shift,
                                                     int32_t X, int32_t Y)
{
  // The branches go by the buttons held (both run when both are down), not by Button.
  const int32_t P = scrbarTimeWaveforms->value();
  SelectSignalAtY(Y);

  if (Shift.Contains(ssLeft)) {
    if (X > 0) {
      FCursorDrawX = X;
      FMainCursorX = X;
      UpdateStatusBar(2, X);
      if (PVirtualNode Node = vstWaveformsEditor->GetFirstSelected()) {
        FSelectedIndex = static_cast<int32_t>(Node->Index);
        if (PSignal S = SignalOfNode(*vstWaveformsEditor, Node)) {
          if (S->IsEditing && IsInRange(X, 0, WaveformDrawing->width())) {
            if (FInsertMode) {
              InsertEventAtMoment(*S, PixelToMoment(X, P, FZoom));
            } else {
              int32_t I = 0;
              if (FindEventNearX(*S, X, I)) {
                S->Events[static_cast<size_t>(I)].Dragged = true;
                FDraggedSignal = S;
                FDraggedEventIndex = I;
              }
            }
          }
          S->SelectedEventIndex = FindEventIndexAtPixel(S, X, P, FZoom);
        }
        DoUpdateListOfTransitions(Node);
      }
    } else {
      // Left of the strip only the drawn cursor moves; the value cursor keeps its column.
      FCursorDrawX = 0;
    }
    vstWaveformsEditor->Invalidate();
  }

  if (Shift.Contains(ssRight)) {
    FPanning = true;
    FPanStartX = X;
    FPanStartPosition = P;
    if (X > 0) {
      FCursorDrawX = X;
      FMainCursorX = X;
      if (PVirtualNode Node = vstWaveformsEditor->GetFirstSelected()) {
        FSelectedIndex = static_cast<int32_t>(Node->Index);
        PSignal S = SignalOfNode(*vstWaveformsEditor, Node);
        if (S && S->IsEditing && IsInRange(X, 0, WaveformDrawing->width())) {
          int32_t I = 0;
          FNoEventUnderClick = !FindEventNearX(*S, X, I);
        }
        DoUpdateListOfTransitions(Node);
      }
    }
  }
}

void TFrameWaveformsEditor::WaveformDrawingMouseMove(QObject* Sender, TShiftState Shift, int32_t X, int32_t /*Y*/)
{
  auto* Strip = qobject_cast<TWaveformDrawing*>(Sender);
  if (!Strip)
    Strip = WaveformDrawing;

  if (Shift.Contains(ssLeft)) {
    if (X > 0) {
      FMainCursorX = X;
      FCursorDrawX = X;
      UpdateStatusBar(2, X);
    } else {
      FCursorDrawX = 0;
    }
    vstWaveformsEditor->Invalidate();
  }

  const int32_t P = scrbarTimeWaveforms->value();
  if (!Shift.Contains(ssRight) && Strip->Cursor() != crDefault)
    Strip->SetCursor(crDefault);

  PSignal S = SignalOfNode(*vstWaveformsEditor, vstWaveformsEditor->GetFirstSelected());
  if (S && S->IsEditing && IsInRange(X, 0, Strip->width())) {
    int32_t I = FDraggedEventIndex;
    if (FindEventNearX(*S, X, I))
      Strip->SetCursor(crHSplit);
    if (Shift.Contains(ssLeft) && I >= 0 && static_cast<size_t>(I) < S->Events.size() &&
        S->Events[static_cast<size_t>(I)].Dragged) {
      FDragging = true;
      const int32_t M = PixelToMoment(X, P, FZoom);
      MoveEventMoment(S, I, M, Shift.Contains(ssShift));
      const TPoint Pt = ScreenCursorPos();
      // The hint shows the moment asked for, also when the neighbours refused the move.
      if (frmMouseHint) {
        frmMouseHint->SetMoment(M);
        frmMouseHint->move(Pt.X + 2, Pt.Y + 10);
        frmMouseHint->show();
      }
      FocusHostForm(Strip);
    }
  }

  // Written before any panning below, so it shows the time under the pointer before the move.
  UpdateStatusBar(3, X);

  if (Shift.Contains(ssRight) && FPanning) {
    scrbarTimeWaveforms->setValue(PanPosition(FPanStartX, X, FZoom, FPanStartPosition));
    Strip->SetCursor(crSizeAll);
  }
}

void TFrameWaveformsEditor::WaveformDrawingMouseUp(QObject* Sender, TMouseButton Button, TShiftState /*Shift*/,
                                                   int32_t X, int32_t Y)
{
  auto* Strip = qobject_cast<TWaveformDrawing*>(Sender);
  if (!Strip)
    Strip = WaveformDrawing;

  ClearDraggedFlags(FDraggedSignal);
  FDraggedSignal = nullptr;

  if (FPanning) {
    FPanning = false;
    Strip->SetCursor(crDefault);
  }

  // The pop-up belongs to the right button: a release of it where it was pressed.
  if (Button == mbRight && X == FPanStartX) {
    const int32_t P = scrbarTimeWaveforms->value();
    const PVirtualNode Row = Y < 0 ? vstWaveformsEditor->GetFirstSelected() : vstWaveformsEditor->GetNodeAt(X, Y);
    if (PSignal S = SignalOfNode(*vstWaveformsEditor, Row)) {
      if (FOnUpdatingPopupMenuItemsEnabledState)
        FOnUpdatingPopupMenuItemsEnabledState(S->IsEditing);
      FPopupTime = RoundHalfToEven(PixelToMomentF(X, P, FZoom));
      FPopupSignal = S;
    }
    const TPoint Pt = ScreenCursorPos();
    if (FOnMenuPopup)
      FOnMenuPopup(Pt);
  }

  if (frmMouseHint)
    frmMouseHint->hide();

  FDragging = false;
  FNoEventUnderClick = false;
  if (PVirtualNode Node = vstWaveformsEditor->GetFirstSelected())
    FSelectedIndex = static_cast<int32_t>(Node->Index);
}

void TFrameWaveformsEditor::EndEdgeDrag()
{
  ClearDraggedFlags(FDraggedSignal);
  FDraggedSignal = nullptr;
  FDragging = false;
  if (frmMouseHint)
    frmMouseHint->hide();
}

bool TFrameWaveformsEditor::FindEventNearX(TSignal& Signal, int32_t X, int32_t& Index)
{
  const long double Moment = PixelToMomentF(X, scrbarTimeWaveforms->value(), FZoom);
  // One pixel, in time units.
  return FindEventNearMoment(Signal, Moment, 1.0L / FZoom, Index);
}

void TFrameWaveformsEditor::StartEditingSelectedSignal() { SetSelectedSignalEditing(*this, true); }

void TFrameWaveformsEditor::StopEditingSelectedSignal() { SetSelectedSignalEditing(*this, false); }

void TFrameWaveformsEditor::tmrCtrlKeyTimer(QObject* /*Sender*/) {}
