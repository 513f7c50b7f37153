// Zoom commands of the Logic Scope page: the two zoom buttons and the "Reset zoom" pop-up entry.

#include "app/VantorMainForm.h"

#include <QScrollBar>

#include "base/NumberFormat.h"
#include "platform/StatusBar.h"
#include "waveforms/TimeAxisMath.h"
#include "waveforms/WaveformsEditorFrame.h"

void TfrmVantorMain::btnZoomInClick(QObject* /*Sender*/) { ZoomIn(); }

void TfrmVantorMain::btnZoomOutClick(QObject* /*Sender*/) { ZoomOut(); }

void TfrmVantorMain::ResetZoom1Click(QObject* /*Sender*/) { ResetZoom(); }

void TfrmVantorMain::ZoomIn() { ApplyZoom(FWaveformsEditor->FZoom * 2.0L); }

void TfrmVantorMain::ZoomOut() { ApplyZoom(FWaveformsEditor->FZoom * 0.5L); }

void TfrmVantorMain::ApplyZoom(long double Zoom)
{
  // A step out of the zoom range is refused rather than clamped, so that in and out stay exact
  // inverses; the panel still shows the factor in force.
  const bool Accepted = IsZoomInRange(Zoom);
  if (Accepted)
    FWaveformsEditor->FZoom = Zoom;
  StatusBar1->SetPanelText(TFrameWaveformsEditor::ZoomPanel, "Zoom level: " + FloatToStr(FWaveformsEditor->FZoom));
  if (!Accepted)
    return;
  FWaveformsEditor->UpdateTimeRange();
  FWaveformsEditor->RepaintWaveforms();
  // The list's Value column reads the moment under the cursor, which the zoom moved.
  FWaveformsEditor->vstWaveformsEditor->Invalidate();
}

void TfrmVantorMain::ResetZoom()
{
  FWaveformsEditor->FZoom = 1.0L;
  StatusBar1->SetPanelText(TFrameWaveformsEditor::ZoomPanel, "Zoom level: 1");
  // The strip repaints through the scroll bar's change handler; when neither step moves the
  // position it is repainted here, so it never keeps showing the old scale.
  QScrollBar* TimeBar = FWaveformsEditor->scrbarTimeWaveforms;
  int32_t Moves = 0;
  const QMetaObject::Connection Counter = connect(TimeBar, &QScrollBar::valueChanged, this, [&Moves] { ++Moves; });
  FWaveformsEditor->UpdateTimeRange();
  TimeBar->setValue(0);
  disconnect(Counter);
  if (Moves == 0)
    FWaveformsEditor->RepaintWaveforms();
  FWaveformsEditor->vstWaveformsEditor->Invalidate();
}
