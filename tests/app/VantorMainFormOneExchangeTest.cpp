// One exchange at a time: clicks that arrive while an exchange waits are queued and run, in
// arrival order, once its handler has returned; closing the window during a wait ends it and
// saves what its handler changed.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

#include "platform/Buttons.h"
#include "platform/Label.h"
#include "platform/LabeledEdit.h"
#include "platform/Timer.h"
#include "tests/app/BoardWindowHarness.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The command set, except that the listed commands get no answer at all.
BoardHandler SilentFor(const BoardCommandSet& Commands, std::vector<std::string> Silent)
{
  const BoardHandler Others = Commands.Handler();
  return [Others, Silent = std::move(Silent)](const std::string& Command) -> std::optional<BoardReply> {
    if (std::find(Silent.begin(), Silent.end(), Command) != Silent.end())
      return std::nullopt;
    return Others(Command);
  };
}

// Runs Action at the first turn of the next wait that lets events run.
void DuringTheNextWait(TfrmVantorMain& F, std::function<void()> Action) { QTimer::singleShot(0, &F, Action); }

TEST(OneExchangeTest, ClicksDuringAWaitRunAfterItInArrivalOrderReadingTheControlsThen)
{
  TBoardWindowHarness B;
  TfrmVantorMain& F = B.F();
  ASSERT_TRUE(B.ConnectAndSettle());
  B.Board.SetHandler(SilentFor(B.Commands, {"FIRST"}));
  std::vector<std::size_t> Queued;
  bool Waiting = false;
  DuringTheNextWait(F, [&] {
    TExchangeGate& Gate = TAccess::ExchangeGate(F);
    Waiting = Gate.Busy();
    F.lbeManualCommands->SetText("SECOND;");
    F.btnSendManualCommand->click();
    Queued.push_back(Gate.QueuedCount());
    F.cmbYellowLED->SetItemIndex(2);
    F.bitbtnSetLED_YELLOW->click();
    Queued.push_back(Gate.QueuedCount());
    F.btnSetResponseFormatToBIN->click();
    Queued.push_back(Gate.QueuedCount());
    F.btnDisconnect->click();
    Queued.push_back(Gate.QueuedCount());
    // A Connect click reaching the window now (its button is still disabled).
    emit F.btnConnect->clicked();
    Queued.push_back(Gate.QueuedCount());
    // The queued handlers read the controls as they stand when they run.
    F.lbeManualCommands->SetText("THIRD;");
    F.cmbYellowLED->SetItemIndex(5);
  });
  F.lbeManualCommands->SetText("FIRST;");
  F.btnSendManualCommand->click();

  EXPECT_TRUE(Waiting);
  EXPECT_EQ(Queued, (std::vector<std::size_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(TAccess::ExchangeGate(F).QueuedCount(), 0u);
  ASSERT_TRUE(B.Board.WaitForCommands(7));
  // The reconnect's handshake repeats the BIN format the queued format click chose.
  EXPECT_EQ(B.Board.Commands(), (std::vector<std::string>{"GET PRODUCT", "FIRST", "THIRD", "LED YELLOW=5",
                                                          "SET OUTPUT BIN", "GET PRODUCT", "SET OUTPUT BIN"}));
  EXPECT_EQ(F.lblYellowLEDInfo->Caption(), "Unassigned"); // reset by the reconnect
  EXPECT_EQ(F.lblCOMStatus->Caption(), "Status: Connected");
  EXPECT_EQ(F.lblResponseFormat->Caption(), "Response Format: BIN");
  EXPECT_TRUE(B.H.Boxes.empty());
}

TEST(OneExchangeTest, ReadClicksDuringAWaitAreQueuedToo)
{
  TBoardWindowHarness B;
  TfrmVantorMain& F = B.F();
  ASSERT_TRUE(B.ConnectAndSettle());
  std::vector<std::size_t> Queued;
  DuringTheNextWait(F, [&] {
    for (QPushButton* Button : {F.btnReadLogicScope, F.btnReadDVM}) {
      Button->click();
      Queued.push_back(TAccess::ExchangeGate(F).QueuedCount());
    }
  });
  F.btnSetResponseFormatToJSON->click();
  EXPECT_EQ(Queued, (std::vector<std::size_t>{1, 2}));
  EXPECT_EQ(TAccess::ExchangeGate(F).QueuedCount(), 0u);
}

TEST(OneExchangeTest, DisconnectDuringTheHandshakesFormatRepeatRunsAfterTheHandshake)
{
  TBoardWindowHarness B;
  TfrmVantorMain& F = B.F();
  TAccess::ResponseFormat(F) = 1;
  // The handshake's BIN repeat is its only exchange that lets events run.
  DuringTheNextWait(F, [&] { F.btnDisconnect->click(); });
  // Returns false: the port is closed again by then.
  EXPECT_FALSE(B.Connect());
  EXPECT_EQ(B.Board.Commands(), (std::vector<std::string>{"GET PRODUCT", "SET OUTPUT BIN"}));
  // The port stayed open through the repeat: its reply (the product answer) was read whole.
  const std::vector<std::string> Log = B.H.LogLines();
  ASSERT_EQ(Log.size(), 4u);
  EXPECT_NE(Log[3].find("Vantor test board"), std::string::npos) << Log[3];
  EXPECT_FALSE(TAccess::CheckCOMPortOpen(F));
  B.H.Boxes.clear();
  EXPECT_EQ(F.lblCOMStatus->Caption(), "Status: Disconnected");
  EXPECT_FALSE(F.btnReadLogicScope->isEnabled());
  EXPECT_TRUE(F.btnReadDVM->isEnabled());
  EXPECT_TRUE(F.btnConnect->isEnabled());
}

TEST(OneExchangeTest, ClosingDuringAWaitEndsItDropsTheQueueAndSavesWhatItsHandlerChanged)
{
  TBoardWindowHarness B;
  TfrmVantorMain& F = B.F();
  ASSERT_TRUE(B.ConnectAndSettle());
  B.Board.SetHandler(SilentFor(B.Commands, {"SET OUTPUT BIN"}));
  F.tmrReadDVM->SetEnabled(true);
  const std::string Settings = TAccess::SettingsFileName(F);
  bool SavedDuringTheWait = true;
  DuringTheNextWait(F, [&] {
    F.bitbtnSetLED_RED->click();
    F.btnDisconnect->click();
    F.close();
    SavedDuringTheWait = FileText(Settings) != "";
  });
  F.btnSetResponseFormatToBIN->click();

  EXPECT_FALSE(F.isVisible());
  EXPECT_FALSE(SavedDuringTheWait);
  EXPECT_FALSE(F.tmrReadDVM->Enabled());
  // The handler finished: the format is BIN and was saved as such.
  EXPECT_EQ(TAccess::ResponseFormat(F), 1);
  EXPECT_EQ(F.lblResponseFormat->Caption(), "Response Format: BIN");
  EXPECT_NE(FileText(Settings).find("ResponseFormat=1\n"), std::string::npos) << FileText(Settings);
  // The queued clicks never ran, and no box was shown.
  EXPECT_EQ(B.Board.Commands(), (std::vector<std::string>{"GET PRODUCT", "SET OUTPUT BIN"}));
  EXPECT_TRUE(TAccess::CheckCOMPortOpen(F));
  EXPECT_TRUE(B.H.Boxes.empty());
  // Clicks after the close do nothing.
  F.btnDisconnect->click();
  EXPECT_TRUE(TAccess::CheckCOMPortOpen(F));
}

TEST(OneExchangeTest, ClosingEndsEvenALongWaitAtItsNextTurn)
{
  TBoardWindowHarness B;
  TfrmVantorMain& F = B.F();
  ASSERT_TRUE(B.ConnectAndSettle());
  B.Board.SetHandler(SilentFor(B.Commands, {"PING"}));
  std::string Reply;
  DuringTheNextWait(F, [&] { F.close(); });
  const auto Start = Clock::now();
  TAccess::SendCommand(F, "PING;", 600000, 5000, Reply);
  EXPECT_LT(Clock::now() - Start, 60s);
  EXPECT_FALSE(F.isVisible());
}

TEST(OneExchangeTest, AReadLoopTickDuringAWaitIsSkipped)
{
  TBoardWindowHarness B;
  TfrmVantorMain& F = B.F();
  ASSERT_TRUE(B.ConnectAndSettle());
  B.Board.SetHandler(SilentFor(B.Commands, {"FIRST"}));
  F.chkReadDVMInLoop->setChecked(true);
  F.tmrReadDVM->SetEnabled(false); // ticks come only from the test
  std::size_t Queued = 1;
  DuringTheNextWait(F, [&] {
    F.tmrReadDVM->OnTimer(F.tmrReadDVM);
    F.tmrReadScope->OnTimer(F.tmrReadScope);
    Queued = TAccess::ExchangeGate(F).QueuedCount();
  });
  F.lbeManualCommands->SetText("FIRST;");
  F.btnSendManualCommand->click();
  EXPECT_EQ(Queued, 0u);
  EXPECT_EQ(B.Board.Commands(), (std::vector<std::string>{"GET PRODUCT", "FIRST"}));
  EXPECT_TRUE(F.chkReadDVMInLoop->isChecked());
  EXPECT_TRUE(B.H.Boxes.empty());
}

TEST(OneExchangeTest, ATickWithThePortClosedReachesThePortTestEvenWhileAHandlerRuns)
{
  TMainWindowHarness H;
  TfrmVantorMain& F = H.F();
  F.chkReadDVMInLoop->setChecked(true);
  F.tmrReadDVM->SetEnabled(false); // ticks come only from the test
  // The voltmeter loop ticks while the Send button's port box is still open.
  std::vector<std::string> Boxes;
  SetMessageBoxHandler([&](QWidget*, const std::string& Text, const std::string&, int32_t) {
    Boxes.push_back(Text);
    if (Boxes.size() == 1)
      F.tmrReadDVM->OnTimer(F.tmrReadDVM);
    return IDOK;
  });
  F.btnSendManualCommand->setEnabled(true);
  F.btnSendManualCommand->click();
  // The loop ended at that tick with its own box.
  EXPECT_EQ(Boxes, (std::vector<std::string>{"Please open the COM port first.", "Please open the COM port first."}));
  EXPECT_FALSE(F.chkReadDVMInLoop->isChecked());
  EXPECT_FALSE(F.tmrReadDVM->Enabled());
}

} // namespace
