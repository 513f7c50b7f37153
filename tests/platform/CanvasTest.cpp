// The canvas contract, one rule table run over every surface that implements it: the image
// canvas, the painter canvas the list hands to its paint callbacks, and the waveform strip's own
// canvas. Each must paint exactly the same pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <set>
#include <utility>

#include <QImage>
#include <QPainter>

#include "platform/PainterCanvas.h"
#include "platform/QImageCanvas.h"
#include "waveforms/WaveformDrawing.h"

namespace {

// Every surface starts filled with this grey, so any non-grey pixel was painted. Min32 and Max32
// are the coordinates that most easily overflow.
constexpr QRgb Paper = 0xFF808080;
constexpr int32_t Min32 = std::numeric_limits<int32_t>::min();
constexpr int32_t Max32 = std::numeric_limits<int32_t>::max();

QImage PaperImage(int W, int H)
{
  QImage Image(W, H, QImage::Format_RGB32);
  Image.fill(Paper);
  return Image;
}

// A surface: Start gives a canvas over a W x H picture of Paper; Picture ends the drawing and
// returns what the surface shows.
struct TImageSurface {
  QImage Image;
  std::unique_ptr<QImageCanvas> Canvas;

  // Start always makes a new paper image and canvas, so each case draws on a clean surface.
  TCanvas& Start(int W, int H)
  {
    Image = PaperImage(W, H);
    Canvas = std::make_unique<QImageCanvas>(Image);
    return *Canvas;
  }
  QImage Picture()
  {
    // The canvas is dropped before the image is returned, so the drawing is finished first.
    Canvas.reset();
    return Image;
  }
};

// The canvas draws through a QPainter on a paper image, as the list's paint callbacks do.
struct TPainterSurface {
  QImage Image;
  std::unique_ptr<QPainter> Painter;
  std::unique_ptr<TPainterCanvas> Canvas;

  TCanvas& Start(int W, int H)
  {
    Image = PaperImage(W, H);
    Painter = std::make_unique<QPainter>(&Image);
    // Glyphs without antialiasing, so that text pixels are exactly the font colour.
    Painter->setFont(QImageCanvas::DefaultFont());
    Canvas = std::make_unique<TPainterCanvas>(*Painter);
    return *Canvas;
  }
  QImage Picture()
  {
    // The canvas holds a reference to the painter, so it goes first. The painter is then ended
    // before the image is read.
    Canvas.reset();
    Painter.reset();
    return Image;
  }
};

// The strip owns its surface. Paper is laid on it by a Draw through its own canvas, and Picture
// reads the strip's surface back.
struct TStripSurface {
  std::unique_ptr<TWaveformDrawing> Strip;

  TCanvas& Start(int W, int H)
  {
    Strip = std::make_unique<TWaveformDrawing>();
    Strip->resize(W, H);
    Strip->Canvas().Draw(0, 0, PaperImage(W, H));
    return Strip->Canvas();
  }
  QImage Picture() { return Strip->Surface(); }
};

// Each TYPED_TEST runs once for every surface type in Surfaces, and each run gets a fresh fixture.
template <typename TSurface>
struct CanvasTest : testing::Test {
  TSurface Surface;
};

using Surfaces = testing::Types<TImageSurface, TPainterSurface, TStripSurface>;
TYPED_TEST_SUITE(CanvasTest, Surfaces);

using PixelSet = std::set<std::pair<int, int>>;

// All coordinates whose pixel has exactly this colour. A near-miss colour from antialiasing would
// not count.
PixelSet PixelsOf(const QImage& Image, QRgb Color)
{
  PixelSet Result;
  for (int Y = 0; Y < Image.height(); ++Y)
    for (int X = 0; X < Image.width(); ++X)
      if (Image.pixel(X, Y) == Color)
        Result.insert({X, Y});
  return Result;
}

// Diagonal(1, 30, -1) gives (1,0), (2,1) … (30,29).
PixelSet Diagonal(int From, int To, int YOffset)
{
  PixelSet Result;
  for (int X = From; X <= To; ++X)
    Result.insert({X, X + YOffset});
  return Result;
}

PixelSet Row(int Y, int From, int To)
{
  PixelSet Result;
  for (int X = From; X <= To; ++X)
    Result.insert({X, Y});
  return Result;
}

TYPED_TEST(CanvasTest, LinesLeaveOutTheirEndPixel)
{
  struct Case {
    int32_t X1, Y1, X2, Y2;
    PixelSet Expected;
  };
  PixelSet Column7;
  for (int Y = 0; Y < 30; ++Y)
    Column7.insert({7, Y});
  // {2,5,6,5} paints x = 2..5 and leaves out the end pixel at x = 6, while the start pixel is
  // painted. A zero-length line paints nothing.
  const Case Cases[] = {
      {2, 5, 6, 5, {{2, 5}, {3, 5}, {4, 5}, {5, 5}}},
      {6, 5, 2, 5, {{6, 5}, {5, 5}, {4, 5}, {3, 5}}},
      {3, 1, 3, 4, {{3, 1}, {3, 2}, {3, 3}}},
      {3, 4, 3, 1, {{3, 4}, {3, 3}, {3, 2}}},
      {5, 5, 5, 5, {}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
      {3, 3, 0, 0, {{3, 3}, {2, 2}, {1, 1}}},
      {4, 0, 0, 4, {{4, 0}, {3, 1}, {2, 2}, {1, 3}}},
      // Slanted: one pixel per step of the longer axis, the other coordinate rounded half up
      // from the start point.
      {10, 10, 12, 18, {{10, 10}, {10, 11}, {11, 12}, {11, 13}, {11, 14}, {11, 15}, {12, 16}, {12, 17}}},
      {12, 18, 10, 10, {{12, 18}, {12, 17}, {11, 16}, {11, 15}, {11, 14}, {11, 13}, {10, 12}, {10, 11}}},
      {20, 5, 12, 7, {{20, 5}, {19, 5}, {18, 6}, {17, 6}, {16, 6}, {15, 6}, {14, 7}, {13, 7}}},
      {12, 7, 20, 5, {{12, 7}, {13, 7}, {14, 6}, {15, 6}, {16, 6}, {17, 6}, {18, 5}, {19, 5}}},
      // Clipped at every edge of the surface.
      {-3, 2, 2, 2, {{0, 2}, {1, 2}}},
      {38, 7, 45, 7, {{38, 7}, {39, 7}}},
      {-2, -2, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
      {36, 26, 44, 34, {{36, 26}, {37, 27}, {38, 28}, {39, 29}}},
      // Spans near 2^32 still paint the part that shows.
      {Min32, 5, Max32, 5, Row(5, 0, 39)},
      {7, Max32, 7, Min32, Column7},
      {Min32, Min32, Max32, Max32 - 2, Diagonal(1, 30, -1)},
      {Min32, Min32, Max32 - 2, Max32, Diagonal(0, 28, 1)},
  };
  for (const Case& C : Cases) {
    TCanvas& Canvas = this->Surface.Start(40, 30);
    // Colours carry red in the low byte, so 0x0000FF must come out as qRgb(255, 0, 0).
    Canvas.Pen.Color = 0x0000FF; // red
    Canvas.MoveTo(C.X1, C.Y1);
    Canvas.LineTo(C.X2, C.Y2);
    // The pen ends at the end point as given, even when the line is clipped or wholly off the
    // surface.
    EXPECT_EQ(Canvas.PenPos.X, C.X2);
    EXPECT_EQ(Canvas.PenPos.Y, C.Y2);
    EXPECT_EQ(PixelsOf(this->Surface.Picture(), qRgb(255, 0, 0)), C.Expected)
        << C.X1 << "," << C.Y1 << " -> " << C.X2 << "," << C.Y2;
  }
}

TYPED_TEST(CanvasTest, RectanglesCoverColumnsX1ToX2Minus1AndRowsY1ToY2Minus1)
{
  struct Case {
    TBrushStyle Style;
    int32_t X1, Y1, X2, Y2;
  };
  // The cases include a reversed rectangle (8,9,3,12) and zero-width ones, which must paint
  // nothing. A rectangle that crosses an edge paints only the part inside.
  const Case Cases[] = {
      {bsSolid, 2, 3, 7, 9},
      {bsClear, 2, 3, 7, 9},
      {bsSolid, 4, 4, 5, 5},
      {bsSolid, 6, 6, 6, 9},
      {bsSolid, 8, 9, 3, 12},
      {bsSolid, 1, 2, 36, 7},
      {bsSolid, -5, -5, 10, 8},
      {bsClear, 30, 20, 50, 40},
      {bsSolid, Min32, Min32, Max32, Max32},
      {bsClear, Min32, 4, Max32, 6},
      {bsSolid, Max32 - 1, 0, Max32, 9},
  };
  for (const Case& C : Cases) {
    TCanvas& Canvas = this->Surface.Start(40, 30);
    Canvas.Pen.Color = 0xFF0000;   // blue
    Canvas.Brush.Color = 0x00FF00; // green
    Canvas.Brush.Style = C.Style;
    Canvas.Rectangle(C.X1, C.Y1, C.X2, C.Y2);
    const QImage Image = this->Surface.Picture();
    for (int Y = 0; Y < Image.height(); ++Y)
      for (int X = 0; X < Image.width(); ++X) {
        const bool Inside = X >= C.X1 && X < C.X2 && Y >= C.Y1 && Y < C.Y2;
        // X2 - 1 is computed in int64, so it cannot overflow for any int32 X2. A 1 x 1 rectangle
        // is all border.
        const bool Border = Inside && (X == C.X1 || X == int64_t(C.X2) - 1 || Y == C.Y1 || Y == int64_t(C.Y2) - 1);
        // Expected colours: the border takes the pen colour. The interior is green only under
        // bsSolid and stays paper under bsClear.
        const QRgb Want = Border ? qRgb(0, 0, 255) : Inside && C.Style == bsSolid ? qRgb(0, 255, 0) : Paper;
        // ASSERT ends the test at the first wrong pixel, so a broken rectangle reports one pixel,
        // not hundreds.
        ASSERT_EQ(Image.pixel(X, Y), Want)
            << X << "," << Y << " of " << C.X1 << "," << C.Y1 << "," << C.X2 << "," << C.Y2;
      }
  }
}

TYPED_TEST(CanvasTest, TextTakesTheFontColourAndABackgroundOnlyUnderASolidBrush)
{
  for (TBrushStyle Style : {bsClear, bsSolid}) {
    TCanvas& Canvas = this->Surface.Start(80, 30);
    Canvas.Brush.Color = 0xFFFFFF;
    Canvas.Brush.Style = Style;
    Canvas.Font.Color = 0x0000FF; // red
    // Width and height are measured before drawing. The text's box is then columns 5 to 5+W-1 and
    // rows 5 to 5+H-1.
    const int W = Canvas.TextWidth("Hi 42");
    const int H = Canvas.TextHeight("Hi 42");
    Canvas.TextOut(5, 5, "Hi 42");
    const QImage Image = this->Surface.Picture();
    ASSERT_GT(W, 10);
    ASSERT_GT(H, 6);
    int Red = 0, White = 0, Outside = 0;
    for (int Y = 0; Y < Image.height(); ++Y)
      for (int X = 0; X < Image.width(); ++X) {
        const bool In = X >= 5 && X < 5 + W && Y >= 5 && Y < 5 + H;
        const QRgb P = Image.pixel(X, Y);
        // Outside the box nothing may change. Inside, white appears only under a solid brush,
        // where it must cover more than half the box.
        if (!In)
          Outside += P != Paper;
        else if (P == qRgb(255, 0, 0))
          ++Red;
        else if (P == qRgb(255, 255, 255))
          ++White;
      }
    EXPECT_EQ(Outside, 0);
    EXPECT_GT(Red, 10);
    if (Style == bsClear)
      EXPECT_EQ(White, 0);
    else
      EXPECT_GT(White, W * H / 2);
  }
}

TYPED_TEST(CanvasTest, DrawCopiesAPictureAtItsPlaceAndClipsIt)
{
  TCanvas& Canvas = this->Surface.Start(20, 10);
  QImage Picture(8, 4, QImage::Format_RGB32);
  Picture.fill(0xFF102030);
  // An 8 x 4 picture at (15,3) on a 20 x 10 surface keeps columns 15..19 and rows 3..6: 20 pixels,
  // leaving 180 of paper.
  Canvas.Draw(15, 3, Picture); // runs past the right edge
  const QImage Image = this->Surface.Picture();
  PixelSet Expected;
  for (int Y = 3; Y < 7; ++Y)
    for (int X = 15; X < 20; ++X)
      Expected.insert({X, Y});
  EXPECT_EQ(PixelsOf(Image, 0xFF102030), Expected);
  EXPECT_EQ(PixelsOf(Image, Paper).size(), size_t(20 * 10) - Expected.size());
}

TYPED_TEST(CanvasTest, AnythingWhollyOutsidePaintsNothingWhateverItsCoordinates)
{
  TCanvas& Canvas = this->Surface.Start(40, 30);
  QImage Picture(8, 4, QImage::Format_RGB32);
  Picture.fill(0xFF102030);
  Canvas.Brush.Style = bsSolid;
  Canvas.Brush.Color = 0x00FF00;
  // The 40 case lies just past the last column (39) and last row (29) of a 40 x 30 surface.
  for (int32_t Far : {Max32, Max32 - 2, Min32, -100, 40}) {
    Canvas.TextOut(Far, 5, "Wide text");
    Canvas.TextOut(5, Far, "Wide text");
    Canvas.TextOut(Far, Far, "Wide text");
    Canvas.Draw(Far, 5, Picture);
    Canvas.Draw(5, Far, Picture);
    // The right edge is clamped through int64, so Far + 50 cannot overflow when Far is near Max32.
    Canvas.Rectangle(Far, 5, int32_t(std::min<int64_t>(int64_t(Far) + 50, Max32)), 9);
    Canvas.MoveTo(Far, Far);
    Canvas.LineTo(Max32, Far);
  }
  // The text starts so far left that it ends before column 0.
  Canvas.TextOut(-10000, 5, "Wide text");
  EXPECT_EQ(PixelsOf(this->Surface.Picture(), Paper).size(), size_t(40 * 30));
}

TYPED_TEST(CanvasTest, ClipRectIsTheSurface)
{
  // Right and Bottom are exclusive, so they equal the width and height.
  const TRect R = this->Surface.Start(33, 21).ClipRect();
  EXPECT_EQ(R.Left, 0);
  EXPECT_EQ(R.Top, 0);
  EXPECT_EQ(R.Right, 33);
  EXPECT_EQ(R.Bottom, 21);
  // Ends the drawing as the other tests do, so the painter surface's painter is ended before its
  // image is destroyed.
  this->Surface.Picture();
}

} // namespace
