#pragma once
// The waveform strip: a control with no appearance of its own. What it shows is drawn by its
// OnPaintAllWaveforms handler onto its canvas, a retained surface; a finished picture is put onto
// the surface in one copy, so the screen never shows half a repaint. The control can be far
// taller than the screen (it is as tall as all rows), so the surface keeps only the rows that can
// be seen, as its owner reports them; drawing elsewhere is dropped.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

#include <QImage>
#include <QWidget>

#include "platform/Canvas.h"
#include "platform/InputState.h"

class QImageCanvas;

using TOnPaintAllWaveforms = std::function<void()>;

// Mouse cursor shapes of the strip.
using TCursor = int32_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crHSplit = -14;
constexpr TCursor crSizeAll = -22;

class TWaveformDrawing : public QWidget {
  Q_OBJECT
public:
  explicit TWaveformDrawing(QWidget* AOwner = nullptr);
  ~TWaveformDrawing() override;

  bool PaintEnabled = false;
  TOnPaintAllWaveforms OnPaintAllWaveforms;

  std::function<void(QObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)> OnMouseDown;
  std::function<void(QObject* Sender, TShiftState Shift, int32_t X, int32_t Y)> OnMouseMove;
  std::function<void(QObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)> OnMouseUp;

  // What a paint request of the platform does: the handler while PaintEnabled, else nothing.
  void Paint();
  // Throws std::runtime_error("OnPaintAllWaveforms not assigned.") without a handler.
  void DoPaintAllWaveforms();

  // The control's canvas, in the control's coordinates, drawing on its surface. Its Draw puts a
  // picture onto the surface in one copy and shows it.
  TCanvas& Canvas();
  // The rows Top..Bottom-1 of the control can be seen; the surface keeps those of them that lie
  // inside the control (at least one row). Until this is called, it keeps every row.
  void SetShownRows(int32_t Top, int32_t Bottom);
  // The part of the control the surface holds.
  QRect SurfaceRect();
  // A copy of what the control shows there.
  QImage Surface()
  {
    EnsureSurface();
    return FSurface.copy();
  }
  // Number of pictures put onto the surface so far.
  uint64_t ImageCount() const { return FImageCount; }

  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);

  class TDrawingCanvas;

protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;

private:
  // Puts Picture onto the surface with its top-left corner at (X, Y) of the control.
  void PutPicture(int32_t X, int32_t Y, const QImage& Picture);
  void ShowSurface();
  void EnsureSurface();
  void RunQueuedPaint();

  int32_t FShownTop = 0;
  int32_t FShownBottom = std::numeric_limits<int32_t>::max();
  QRect FSurfaceRect;
  QImage FSurface;
  std::unique_ptr<QImageCanvas> FSurfaceCanvas;
  std::unique_ptr<TDrawingCanvas> FCanvas;
  uint64_t FImageCount = 0;
  bool FSurfaceFresh = false;
  bool FPaintQueued = false;
  TCursor FCursor = crDefault;
};
