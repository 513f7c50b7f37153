#pragma once
// TCanvas over a QImage owned by the caller. Lines and rectangles are rasterised here, straight
// into the image's pixels, so that every pixel lands exactly where the canvas rules put it (no
// antialiasing, no end pixel on a line); text goes through one QPainter kept open for the
// canvas's life. The image is used as 32-bit RGB; another format is converted on construction.
// The image may show any part of the canvas's coordinate plane: its top-left pixel is the
// canvas point Origin, and whatever falls outside the image is clipped away.

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "platform/Canvas.h"

class QImageCanvas : public TCanvas {
public:
  explicit QImageCanvas(QImage& Image, TPoint Origin = {}, const QFont& Font = DefaultFont());
  ~QImageCanvas() override;

  QImageCanvas(const QImageCanvas&) = delete;
  QImageCanvas& operator=(const QImageCanvas&) = delete;

  void LineTo(int32_t X, int32_t Y) override;
  void Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override;
  void TextOut(int32_t X, int32_t Y, const std::string& Text) override;
  void Draw(int32_t X, int32_t Y, const QImage& Bitmap) override;
  int32_t TextWidth(const std::string& Text) override;
  int32_t TextHeight(const std::string& Text) override;
  // The canvas points the image shows (cut short where they would pass 2^31 - 1).
  TRect ClipRect() const override;

  // The list rows' font: a small sans serif at 11 pixels.
  static QFont DefaultFont();

private:
  // Fills canvas columns X1..X2 and rows Y1..Y2, both inclusive, which lie inside the image.
  void FillArea(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, QRgb Pixel);

  QImage& FImage;
  QPainter FPainter;
  QFontMetrics FMetrics;
  uchar* FBits = nullptr;
  qsizetype FStride = 0;
  TPoint FOrigin;
  TRect FClip;
};
