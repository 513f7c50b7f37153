// The painting pipeline of the waveform viewer: every row into an off-screen picture, then the
// picture onto the strip in one copy.

#include "waveforms/WaveformsEditorFrame.h"

#include <QCoreApplication>
#include <QScrollBar>

#include "platform/QImageCanvas.h"
#include "waveforms/SignalPainter.h"
#include "waveforms/WaveformUtils.h"

namespace {
// What the rows leave unpainted (below the last row, rows without a signal) shows this colour.
constexpr QRgb UnpaintedColor = 0xFFFFFFFF;
} // namespace

void TFrameWaveformsEditor::RepaintWaveforms()
{
  if (WaveformDrawing)
    DrawAllWaveforms(WaveformDrawing->Canvas());
}

void TFrameWaveformsEditor::DrawAllWaveforms(TCanvas& Canvas)
{
  if (!vstWaveformsEditor->GetFirst())
    return;
  // The picture has the strip's size from before this repaint; a strip that grows now gets its
  // new rows drawn by the next repaint.
  const int32_t Width = WaveformDrawing->width();
  QImage Bitmap(std::max(Width, 1), std::max(WaveformDrawing->height(), 1), QImage::Format_RGB32);
  Bitmap.fill(UnpaintedColor);
  const int32_t FirstHeight = vstWaveformsEditor->NodeHeight(vstWaveformsEditor->GetFirst());
  FFillHigh = true;
  const bool ShowXes = GetShowXes();

  // Paint requests that the event processing delivers meanwhile must not start a second repaint
  // from inside this one.
  WaveformDrawing->PaintEnabled = false;
  WaveformDrawing->resize(Width, TotalNodeHeight(*vstWaveformsEditor) + 4);
  QCoreApplication::processEvents();
  WaveformDrawing->PaintEnabled = true;
  vstWaveformsEditor->resize(vstWaveformsEditor->width(), WaveformDrawing->height());

  {
    QImageCanvas BitmapCanvas(Bitmap);
    const int32_t StartMoment = scrbarTimeWaveforms->value();
    int32_t Y = 0;
    // The rows are walked afresh: the event processing above may have changed them.
    for (PVirtualNode Node = vstWaveformsEditor->GetFirst(); Node; Node = vstWaveformsEditor->GetNext(Node)) {
      const int32_t H = vstWaveformsEditor->NodeHeight(Node);
      if (auto* Rec = vstWaveformsEditor->GetNodeData<TSignalRec>(Node); Rec && Rec->Signal) {
        const TRect Rect{0, Y, Width, Y + H};
        DrawSignal(BitmapCanvas, Rec, Rect, FirstHeight, Width, vstWaveformsEditor->Selected(Node), FForceGrid,
                   FDragging, FInsertMode, FFillHigh, ShowXes, StartMoment, FCursorDrawX, FZoom);
      }
      Y += H;
    }
  }
  Canvas.Draw(0, 0, Bitmap);
}

void TFrameWaveformsEditor::WaveformDrawingPaintAllWaveforms() { RepaintWaveforms(); }

void TFrameWaveformsEditor::tmrPaintWaveformsTimer(QObject* Sender)
{
  (void)Sender;
  tmrPaintWaveforms->SetEnabled(false);
  RepaintWaveforms();
}
