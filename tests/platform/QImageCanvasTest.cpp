#include <gtest/gtest.h>

#include <QImage>
#include <set>
#include <utility>

#include "platform/QImageCanvas.h"

namespace {

constexpr QRgb Paper = 0xFF808080;

QImage Blank(int W = 40, int H = 30)
{
  QImage Image(W, H, QImage::Format_RGB32);
  Image.fill(Paper);
  return Image;
}

std::set<std::pair<int, int>> PixelsOf(const QImage& Image, QRgb Color)
{
  std::set<std::pair<int, int>> Result;
  for (int Y = 0; Y < Image.height(); ++Y)
    for (int X = 0; X < Image.width(); ++X)
      if (Image.pixel(X, Y) == Color)
        Result.insert({X, Y});
  return Result;
}

struct LineCase {
  int X1, Y1, X2, Y2;
  std::set<std::pair<int, int>> Expected;
};

TEST(QImageCanvasTest, LinesLeaveOutTheirEndPixel)
{
  const LineCase Cases[] = {
      {2, 5, 6, 5, {{2, 5}, {3, 5}, {4, 5}, {5, 5}}},
      {6, 5, 2, 5, {{6, 5}, {5, 5}, {4, 5}, {3, 5}}},
      {3, 1, 3, 4, {{3, 1}, {3, 2}, {3, 3}}},
      {3, 4, 3, 1, {{3, 4}, {3, 3}, {3, 2}}},
      {5, 5, 5, 5, {}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
      {-3, 2, 2, 2, {{0, 2}, {1, 2}}},    // clipped at the image's left edge
      {38, 7, 45, 7, {{38, 7}, {39, 7}}}, // and at its right edge
      {10, 10, 12, 18, {{10, 10}, {10, 11}, {11, 12}, {11, 13}, {11, 14}, {11, 15}, {12, 16}, {12, 17}}},
  };
  for (const LineCase& C : Cases) {
    QImage Image = Blank();
    {
      QImageCanvas Canvas(Image);
      Canvas.Pen.Color = 0x0000FF; // red
      Canvas.MoveTo(C.X1, C.Y1);
      Canvas.LineTo(C.X2, C.Y2);
      EXPECT_EQ(Canvas.PenPos.X, C.X2);
      EXPECT_EQ(Canvas.PenPos.Y, C.Y2);
    }
    EXPECT_EQ(PixelsOf(Image, qRgb(255, 0, 0)), C.Expected) << C.X1 << "," << C.Y1 << " -> " << C.X2 << "," << C.Y2;
  }
}

TEST(QImageCanvasTest, RectangleFillsAndOutlinesColumnsX1ToX2Minus1)
{
  struct Case {
    TBrushStyle Style;
    int X1, Y1, X2, Y2;
  };
  const Case Cases[] = {{bsSolid, 2, 3, 7, 9},
                        {bsClear, 2, 3, 7, 9},
                        {bsSolid, 4, 4, 5, 5},
                        {bsSolid, 6, 6, 6, 9},
                        {bsSolid, 1, 2, 36, 7}};
  for (const Case& C : Cases) {
    QImage Image = Blank();
    {
      QImageCanvas Canvas(Image);
      Canvas.Pen.Color = 0xFF0000;   // blue
      Canvas.Brush.Color = 0x00FF00; // green
      Canvas.Brush.Style = C.Style;
      Canvas.Rectangle(C.X1, C.Y1, C.X2, C.Y2);
    }
    for (int Y = 0; Y < Image.height(); ++Y)
      for (int X = 0; X < Image.width(); ++X) {
        const bool Inside = X >= C.X1 && X < C.X2 && Y >= C.Y1 && Y < C.Y2;
        const bool Border = Inside && (X == C.X1 || X == C.X2 - 1 || Y == C.Y1 || Y == C.Y2 - 1);
        const QRgb Want = Border ? qRgb(0, 0, 255) : Inside && C.Style == bsSolid ? qRgb(0, 255, 0) : Paper;
        ASSERT_EQ(Image.pixel(X, Y), Want)
            << X << "," << Y << " of " << C.X1 << "," << C.Y1 << "," << C.X2 << "," << C.Y2;
      }
  }
}

TEST(QImageCanvasTest, TextUnderAClearBrushHasNoBackground)
{
  for (TBrushStyle Style : {bsClear, bsSolid}) {
    QImage Image = Blank(80, 30);
    int W = 0, H = 0;
    {
      QImageCanvas Canvas(Image);
      Canvas.Brush.Color = 0xFFFFFF;
      Canvas.Brush.Style = Style;
      Canvas.Font.Color = 0x000000;
      W = Canvas.TextWidth("Hi 42");
      H = Canvas.TextHeight("Hi 42");
      Canvas.TextOut(5, 5, "Hi 42");
    }
    ASSERT_GT(W, 10);
    ASSERT_GT(H, 6);
    int Black = 0, White = 0, Outside = 0;
    for (int Y = 0; Y < Image.height(); ++Y)
      for (int X = 0; X < Image.width(); ++X) {
        const bool In = X >= 5 && X < 5 + W && Y >= 5 && Y < 5 + H;
        const QRgb P = Image.pixel(X, Y);
        if (!In)
          Outside += P != Paper;
        else if (P == qRgb(0, 0, 0))
          ++Black;
        else if (P == qRgb(255, 255, 255))
          ++White;
      }
    EXPECT_EQ(Outside, 0);
    EXPECT_GT(Black, 10);
    if (Style == bsClear)
      EXPECT_EQ(White, 0);
    else
      EXPECT_GT(White, W * H / 2);
  }
}

TEST(QImageCanvasTest, DrawCopiesAPictureAtItsPlaceAndClipsIt)
{
  QImage Image = Blank(20, 10);
  QImage Picture(8, 4, QImage::Format_RGB32);
  Picture.fill(0xFF102030);
  {
    QImageCanvas Canvas(Image);
    Canvas.Draw(15, 3, Picture); // runs past the right edge
  }
  std::set<std::pair<int, int>> Expected;
  for (int Y = 3; Y < 7; ++Y)
    for (int X = 15; X < 20; ++X)
      Expected.insert({X, Y});
  EXPECT_EQ(PixelsOf(Image, 0xFF102030), Expected);
  EXPECT_EQ(PixelsOf(Image, Paper).size(), size_t(20 * 10) - Expected.size());
}

TEST(QImageCanvasTest, ClipRectIsTheImage)
{
  QImage Image = Blank(33, 21);
  QImageCanvas Canvas(Image);
  const TRect R = Canvas.ClipRect();
  EXPECT_EQ(R.Left, 0);
  EXPECT_EQ(R.Top, 0);
  EXPECT_EQ(R.Right, 33);
  EXPECT_EQ(R.Bottom, 21);
}

} // namespace
