#include "platform/QImageCanvas.h"

#include <QString>
#include <algorithm>
#include <cstdlib>
#include <cstring>

QImageCanvas::QImageCanvas(QImage& Image, const QFont& Font) : FImage(Image), FMetrics(Font)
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
  FWidth = FImage.width();
  FHeight = FImage.height();
}

QImageCanvas::~QImageCanvas() { FPainter.end(); }

QFont QImageCanvas::DefaultFont()
{
  QFont Font(QStringLiteral("DejaVu Sans"));
  Font.setPixelSize(11);
  Font.setStyleStrategy(QFont::NoAntialias);
  return Font;
}

QColor QImageCanvas::ToQColor(TColor Color) { return QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF); }

QRgb QImageCanvas::ToQRgb(TColor Color) { return qRgb(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF); }

TRect QImageCanvas::ClipRect() const { return {0, 0, FWidth, FHeight}; }

namespace {

// Row backgrounds and fills are long runs of one colour: written a block at a time, or with
// memset when the four bytes of the pixel are equal (white, black), rather than pixel by pixel.
void FillPixels(QRgb* P, qsizetype N, QRgb Pixel)
{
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

void QImageCanvas::HSpan(int32_t Y, int32_t X1, int32_t X2, QRgb Pixel)
{
  if (Y < 0 || Y >= FHeight)
    return;
  X1 = std::max(X1, 0);
  X2 = std::min(X2, FWidth - 1);
  if (X1 > X2)
    return;
  auto* Line = reinterpret_cast<QRgb*>(FBits + Y * FStride);
  if (X1 == X2)
    Line[X1] = Pixel;
  else
    FillPixels(Line + X1, qsizetype(X2) - X1 + 1, Pixel);
}

void QImageCanvas::VSpan(int32_t X, int32_t Y1, int32_t Y2, QRgb Pixel)
{
  if (X < 0 || X >= FWidth)
    return;
  Y1 = std::max(Y1, 0);
  Y2 = std::min(Y2, FHeight - 1);
  if (Y1 > Y2)
    return;
  uchar* P = FBits + Y1 * FStride + X * qsizetype(sizeof(QRgb));
  for (int32_t Y = Y1; Y <= Y2; ++Y, P += FStride)
    *reinterpret_cast<QRgb*>(P) = Pixel;
}

void QImageCanvas::LineTo(int32_t X, int32_t Y)
{
  const int64_t X1 = PenPos.X, Y1 = PenPos.Y;
  PenPos = {X, Y};
  const int64_t Dx = int64_t(X) - X1, Dy = int64_t(Y) - Y1;
  if (Dx == 0 && Dy == 0)
    return;
  const QRgb Pixel = ToQRgb(Pen.Color);
  // Straight lines: the start pixel up to, not including, the end pixel.
  if (Dy == 0) {
    if (Dx > 0)
      HSpan(int32_t(Y1), int32_t(X1), X - 1, Pixel);
    else
      HSpan(int32_t(Y1), X + 1, int32_t(X1), Pixel);
    return;
  }
  if (Dx == 0) {
    if (Dy > 0)
      VSpan(int32_t(X1), int32_t(Y1), Y - 1, Pixel);
    else
      VSpan(int32_t(X1), Y + 1, int32_t(Y1), Pixel);
    return;
  }
  // Slanted lines: one pixel per step along the major axis, the minor coordinate rounded half
  // up, the end pixel left out. Only the steps that can land on the image are walked.
  const bool XMajor = std::llabs(Dx) >= std::llabs(Dy);
  const int64_t Major = XMajor ? std::llabs(Dx) : std::llabs(Dy);
  const int64_t Minor = XMajor ? std::llabs(Dy) : std::llabs(Dx);
  const int64_t SMajor = (XMajor ? Dx : Dy) > 0 ? 1 : -1;
  const int64_t SMinor = (XMajor ? Dy : Dx) > 0 ? 1 : -1;
  const int64_t M0 = XMajor ? X1 : Y1, N0 = XMajor ? Y1 : X1;
  const int64_t Limit = XMajor ? FWidth : FHeight;
  // Steps I in [0, Major) whose major coordinate lies in [0, Limit).
  int64_t IFrom = 0, ITo = Major - 1;
  if (SMajor > 0) {
    IFrom = std::max<int64_t>(IFrom, -M0);
    ITo = std::min<int64_t>(ITo, Limit - 1 - M0);
  } else {
    IFrom = std::max<int64_t>(IFrom, M0 - (Limit - 1));
    ITo = std::min<int64_t>(ITo, M0);
  }
  for (int64_t I = IFrom; I <= ITo; ++I) {
    const int64_t M = M0 + SMajor * I;
    const int64_t N = N0 + SMinor * ((2 * I * Minor + Major) / (2 * Major));
    const int64_t PX = XMajor ? M : N, PY = XMajor ? N : M;
    if (PX < 0 || PX >= FWidth || PY < 0 || PY >= FHeight)
      continue;
    *reinterpret_cast<QRgb*>(FBits + PY * FStride + PX * qsizetype(sizeof(QRgb))) = Pixel;
  }
}

void QImageCanvas::Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
{
  if (X2 <= X1 || Y2 <= Y1)
    return;
  if (Brush.Style != bsClear) {
    const QRgb Fill = ToQRgb(Brush.Color);
    const int32_t Top = std::max(Y1, 0), Bottom = std::min(Y2 - 1, FHeight - 1);
    for (int32_t Y = Top; Y <= Bottom; ++Y)
      HSpan(Y, X1, X2 - 1, Fill);
  }
  const QRgb Outline = ToQRgb(Pen.Color);
  HSpan(Y1, X1, X2 - 1, Outline);
  HSpan(Y2 - 1, X1, X2 - 1, Outline);
  VSpan(X1, Y1, Y2 - 1, Outline);
  VSpan(X2 - 1, Y1, Y2 - 1, Outline);
}

void QImageCanvas::TextOut(int32_t X, int32_t Y, const std::string& Text)
{
  const QString S = QString::fromStdString(Text);
  if (Brush.Style != bsClear) {
    const QRgb Fill = ToQRgb(Brush.Color);
    const int32_t W = FMetrics.horizontalAdvance(S), H = FMetrics.height();
    for (int32_t Row = Y; Row < Y + H; ++Row)
      HSpan(Row, X, X + W - 1, Fill);
  }
  FPainter.setPen(ToQColor(Font.Color));
  FPainter.drawText(X, Y + FMetrics.ascent(), S);
}

void QImageCanvas::Draw(int32_t X, int32_t Y, const QImage& Bitmap) { FPainter.drawImage(X, Y, Bitmap); }

int32_t QImageCanvas::TextWidth(const std::string& Text)
{
  return FMetrics.horizontalAdvance(QString::fromStdString(Text));
}

int32_t QImageCanvas::TextHeight(const std::string&) { return FMetrics.height(); }
