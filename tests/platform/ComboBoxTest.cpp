// The pick-only combo box: its items, selection, text of all items and the drop-down event.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QTest>

#include "platform/ComboBox.h"

namespace {

TEST(ComboBoxTest, PickOnlyItemsAndSelection)
{
  TComboBox Box;
  EXPECT_FALSE(Box.isEditable());
  EXPECT_EQ(Box.ItemIndex(), -1);
  EXPECT_EQ(Box.ItemsText(), "");
  Box.SetItems({"ttyS0", "ttyUSB0", "ttyACM1"});
  EXPECT_EQ(Box.ItemIndex(), -1);
  EXPECT_EQ(Box.ItemsText(), "ttyS0\nttyUSB0\nttyACM1\n");
  EXPECT_EQ(Box.Item(1), "ttyUSB0");
  // Indexes outside 0..2, above or below, give an empty string.
  EXPECT_EQ(Box.Item(3), "");
  EXPECT_EQ(Box.Item(-1), "");

  // Each case sets an index, then expects one: -1 clears the selection, while 3 and -2, outside
  // 0..2, leave the earlier pick 2 in place.
  const struct {
    int32_t Set;
    int32_t Expected;
  } Cases[] = {{1, 1}, {-1, -1}, {2, 2}, {3, 2}, {-2, 2}, {0, 0}};
  for (const auto& C : Cases) {
    Box.SetItemIndex(C.Set);
    EXPECT_EQ(Box.ItemIndex(), C.Expected) << C.Set;
  }
  // Lookup by text ignores letter case but needs the whole item, so "ttyUSB" finds nothing.
  EXPECT_EQ(Box.IndexOfText("TTYUSB0"), 1);
  EXPECT_EQ(Box.IndexOfText("ttyacm1"), 2);
  EXPECT_EQ(Box.IndexOfText("ttyUSB"), -1);
  EXPECT_EQ(Box.IndexOfText(""), -1);

  // Typing picks nothing of its own: no text can be entered.
  Box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Box));
  QTest::keyClicks(&Box, "hello");
  for (int32_t I = 0; I < Box.count(); ++I)
    EXPECT_NE(Box.Item(I), "hello");
  EXPECT_EQ(Box.count(), 3);
}

TEST(ComboBoxTest, DropDownRaisesItsEventBeforeTheListShows)
{
  TComboBox Box;
  Box.SetItems({"ttyS0"});
  Box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Box));
  int32_t Calls = 0;
  int32_t CountWhenShown = -1;
  // The handler swaps in two items, so a row count of 2 read right after showPopup shows the event
  // ran before the list was shown.
  Box.OnDropDown = [&](QObject* Sender) {
    EXPECT_EQ(Sender, &Box);
    ++Calls;
    Box.SetItems({"ttyS0", "ttyUSB0"});
  };
  Box.showPopup();
  CountWhenShown = Box.view()->model()->rowCount();
  EXPECT_EQ(Calls, 1);
  EXPECT_EQ(CountWhenShown, 2);
  Box.hidePopup();
}

} // namespace
