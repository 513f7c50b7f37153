// The image canvas beyond the contract every surface keeps (tests/platform/CanvasTest.cpp): an
// image that shows a part of the plane away from its origin.

#include <gtest/gtest.h>

#include <limits>

#include <QImage>

#include "platform/QImageCanvas.h"

namespace {

constexpr QRgb Paper = 0xFF808080;

QImage Blank(int W, int H)
{
  QImage Image(W, H, QImage::Format_RGB32);
  Image.fill(Paper);
  return Image;
}

// Lines of every slope, a filled rectangle, text and a picture, in canvas coordinates.
void Scene(TCanvas& Canvas)
{
  Canvas.Pen.Color = 0x0000FF;
  for (int32_t I = 0; I < 12; ++I) {
    Canvas.MoveTo(30 + I * 7, 40);
    Canvas.LineTo(90 - I * 5, 95 + I * 3);
  }
  Canvas.Brush.Color = 0x00FF00;
  Canvas.Pen.Color = 0xFF0000;
  Canvas.Rectangle(50, 55, 120, 70);
  Canvas.Font.Color = 0x000000;
  Canvas.Brush.Style = bsClear;
  Canvas.TextOut(52, 72, "Origin 42");
  QImage Picture(9, 5, QImage::Format_RGB32);
  Picture.fill(0xFF102030);
  Canvas.Draw(98, 58, Picture);
}

TEST(QImageCanvasTest, AnImageAwayFromTheOriginShowsThatPartOfThePlane)
{
  QImage Whole = Blank(160, 120);
  {
    QImageCanvas Canvas(Whole);
    Scene(Canvas);
  }
  for (TPoint Origin : {TPoint{60, 50}, TPoint{0, 64}, TPoint{-20, -10}, TPoint{100, 0}}) {
    QImage Part = Blank(50, 40);
    {
      QImageCanvas Canvas(Part, Origin);
      Scene(Canvas);
    }
    QImage Expected = Blank(50, 40);
    for (int Y = 0; Y < 40; ++Y)
      for (int X = 0; X < 50; ++X)
        if (QPoint P(X + Origin.X, Y + Origin.Y); Whole.rect().contains(P))
          Expected.setPixel(X, Y, Whole.pixel(P));
    EXPECT_EQ(Part, Expected) << Origin.X << "," << Origin.Y;
  }
}

TEST(QImageCanvasTest, ClipRectIsTheImageAtItsOrigin)
{
  QImage Image = Blank(33, 21);
  const TRect R = QImageCanvas(Image, {-5, 1000}).ClipRect();
  EXPECT_EQ(R.Left, -5);
  EXPECT_EQ(R.Top, 1000);
  EXPECT_EQ(R.Right, 28);
  EXPECT_EQ(R.Bottom, 1021);
  // Near the end of the 32-bit plane the rectangle stops at its last coordinate.
  constexpr int32_t Max32 = std::numeric_limits<int32_t>::max();
  const TRect Far = QImageCanvas(Image, {Max32 - 10, Max32 - 1}).ClipRect();
  EXPECT_EQ(Far.Right, Max32);
  EXPECT_EQ(Far.Bottom, Max32);
}

} // namespace
