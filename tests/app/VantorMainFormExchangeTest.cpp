// The window's send routine against the simulated board: the waiting rule, typed commands and the
// format they switch, the log's lines and view, and a board lost in the middle of an exchange.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include <QScrollBar>
#include <QTimer>

#include "board/BoardCommands.h"
#include "platform/Label.h"
#include "platform/LabeledEdit.h"
#include "tests/app/BoardWindowHarness.h"
#include "tests/support/Elapsed.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A board that answers some commands with fixed replies (and everything else as the command set).
BoardHandler Answering(const BoardCommandSet& Commands, std::map<std::string, BoardReply> Fixed)
{
  const BoardHandler Others = Commands.Handler();
  return [Others, Fixed = std::move(Fixed)](const std::string& Command) -> std::optional<BoardReply> {
    const auto It = Fixed.find(Command);
    if (It != Fixed.end())
      return It->second;
    return Others(Command);
  };
}

class ExchangeTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(B.ConnectAndSettle()); }

  // The log lines written after the connect.
  std::vector<std::string> NewLogLines() const
  {
    std::vector<std::string> Lines = B.H.LogLines();
    Lines.erase(Lines.begin(), Lines.begin() + static_cast<std::ptrdiff_t>(std::min(Lines.size(), ConnectLines)));
    return Lines;
  }
  void MarkLog() { ConnectLines = B.H.LogLines().size(); }

  std::string Send(const std::string& Cmd, int32_t TimeoutMs, int32_t MinBytes)
  {
    std::string Reply = "stale";
    TAccess::SendCommand(B.F(), Cmd, TimeoutMs, MinBytes, Reply);
    return Reply;
  }

  // Reads what the connect left queued (the product answer), so the next exchange starts clean.
  void DrainQueued()
  {
    Send("", 300, 5000);
    MarkLog();
  }

  TBoardWindowHarness B;
  std::size_t ConnectLines = 0;
};

TEST_F(ExchangeTest, TheTenMsModeReadsNothingAndLeavesTheAnswerQueued)
{
  DrainQueued();
  EXPECT_EQ(Send("GET PRODUCT;", 10, 20), "");
  ASSERT_TRUE(B.Board.WaitForCommands(2));
  // 11 ms waits like any other time-out: the answer queued by the 10 ms mode heads its reply.
  const std::string Product = B.Commands.Answer("GET PRODUCT");
  EXPECT_EQ(Send("GET PRODUCT;", 11, 20).substr(0, Product.size()), Product);
}

TEST_F(ExchangeTest, OneOrTwoBytesRunToTheTimeOutAndAreRead)
{
  DrainQueued();
  for (const std::string& Answer : {std::string("A"), std::string("AB")}) {
    B.Board.SetHandler(Answering(B.Commands, {{"PING", BoardReply{Answer}}}));
    const auto Start = Clock::now();
    EXPECT_EQ(Send("PING;", 300, 5000), Answer);
    // Not ended by the stable-count rule, which would have taken a few milliseconds.
    EXPECT_GE(MsSince(Start), 250);
  }
}

TEST_F(ExchangeTest, BytesLeftQueuedHeadTheNextReply)
{
  DrainQueued();
  // The board's answer to the LED command stays queued (10 ms mode); the next wait ends on it
  // before the board has answered the next command, whose answer then waits in its turn.
  B.Board.SetHandler(
      Answering(B.Commands, {{"LED RED=3", BoardReply{"LED-OK\r\n"}}, {"PING", BoardReply{"PONG\r\n", 400ms}}}));
  EXPECT_EQ(Send("LED RED=3;", 10, 20), "");
  ASSERT_TRUE(B.Board.WaitForCommands(2));
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(Send("PING;", 2000, 5000), "LED-OK\r\n");
  EXPECT_EQ(Send("DVM;", 2000, 5000).substr(0, 6), "PONG\r\n");
}

TEST_F(ExchangeTest, AReplyGrowingPastMinBytesEndsTheWaitThere)
{
  DrainQueued();
  // 150 bytes, and 150 more much later: the wait ends on the first 150, the rest stays queued
  // and heads the next exchange's reply.
  const std::string Long = std::string(150, 'x') + std::string(150, 'y');
  B.Board.SetHandler(Answering(B.Commands, {{"PING", BoardReply{Long, 0ms, 150, 300ms}}}));
  EXPECT_EQ(Send("PING;", 5000, 100), std::string(150, 'x'));
  EXPECT_EQ(Send("", 5000, 200), std::string(150, 'y'));
}

TEST_F(ExchangeTest, TypedCommandsAreLoggedAndSwitchTheFormatAfterwards)
{
  TfrmVantorMain& F = B.F();
  DrainQueued();
  const std::string Stamp = "(hh:mm:ss)  ";

  // Typed in JSON: the reply (the board answers in the new format) as text only, then the blank
  // line; the format switches after.
  F.lbeManualCommands->SetText("SET OUTPUT BIN;");
  F.btnSendManualCommand->click();
  EXPECT_EQ(NewLogLines(), (std::vector<std::string>{Stamp + "OUTPUT: BIN\\r\\n", ""}));
  EXPECT_EQ(TAccess::ResponseFormat(F), rfBIN);
  EXPECT_EQ(F.lblResponseFormat->Caption(), "Response Format: BIN");

  // Typed in BIN: text and hex dump.
  MarkLog();
  F.lbeManualCommands->SetText("SET OUTPUT JSON;");
  F.btnSendManualCommand->click();
  EXPECT_EQ(NewLogLines(),
            (std::vector<std::string>{Stamp + "{\"output\":\"JSON\"}\\r\\n",
                                      Stamp + "7B 22 6F 75 74 70 75 74 22 3A 22 4A 53 4F 4E 22 7D 0D 0A ", ""}));
  EXPECT_EQ(TAccess::ResponseFormat(F), rfJSON);
  EXPECT_EQ(F.lblResponseFormat->Caption(), "Response Format: JSON");

  F.lbeManualCommands->SetText("SET OUTPUT XTERM;");
  F.btnSendManualCommand->click();
  EXPECT_EQ(TAccess::ResponseFormat(F), rfXTERM);
  EXPECT_EQ(F.lblResponseFormat->Caption(), "Response Format: XTERM");

  // Near misses go to the board unchanged and switch nothing.
  const std::string NearMisses = "set output bin;SET OUTPUT BIN SET OUTPUT BIN;SET OUTPUT BIN; ";
  for (const char* Text : {"set output bin;", "SET OUTPUT BIN", " SET OUTPUT BIN;", "SET OUTPUT BIN; "}) {
    F.lbeManualCommands->SetText(Text);
    F.btnSendManualCommand->click();
    EXPECT_EQ(TAccess::ResponseFormat(F), rfXTERM) << Text;
    EXPECT_EQ(F.lblResponseFormat->Caption(), "Response Format: XTERM") << Text;
  }
  const std::string Received = B.Board.Received();
  EXPECT_EQ(Received.substr(Received.size() - NearMisses.size()), NearMisses);
  EXPECT_TRUE(B.H.Boxes.empty());
}

TEST_F(ExchangeTest, AnEmptyTypedCommandWritesNothingAndLogsWhatWasQueued)
{
  TfrmVantorMain& F = B.F();
  MarkLog();
  const std::size_t Received = B.Board.Received().size();
  F.lbeManualCommands->SetText("");
  F.btnSendManualCommand->click();
  // The product answer the connect left queued.
  EXPECT_EQ(NewLogLines(), (std::vector<std::string>{
                               "(hh:mm:ss)  {\"product\":\"Vantor test board\",\"firmware\":\"1.0\"}\\r\\n", ""}));
  F.btnSendManualCommand->click();
  EXPECT_EQ(NewLogLines().size(), 4u);
  EXPECT_EQ(NewLogLines()[2], "(hh:mm:ss)  ");
  EXPECT_EQ(B.Board.Received().size(), Received);
}

TEST_F(ExchangeTest, ReplyBytesShowOnOneLineWhateverTheyHold)
{
  TfrmVantorMain& F = B.F();
  DrainQueued();
  constexpr char Raw[] = "a\0b\x1B[31mred\x1B[0m\xFF\xC3(\r\nend";
  const std::string Bytes(Raw, sizeof Raw - 1);
  B.Board.SetHandler(Answering(B.Commands, {{"RAW", BoardReply{Bytes}}}));
  TAccess::ResponseFormat(F) = rfBIN;
  F.lbeManualCommands->SetText("RAW;");
  F.btnSendManualCommand->click();
  EXPECT_EQ(NewLogLines(),
            (std::vector<std::string>{
                "(hh:mm:ss)  a\\x00b\\x1B[31mred\\x1B[0m\\xFF\\xC3(\\r\\nend",
                "(hh:mm:ss)  61 00 62 1B 5B 33 31 6D 72 65 64 1B 5B 30 6D FF C3 28 0D 0A 65 6E 64 ", ""}));
}

TEST(LogViewTest, TheViewFollowsTheEndOnlyWhenItStoodThere)
{
  TMainWindowHarness H;
  TfrmVantorMain& F = H.F();
  QScrollBar* Bar = F.memLog->verticalScrollBar();
  for (int32_t I = 0; I < 200; ++I)
    TAccess::AddToLog(F, "line " + std::to_string(I));
  ASSERT_GT(Bar->maximum(), 0);
  EXPECT_EQ(Bar->value(), Bar->maximum());

  Bar->setValue(10);
  TAccess::AddToLog(F, "one more");
  EXPECT_EQ(Bar->value(), 10);
  EXPECT_EQ(H.LogLines().back(), "(hh:mm:ss)  one more");

  Bar->setValue(Bar->maximum());
  TAccess::AddToLog(F, "and the last");
  EXPECT_EQ(Bar->value(), Bar->maximum());
}

TEST_F(ExchangeTest, ABoardLostShowsTheSystemsTextNamingTheStepAndKeepsTheState)
{
  TfrmVantorMain& F = B.F();
  DrainQueued();
  struct TCase {
    bool DuringTheWait;
    std::string Hint;
  };
  for (const TCase& Case : {TCase{true, "COMBytesAvailable"}, TCase{false, "COMWrite"}}) {
    SCOPED_TRACE(Case.Hint);
    // Gone in the middle of the wait (at its first turn), or already before the write.
    if (Case.DuringTheWait)
      QTimer::singleShot(0, &F, [this] { B.Board.Vanish(); });
    F.lbeManualCommands->SetText("GET PRODUCT;");
    F.btnSendManualCommand->click();
    EXPECT_EQ(F.lblStatusMsg->Caption(), "Msg: Input/output error");
    EXPECT_EQ(F.lblStatusMsg->toolTip().toStdString(), Case.Hint);
    EXPECT_TRUE(F.lblStatusMsg->FontBold());
    // The log and the states are as for any exchange that got no answer.
    EXPECT_EQ(NewLogLines(), (std::vector<std::string>{"(hh:mm:ss)  ", ""}));
    EXPECT_EQ(F.lblCOMStatus->Caption(), "Status: Connected");
    EXPECT_TRUE(F.btnDisconnect->isEnabled());
    MarkLog();
  }
  EXPECT_TRUE(B.H.Boxes.empty());
}

} // namespace
