// The painter canvas: exact pixel runs filled through the caller's QPainter.

#include "platform/PainterCanvas.h"

#include <QImage>
#include <QPaintDevice>
#include <QString>

#include "platform/CanvasPixels.h"

TPainterCanvas::TPainterCanvas(QPainter& Painter) : FPainter(Painter)
{
  const QPaintDevice* Device = Painter.device();
  // A painter with no device gets a clip of zero size; otherwise the clip is the device's full
  // width and height from (0, 0).
  FClip = {0, 0, Device ? Device->width() : 0, Device ? Device->height() : 0};
}

void TPainterCanvas::FillArea(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor Color)
{
  // A QRect built from two corner points includes both of them, so X1..X2 and Y1..Y2 are
  // inclusive: e.g. (2,3)-(4,3) fills three pixels of row 3.
  FPainter.fillRect(QRect(QPoint(X1, Y1), QPoint(X2, Y2)), ToQColor(Color));
}

void TPainterCanvas::LineTo(int32_t X, int32_t Y)
{
  // The pen moves to the end point before the runs are drawn, so the next LineTo starts here.
  const int32_t FromX = PenPos.X, FromY = PenPos.Y;
  PenPos = {X, Y};
  ForEachLineRun(FromX, FromY, X, Y, FClip,
                 [&](int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) { FillArea(X1, Y1, X2, Y2, Pen.Color); });
}

void TPainterCanvas::Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
{
  // The interior is filled only when the brush is not clear; the callback flags outline pieces,
  // which take the pen colour, and interior pieces, which take the brush colour.
  ForEachRectangleArea(X1, Y1, X2, Y2, Brush.Style != bsClear, FClip,
                       [&](int32_t L, int32_t T, int32_t R, int32_t B, bool IsOutline) {
                         FillArea(L, T, R, B, IsOutline ? Pen.Color : Brush.Color);
                       });
}

void TPainterCanvas::TextOut(int32_t X, int32_t Y, const std::string& Text)
{
  const QString S = QString::fromStdString(Text);
  const QFontMetrics Metrics = FPainter.fontMetrics();
  // Text whose box lies wholly outside the device paints nothing; any other lies near enough to
  // the device for the painter's integer coordinates.
  TRect Part;
  // The text box is the advance width by the line height from (X, Y), with the sums done in 64
  // bits so a point near the int32 limit cannot wrap.
  if (!ClipArea(X, Y, int64_t(X) + Metrics.horizontalAdvance(S), int64_t(Y) + Metrics.height(), FClip, Part))
    return;
  if (Brush.Style != bsClear)
    FillArea(Part.Left, Part.Top, Part.Right - 1, Part.Bottom - 1, Brush.Color);
  FPainter.setPen(ToQColor(Font.Color));
  // drawText places the baseline, so the ascent is added to put the top of the text at Y.
  FPainter.drawText(X, Y + Metrics.ascent(), S);
}

void TPainterCanvas::Draw(int32_t X, int32_t Y, const QImage& Bitmap)
{
  TRect Part;
  // Part serves only the test; the whole image is drawn at (X, Y), and the painter paints nothing
  // beyond its device.
  if (ClipArea(X, Y, int64_t(X) + Bitmap.width(), int64_t(Y) + Bitmap.height(), FClip, Part))
    FPainter.drawImage(X, Y, Bitmap);
}

int32_t TPainterCanvas::TextWidth(const std::string& Text)
{
  return FPainter.fontMetrics().horizontalAdvance(QString::fromStdString(Text));
}

int32_t TPainterCanvas::TextHeight(const std::string& /*Text*/) { return FPainter.fontMetrics().height(); }
