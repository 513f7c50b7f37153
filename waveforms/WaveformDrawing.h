#pragma once
// The waveform strip: a control with no appearance of its own. What it shows is drawn by its
// OnPaintAllWaveforms handler onto its canvas, a retained surface the size of the control; a
// finished picture is put onto the surface in one copy, so the screen never shows half a
// repaint.

#include <cstdint>
#include <functional>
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

  // The control's canvas, drawing on its surface.
  TCanvas& Canvas();
  // Puts Image onto the surface at (0, 0) in one copy (clipped to the control) and shows it.
  void DrawImage(const QImage& Image);
  // A copy of what the control shows.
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
  void ShowSurface();
  void EnsureSurface();
  void RunQueuedPaint();

  QImage FSurface;
  std::unique_ptr<QImageCanvas> FSurfaceCanvas;
  std::unique_ptr<TDrawingCanvas> FCanvas;
  uint64_t FImageCount = 0;
  bool FSurfaceFresh = false;
  bool FPaintQueued = false;
  TCursor FCursor = crDefault;
};
