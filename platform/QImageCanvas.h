#pragma once
// TCanvas over a QImage owned by the caller. Lines and rectangles are rasterised here, straight
// into the image's pixels, so that every pixel lands exactly where the canvas rules put it (no
// antialiasing, no end pixel on a line); text goes through one QPainter kept open for the
// canvas's life. The image is used as 32-bit RGB; another format is converted on construction.

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "platform/Canvas.h"

class QImageCanvas : public TCanvas {
public:
  explicit QImageCanvas(QImage& Image, const QFont& Font = DefaultFont());
  ~QImageCanvas() override;

  QImageCanvas(const QImageCanvas&) = delete;
  QImageCanvas& operator=(const QImageCanvas&) = delete;

  void LineTo(int32_t X, int32_t Y) override;
  void Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override;
  void TextOut(int32_t X, int32_t Y, const std::string& Text) override;
  void Draw(int32_t X, int32_t Y, const QImage& Bitmap) override;
  int32_t TextWidth(const std::string& Text) override;
  int32_t TextHeight(const std::string& Text) override;
  TRect ClipRect() const override;

  // The list rows' font: a small sans serif at 11 pixels.
  static QFont DefaultFont();
  // $00BBGGRR -> opaque Qt colour.
  static QColor ToQColor(TColor Color);
  static QRgb ToQRgb(TColor Color);

private:
  void HSpan(int32_t Y, int32_t X1, int32_t X2, QRgb Pixel); // columns X1..X2 inclusive
  void VSpan(int32_t X, int32_t Y1, int32_t Y2, QRgb Pixel); // rows Y1..Y2 inclusive

  QImage& FImage;
  QPainter FPainter;
  QFontMetrics FMetrics;
  uchar* FBits = nullptr;
  qsizetype FStride = 0;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
};
