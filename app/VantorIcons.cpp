// The main window's pictures, drawn with QPainter onto transparent images.

#include "app/VantorIcons.h"

#include <array>

#include <QPainter>
#include <QPainterPath>

#include "platform/CanvasPixels.h"

namespace {

QImage Blank(int Size)
{
  QImage Image(Size, Size, QImage::Format_ARGB32_Premultiplied);
  Image.fill(Qt::transparent);
  return Image;
}

// One LED seen from above: a lit dome with a highlight.
void DrawLED(QPainter& P, QPointF Centre, qreal Radius, TColor Colour)
{
  const QColor C = ToQColor(Colour);
  QRadialGradient G(Centre - QPointF(Radius / 3, Radius / 3), Radius * 1.4);
  G.setColorAt(0, C.lighter(170));
  G.setColorAt(0.5, C);
  G.setColorAt(1, C.darker(160));
  P.setBrush(G);
  P.setPen(QPen(C.darker(220), 0.8));
  P.drawEllipse(Centre, Radius, Radius);
}

// The seven segments of a digit in a W x H cell: a, b, c, d, e, f, g.
void DrawDigit(QPainter& P, QRectF Cell, int Digit, const QColor& On)
{
  static constexpr std::array<uint8_t, 10> Segments = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  const qreal L = Cell.left(), T = Cell.top(), R = Cell.right(), B = Cell.bottom(), M = Cell.center().y();
  const std::array<QLineF, 7> Lines = {QLineF(L, T, R, T), QLineF(R, T, R, M), QLineF(R, M, R, B), QLineF(L, B, R, B),
                                       QLineF(L, M, L, B), QLineF(L, T, L, M), QLineF(L, M, R, M)};
  P.setPen(QPen(On, 1.6, Qt::SolidLine, Qt::RoundCap));
  for (size_t S = 0; S < Lines.size(); ++S)
    if (Segments[static_cast<size_t>(Digit)] & (1u << S))
      P.drawLine(Lines[S]);
}

} // namespace

QImage DrawLEDsPageIcon()
{
  QImage Image = Blank(24);
  QPainter P(&Image);
  P.setRenderHint(QPainter::Antialiasing);
  const std::array<TColor, 4> Colours = {LEDYellow, LEDOrange, LEDGreen, LEDRed};
  for (size_t I = 0; I < Colours.size(); ++I)
    DrawLED(P, QPointF(6.5 + 11 * static_cast<qreal>(I % 2), 6.5 + 11 * static_cast<qreal>(I / 2)), 5, Colours[I]);
  return Image;
}

QImage DrawWavesPageIcon()
{
  QImage Image = Blank(24);
  QPainter P(&Image);
  // Two square waves of different periods, one above the other, drawn pixel-sharp.
  const std::array<QColor, 2> Colours = {QColor(0, 110, 0), QColor(0, 70, 180)};
  const std::array<int, 2> Periods = {8, 12};
  for (size_t Row = 0; Row < 2; ++Row) {
    const int High = 2 + 11 * static_cast<int>(Row), Low = High + 7;
    QPainterPath Path;
    Path.moveTo(0.5, Low + 0.5);
    bool Up = false;
    for (int X = 2; X < 24; X += Periods[Row] / 2) {
      Path.lineTo(X + 0.5, (Up ? High : Low) + 0.5);
      Up = !Up;
      Path.lineTo(X + 0.5, (Up ? High : Low) + 0.5);
    }
    Path.lineTo(23.5, (Up ? High : Low) + 0.5);
    P.setPen(QPen(Colours[Row], 1.5));
    P.drawPath(Path);
  }
  return Image;
}

QImage DrawCommandListPageIcon()
{
  QImage Image = Blank(24);
  QPainter P(&Image);
  P.setRenderHint(QPainter::Antialiasing);
  // A sheet with a prompt mark and lines of text.
  P.setPen(QPen(QColor(90, 90, 90), 1));
  P.setBrush(QColor(250, 250, 245));
  P.drawRoundedRect(QRectF(2.5, 1.5, 19, 21), 2, 2);
  const std::array<int, 5> Lengths = {11, 8, 12, 6, 10};
  for (size_t I = 0; I < Lengths.size(); ++I) {
    const qreal Y = 5.5 + 3.5 * static_cast<qreal>(I);
    P.setPen(QPen(QColor(0, 120, 0), 1.2));
    P.drawLine(QPointF(5, Y - 1), QPointF(6.5, Y));
    P.drawLine(QPointF(6.5, Y), QPointF(5, Y + 1));
    P.setPen(QPen(QColor(40, 40, 40), 1.2));
    P.drawLine(QPointF(8.5, Y), QPointF(8.5 + Lengths[I], Y));
  }
  return Image;
}

QImage DrawDigitsPageIcon()
{
  QImage Image = Blank(24);
  QPainter P(&Image);
  P.setRenderHint(QPainter::Antialiasing);
  // A dark display with "123" in lit segments.
  P.setPen(QPen(QColor(60, 60, 60), 1));
  P.setBrush(QColor(20, 30, 20));
  P.drawRoundedRect(QRectF(0.5, 4.5, 23, 15), 2, 2);
  const QColor Lit(80, 255, 80);
  for (int D = 1; D <= 3; ++D)
    DrawDigit(P, QRectF(3 + 7 * (D - 1), 7.5, 4, 9), D, Lit);
  return Image;
}

QImage DrawLEDSwatch(TColor Colour)
{
  QImage Image = Blank(24);
  QPainter P(&Image);
  P.fillRect(QRect(3, 3, 18, 18), QColor(128, 128, 128));
  P.fillRect(QRect(4, 4, 16, 16), ToQColor(Colour));
  return Image;
}

QImage DrawMenuGlyph()
{
  QImage Image = Blank(16);
  QPainter P(&Image);
  // A small list: three bars with a bullet each, and the drop-down arrow beneath.
  for (int I = 0; I < 3; ++I) {
    P.fillRect(QRect(2, 2 + 3 * I, 2, 2), QColor(0, 0, 0));
    P.fillRect(QRect(5, 2 + 3 * I, 9, 2), QColor(40, 40, 40));
  }
  P.setRenderHint(QPainter::Antialiasing);
  P.setPen(Qt::NoPen);
  P.setBrush(QColor(0, 0, 0));
  P.drawPolygon(QPolygonF({QPointF(4.5, 11.5), QPointF(11.5, 11.5), QPointF(8, 15)}));
  return Image;
}
