// One exchange at a time: clicks that arrive while an exchange waits are queued and run from the
// event loop, in arrival order, once its handler has returned; a Disconnect ends any wait and runs
// ahead of them; read-loop ticks run once after the running handler, and two loops take turns;
// closing the window during a wait ends it and saves what its handler changed; the send routine
// refuses to run outside the gate. And the mends together: a streaming board, an error-answering
// board, both loops in phase, a held write.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string_view>

#include <termios.h>

#include <QCheckBox>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include "board/BoardCommands.h"
#include "board/CommandExchange.h"
#include "board/LogicScopeReply.h"
#include "board/ReplyText.h"
#include "platform/Buttons.h"
#include "platform/Label.h"
#include "platform/LabeledEdit.h"
#include "platform/Timer.h"
#include "tests/app/BoardWindowHarness.h"
#include "waveforms/WaveformsEditorFrame.h"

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

// The command set, except that the commands that start with Prefix are answered after Delay.
BoardHandler DelayedFor(const BoardCommandSet& Commands, std::string Prefix, std::chrono::milliseconds Delay)
{
  const BoardHandler Others = Commands.Handler();
  return [Others, Prefix = std::move(Prefix), Delay](const std::string& Command) -> std::optional<BoardReply> {
    std::optional<BoardReply> Reply = Others(Command);
    if (Reply && Command.starts_with(Prefix))
      Reply->Delay = Delay;
    return Reply;
  };
}

// How many of the commands Sent start with Prefix ("LS " for captures, "DVM" for readings).
std::ptrdiff_t Count(const std::vector<std::string>& Sent, std::string_view Prefix)
{
  return std::count_if(Sent.begin(), Sent.end(), [Prefix](const std::string& C) { return C.starts_with(Prefix); });
}

// Runs Action at the first turn of the next wait that lets events run.
void DuringTheNextWait(TfrmVantorMain& F, std::function<void()> Action) { QTimer::singleShot(0, &F, Action); }

// Closes the window after 10 s (or Limit), so a wait that a Disconnect should have ended at once
// ends then and the test fails instead of hanging (such waits lasted up to 260 s); so does a
// chain of handlers that never returns to the event loop's outer level.
class TWatchdog {
public:
  explicit TWatchdog(TfrmVantorMain& F, std::chrono::milliseconds Limit = 10s)
  {
    FTimer.setSingleShot(true);
    QObject::connect(&FTimer, &QTimer::timeout, [this, &F] {
      FFired = true;
      F.close();
    });
    FTimer.start(Limit);
  }
  bool Fired() const { return FFired; }

private:
  QTimer FTimer;
  bool FFired = false;
};

TEST(OneExchangeTest, ClicksDuringAWaitRunAfterItInArrivalOrderWithTheControlsAsTheyStoodAtTheClick)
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
    for (const char* Text : {"SECOND;", "THIRD;"}) {
      F.lbeManualCommands->SetText(Text);
      F.btnSendManualCommand->click();
      Queued.push_back(Gate.QueuedCount());
    }
    F.cmbYellowLED->SetItemIndex(2);
    F.bitbtnSetLED_YELLOW->click();
    Queued.push_back(Gate.QueuedCount());
    F.btnSetResponseFormatToBIN->click();
    Queued.push_back(Gate.QueuedCount());
    // Edited again before any of them runs: each keeps what it took at its click.
    F.lbeManualCommands->SetText("FOURTH;");
    F.cmbYellowLED->SetItemIndex(5);
  });
  F.lbeManualCommands->SetText("FIRST;");
  F.btnSendManualCommand->click();
  // The click's handler returned after its own exchange; the queued ones run from the loop.
  EXPECT_EQ(TAccess::ExchangeGate(F).QueuedCount(), 4u);
  ASSERT_TRUE(B.H.WaitUntilIdle());

  EXPECT_TRUE(Waiting);
  EXPECT_EQ(Queued, (std::vector<std::size_t>{1, 2, 3, 4}));
  // The format exchange can end on the LED's queued answer before the board has read it.
  ASSERT_TRUE(B.Board.WaitForCommands(6));
  EXPECT_EQ(B.Board.Commands(),
            (std::vector<std::string>{"GET PRODUCT", "FIRST", "SECOND", "THIRD", "LED YELLOW=2", "SET OUTPUT BIN"}));
  EXPECT_EQ(F.lblYellowLEDInfo->Caption(), "Pin2:  RST");
  EXPECT_EQ(F.lblResponseFormat->Caption(), "Response Format: BIN");
  EXPECT_TRUE(B.H.Boxes.empty());
}

TEST(OneExchangeTest, AQueuedReadScopeSendsAndDecodesWithTheFrequencyAndCountOfItsClick)
{
  TBoardWindowHarness B;
  TfrmVantorMain& F = B.F();
  ASSERT_TRUE(B.ConnectInBIN());
  B.Board.SetHandler(SilentFor(B.Commands, {"FIRST"}));
  DuringTheNextWait(F, [&] {
    F.lbeLSFreq->SetText("10K");
    F.trbSampleCount->setValue(20);
    F.btnReadLogicScope->click();
    F.lbeLSFreq->SetText("4M");
    F.trbSampleCount->setValue(50);
  });
  F.lbeManualCommands->SetText("FIRST;");
  F.btnSendManualCommand->click();
  ASSERT_TRUE(B.H.WaitUntilIdle());

  const std::vector<std::string> Sent = B.Board.Commands();
  ASSERT_EQ(Count(Sent, "LS "), 1);
  EXPECT_EQ(Sent.back(), "LS FREQ=10K NUMSMP=20");
  // The capture's period follows the click's text too: 10 kHz, not 4 MHz.
  EXPECT_EQ(B.H.Frame().FSamplePeriodNs, 100000.0L);
  // 20 samples of the counter: pin 1 toggles at every one of them.
  ASSERT_FALSE(PinSignals.empty());
  EXPECT_EQ(PinSignals[0]->Events.size(), 20u);
  EXPECT_EQ(F.lbeLSFreq->Text(), "4M");
  EXPECT_TRUE(B.H.Boxes.empty());
}

TEST(OneExchangeTest, AQueuedConnectOpensThePortSelectedAtItsClickAndASecondOneLeavesThatPortOpen)
{
  TBoardWindowHarness B;
  TfrmVantorMain& F = B.F();
  const std::string Board = B.Board.SlaveName();
  const std::string Absent = "ttyUSB-vantor-absent";
  B.H.Ports = {Board, Absent};
  TAccess::RefreshCOMPortList(F);
  TComboBox& Ports = *F.cmbCOMPort;
  // While a handler runs, the user picks the board and clicks Connect, then picks a port that
  // does not exist and clicks Connect again.
  TAccess::ExchangeGate(F).RunOrQueue([&] {
    Ports.SetItemIndex(Ports.IndexOfText(Board));
    F.btnConnect->click();
    Ports.SetItemIndex(Ports.IndexOfText(Absent));
    F.btnConnect->click();
  });
  EXPECT_EQ(TAccess::ExchangeGate(F).QueuedCount(), 2u);
  ASSERT_TRUE(B.H.WaitUntilIdle());

  EXPECT_TRUE(TAccess::CheckCOMPortOpen(F));
  EXPECT_EQ(TAccess::COMPortName(F), Board);
  EXPECT_EQ(F.lblCOMStatus->Caption(), "Status: Connected");
  EXPECT_EQ(F.lblStatusMsg->Caption(), "Msg");
  // One handshake only.
  ASSERT_TRUE(B.Board.WaitForCommands(1));
  QTest::qWait(200);
  EXPECT_EQ(B.Board.Commands(), (std::vector<std::string>{"GET PRODUCT"}));
  EXPECT_TRUE(B.H.Boxes.empty());
}

TEST(OneExchangeTest, ADisconnectEndsTheWaitAndRunsAheadOfTheQueuedClicksWhichFindThePortClosed)
{
  TBoardWindowHarness B;
  TfrmVantorMain& F = B.F();
  ASSERT_TRUE(B.ConnectAndSettle());
  B.Board.SetHandler(SilentFor(B.Commands, {"PING"}));
  const TWatchdog Watchdog(F);
  std::vector<std::size_t> Queued;
  std::vector<bool> Interrupting;
  DuringTheNextWait(F, [&] {
    TExchangeGate& Gate = TAccess::ExchangeGate(F);
    F.lbeManualCommands->SetText("QUEUED;");
    F.btnSendManualCommand->click();
    F.bitbtnSetLED_YELLOW->click();
    Interrupting.push_back(Gate.Interrupting());
    F.btnDisconnect->click();
    Interrupting.push_back(Gate.Interrupting());
    F.btnDisconnect->click(); // a second one while the first waits changes nothing
    // A Connect click reaching the window now (its button is still disabled).
    emit F.btnConnect->clicked();
    Queued.push_back(Gate.QueuedCount());
  });
  // Each box tells whether the Disconnect had run when it was shown.
  std::vector<std::string> StatusAtBox;
  SetMessageBoxHandler([&](QWidget*, const std::string& Text, const std::string&, int32_t) {
    StatusAtBox.push_back(Text + " / " + F.lblCOMStatus->Caption());
    return IDOK;
  });
  // A wait of ten minutes, ended by the Disconnect at its next turn.
  std::string Reply = "stale";
  TExchangeResult Ping;
  TAccess::ExchangeGate(F).RunOrQueue([&] {
    TAccess::SendCommandDirect(F, "PING;", 600000, 5000, Reply);
    Ping = TAccess::LastExchange(F);
  });
  ASSERT_TRUE(B.H.WaitUntilIdle());

  EXPECT_FALSE(Watchdog.Fired());
  EXPECT_EQ(Reply, "");
  EXPECT_EQ(Ping.End, eeCancelled);
  EXPECT_EQ(Interrupting, (std::vector<bool>{false, true}));
  EXPECT_EQ(Queued, (std::vector<std::size_t>{4}));
  EXPECT_FALSE(TAccess::ExchangeGate(F).Interrupting());
  const std::string Closed = "Please open the COM port first. / Status: Disconnected";
  EXPECT_EQ(StatusAtBox, (std::vector<std::string>{Closed, Closed}));
  // The queued Connect ran last and connected again.
  EXPECT_EQ(F.lblCOMStatus->Caption(), "Status: Connected");
  ASSERT_TRUE(B.Board.WaitForCommands(3));
  EXPECT_EQ(B.Board.Commands(), (std::vector<std::string>{"GET PRODUCT", "PING", "GET PRODUCT"}));
}

TEST(OneExchangeTest, ADisconnectDuringAQueuedClicksWaitEndsItAtOnce)
{
  TBoardWindowHarness B;
  TfrmVantorMain& F = B.F();
  ASSERT_TRUE(B.ConnectAndSettle());
  B.Board.SetHandler(SilentFor(B.Commands, {"FIRST", "QUEUED"}));
  const TWatchdog Watchdog(F);
  DuringTheNextWait(F, [&] {
    F.lbeManualCommands->SetText("QUEUED;");
    F.btnSendManualCommand->click();
  });
  // Once the queued click's exchange waits (it runs from the event loop, after the first one).
  QTimer Poll;
  Poll.setInterval(1);
  QObject::connect(&Poll, &QTimer::timeout, [&] {
    if (TAccess::ExchangeGate(F).Busy() && B.Board.Commands().back() == "QUEUED") {
      Poll.stop();
      F.btnDisconnect->click();
    }
  });
  Poll.start();
  F.lbeManualCommands->SetText("FIRST;");
  // A manual command waits 700 ms: the queued one's wait ended by the Disconnect reads as cancelled.
  F.btnSendManualCommand->click();
  ASSERT_TRUE(B.H.WaitUntilIdle());
  EXPECT_FALSE(Watchdog.Fired());
  EXPECT_EQ(TAccess::LastExchange(F).End, eeCancelled);
  EXPECT_EQ(F.lblCOMStatus->Caption(), "Status: Disconnected");
  EXPECT_EQ(B.Board.Commands(), (std::vector<std::string>{"GET PRODUCT", "FIRST", "QUEUED"}));
  EXPECT_TRUE(B.H.Boxes.empty());
}

TEST(OneExchangeTest, AnExchangeAskedForWhileADisconnectWaitsWritesNothing)
{
  TBoardWindowHarness B;
  TfrmVantorMain& F = B.F();
  ASSERT_TRUE(B.ConnectAndSettle());
  B.Board.SetHandler(SilentFor(B.Commands, {"ONE", "TWO"}));
  std::vector<TExchangeResult> Results;
  DuringTheNextWait(F, [&] { F.btnDisconnect->click(); });
  // One handler that makes two exchanges, the Disconnect clicked during the first.
  TAccess::ExchangeGate(F).RunOrQueue([&] {
    std::string Reply;
    for (const char* Cmd : {"ONE;", "TWO;"}) {
      TAccess::SendCommandDirect(F, Cmd, 700, 5000, Reply);
      Results.push_back(TAccess::LastExchange(F));
      EXPECT_EQ(Reply, "");
    }
  });
  ASSERT_TRUE(B.H.WaitUntilIdle());
  ASSERT_EQ(Results.size(), 2u);
  EXPECT_EQ(Results[0].End, eeCancelled);
  EXPECT_EQ(Results[0].Written, 4);
  EXPECT_EQ(Results[1].End, eeCancelled);
  EXPECT_EQ(Results[1].Written, 0);
  EXPECT_EQ(Results[1].LastCount, -1);
  EXPECT_FALSE(TAccess::CheckCOMPortOpen(F));
  B.H.Boxes.clear();
  ASSERT_TRUE(B.Board.WaitForCommands(2));
  EXPECT_EQ(B.Board.Commands(), (std::vector<std::string>{"GET PRODUCT", "ONE"}));
}

TEST(OneExchangeTest, TheSendRoutineRefusesToRunOutsideTheGate)
{
  TBoardWindowHarness B;
  TfrmVantorMain& F = B.F();
  ASSERT_TRUE(B.ConnectAndSettle());
  std::string Reply;
  try {
    TAccess::SendCommandDirect(F, "OUTSIDE;", 700, 5000, Reply);
    ADD_FAILURE() << "sent outside the gate";
  } catch (const std::logic_error& E) {
    EXPECT_STREQ(E.what(), "A command was to be sent outside the exchange gate.");
  }
  // Through the gate, as a handler sends, it runs; only that command reaches the board.
  EXPECT_TRUE(TAccess::SendCommand(F, "INSIDE;", 700, 5000, Reply));
  // The board records a command once it has read it, which a busy machine may put off.
  ASSERT_TRUE(B.Board.WaitForCommands(2));
  EXPECT_EQ(B.Board.Commands(), (std::vector<std::string>{"GET PRODUCT", "INSIDE"}));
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
  ASSERT_TRUE(B.H.WaitUntilIdle());
  EXPECT_EQ(Queued, (std::vector<std::size_t>{1, 2}));
  EXPECT_EQ(TAccess::ExchangeGate(F).QueuedCount(), 0u);
}

TEST(OneExchangeTest, DisconnectDuringTheHandshakesFormatRepeatEndsItsWaitAndRunsAfterTheHandshake)
{
  TBoardWindowHarness B;
  TfrmVantorMain& F = B.F();
  TAccess::ResponseFormat(F) = rfBIN;
  // The handshake's BIN repeat is its only exchange that lets events run.
  DuringTheNextWait(F, [&] { F.btnDisconnect->click(); });
  // The Disconnect runs from the loop once the handshake has returned.
  EXPECT_TRUE(B.Connect());
  ASSERT_TRUE(B.H.WaitUntilIdle());
  ASSERT_TRUE(B.Board.WaitForCommands(2));
  EXPECT_EQ(B.Board.Commands(), (std::vector<std::string>{"GET PRODUCT", "SET OUTPUT BIN"}));
  // The repeat's wait ended at once: its reply is empty.
  EXPECT_EQ(TAccess::LastExchange(F).End, eeCancelled);
  const std::vector<std::string> Log = B.H.LogLines();
  ASSERT_EQ(Log.size(), 4u);
  EXPECT_EQ(Log[3], "(hh:mm:ss)  ");
  EXPECT_FALSE(TAccess::CheckCOMPortOpen(F));
  B.H.Boxes.clear();
  // The handshake ended first (its last step enables the controls), then the Disconnect ran.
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
    F.tmrReadDVM->OnTimer(F.tmrReadDVM);
    F.btnDisconnect->click();
    F.close();
    SavedDuringTheWait = FileText(Settings) != "";
  });
  F.btnSetResponseFormatToBIN->click();

  EXPECT_FALSE(F.isVisible());
  EXPECT_FALSE(SavedDuringTheWait);
  EXPECT_FALSE(F.tmrReadDVM->Enabled());
  // The handler finished: the format is BIN and was saved as such.
  EXPECT_EQ(TAccess::ResponseFormat(F), rfBIN);
  EXPECT_EQ(F.lblResponseFormat->Caption(), "Response Format: BIN");
  EXPECT_NE(FileText(Settings).find("ResponseFormat=1\n"), std::string::npos) << FileText(Settings);
  // The queued clicks and the deferred tick never ran, and no box was shown.
  ASSERT_TRUE(B.Board.WaitForCommands(2));
  EXPECT_EQ(B.Board.Commands(), (std::vector<std::string>{"GET PRODUCT", "SET OUTPUT BIN"}));
  EXPECT_TRUE(TAccess::CheckCOMPortOpen(F));
  EXPECT_TRUE(B.H.Boxes.empty());
  // Clicks after the close do nothing.
  F.btnDisconnect->click();
  EXPECT_TRUE(TAccess::CheckCOMPortOpen(F));
}

TEST(OneExchangeTest, ClosingDuringAQueuedClicksWaitSavesTheSettingsAfterIt)
{
  TBoardWindowHarness B;
  TfrmVantorMain& F = B.F();
  ASSERT_TRUE(B.ConnectAndSettle());
  B.Board.SetHandler(SilentFor(B.Commands, {"FIRST", "SECOND"}));
  const std::string Settings = TAccess::SettingsFileName(F);
  TExchangeGate& Gate = TAccess::ExchangeGate(F);
  DuringTheNextWait(F, [&] {
    F.lbeManualCommands->SetText("SECOND;");
    F.btnSendManualCommand->click();
  });
  F.lbeManualCommands->SetText("FIRST;");
  F.btnSendManualCommand->click();
  ASSERT_EQ(Gate.QueuedCount(), 1u);
  // Once the queued Send waits (it started from a call posted to the event loop), the user
  // edits a setting and closes the window.
  bool SavedDuringTheWait = true;
  QTimer Closer;
  QObject::connect(&Closer, &QTimer::timeout, [&] {
    if (!Gate.Busy())
      return;
    Closer.stop();
    F.lbeLSFreq->SetText("123K");
    F.close();
    SavedDuringTheWait = FileText(Settings) != "";
  });
  Closer.start(0);
  ASSERT_TRUE(B.H.WaitUntilIdle());

  EXPECT_FALSE(F.isVisible());
  EXPECT_FALSE(SavedDuringTheWait);
  ASSERT_TRUE(B.Board.WaitForCommands(3));
  EXPECT_EQ(B.Board.Commands(), (std::vector<std::string>{"GET PRODUCT", "FIRST", "SECOND"}));
  EXPECT_NE(FileText(Settings).find("LSFreq=123K\n"), std::string::npos) << FileText(Settings);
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

TEST(OneExchangeTest, AReadLoopTickDuringAWaitRunsOnceRightAfterIt)
{
  TBoardWindowHarness B;
  TfrmVantorMain& F = B.F();
  ASSERT_TRUE(B.ConnectAndSettle());
  B.Board.SetHandler(SilentFor(B.Commands, {"FIRST"}));
  F.chkReadDVMInLoop->setChecked(true);
  F.tmrReadDVM->SetEnabled(false); // ticks come only from the test
  std::vector<std::size_t> Queued;
  DuringTheNextWait(F, [&] {
    // Two ticks of each loop: the second of each is dropped.
    for (int I = 0; I < 2; ++I) {
      F.tmrReadDVM->OnTimer(F.tmrReadDVM);
      F.tmrReadScope->OnTimer(F.tmrReadScope);
      Queued.push_back(TAccess::ExchangeGate(F).QueuedCount());
    }
  });
  F.lbeManualCommands->SetText("FIRST;");
  F.btnSendManualCommand->click();
  ASSERT_TRUE(B.H.WaitUntilIdle());
  EXPECT_EQ(Queued, (std::vector<std::size_t>{2, 2}));
  ASSERT_TRUE(B.Board.WaitForCommands(4));
  EXPECT_EQ(B.Board.Commands(), (std::vector<std::string>{"GET PRODUCT", "FIRST", "DVM", "LS FREQ=10K NUMSMP=100"}));
  EXPECT_TRUE(F.chkReadDVMInLoop->isChecked());
  EXPECT_TRUE(B.H.Boxes.empty());
}

TEST(OneExchangeTest, AWaitingTickIsDroppedWhenItsLoopIsSwitchedOff)
{
  for (const bool SwitchOffScope : {false, true}) {
    SCOPED_TRACE(SwitchOffScope ? "scope loop switched off" : "voltmeter loop switched off");
    TBoardWindowHarness B;
    TfrmVantorMain& F = B.F();
    ASSERT_TRUE(B.ConnectAndSettle());
    B.Board.SetHandler(SilentFor(B.Commands, {"FIRST"}));
    F.chkReadDVMInLoop->setChecked(true);
    F.chkReadLogicScopeInLoop->setChecked(true);
    F.tmrReadDVM->SetEnabled(false); // ticks come only from the test
    F.tmrReadScope->SetEnabled(false);
    std::size_t Queued = 0;
    DuringTheNextWait(F, [&] {
      F.tmrReadDVM->OnTimer(F.tmrReadDVM);
      F.tmrReadScope->OnTimer(F.tmrReadScope);
      (SwitchOffScope ? F.chkReadLogicScopeInLoop : F.chkReadDVMInLoop)->setChecked(false);
      Queued = TAccess::ExchangeGate(F).QueuedCount();
    });
    F.lbeManualCommands->SetText("FIRST;");
    F.btnSendManualCommand->click();
    ASSERT_TRUE(B.H.WaitUntilIdle());
    EXPECT_EQ(Queued, 1u);
    ASSERT_TRUE(B.Board.WaitForCommands(3));
    EXPECT_EQ(B.Board.Commands(),
              (std::vector<std::string>{"GET PRODUCT", "FIRST", SwitchOffScope ? "DVM" : "LS FREQ=10K NUMSMP=100"}));
  }
}

TEST(OneExchangeTest, AScopeTickDuringATicksOwnScopeReadIsSkippedWhileAVoltmeterTickWaits)
{
  TBoardWindowHarness B;
  TfrmVantorMain& F = B.F();
  ASSERT_TRUE(B.ConnectAndSettle());
  B.Commands.SetTiming({.Delay = 300ms});
  F.chkReadDVMInLoop->setChecked(true);
  F.chkReadLogicScopeInLoop->setChecked(true);
  F.tmrReadDVM->SetEnabled(false); // ticks come only from the test
  F.tmrReadScope->SetEnabled(false);
  std::vector<std::size_t> Queued;
  DuringTheNextWait(F, [&] {
    F.tmrReadScope->OnTimer(F.tmrReadScope);
    Queued.push_back(TAccess::ExchangeGate(F).QueuedCount());
    F.tmrReadDVM->OnTimer(F.tmrReadDVM);
    Queued.push_back(TAccess::ExchangeGate(F).QueuedCount());
  });
  F.tmrReadScope->OnTimer(F.tmrReadScope);
  ASSERT_TRUE(B.H.WaitUntilIdle());
  EXPECT_EQ(Queued, (std::vector<std::size_t>{0, 1}));
  ASSERT_TRUE(B.Board.WaitForCommands(3));
  EXPECT_EQ(B.Board.Commands(), (std::vector<std::string>{"GET PRODUCT", "LS FREQ=10K NUMSMP=100", "DVM"}));
  EXPECT_TRUE(TAccess::ScopeTimerIdle(F));
}

TEST(OneExchangeTest, ATickWithThePortClosedRunsAfterTheRunningHandlerAndReachesItsPortTest)
{
  TMainWindowHarness H;
  TfrmVantorMain& F = H.F();
  F.chkReadDVMInLoop->setChecked(true);
  F.tmrReadDVM->SetEnabled(false); // ticks come only from the test
  // The voltmeter loop ticks while the Send button's port box is still open.
  std::vector<std::string> Boxes;
  std::size_t BoxesAfterTheTick = 0;
  std::size_t QueuedAfterTheTick = 0;
  SetMessageBoxHandler([&](QWidget*, const std::string& Text, const std::string&, int32_t) {
    Boxes.push_back(Text);
    if (Boxes.size() == 1) {
      F.tmrReadDVM->OnTimer(F.tmrReadDVM);
      BoxesAfterTheTick = Boxes.size();
      QueuedAfterTheTick = TAccess::ExchangeGate(F).QueuedCount();
    }
    return IDOK;
  });
  F.btnSendManualCommand->setEnabled(true);
  F.btnSendManualCommand->click();
  ASSERT_TRUE(H.WaitUntilIdle());
  // Not nested in the box: the tick waited for the Send handler, then ended the loop with its own
  // box.
  EXPECT_EQ(BoxesAfterTheTick, 1u);
  EXPECT_EQ(QueuedAfterTheTick, 1u);
  EXPECT_EQ(Boxes, (std::vector<std::string>{"Please open the COM port first.", "Please open the COM port first."}));
  EXPECT_FALSE(F.chkReadDVMInLoop->isChecked());
  EXPECT_FALSE(F.tmrReadDVM->Enabled());
}

TEST(OneExchangeTest, AStreamingBoardWithTheScopeLoopOnEndsOnDisconnectAndEveryLogLineIsBounded)
{
  TBoardWindowHarness B;
  TfrmVantorMain& F = B.F();
  ASSERT_TRUE(B.ConnectInBIN());
  B.Commands.SetStreamOnCapture(true);
  const TWatchdog Watchdog(F);
  std::vector<std::string> StatusAtBox;
  SetMessageBoxHandler([&](QWidget*, const std::string& Text, const std::string&, int32_t) {
    StatusAtBox.push_back(Text + " / " + F.lblCOMStatus->Caption());
    return IDOK;
  });
  // Once the first reading has ended by itself and the second one collects the stream: a click,
  // queued behind it, and Disconnect.
  const auto Readings = [&] { return Count(B.Board.Commands(), "LS "); };
  QTimer Nested;
  Nested.setInterval(1);
  bool Clicked = false;
  QObject::connect(&Nested, &QTimer::timeout, [&] {
    if (Clicked || !TAccess::ExchangeGate(F).Busy() || Readings() < 2)
      return;
    Clicked = true;
    F.lbeManualCommands->SetText("QUEUED;");
    F.btnSendManualCommand->click();
    F.btnDisconnect->click();
  });
  Nested.start();
  F.chkReadLogicScopeInLoop->setChecked(true);
  // The loop's next tick finds the port closed and ends the loop.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !F.chkReadLogicScopeInLoop->isChecked(); }, 10000));
  Nested.stop();
  B.Board.StopStream();

  EXPECT_FALSE(Watchdog.Fired());
  EXPECT_TRUE(Clicked);
  EXPECT_EQ(TAccess::LastExchange(F).End, eeCancelled);
  EXPECT_FALSE(COMIsHandleOpen(TAccess::COMPortHandle(F)));
  const std::string Closed = "Please open the COM port first. / Status: Disconnected";
  EXPECT_EQ(StatusAtBox, (std::vector<std::string>{Closed, Closed})); // the queued click's, the loop's
  const std::vector<std::string> Sent = B.Board.Commands();
  EXPECT_EQ(std::count(Sent.begin(), Sent.end(), "QUEUED"), 0);
  // The first reading ended at the limit; no line is longer than the time stamp and the hex dump
  // of the largest reply a reading collects.
  const std::size_t Longest = std::string("(hh:mm:ss)  ").size() + 3 * (LogicScopeMaxReplyBytes + ExchangeReadBytes);
  std::size_t LongestLine = 0;
  for (const std::string& Line : B.H.LogLines())
    LongestLine = std::max(LongestLine, Line.size());
  EXPECT_EQ(LongestLine, Longest);
}

TEST(OneExchangeTest, AnEmptyFrequencyAgainstAnErrorAnsweringBoardWaitsThePlainTimeOutAndDisconnectEndsItAtOnce)
{
  TBoardWindowHarness B;
  TfrmVantorMain& F = B.F();
  ASSERT_TRUE(B.ConnectInBIN());
  B.Commands.SetErrorAnswers(true);
  F.lbeLSFreq->SetText("");
  {
    const TWatchdog Watchdog(F);
    const std::size_t Before = B.H.LogLines().size();
    F.btnReadLogicScope->click();
    EXPECT_FALSE(Watchdog.Fired());
    EXPECT_EQ(B.Board.Commands().back(), "LS FREQ= NUMSMP=" + std::to_string(F.trbSampleCount->value()));
    // The error text is no capture: the reading waits for one to its time-out, the plain one.
    EXPECT_EQ(TAccess::LastExchangeTimeoutMs(F), LogicScopeTimeoutMs);
    EXPECT_EQ(TAccess::LastExchange(F).End, eeTimeOut);
    EXPECT_EQ(LinesSince(B.H, Before),
              (std::vector<std::string>{"(hh:mm:ss)  " + BytesToHexStr("ERROR: bad argument\r\n"), ""}));
  }
  const TWatchdog Watchdog(F);
  DuringTheNextWait(F, [&] { F.btnDisconnect->click(); });
  F.btnReadLogicScope->click();
  ASSERT_TRUE(B.H.WaitUntilIdle());
  EXPECT_FALSE(Watchdog.Fired());
  EXPECT_EQ(TAccess::LastExchange(F).End, eeCancelled);
  EXPECT_EQ(F.lblCOMStatus->Caption(), "Status: Disconnected");
  EXPECT_TRUE(B.H.Boxes.empty());
}

TEST(OneExchangeTest, BothLoopsInPhaseKeepTheVoltmetersRate)
{
  int DVMTicks = 0;
  TBoardWindowHarness B;
  TfrmVantorMain& F = B.F();
  ASSERT_TRUE(B.ConnectAndSettle());
  // Each scope reading holds the port for 400 ms: at most one voltmeter tick comes meanwhile.
  B.Board.SetHandler(DelayedFor(B.Commands, "LS ", 400ms));
  const auto Tick = F.tmrReadDVM->OnTimer;
  F.tmrReadDVM->OnTimer = [&DVMTicks, Tick](QObject* Sender) {
    ++DVMTicks;
    Tick(Sender);
  };
  F.chkReadLogicScopeInLoop->setChecked(true);
  F.chkReadDVMInLoop->setChecked(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return DVMTicks >= 8; }, 20000));
  F.tmrReadDVM->SetEnabled(false);
  F.tmrReadScope->SetEnabled(false);
  // A tick still waiting runs, then no handler runs and none waits any more.
  ASSERT_TRUE(B.H.WaitUntilIdle());
  const std::vector<std::string> Sent = B.Board.Commands();
  const auto Readings = std::count(Sent.begin(), Sent.end(), "DVM");
  EXPECT_GE(Readings, DVMTicks - 1);
  EXPECT_LE(Readings, DVMTicks);
  EXPECT_GE(Count(Sent, "LS "), 2);
  EXPECT_TRUE(B.H.Boxes.empty());
}

// One loop's readings run to their time-outs, the other's last longer than the first loop's
// interval, so a tick of each always comes during the other's reading. Each timer's handler
// returns after its own reading: both loops keep reading, whichever started first.
TEST(OneExchangeTest, TwoReadLoopsTakeTurnsWhenOnesReadingsRunToTheirTimeOuts)
{
  struct TCase {
    const char* Name;
    bool ScopeFirst;
    const char* Slow;   // answered late, after more than the other loop's interval
    const char* Silent; // never answered: each of these readings waits its whole time-out
    std::chrono::milliseconds Delay;
  };
  for (const TCase& C : {TCase{"scope first, slow captures, voltmeter unanswered", true, "LS ", "DVM", 700ms},
                         TCase{"voltmeter first, slow readings, captures unanswered", false, "DVM", "LS ", 1200ms}}) {
    SCOPED_TRACE(C.Name);
    TBoardWindowHarness B;
    TfrmVantorMain& F = B.F();
    ASSERT_TRUE(B.ConnectAndSettle());
    const BoardHandler Delayed = DelayedFor(B.Commands, C.Slow, C.Delay);
    B.Board.SetHandler([Delayed, Silent = std::string(C.Silent)](const std::string& Command) {
      return Command.starts_with(Silent) ? std::nullopt : Delayed(Command);
    });
    const TWatchdog Watchdog(F, 30s);
    QCheckBox* First = C.ScopeFirst ? F.chkReadLogicScopeInLoop : F.chkReadDVMInLoop;
    QCheckBox* Second = C.ScopeFirst ? F.chkReadDVMInLoop : F.chkReadLogicScopeInLoop;
    const char* FirstPrefix = C.ScopeFirst ? "LS " : "DVM";
    First->setChecked(true);
    // The second loop starts while the first loop's first reading runs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(B.Board.Commands(), FirstPrefix) == 1; }, 10000));
    Second->setChecked(true);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          const std::vector<std::string> Sent = B.Board.Commands();
          return Count(Sent, "LS ") >= 2 && Count(Sent, "DVM") >= 2;
        },
        30000))
        << "captures and voltmeter readings: " << Count(B.Board.Commands(), "LS ") << " and "
        << Count(B.Board.Commands(), "DVM");
    EXPECT_FALSE(Watchdog.Fired());
    EXPECT_TRUE(F.chkReadLogicScopeInLoop->isChecked());
    EXPECT_TRUE(F.chkReadDVMInLoop->isChecked());
    EXPECT_TRUE(B.H.Boxes.empty());
  }
}

TEST(OneExchangeTest, AHeldWriteTakesOneTimeOutAndADisconnectEndsIt)
{
  TBoardWindowHarness B;
  TfrmVantorMain& F = B.F();
  ASSERT_TRUE(B.ConnectAndSettle());
  B.Drain();
  const int32_t Handle = TAccess::COMPortHandle(F);
  // The device takes the command only after 900 of the 1000 ms, and the board answers 300 ms
  // later: past the exchange's one time-out, though within a fresh one after the write.
  B.Commands.SetTiming({.Delay = 300ms});
  ASSERT_EQ(tcflow(Handle, TCOOFF), 0);
  QTimer::singleShot(900, &F, [Handle] { tcflow(Handle, TCOON); });
  std::string Reply = "stale";
  EXPECT_TRUE(TAccess::SendCommand(F, GetProductCommand(), 1000, 20, Reply));
  EXPECT_EQ(TAccess::LastExchange(F).Written, 12);
  EXPECT_EQ(TAccess::LastExchange(F).End, eeTimeOut);
  EXPECT_EQ(Reply, "");

  // Held for good, under a ten-minute time-out: a Disconnect ends the wait for room.
  ASSERT_EQ(tcflow(Handle, TCOOFF), 0);
  const TWatchdog Watchdog(F);
  DuringTheNextWait(F, [&] { F.btnDisconnect->click(); });
  EXPECT_TRUE(TAccess::SendCommand(F, "PING;", 600000, 5000, Reply));
  ASSERT_TRUE(B.H.WaitUntilIdle());
  tcflow(B.Board.SlaveFd(), TCOON);
  EXPECT_FALSE(Watchdog.Fired());
  EXPECT_EQ(TAccess::LastExchange(F).Written, 0);
  EXPECT_EQ(TAccess::LastExchange(F).End, eeCancelled);
  EXPECT_EQ(F.lblCOMStatus->Caption(), "Status: Disconnected");
}

} // namespace
