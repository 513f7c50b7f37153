// Anchored controls keep the distance of each anchored edge when their parent is resized.

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "platform/Anchors.h"

namespace {

TEST(AnchorsTest, GeometryForEachAnchorCombination)
{
  const QRect Design(10, 20, 100, 30);
  const QSize ParentDesign(300, 200);
  const QSize Parent(350, 180); // 50 wider, 20 lower
  const struct {
    TAnchors Anchors;
    QRect Expected;
  } Cases[] = {
      {akLeft | akTop, Design},
      {akLeft | akTop | akRight, QRect(10, 20, 150, 30)},
      {akTop | akRight, QRect(60, 20, 100, 30)},
      {akLeft | akTop | akBottom, QRect(10, 20, 100, 10)},
      {akLeft | akBottom, QRect(10, 0, 100, 30)},
      {akLeft | akTop | akRight | akBottom, QRect(10, 20, 150, 10)},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(AnchoredGeometry(Design, ParentDesign, Parent, C.Anchors), C.Expected) << int(C.Anchors);
  // A parent shrunk below the control's design keeps the size at 0, never below.
  EXPECT_EQ(AnchoredGeometry(Design, ParentDesign, QSize(100, 100), akLeft | akTop | akRight | akBottom),
            QRect(10, 20, 0, 0));
}

TEST(AnchorsTest, ParentResizePlacesTheAnchoredControls)
{
  QWidget Parent;
  Parent.resize(300, 200);
  QWidget Fixed(&Parent), Wide(&Parent), Right(&Parent), Page(&Parent);
  Fixed.setGeometry(10, 10, 50, 20);
  Wide.setGeometry(10, 40, 200, 20);
  Right.setGeometry(240, 40, 50, 20);
  Page.setGeometry(10, 70, 280, 120);
  SetAnchors(&Wide, akLeft | akTop | akRight);
  SetAnchors(&Right, akTop | akRight);
  SetAnchors(&Page, akLeft | akTop | akRight | akBottom);
  EXPECT_EQ(GetAnchors(&Right), akTop | akRight);
  EXPECT_EQ(GetAnchors(&Fixed), DefaultAnchors);
  Parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Parent));

  Parent.resize(400, 260);
  EXPECT_EQ(Fixed.geometry(), QRect(10, 10, 50, 20));
  EXPECT_EQ(Wide.geometry(), QRect(10, 40, 300, 20));
  EXPECT_EQ(Right.geometry(), QRect(340, 40, 50, 20));
  EXPECT_EQ(Page.geometry(), QRect(10, 70, 380, 180));
  Parent.resize(300, 200);
  EXPECT_EQ(Right.geometry(), QRect(240, 40, 50, 20));
  EXPECT_EQ(Page.geometry(), QRect(10, 70, 280, 120));

  // Back to the default anchors: the control stays where it is from then on.
  SetAnchors(&Right, DefaultAnchors);
  Parent.resize(500, 200);
  EXPECT_EQ(Right.geometry(), QRect(240, 40, 50, 20));
}

// A parent that gets its real size only later (a page inside a page control) anchors against
// the design size given.
TEST(AnchorsTest, DistancesComeFromTheParentsDesignSize)
{
  QWidget Parent;
  Parent.resize(100, 30); // not laid out yet
  QWidget Button(&Parent);
  Button.setGeometry(480, 41, 64, 25);
  SetAnchors(&Button, akTop | akRight, QSize(633, 315));
  Parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Parent));
  Parent.resize(633, 315);
  EXPECT_EQ(Button.geometry(), QRect(480, 41, 64, 25));
  Parent.resize(733, 315);
  EXPECT_EQ(Button.geometry(), QRect(580, 41, 64, 25));
}

} // namespace
