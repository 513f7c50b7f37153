#pragma once
// TCanvas over a QPainter owned by the caller (a widget's paint handler hands its painter to the
// paint callbacks this way). Every line, rectangle and text background is cut into exact runs
// of pixels by the shared pixel rules and filled as such, so the painter's own line and outline
// rules never decide a pixel. The painter's coordinates are taken to be its device's pixels
// (no transformation); the device's bounds are the canvas's clip rectangle. Text is drawn in the
// painter's font.

#include <QPainter>

#include "platform/Canvas.h"

class TPainterCanvas final : public TCanvas {
public:
  explicit TPainterCanvas(QPainter& Painter);

  void LineTo(int32_t X, int32_t Y) override;
  void Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override;
  void TextOut(int32_t X, int32_t Y, const std::string& Text) override;
  void Draw(int32_t X, int32_t Y, const QImage& Bitmap) override;
  int32_t TextWidth(const std::string& Text) override;
  int32_t TextHeight(const std::string& Text) override;
  TRect ClipRect() const override { return FClip; }

private:
  // Fills columns X1..X2 and rows Y1..Y2, both inclusive.
  void FillArea(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor Color);

  QPainter& FPainter;
  TRect FClip;
};
