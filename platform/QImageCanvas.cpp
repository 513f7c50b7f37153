// The image canvas: pixels written directly by the shared pixel rules, text through a QPainter.

#include "platform/QImageCanvas.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include <QString>

#include "platform/CanvasPixels.h"

namespace {

int32_t SaturatedSum(int32_t A, int64_t B)
{
  return int32_t(
      std::clamp<int64_t>(int64_t(A) + B, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Row backgrounds and fills are long runs of one colour: written a block at a time, or with
// memset when the four bytes of the pixel are equal (white, black), rather than pixel by pixel.
void FillPixels(QRgb* P, qsizetype N, QRgb Pixel)
{
  if (N == 1) {
    *P = Pixel;
    return;
  }
  const uint8_t B = uint8_t(Pixel);
  if (Pixel == B * 0x01010101u) {
    std::memset(P, B, size_t(N) * sizeof(QRgb));
    return;
  }
  constexpr qsizetype Block = 8;
  QRgb Pattern[Block];
  std::fill(Pattern, Pattern + Block, Pixel);
  for (; N >= Block; N -= Block, P += Block)
    std::memcpy(P, Pattern, sizeof Pattern);
  for (; N > 0; --N)
    *P++ = Pixel;
}

} // namespace

QImageCanvas::QImageCanvas(QImage& Image, TPoint Origin, const QFont& Font)
    : FImage(Image), FMetrics(Font), FOrigin(Origin)
{
  if (FImage.format() != QImage::Format_RGB32 && FImage.format() != QImage::Format_ARGB32 &&
      FImage.format() != QImage::Format_ARGB32_Premultiplied)
    FImage = FImage.convertToFormat(QImage::Format_RGB32);
  // Begin painting first: it detaches a shared image, so the pixel pointer taken afterwards is
  // the buffer the painter draws into as well.
  FPainter.begin(&FImage);
  FPainter.setRenderHint(QPainter::Antialiasing, false);
  FPainter.setRenderHint(QPainter::TextAntialiasing, false);
  FPainter.setFont(Font);
  FBits = FImage.bits();
  FStride = FImage.bytesPerLine();
  FClip = {Origin.X, Origin.Y, SaturatedSum(Origin.X, FImage.width()), SaturatedSum(Origin.Y, FImage.height())};
}

QImageCanvas::~QImageCanvas() { FPainter.end(); }

QFont QImageCanvas::DefaultFont()
{
  QFont Font(QStringLiteral("DejaVu Sans"));
  Font.setPixelSize(11);
  Font.setStyleStrategy(QFont::NoAntialias);
  return Font;
}

TRect QImageCanvas::ClipRect() const { return FClip; }

void QImageCanvas::FillArea(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, QRgb Pixel)
{
  uchar* Row = FBits + (qsizetype(Y1) - FOrigin.Y) * FStride + (qsizetype(X1) - FOrigin.X) * qsizetype(sizeof(QRgb));
  const qsizetype Count = qsizetype(X2) - X1 + 1;
  for (int64_t Y = Y1; Y <= Y2; ++Y, Row += FStride)
    FillPixels(reinterpret_cast<QRgb*>(Row), Count, Pixel);
}

void QImageCanvas::LineTo(int32_t X, int32_t Y)
{
  const int32_t FromX = PenPos.X, FromY = PenPos.Y;
  PenPos = {X, Y};
  const QRgb Pixel = ToQRgb(Pen.Color);
  ForEachLineRun(FromX, FromY, X, Y, FClip, [&](int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
    uchar* P = FBits + (qsizetype(Y1) - FOrigin.Y) * FStride + (qsizetype(X1) - FOrigin.X) * qsizetype(sizeof(QRgb));
    if (Y1 == Y2) {
      FillPixels(reinterpret_cast<QRgb*>(P), qsizetype(X2) - X1 + 1, Pixel);
      return;
    }
    for (int64_t Row = Y1; Row <= Y2; ++Row, P += FStride)
      *reinterpret_cast<QRgb*>(P) = Pixel;
  });
}

void QImageCanvas::Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
{
  const QRgb Inside = ToQRgb(Brush.Color), Outline = ToQRgb(Pen.Color);
  ForEachRectangleArea(X1, Y1, X2, Y2, Brush.Style != bsClear, FClip,
                       [&](int32_t L, int32_t T, int32_t R, int32_t B, bool IsOutline) {
                         FillArea(L, T, R, B, IsOutline ? Outline : Inside);
                       });
}

void QImageCanvas::TextOut(int32_t X, int32_t Y, const std::string& Text)
{
  const QString S = QString::fromStdString(Text);
  const int32_t W = FMetrics.horizontalAdvance(S), H = FMetrics.height();
  // Text whose box lies wholly outside the image paints nothing; any other lies near enough to
  // the image for the painter's integer coordinates.
  TRect Part;
  if (!ClipArea(X, Y, int64_t(X) + W, int64_t(Y) + H, FClip, Part))
    return;
  if (Brush.Style != bsClear)
    FillArea(Part.Left, Part.Top, Part.Right - 1, Part.Bottom - 1, ToQRgb(Brush.Color));
  FPainter.setPen(ToQColor(Font.Color));
  FPainter.drawText(int32_t(int64_t(X) - FOrigin.X), int32_t(int64_t(Y) - FOrigin.Y + FMetrics.ascent()), S);
}

void QImageCanvas::Draw(int32_t X, int32_t Y, const QImage& Bitmap)
{
  TRect Part;
  if (ClipArea(X, Y, int64_t(X) + Bitmap.width(), int64_t(Y) + Bitmap.height(), FClip, Part))
    FPainter.drawImage(int32_t(int64_t(X) - FOrigin.X), int32_t(int64_t(Y) - FOrigin.Y), Bitmap);
}

int32_t QImageCanvas::TextWidth(const std::string& Text)
{
  return FMetrics.horizontalAdvance(QString::fromStdString(Text));
}

int32_t QImageCanvas::TextHeight(const std::string& /*Text*/) { return FMetrics.height(); }
