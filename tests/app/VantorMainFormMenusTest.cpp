// The command and frequency menus as the start-up tick builds them, and what a pick does.

#include <gtest/gtest.h>

#include <QAction>
#include <QCursor>
#include <QListWidget>

#include "board/BoardCommands.h"
#include "platform/Buttons.h"
#include "platform/LabeledEdit.h"
#include "platform/PopupMenu.h"
#include "tests/app/MainWindowHarness.h"

namespace {

// Turns each menu item into its caption and adds " (line)" to separators, so a whole menu compares
// as one vector and a separator's place in it is checked along with the captions.
std::vector<std::string> CaptionsOf(const TPopupMenu& Menu)
{
  std::vector<std::string> Captions;
  for (int32_t I = 0; I < Menu.ItemCount(); ++I)
    Captions.push_back(TPopupMenu::Caption(Menu.Item(I)) + (Menu.Item(I)->isSeparator() ? " (line)" : ""));
  return Captions;
}

// Returns the first item whose caption matches exactly, or nullptr when none does; callers assert
// on nullptr before using the item.
QAction* ItemNamed(const TPopupMenu& Menu, const std::string& Caption)
{
  for (int32_t I = 0; I < Menu.ItemCount(); ++I)
    if (TPopupMenu::Caption(Menu.Item(I)) == Caption)
      return Menu.Item(I);
  return nullptr;
}

// The default harness has already run the start-up tick that fills both menus, so these lists are
// compared in full, in order, separators included.
TEST(MainFormMenusTest, BothMenusHoldTheirEntriesAfterStartup)
{
  TMainWindowHarness H;
  TfrmVantorMain& F = H.F();
  EXPECT_EQ(CaptionsOf(*F.pmCommandsMenu), (std::vector<std::string>{"COMMANDS;",
                                                                     "GOTOBOOTLOADER;",
                                                                     "LED;",
                                                                     "LS NUMSMP=10 FREQ=10K;",
                                                                     "LS NUMSMP=255 FREQ=10K;",
                                                                     "DVM;",
                                                                     "SCOPE PIN=1 NUMSMP=10 FREQ=10K;",
                                                                     "- (line)",
                                                                     "GET COMMANDS_INFO;",
                                                                     "GET BLDR_INFO;",
                                                                     "GET LS_INFO;",
                                                                     "GET LED_INFO;",
                                                                     "GET DVM_INFO;",
                                                                     "GET GET_INFO;",
                                                                     "GET SET_INFO;",
                                                                     "GET PRODUCT;",
                                                                     "- (line)",
                                                                     "SET OUTPUT BIN;",
                                                                     "SET OUTPUT JSON;",
                                                                     "SET OUTPUT XTERM;",
                                                                     "SET OUTPUT ANSI;",
                                                                     "SET REPEAT;",
                                                                     "SET NO REPEAT;"}));
  EXPECT_EQ(CaptionsOf(*F.pmFreqMenu),
            (std::vector<std::string>{"100 Hz  (61.035156 Hz)", "200 Hz  (183.105468 Hz)", "500 Hz  (488.281248 Hz)",
                                      "- (line)", "1K Hz  (976.562496 Hz)", "2K Hz  (1.953125 kHz)",
                                      "5K Hz  (4.943875008 kHz)", "- (line)", "10K Hz  (9.94875 kHz)",
                                      "20K Hz  (19.9585 kHz)", "50K Hz  (49988 kHz)", "- (line)",
                                      "100K Hz  (99.976 kHz)", "200K Hz  (199.952 kHz)", "500K Hz  (500 kHz)",
                                      "- (line)", "1M Hz", "2M Hz", "4M Hz"}));
  // The design entries are gone.
  EXPECT_EQ(F.GenericCommandItem1, nullptr);
  EXPECT_EQ(F.GenericFreqItem1, nullptr);
}

// Each case triggers the item directly. A frequency item puts only its leading value into the
// field ("10K Hz  (9.94875 kHz)" gives "10K"), while a command item copies its caption whole.
TEST(MainFormMenusTest, APickFillsTheFieldAndSendsNothing)
{
  TMainWindowHarness H;
  TfrmVantorMain& F = H.F();
  const struct {
    TPopupMenu* Menu;
    const char* Caption;
    TLabeledEdit* Field;
    const char* Text;
  } Cases[] = {
      {F.pmCommandsMenu, "SET OUTPUT BIN;", F.lbeManualCommands, "SET OUTPUT BIN;"},
      {F.pmCommandsMenu, "LS NUMSMP=10 FREQ=10K;", F.lbeManualCommands, "LS NUMSMP=10 FREQ=10K;"},
      {F.pmFreqMenu, "10K Hz  (9.94875 kHz)", F.lbeLSFreq, "10K"},
      {F.pmFreqMenu, "1M Hz", F.lbeLSFreq, "1M"},
      {F.pmFreqMenu, "100 Hz  (61.035156 Hz)", F.lbeLSFreq, "100"},
  };
  // The cases share one window, so each pick overwrites what the one before it left in the field;
  // the last case going from "1M" to "100" shows that replacing.
  for (const auto& C : Cases) {
    QAction* Item = ItemNamed(*C.Menu, C.Caption);
    ASSERT_NE(Item, nullptr) << C.Caption;
    Item->trigger();
    EXPECT_EQ(C.Field->Text(), C.Text) << C.Caption;
  }
  // An unchanged format and a single log line show that no pick started an exchange with the
  // board.
  EXPECT_EQ(TAccess::ResponseFormat(F), rfJSON);
  EXPECT_EQ(H.LogLines().size(), 1u); // only the start-up line
}

TEST(MainFormMenusTest, AnEmptyCommandListLeavesTwoSeparatorsInARow)
{
  // The harness is built without showing the window, so the list can be emptied before the
  // start-up tick builds the menu from it.
  TMainWindowHarness H(false);
  H.F().lstCommandGet->clear();
  ASSERT_TRUE(H.ShowAndWait());
  const std::vector<std::string> Captions = CaptionsOf(*H.F().pmCommandsMenu);
  // The full menu has 23 entries, 8 of them from the command list; removing those leaves 15, and
  // the two separators that enclosed them now sit at 7 and 8.
  ASSERT_EQ(Captions.size(), 15u);
  EXPECT_EQ(Captions[7], "- (line)");
  EXPECT_EQ(Captions[8], "- (line)");
  EXPECT_EQ(Captions[9], "SET OUTPUT BIN;");
}

TEST(MainFormMenusTest, SpeedButtonsPopTheMenusUpAtThePointer)
{
  TMainWindowHarness H;
  TfrmVantorMain& F = H.F();
  // Placing the window at the screen's corner keeps each menu where it was asked to appear, so its
  // position can be compared exactly.
  F.move(0, 0); // the menus fit on the test screen without being moved onto it
  for (const auto& [Button, Menu] :
       {std::pair{F.spdbtnCommandMenu, F.pmCommandsMenu}, std::pair{F.spdbtnFreqMenu, F.pmFreqMenu}}) {
    // The cursor is read back after it is set, and that reading is used as the expected position.
    QCursor::setPos(F.mapToGlobal(QPoint(40, 30)));
    const QPoint At = QCursor::pos();
    Button->click();
    // The popup is checked by polling the event loop for up to 5000 ms rather than right after the
    // click.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Menu->isVisible(); }, 5000));
    EXPECT_EQ(Menu->pos(), At);
    // Closing the menu means the next pair starts with no menu open.
    Menu->close();
  }
}

} // namespace
