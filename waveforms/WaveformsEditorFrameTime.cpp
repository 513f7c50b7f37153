// Time axis, mouse wheel and status bar of the waveform viewer.

#include "waveforms/WaveformsEditorFrame.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>

#include "base/NumberFormat.h"
#include "platform/StatusBar.h"
#include "waveforms/TimeAxisMath.h"

namespace {

// Height of the band probed at the list's top edge when estimating its scroll offset.
constexpr int32_t ListProbeHeight = 18;

} // namespace

void TFrameWaveformsEditor::FitTimeRange()
{
  // A position beyond the new maximum is pulled down here, and the change repaints the strip
  // unless that repaint is held.
  scrbarTimeWaveforms->setMaximum(std::max(GetMaxEventMoment(), 1));
  UpdateStatusBar(4, 0);
}

void TFrameWaveformsEditor::UpdateTimeRange()
{
  FitTimeRange();

  const int32_t Old = FMainCursorX;
  const int32_t C = vstWaveformsEditor->Header().Column(2).Width() >> 1;
  FMainCursorX = C;
  FCursorDrawX = C;

  // Keep the moment that stood under the old cursor at the strip's left edge, at the zoom now in force.
  scrbarTimeWaveforms->setValue(PixelToMoment(Old, scrbarTimeWaveforms->value(), FZoom));
}

int32_t TFrameWaveformsEditor::GetMaxEventMoment()
{
  int32_t Best = -1;
  for (PVirtualNode Node = vstWaveformsEditor->GetFirst(); Node; Node = vstWaveformsEditor->GetNextSibling(Node)) {
    const TSignalRec* Rec = vstWaveformsEditor->GetNodeData<TSignalRec>(Node);
    if (!Rec || !Rec->Signal || Rec->Signal->Events.empty())
      continue;
    // Events stand in moment order, so the last one is the signal's latest.
    Best = std::max(Best, Rec->Signal->Events.back().Moment);
  }
  return Best;
}

void TFrameWaveformsEditor::scrbarTimeWaveformsChange(QObject* /*Sender*/)
{
  if (!FTimeBarRepaintHeld)
    RepaintWaveforms();
}

void TFrameWaveformsEditor::vstWaveformsEditorMouseWheel(QObject* /*Sender*/, TShiftState Shift, int32_t WheelDelta,
                                                         TPoint /*MousePos*/, bool& /*Handled*/)
{
  // Handled stays as the list passed it, so the list's own wheel handling follows.
  bool Pending = true;

  if (Shift.Contains(ssCtrl)) {
    FZoom = WheelZoom(FZoom, WheelDelta);
    if (FStatusBar)
      FStatusBar->SetPanelText(ZoomPanel, "Zoom level: " + FloatToStr(FZoom));
    // The strip follows through the list's deferred repaint; range, cursor and position stay.
    vstWaveformsEditor->Invalidate();
    Pending = false;
  }

  if (Shift.Contains(ssShift)) {
    scrbarTimeWaveforms->setValue(ScrolledPosition(scrbarTimeWaveforms->value(), WheelDelta / 24));
    Pending = false;
  }

  if (!Pending)
    return;

  if (Shift.Contains(ssMiddle)) {
    // With the middle button held the wheel walks the selection, as the arrow keys would.
    const uint16_t Key = WheelDelta < 0 ? VK_DOWN : VK_UP;
    const int QtKey = QtKeyFromVirtualKey(Key);
    const Qt::KeyboardModifiers Modifiers = Shift.Contains(ssAlt) ? Qt::AltModifier : Qt::NoModifier;
    QKeyEvent Down(QEvent::KeyPress, QtKey, Modifiers);
    QApplication::sendEvent(vstWaveformsEditor, &Down);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    QKeyEvent Up(QEvent::KeyRelease, QtKey, Modifiers);
    QApplication::sendEvent(vstWaveformsEditor, &Up);
    return;
  }

  QScrollBar* Rows = scrboxWaveforms->verticalScrollBar();
  Rows->setValue(ScrolledPosition(Rows->value(), WheelDelta / 12));
}

void TFrameWaveformsEditor::UpdateStatusBar(int32_t Mode, int32_t X)
{
  if (!FStatusBar)
    return;
  switch (Mode) {
  case 1:
    FStatusBar->SetPanelText(ZoomPanel, "Zoom level: " + FloatToStrF_Fixed(FZoom, 15, 4));
    break;
  case 2:
    FStatusBar->SetPanelText(
        MainCursorPanel, "Main cursor time: " + StripTimeText(X, scrbarTimeWaveforms->value(), FZoom, FSamplePeriodNs));
    break;
  case 3:
    FStatusBar->SetPanelText(MouseTimePanel,
                             "Mouse time: " + StripTimeText(X, scrbarTimeWaveforms->value(), FZoom, FSamplePeriodNs));
    break;
  case 4:
    FStatusBar->SetPanelText(MaxScrollPanel, "Max scroll: " + std::to_string(scrbarTimeWaveforms->maximum()));
    break;
  default:
    break;
  }
}

int32_t TFrameWaveformsEditor::GetListScrollOffset()
{
  std::vector<PVirtualNode> Probes;
  for (int32_t Y = 0; Y <= ListProbeHeight + 2; ++Y)
    Probes.push_back(vstWaveformsEditor->GetNodeAt(0, Y));
  const int32_t B = ListScrollBoundary(Probes);
  const PVirtualNode Top = Probes.front();
  if (!Top)
    return 0; // no row at the top edge (an empty list): nothing scrolled
  return (static_cast<int32_t>(Top->Index) + 1) * (vstWaveformsEditor->DefaultNodeHeight() + 1) - B - 2;
}
