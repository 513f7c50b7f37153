// The labelled edit: the label stands above the edit and moves with it; the text passes unchanged.

#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>
#include <QWidget>

#include "platform/Label.h"
#include "platform/LabeledEdit.h"

namespace {

// The edit is a child of Parent, and its label must be one too rather than a child of the edit, so
// it can stand outside the edit's rectangle.
TEST(LabeledEditTest, LabelStandsAboveTheEditAndFollowsIt)
{
  QWidget Parent;
  Parent.resize(400, 200);
  auto* Edit = new TLabeledEdit(&Parent);
  Edit->setGeometry(100, 46, 65, 20);
  Edit->SetLabelText("LS Freq [Hz]");
  Edit->SetText("10K");
  Parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Parent));

  TLabel* Label = Edit->EditLabel();
  EXPECT_EQ(Label->parentWidget(), &Parent);
  EXPECT_EQ(Label->text(), "LS Freq [Hz]");
  EXPECT_EQ(Edit->Text(), "10K");
  EXPECT_EQ(Label->x(), 100);
  // geometry().bottom() is inclusive, so bottom + 1 is the first row under the label; adding
  // LabelSpacing must land exactly on the edit's top at 46.
  EXPECT_EQ(Label->geometry().bottom() + 1 + Edit->LabelSpacing(), 46);
  EXPECT_GE(Label->width(), Label->fontMetrics().horizontalAdvance(Label->text()));
  EXPECT_TRUE(Label->isVisible());

  // Moving only the edit must carry the label: x becomes 20 and its bottom stays LabelSpacing
  // above y 100.
  Edit->move(20, 100);
  EXPECT_EQ(Label->x(), 20);
  EXPECT_EQ(Label->geometry().bottom() + 1 + Edit->LabelSpacing(), 100);

  Edit->setEnabled(false);
  EXPECT_FALSE(Label->isEnabled());
  Edit->setEnabled(true);
  EXPECT_TRUE(Label->isEnabled());
  Edit->hide();
  EXPECT_FALSE(Label->isVisible());
  Edit->show();
  EXPECT_TRUE(Label->isVisible());

  // The label goes with the edit.
  QPointer<TLabel> Watched(Label);
  // The label is Parent's child, not the edit's, yet deleting the edit must destroy it; QPointer
  // turns null when its object is destroyed.
  delete Edit;
  EXPECT_TRUE(Watched.isNull());
}

TEST(LabeledEditTest, TextPassesRawBytesUnchanged)
{
  TLabeledEdit Edit;
  // Text round-trips as std::string bytes: empty, leading and trailing spaces, and non-ASCII
  // UTF-8.
  for (const std::string Text : {"", "SET OUTPUT BIN;", " LS FREQ=10K NUMSMP=100; ", "Grüße"}) {
    Edit.SetText(Text);
    EXPECT_EQ(Edit.Text(), Text);
  }
}

} // namespace
