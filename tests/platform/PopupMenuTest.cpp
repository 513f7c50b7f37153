// The pop-up menu: entries, separators, clearing, and popping up at a point or by the right button.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "platform/PopupMenu.h"

namespace {

TEST(PopupMenuTest, EntriesSeparatorsAndClearing)
{
  TPopupMenu Menu;
  // Added with addAction rather than AddItem and without a parent; ClearItems is still expected to
  // delete it.
  QPointer<QAction> Design = new QAction(QStringLiteral("GenericItem"), nullptr);
  Menu.addAction(Design);
  QAction* First = Menu.AddItem("COMMANDS;");
  // A "-" caption makes a separator whose action text is empty, yet Caption returns "-", and for
  // "S&ET" it returns the ampersand unchanged, so Caption does not simply return the action text.
  QAction* Separator = Menu.AddItem("-");
  QAction* Ampersand = Menu.AddItem("S&ET");
  // The count includes the directly added action, so the first AddItem entry is Item(1) and
  // Item(4) lies past the end, giving null.
  EXPECT_EQ(Menu.ItemCount(), 4);
  EXPECT_EQ(Menu.Item(1), First);
  EXPECT_EQ(Menu.Item(4), nullptr);
  EXPECT_FALSE(First->isSeparator());
  EXPECT_TRUE(Separator->isSeparator());
  EXPECT_EQ(TPopupMenu::Caption(Separator), "-");
  EXPECT_EQ(Separator->text(), ""); // drawn as a bare line
  EXPECT_EQ(TPopupMenu::Caption(Ampersand), "S&ET");
  EXPECT_EQ(TPopupMenu::Caption(nullptr), "");

  // Clearing frees every entry, also one made elsewhere.
  QPointer<QAction> Watched(First);
  Menu.ClearItems();
  EXPECT_EQ(Menu.ItemCount(), 0);
  EXPECT_TRUE(Watched.isNull());
  EXPECT_TRUE(Design.isNull());
}

TEST(PopupMenuTest, PopUpAtAPointAndByTheRightButton)
{
  TPopupMenu Menu;
  Menu.AddItem("Reset zoom");
  // PopUp takes global coordinates: the menu's top-left must end exactly at (120, 80).
  Menu.PopUp(120, 80);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Menu.isVisible(); }, 5000));
  EXPECT_EQ(Menu.pos(), QPoint(120, 80));
  Menu.close();

  QPushButton Button(QStringLiteral("Zoom In"));
  int32_t Clicks = 0;
  QObject::connect(&Button, &QPushButton::clicked, [&] { ++Clicks; });
  Button.setGeometry(50, 50, 64, 25);
  Button.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Button));
  Menu.AttachTo(&Button);
  const QPoint At(10, 12);
  // A context-menu event at a point local to the button; the attached menu must open at that point
  // mapped to global, and the button's clicked signal must not fire.
  QContextMenuEvent Event(QContextMenuEvent::Mouse, At, Button.mapToGlobal(At));
  QApplication::sendEvent(&Button, &Event);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Menu.isVisible(); }, 5000));
  EXPECT_EQ(Menu.pos(), Button.mapToGlobal(At));
  EXPECT_EQ(Clicks, 0);
  Menu.close();
}

} // namespace
