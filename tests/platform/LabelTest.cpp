// Labels size themselves to their caption in the font they are drawn with, bold or plain.

#include <gtest/gtest.h>

#include <QWidget>

#include "platform/Label.h"

namespace {

// The label starts 26 pixels wide, narrower than most of these captions; each caption must widen
// it to at least its full advance while the corner stays at (8, 80), and the check only asks for
// enough width, so the short "M" need not shrink it.
TEST(LabelTest, AutoSizedLabelShowsItsWholeCaption)
{
  QWidget Parent;
  TLabel Label(&Parent);
  Label.setGeometry(8, 80, 26, 14);
  for (const std::string Caption : {"Msg:", "Msg: Permission denied", "Msg: No such file or directory", "M"}) {
    Label.SetCaption(Caption);
    EXPECT_EQ(Label.Caption(), Caption);
    EXPECT_GE(Label.width(), Label.fontMetrics().horizontalAdvance(QString::fromStdString(Caption))) << Caption;
    EXPECT_EQ(Label.pos(), QPoint(8, 80));
  }
  // Bold takes more room; the label follows its font.
  Label.SetCaption("Status: Disconnected");
  // The plain width is taken before switching to bold so the bold width can be compared against
  // it.
  const int32_t Plain = Label.width();
  Label.SetFontBold(true);
  EXPECT_TRUE(Label.FontBold());
  EXPECT_GE(Label.width(), Label.fontMetrics().horizontalAdvance(Label.text()));
  EXPECT_GE(Label.width(), Plain);
}

TEST(LabelTest, FixedSizeLabelKeepsItsSizeAndColourIsTheFontColour)
{
  TLabel Label;
  Label.setGeometry(0, 0, 26, 14);
  Label.SetAutoSize(false);
  Label.SetCaption("A caption much longer than the label");
  // With auto-size off, a caption far wider than 26 pixels must leave the size untouched.
  EXPECT_EQ(Label.size(), QSize(26, 14));

  for (TColor Colour : {0x000080, 0x006800, 0x000000}) {
    Label.SetFontColor(Colour);
    EXPECT_EQ(Label.FontColor(), Colour);
  }
  // The loop ended on 0x000000, so the window text is black.
  EXPECT_EQ(Label.palette().color(QPalette::WindowText), QColor(0, 0, 0));
  Label.SetFontColor(0x000080);
  // 0x000080 reads back as QColor(128, 0, 0), so the low byte of a TColor is red.
  EXPECT_EQ(Label.palette().color(QPalette::WindowText), QColor(128, 0, 0));
}

} // namespace
