// Speed buttons and bitmap buttons: look, focus, glyph and click.

#include <gtest/gtest.h>

#include <QTest>

#include "platform/Buttons.h"

namespace {

// A square, opaque yellow image. Its size sets the icon size the button is expected to take on.
QImage Swatch(int32_t Size)
{
  QImage Image(Size, Size, QImage::Format_ARGB32);
  Image.fill(Qt::yellow);
  return Image;
}

TEST(ButtonsTest, SpeedButtonIsFlatTakesNoFocusAndClicks)
{
  // The button is flat: it raises only on hover and never takes focus.
  TSpeedButton Button;
  Button.setGeometry(0, 0, 25, 21);
  Button.SetGlyph(Swatch(16));
  EXPECT_TRUE(Button.autoRaise());
  EXPECT_EQ(Button.focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(Button.iconSize(), QSize(16, 16));
  int32_t Clicks = 0;
  // Counts clicks through the button's own signal, so a synthetic click must reach it exactly
  // once.
  QObject::connect(&Button, &QToolButton::clicked, [&] { ++Clicks; });
  Button.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Button));
  QTest::mouseClick(&Button, Qt::LeftButton);
  EXPECT_EQ(Clicks, 1);
  // A mouse click gives no focus, because the focus policy is NoFocus.
  EXPECT_FALSE(Button.hasFocus());
}

TEST(ButtonsTest, BitmapButtonKeepsItsCaptionAndShowsItsGlyph)
{
  TBitBtn Button;
  // Trailing spaces stay in the caption. Setting a glyph must not trim or replace the text.
  Button.setText(QStringLiteral("RED        "));
  Button.SetGlyph(Swatch(24));
  EXPECT_EQ(Button.text(), "RED        ");
  EXPECT_EQ(Button.iconSize(), QSize(24, 24));
  // The icon's centre pixel must be the swatch colour, so the glyph shown is the one given.
  EXPECT_EQ(QColor(Button.icon().pixmap(24, 24).toImage().pixel(12, 12)), QColor(Qt::yellow));
  // Disabled, the glyph still shows (greyed by the platform).
  Button.setEnabled(false);
  EXPECT_FALSE(Button.icon().pixmap(24, 24, QIcon::Disabled).isNull());
}

} // namespace
