// The page control with its image list: icon sizes, numbering and the icon of each page.

#include <gtest/gtest.h>

#include <QWidget>

#include "platform/PageControl.h"

namespace {

// A square ARGB32 image of one colour, so a single sampled pixel tells which image an icon came
// from.
QImage Filled(int32_t Size, QColor Colour)
{
  QImage Image(Size, Size, QImage::Format_ARGB32);
  Image.fill(Colour);
  return Image;
}

TEST(PageControlTest, ImageListKeepsItsSizeAndNumbering)
{
  // Add numbers images from 0; a 48-pixel image is scaled to the list's 24 by 24 and keeps its
  // colour, while index 2 or -1 gives a null image or icon.
  TImageList List(24, 24);
  EXPECT_EQ(List.Add(Filled(24, Qt::red)), 0);
  EXPECT_EQ(List.Add(Filled(48, Qt::blue)), 1);
  EXPECT_EQ(List.Count(), 2);
  EXPECT_EQ(List.Image(1).size(), QSize(24, 24));
  EXPECT_EQ(QColor(List.Image(1).pixel(12, 12)), QColor(Qt::blue));
  EXPECT_TRUE(List.Image(2).isNull());
  EXPECT_TRUE(List.Icon(-1).isNull());
  EXPECT_FALSE(List.Icon(0).isNull());
}

TEST(PageControlTest, PagesShowTheirPictures)
{
  TImageList List(24, 24);
  List.Add(Filled(24, Qt::red));
  List.Add(Filled(24, Qt::green));
  TPageControl Pages;
  for (const char* Title : {"LEDs", "Logic Scope", "Manual Commands"})
    Pages.addTab(new QWidget, QString::fromLatin1(Title));
  Pages.SetImages(&List);
  // The images are crossed on purpose: page 0 gets green and page 1 red, so a mix-up would show;
  // page 2 keeps -1 and has no icon.
  Pages.SetImageIndex(0, 1);
  Pages.SetImageIndex(1, 0);
  Pages.SetImageIndex(7, 0); // no such page: ignored
  EXPECT_EQ(Pages.iconSize(), QSize(24, 24));
  EXPECT_EQ(Pages.ImageIndex(0), 1);
  EXPECT_EQ(Pages.ImageIndex(1), 0);
  EXPECT_EQ(Pages.ImageIndex(2), -1);
  EXPECT_EQ(QColor(Pages.tabIcon(0).pixmap(24, 24).toImage().pixel(5, 5)), QColor(Qt::green));
  EXPECT_EQ(QColor(Pages.tabIcon(1).pixmap(24, 24).toImage().pixel(5, 5)), QColor(Qt::red));
  EXPECT_TRUE(Pages.tabIcon(2).isNull());
  // Taking the image list away must also clear the icons already set on the tabs.
  Pages.SetImages(nullptr);
  EXPECT_TRUE(Pages.tabIcon(0).isNull());
}

} // namespace
