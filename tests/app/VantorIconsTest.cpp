// The window's pictures drawn in code: page icons, LED swatches and the menu glyph, checked by size
// and by pixels.

#include <gtest/gtest.h>

#include <QColor>

#include "app/VantorIcons.h"

namespace {

bool HasTransparentAndOpaquePixels(const QImage& Image)
{
  bool Transparent = false, Opaque = false;
  for (int Y = 0; Y < Image.height(); ++Y)
    for (int X = 0; X < Image.width(); ++X) {
      const int Alpha = qAlpha(Image.pixel(X, Y));
      Transparent |= Alpha == 0;
      Opaque |= Alpha == 255;
    }
  return Transparent && Opaque;
}

TEST(VantorIconsTest, PicturesHaveTheirSizesAndTransparency)
{
  for (const QImage& Icon : {DrawLEDsPageIcon(), DrawWavesPageIcon(), DrawCommandListPageIcon(), DrawDigitsPageIcon(),
                             DrawLEDSwatch(LEDRed)}) {
    EXPECT_EQ(Icon.size(), QSize(24, 24));
    EXPECT_TRUE(Icon.hasAlphaChannel());
    EXPECT_TRUE(HasTransparentAndOpaquePixels(Icon));
  }
  const QImage Glyph = DrawMenuGlyph();
  EXPECT_EQ(Glyph.size(), QSize(16, 16));
  EXPECT_TRUE(HasTransparentAndOpaquePixels(Glyph));
}

TEST(VantorIconsTest, SwatchIsItsColourInAThinGreyBorder)
{
  const struct {
    TColor Colour;
    QColor Expected;
  } Cases[] = {
      {LEDYellow, QColor(0xFF, 0xD7, 0x00)},
      {LEDOrange, QColor(0xFF, 0x8C, 0x00)},
      {LEDGreen, QColor(0x30, 0xC0, 0x30)},
      {LEDRed, QColor(0xE0, 0x20, 0x20)},
  };
  for (const auto& C : Cases) {
    const QImage Swatch = DrawLEDSwatch(C.Colour);
    EXPECT_EQ(QColor(Swatch.pixel(12, 12)), C.Expected);
    EXPECT_EQ(QColor(Swatch.pixel(4, 4)), C.Expected);
    EXPECT_EQ(QColor(Swatch.pixel(3, 12)), QColor(128, 128, 128));
    EXPECT_EQ(QColor(Swatch.pixel(20, 20)), QColor(128, 128, 128));
    EXPECT_EQ(qAlpha(Swatch.pixel(1, 1)), 0);
  }
}

// The display picture lights the segments of 1, 2 and 3: the middle bar is lit in 2 and 3 only.
TEST(VantorIconsTest, DisplayShowsOneTwoThree)
{
  const QImage Icon = DrawDigitsPageIcon();
  auto Lit = [&](int X, int Y) { return QColor(Icon.pixel(X, Y)).green() > 150; };
  EXPECT_FALSE(Lit(5, 12)); // middle of the 1
  EXPECT_TRUE(Lit(12, 12)); // middle bar of the 2
  EXPECT_TRUE(Lit(19, 12)); // middle bar of the 3
}

} // namespace
