// The status bar's fixed-width panels and their texts.

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "platform/StatusBar.h"

namespace {

TEST(StatusBarTest, PanelsStandSideBySideAtTheirWidths)
{
  TStatusBar Bar;
  Bar.setGeometry(0, 0, 651, 21);
  for (int32_t Width : {90, 190, 190, 190, 50})
    Bar.AddPanel(Width);
  Bar.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Bar));
  EXPECT_EQ(Bar.PanelCount(), 5);
  const QList<QLabel*> Labels = Bar.findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
  ASSERT_EQ(Labels.size(), 5);
  const std::vector<int32_t> Lefts = {0, 90, 280, 470, 660};
  for (int32_t P = 0; P < 5; ++P) {
    EXPECT_EQ(Labels[P]->x(), Lefts[static_cast<size_t>(P)]) << P;
    EXPECT_EQ(Labels[P]->height(), 21) << P;
  }
  // Panels that do not fit keep their widths: the last one is cut off by the bar's edge.
  for (int32_t P = 0; P < 5; ++P)
    EXPECT_EQ(Bar.PanelWidth(P), std::vector<int32_t>({90, 190, 190, 190, 50})[static_cast<size_t>(P)]);
  Bar.resize(900, 25);
  EXPECT_EQ(Labels[4]->geometry(), QRect(660, 0, 50, 25));
}

TEST(StatusBarTest, TextsByPanelNumber)
{
  TStatusBar Bar;
  Bar.AddPanel(90);
  Bar.AddPanel(190);
  Bar.SetPanelText(1, "Zoom level: 1.0000");
  Bar.SetPanelText(5, "ignored");
  Bar.SetPanelText(-1, "ignored");
  EXPECT_EQ(Bar.PanelText(0), "");
  EXPECT_EQ(Bar.PanelText(1), "Zoom level: 1.0000");
  EXPECT_EQ(Bar.PanelText(5), "");
  EXPECT_EQ(Bar.PanelWidth(7), 0);
}

} // namespace
