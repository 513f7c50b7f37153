// LED assignment against the simulated board: the commands sent, the info labels, the port
// test, a reconnect, and a box with no item selected.

#include <gtest/gtest.h>

#include "platform/Buttons.h"
#include "platform/Label.h"
#include "tests/app/BoardWindowHarness.h"

namespace {

struct TLEDRow {
  TBitBtn* TfrmVantorMain::*Button;
  TComboBox* TfrmVantorMain::*Box;
  TLabel* TfrmVantorMain::*Info;
};
const TLEDRow Yellow{&TfrmVantorMain::bitbtnSetLED_YELLOW, &TfrmVantorMain::cmbYellowLED,
                     &TfrmVantorMain::lblYellowLEDInfo};
const TLEDRow Orange{&TfrmVantorMain::bitbtnSetLED_ORANGE, &TfrmVantorMain::cmbOrangeLED,
                     &TfrmVantorMain::lblOrangeLEDInfo};
const TLEDRow Green{&TfrmVantorMain::bitbtnSetLED_GREEN, &TfrmVantorMain::cmbGreenLED,
                    &TfrmVantorMain::lblGreenLEDInfo};
const TLEDRow Red{&TfrmVantorMain::bitbtnSetLED_RED, &TfrmVantorMain::cmbRedLED, &TfrmVantorMain::lblRedLEDInfo};

TEST(LEDsTest, EachButtonSendsItsPinAndShowsTheChoice)
{
  struct TCase {
    TLEDRow Row;
    int32_t Index;
    std::string Command;
    std::string Info;
  };
  TBoardWindowHarness B;
  TfrmVantorMain& F = B.F();
  ASSERT_TRUE(B.ConnectAndSettle());
  const std::vector<TCase> Cases = {
      {Yellow, 0, "LED YELLOW=0", "Unassigned"},   {Red, 14, "LED RED=14", "Pin14: PWM"},
      {Orange, 5, "LED ORANGE=5", "Pin5:  MISO"},  {Green, 5, "LED GREEN=5", "Pin5:  MISO"}, // two on one pin
      {Yellow, 10, "LED YELLOW=10", "Pin10: SCL"},
  };
  std::vector<std::string> Sent = {"GET PRODUCT"};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Command);
    const std::size_t LogLines = B.H.LogLines().size();
    (F.*Case.Row.Box)->SetItemIndex(Case.Index);
    (F.*Case.Row.Button)->click();
    EXPECT_EQ((F.*Case.Row.Info)->Caption(), Case.Info);
    // The 10 ms mode: a line with the time stamp alone.
    EXPECT_EQ(B.H.LogLines().size(), LogLines + 1);
    EXPECT_EQ(B.H.LogLines().back(), "(hh:mm:ss)  ");
    Sent.push_back(Case.Command);
  }
  ASSERT_TRUE(B.Board.WaitForCommands(Sent.size()));
  EXPECT_EQ(B.Board.Commands(), Sent);
  EXPECT_EQ(B.Commands.LEDs(), (std::array<int, 4>{10, 5, 5, 14}));

  // A reconnect resets the labels and keeps the choices; nothing is sent for them.
  F.btnDisconnect->click();
  EXPECT_EQ(F.lblRedLEDInfo->Caption(), "Pin14: PWM");
  ASSERT_TRUE(B.Connect());
  for (TLabel* Info : {F.lblYellowLEDInfo, F.lblOrangeLEDInfo, F.lblGreenLEDInfo, F.lblRedLEDInfo})
    EXPECT_EQ(Info->Caption(), "Unassigned");
  EXPECT_EQ(F.cmbRedLED->ItemIndex(), 14);
  EXPECT_EQ(F.cmbYellowLED->ItemIndex(), 10);
  EXPECT_TRUE(B.H.Boxes.empty());
}

TEST(LEDsTest, NothingIsSentWithThePortClosedOrWithNoItemSelected)
{
  TBoardWindowHarness B;
  TfrmVantorMain& F = B.F();
  ASSERT_TRUE(B.ConnectAndSettle());
  const std::size_t LogLines = B.H.LogLines().size();

  // No item selected (a stored -1): no pin to send, the label keeps its text, no box.
  F.cmbOrangeLED->SetItemIndex(-1);
  F.bitbtnSetLED_ORANGE->click();
  EXPECT_EQ(F.lblOrangeLEDInfo->Caption(), "Unassigned");
  EXPECT_TRUE(B.H.Boxes.empty());

  // The port closed: the box, no log line, the label unchanged.
  F.btnDisconnect->click();
  F.cmbGreenLED->SetItemIndex(3);
  F.bitbtnSetLED_GREEN->click();
  ASSERT_EQ(B.H.Boxes.size(), 1u);
  EXPECT_EQ(B.H.Boxes[0].Text, "Please open the COM port first.");
  EXPECT_EQ(F.lblGreenLEDInfo->Caption(), "Unassigned");
  EXPECT_EQ(B.H.LogLines().size(), LogLines);
  EXPECT_EQ(B.Board.Commands(), (std::vector<std::string>{"GET PRODUCT"}));
}

} // namespace
