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
  ++FStripRepaintCount;
  // The picture holds the strip's rows that the scroll box shows, at the strip's size from before
  // this repaint; rows that come into view or into being now are drawn by the next repaint. The
  // strip is as tall as all rows, up to 65,535 pixels each, so a picture of all of it could
  // exhaust the memory.
  const int32_t Width = WaveformDrawing->width();
  int32_t ShownTop = 0, ShownBottom = 0;
  ShownStripRows(ShownTop, ShownBottom);
  QImage Bitmap(std::max(Width, 1), std::max(ShownBottom - ShownTop, 1), QImage::Format_RGB32);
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
  UpdateStripShownRows();

  {
    QImageCanvas BitmapCanvas(Bitmap, {0, ShownTop});
    // A row paints from one pixel above it to two below it, and a label as high as the text
    // around its middle: rows that reach no shown row are left out.
    const int64_t Reach = BitmapCanvas.TextHeight("") + 2;
    const int32_t StartMoment = scrbarTimeWaveforms->value();
    bool AnySignal = false;
    int64_t Y = 0;
    // The rows are walked afresh: the event processing above may have changed them.
    for (PVirtualNode Node = vstWaveformsEditor->GetFirst(); Node; Node = vstWaveformsEditor->GetNext(Node)) {
      const int32_t H = vstWaveformsEditor->NodeHeight(Node);
      if (auto* Rec = vstWaveformsEditor->GetNodeData<TSignalRec>(Node); Rec && Rec->Signal) {
        AnySignal = true;
        if (Y + H + Reach >= ShownTop && Y - Reach < ShownBottom) {
          const TRect Rect{0, int32_t(Y), Width, int32_t(Y + H)};
          DrawSignal(BitmapCanvas, Rec, Rect, FirstHeight, Width, vstWaveformsEditor->Selected(Node), FForceGrid,
                     FDragging, FInsertMode, FFillHigh, ShowXes, StartMoment, FCursorDrawX, FZoom);
        }
      }
      Y += H;
    }
    // Every row the painter is given clamps the cursor column to the width, shown or not.
    if (AnySignal && FCursorDrawX > Width)
      FCursorDrawX = Width;
  }
  Canvas.Draw(0, ShownTop, Bitmap);
}

void TFrameWaveformsEditor::WaveformDrawingPaintAllWaveforms() { RepaintWaveforms(); }

void TFrameWaveformsEditor::tmrPaintWaveformsTimer(QObject* /*Sender*/)
{
  tmrPaintWaveforms->SetEnabled(false);
  RepaintWaveforms();
}
