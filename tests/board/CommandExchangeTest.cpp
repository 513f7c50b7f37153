// The exchange's waiting rule against the simulated board on a pseudo-terminal: the 10 ms mode,
// the early ends, the time-out, queued bytes, closed and recycled descriptors, cancellation,
// flow control under one time-out, and the bounded collection of whole BIN replies.
#include "board/CommandExchange.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "board/BoardCommands.h"
#include "board/DVMReply.h"
#include "board/LogicScopeReply.h"
#include "serial/SimpleCOM.h"
#include "tests/support/BoardCommandSet.h"
#include "tests/support/Elapsed.h"
#include "tests/support/SimulatedBoard.h"

using namespace std::chrono_literals;
using namespace std::string_literals;

namespace {

using Clock = std::chrono::steady_clock;

int BytesWaiting(int Fd)
{
  int n = -1;
  ioctl(Fd, FIONREAD, &n);
  return n;
}

// Waits, with a generous limit, until at least Count bytes wait on Fd.
bool WaitForBytes(int Fd, int Count)
{
  const auto End = Clock::now() + 10s;
  while (Clock::now() < End) {
    if (BytesWaiting(Fd) >= Count)
      return true;
    std::this_thread::sleep_for(1ms);
  }
  return false;
}

const TReplyCompletion ScopeCompletion = WholeReplyCompletion(LogicScopeReplyWholeSize, LogicScopeMaxReplyBytes);
const TReplyCompletion DVMCompletion = WholeReplyCompletion(DVMReplyWholeSize, DVMMaxReplyBytes);

class CommandExchangeTest : public ::testing::Test {
protected:
  CommandExchangeTest() : Board(Commands.Handler())
  {
    Handle = COMOpen(Board.SlaveName(), 115200, 4096, 4096);
    Hooks.ProcessEvents = [this] { ++EventRuns; };
  }
  ~CommandExchangeTest() override { COMCloseAll(); }

  TExchangeResult Exchange(const std::string& Cmd, int32_t TimeoutMs, int32_t MinBytes,
                           const TReplyCompletion& Completion = {})
  {
    return ExchangeCommand(Handle, Cmd, TimeoutMs, MinBytes, Reply, Hooks, Completion);
  }

  BoardCommandSet Commands;
  SimulatedBoard Board;
  int32_t Handle = 0;
  TExchangeHooks Hooks;
  int EventRuns = 0;
  std::string Reply = "stale";
};

TEST_F(CommandExchangeTest, TenMsModeWritesAndReadsNothingAndRunsNoEvents)
{
  ASSERT_GT(Handle, 0);
  const TExchangeResult R = Exchange(GetProductCommand(), 10, 20);
  EXPECT_EQ(R.End, eeTenMsMode);
  EXPECT_EQ(R.LastCount, -1);
  EXPECT_EQ(R.Written, 12);
  EXPECT_EQ(Reply, "");
  EXPECT_EQ(EventRuns, 0);
  ASSERT_TRUE(Board.WaitForCommands(1));
  EXPECT_EQ(Board.Commands(), std::vector<std::string>{"GET PRODUCT"});
  // The answer stays queued for the next exchange.
  const std::string Answer = Commands.Answer("GET PRODUCT");
  EXPECT_TRUE(WaitForBytes(Handle, static_cast<int>(Answer.size())));
}

TEST_F(CommandExchangeTest, NineAndElevenPollLikeAnyOtherTimeOut)
{
  // The answer comes later than either time-out, so both run to it and read nothing.
  Commands.SetTiming({.Delay = 200ms});
  for (int32_t Timeout : {9, 11}) {
    const auto Start = Clock::now();
    const TExchangeResult R = Exchange(GetProductCommand(), Timeout, 20);
    EXPECT_EQ(R.End, eeTimeOut);
    EXPECT_EQ(R.LastCount, 0);
    EXPECT_GE(MsSince(Start), Timeout - 1);
    EXPECT_GT(EventRuns, 0);
    EventRuns = 0;
  }
  // With an answer at once, the wait reads it.
  Commands.SetTiming({});
  ASSERT_TRUE(WaitForBytes(Handle, 2 * static_cast<int>(Commands.Answer("GET PRODUCT").size())));
  EXPECT_EQ(Exchange(GetProductCommand(), 11, 20).End, eeMinBytes);
  EXPECT_EQ(Reply.substr(0, 10), "{\"product\"");
}

TEST_F(CommandExchangeTest, OneOrTwoBytesRunToTheTimeOutAndAreThenRead)
{
  for (const std::string& Answer : {"K"s, "OK"s}) {
    Board.SetHandler([&](const std::string&) { return BoardReply{Answer}; });
    const auto Start = Clock::now();
    const TExchangeResult R = Exchange("PING;", 150, 5000);
    EXPECT_EQ(R.End, eeTimeOut);
    EXPECT_GE(MsSince(Start), 150 - 1); // whole milliseconds on both clocks
    EXPECT_EQ(Reply, Answer);
  }
}

TEST_F(CommandExchangeTest, QueuedBytesHeadTheNextReply)
{
  Commands.SetFormat(rfBIN);
  Exchange(LEDCommand("RED", 14), 10, 20);
  const std::string LEDAnswer = "LED RED=14\r\n";
  ASSERT_TRUE(WaitForBytes(Handle, static_cast<int>(LEDAnswer.size())));

  // The queued answer ends the next wait on its second poll; the new answer comes later.
  Commands.SetTiming({.Delay = 300ms});
  TExchangeResult R = Exchange(GetProductCommand(), 700, 5000);
  EXPECT_EQ(R.End, eeStableCount);
  EXPECT_EQ(Reply, LEDAnswer);
  EXPECT_EQ(Commands.LEDs()[3], 14);

  Commands.SetTiming({});
  R = Exchange("SET REPEAT;", 700, 5000);
  EXPECT_EQ(R.End, eeStableCount);
  EXPECT_EQ(Reply.substr(0, 8), "PRODUCT:");
}

TEST_F(CommandExchangeTest, AReplyGrowingPastMinBytesEndsAtTheFirstPollAboveIt)
{
  const std::string Answer = SimulatedBoard::Garbage(400, 7);
  Board.SetHandler([&](const std::string&) { return BoardReply{Answer, 0ms, 100, 300ms}; });
  const TExchangeResult R = Exchange("GO;", 5000, 50);
  EXPECT_EQ(R.End, eeMinBytes);
  EXPECT_GT(Reply.size(), 50u);
  EXPECT_LT(Reply.size(), Answer.size());
  EXPECT_EQ(Reply, Answer.substr(0, Reply.size()));
  // The rest stays queued and heads the next reply.
  ASSERT_TRUE(WaitForBytes(Handle, static_cast<int>(Answer.size() - Reply.size())));
  Board.SetHandler({});
  const std::string First = Reply;
  Exchange("NEXT;", 700, 5000);
  EXPECT_EQ(First + Reply, Answer);
}

TEST_F(CommandExchangeTest, APortClosedDuringTheWaitIsNeverTouchedAgain)
{
  Commands.SetTiming({.Delay = 100ms});
  int Pipe[2] = {-1, -1};
  Hooks.ProcessEvents = [&] {
    if (Pipe[0] >= 0)
      return;
    // Closing frees the number; the next descriptor opened gets it.
    COMClose(Board.SlaveName());
    ASSERT_EQ(pipe(Pipe), 0);
    ASSERT_EQ(Pipe[0], Handle);
    ASSERT_EQ(write(Pipe[1], "pipe", 4), 4);
  };
  const TExchangeResult R = Exchange(GetProductCommand(), 300, 20);
  EXPECT_EQ(R.End, eeTimeOut);
  EXPECT_TRUE(R.PortClosed);
  EXPECT_EQ(R.LastCount, -1);
  EXPECT_EQ(R.FailedStep, esNone);
  EXPECT_EQ(Reply, "");
  EXPECT_EQ(BytesWaiting(Pipe[0]), 4); // nothing was read from the recycled descriptor
  close(Pipe[0]);
  close(Pipe[1]);
}

TEST_F(CommandExchangeTest, ADescriptorNumberGivenToAnotherPortIsNotTheSamePort)
{
  SimulatedBoard Other;
  Commands.SetTiming({.Delay = 100ms});
  bool Reopened = false;
  Hooks.ProcessEvents = [&] {
    if (Reopened)
      return;
    Reopened = true;
    COMClose(Board.SlaveName());
    ASSERT_EQ(COMOpen(Other.SlaveName(), 115200, 4096, 4096), Handle);
    Other.Send({"other"});
  };
  const TExchangeResult R = Exchange(GetProductCommand(), 300, 20);
  EXPECT_EQ(R.End, eeTimeOut);
  EXPECT_TRUE(R.PortClosed);
  EXPECT_EQ(Reply, "");
  EXPECT_TRUE(WaitForBytes(Handle, 5));
  EXPECT_EQ(BytesWaiting(Handle), 5);
}

TEST_F(CommandExchangeTest, CancellationEndsTheWaitAtItsNextTurn)
{
  Commands.SetTiming({.Delay = 5000ms});
  Hooks.Cancelled = [&] { return EventRuns >= 3; };
  const TExchangeResult R = Exchange(LogicScopeCommand("10K", 100), 5000, 1200);
  EXPECT_EQ(R.End, eeCancelled);
  EXPECT_EQ(EventRuns, 3);
  EXPECT_EQ(Reply, "");
}

TEST_F(CommandExchangeTest, ACancelledExchangeReadsNothingAndLeavesTheBytesQueued)
{
  // Two bytes never end the wait by the stable count; the cancellation comes once a poll has
  // counted them.
  Board.SetHandler([](const std::string&) { return BoardReply{"OK"}; });
  int Seen = 0;
  Hooks.Cancelled = [&] { return (Seen += BytesWaiting(Handle) == 2) >= 2; };
  TExchangeResult R = Exchange("PING;", 5000, 5000);
  EXPECT_EQ(R.End, eeCancelled);
  EXPECT_EQ(R.LastCount, 2);
  EXPECT_EQ(Reply, "");
  EXPECT_EQ(BytesWaiting(Handle), 2);

  // A collecting exchange drops what it had collected.
  Board.SetHandler(Commands.Handler());
  Commands.SetFormat(rfBIN);
  Commands.SetTiming({.CutAfter = 100});
  Hooks.Cancelled = [&] { return EventRuns >= 200; };
  R = Exchange(LogicScopeCommand("10K", 255), 5000, 1200, ScopeCompletion);
  EXPECT_EQ(R.End, eeCancelled);
  EXPECT_EQ(Reply, "");
}

TEST_F(CommandExchangeTest, CancelledBeforeTheWriteSendsNothingInEitherMode)
{
  Hooks.Cancelled = [] { return true; };
  for (int32_t Timeout : {700, 10}) {
    const TExchangeResult R = Exchange("PING;", Timeout, 5000);
    EXPECT_EQ(R.End, eeCancelled);
    EXPECT_EQ(R.Written, 0);
    EXPECT_EQ(R.LastCount, -1);
    EXPECT_EQ(Reply, "");
  }
  EXPECT_EQ(EventRuns, 0);
  // Only the next exchange reaches the board.
  Hooks.Cancelled = {};
  Exchange(GetProductCommand(), 700, 5000);
  EXPECT_EQ(Board.Commands(), std::vector<std::string>{"GET PRODUCT"});
}

TEST_F(CommandExchangeTest, OneTimeOutCoversAHeldWriteAndTheReplyWait)
{
  // The device takes the command only after 900 of the 1000 ms, and the board answers 300 ms
  // later: past the exchange's one time-out, though within a fresh one after the write.
  Commands.SetTiming({.Delay = 300ms});
  ASSERT_EQ(tcflow(Handle, TCOOFF), 0);
  const auto Start = Clock::now();
  Hooks.ProcessEvents = [&] {
    if (MsSince(Start) >= 900)
      tcflow(Handle, TCOON);
  };
  const TExchangeResult R = Exchange(GetProductCommand(), 1000, 20);
  tcflow(Handle, TCOON);
  EXPECT_EQ(R.Written, 12);
  EXPECT_EQ(R.End, eeTimeOut);
  EXPECT_EQ(R.LastCount, 0);
  EXPECT_EQ(Reply, "");
  // The answer did come, after the exchange; it stays queued.
  EXPECT_TRUE(WaitForBytes(Handle, static_cast<int>(Commands.Answer("GET PRODUCT").size())));
}

TEST_F(CommandExchangeTest, AWriteHeldForTheWholeTimeOutStillPollsOnce)
{
  // The reply wait gets nothing of the time-out, yet reads what waits at its one poll.
  Board.Send({"queued"});
  ASSERT_TRUE(WaitForBytes(Handle, 6));
  ASSERT_EQ(tcflow(Handle, TCOOFF), 0);
  const TExchangeResult R = Exchange(GetProductCommand(), 50, 2);
  ASSERT_EQ(tcflow(Handle, TCOON), 0);
  EXPECT_EQ(R.Written, 0);
  EXPECT_EQ(R.End, eeMinBytes);
  EXPECT_EQ(Reply, "queued");
}

TEST_F(CommandExchangeTest, AWriteHeldByFlowControlEndsAtTheTimeOutWithEventsRunning)
{
  // Output suspended as a device that holds its input would.
  ASSERT_EQ(tcflow(Handle, TCOOFF), 0);
  const auto Start = Clock::now();
  const TExchangeResult R = Exchange(GetProductCommand(), 200, 20);
  const int64_t Elapsed = MsSince(Start);
  ASSERT_EQ(tcflow(Handle, TCOON), 0);
  EXPECT_EQ(R.Written, 0);
  EXPECT_EQ(R.End, eeTimeOut);
  EXPECT_GT(EventRuns, 0);
  EXPECT_GE(Elapsed, 200 - 1);
  EXPECT_LT(Elapsed, 60000); // bounded, not frozen
  // The 10 ms mode gives up as well, running no events.
  ASSERT_EQ(tcflow(Handle, TCOOFF), 0);
  EventRuns = 0;
  EXPECT_EQ(Exchange(GetProductCommand(), 10, 20).End, eeTenMsMode);
  ASSERT_EQ(tcflow(Handle, TCOON), 0);
  EXPECT_EQ(EventRuns, 0);
}

TEST_F(CommandExchangeTest, BurstsOfAScopeReplyAreCollectedWholeAndTheNextExchangeStartsClean)
{
  Commands.SetFormat(rfBIN);
  Commands.SetTiming({.ChunkSize = 62, .ChunkGap = 16ms});
  const std::string Scope = Commands.Answer("LS FREQ=10K NUMSMP=255");
  ASSERT_EQ(Scope.size(), 4u + 15u + 510u);

  TExchangeResult R = Exchange(LogicScopeCommand("10K", 255), 5000, 1200, ScopeCompletion);
  EXPECT_EQ(R.End, eeComplete);
  EXPECT_EQ(Reply, Scope);
  const TLogicScopeDecoding D = ParseLogicScopeReply(Reply);
  EXPECT_EQ(D.Status, dsDecoded);
  EXPECT_EQ(D.SampleCount, 255);

  R = Exchange(DVMCommand(), 2000, 1200, DVMCompletion);
  EXPECT_EQ(R.End, eeComplete);
  EXPECT_EQ(Reply, Commands.Answer("DVM"));
  EXPECT_EQ(ParseDVMReply(Reply).Status, dsDecoded);
}

TEST_F(CommandExchangeTest, AStaleAnswerBeforeTheCaptureStaysInTheReply)
{
  Commands.SetFormat(rfBIN);
  Exchange("COMMANDS;", 10, 20);
  const std::string Stale = Commands.Answer("COMMANDS");
  ASSERT_NE(Stale.find("LS"), std::string::npos);
  ASSERT_TRUE(WaitForBytes(Handle, static_cast<int>(Stale.size())));

  Commands.SetTiming({.Delay = 50ms});
  EXPECT_EQ(Exchange(LogicScopeCommand("1M", 20), 5000, 1200, ScopeCompletion).End, eeComplete);
  EXPECT_EQ(Reply, Stale + Commands.Answer("LS FREQ=1M NUMSMP=20"));
  const TLogicScopeDecoding D = ParseLogicScopeReply(Reply);
  EXPECT_EQ(D.Status, dsDecoded);
  EXPECT_EQ(D.HeaderPos, static_cast<int64_t>(Stale.size()));
}

TEST_F(CommandExchangeTest, OnceTheWholeSizeIsKnownNothingPastItIsRead)
{
  // The size is known from the first byte on; the reply comes in pieces of three.
  const TReplyCompletion FiveBytes{[](std::string_view Bytes) { return Bytes.empty() ? int64_t{-1} : int64_t{5}; },
                                   100};
  Board.SetHandler([](const std::string&) { return BoardReply{"HELLO-WORLD", 0ms, 3, 50ms}; });
  const TExchangeResult R = Exchange("GREET;", 5000, 1200, FiveBytes);
  EXPECT_EQ(R.End, eeComplete);
  EXPECT_EQ(Reply, "HELLO");
  // The rest stays queued for the next exchange.
  Board.SetHandler({});
  ASSERT_TRUE(WaitForBytes(Handle, 6));
  Exchange("", 700, 5000);
  EXPECT_EQ(Reply, "-WORLD");
}

TEST_F(CommandExchangeTest, WithoutAWholeSizeTheExchangeCollectsNoMoreThanItsLimit)
{
  const TReplyCompletion Never{[](std::string_view) { return int64_t{-1}; }, 10};
  Board.SetHandler([](const std::string&) { return BoardReply{"0123456789ABCDEF"}; });
  const TExchangeResult R = Exchange("NOISE;", 5000, 1200, Never);
  EXPECT_EQ(R.End, eeReplyLimit);
  EXPECT_EQ(Reply, "0123456789");
  EXPECT_EQ(BytesWaiting(Handle), 6);
}

TEST_F(CommandExchangeTest, AnEndlessStreamDuringABinReadingEndsAtTheLimitInPiecesOfOneRead)
{
  EXPECT_EQ(ScopeCompletion.MaxBytes, 65539 + 4096);
  EXPECT_EQ(DVMCompletion.MaxBytes, 65539 + 4096);
  Commands.SetFormat(rfBIN);
  Commands.SetStreamOnCapture(true);
  const TExchangeResult R = Exchange(LogicScopeCommand("10K", 255), 5000, 1200, ScopeCompletion);
  EXPECT_EQ(R.End, eeReplyLimit);
  EXPECT_EQ(static_cast<int64_t>(Reply.size()), ScopeCompletion.MaxBytes);
  EXPECT_EQ(Reply.find("LS"), std::string::npos);
  // The stream goes on; what the exchange left stays queued.
  EXPECT_TRUE(Board.Streaming());
  EXPECT_TRUE(WaitForBytes(Handle, 1));
  Board.StopStream();
}

TEST_F(CommandExchangeTest, MoreThanAPseudoTerminalHoldsIsCollectedOverSeveralReads)
{
  Commands.SetFormat(rfBIN);
  const TExchangeResult R = Exchange(LogicScopeCommand("4M", 6000), 5000, 1200, ScopeCompletion);
  EXPECT_EQ(R.End, eeComplete);
  EXPECT_EQ(Reply.size(), 4u + 15u + 12000u);
  EXPECT_EQ(Reply, Commands.Answer("LS FREQ=4M NUMSMP=6000"));
  EXPECT_EQ(ParseLogicScopeReply(Reply).SampleCount, 6000);
}

TEST_F(CommandExchangeTest, AnIncompleteScopeReplyEndsAtTheTimeOutWithWhatArrived)
{
  Commands.SetFormat(rfBIN);
  Commands.SetTiming({.CutAfter = 100});
  const TExchangeResult R = Exchange(LogicScopeCommand("10K", 255), 300, 1200, ScopeCompletion);
  EXPECT_EQ(R.End, eeTimeOut);
  EXPECT_EQ(Reply, Commands.Answer("LS FREQ=10K NUMSMP=255").substr(0, 100));
  const TLogicScopeDecoding D = ParseLogicScopeReply(Reply);
  EXPECT_EQ(D.Status, dsDecoded);
  EXPECT_EQ(D.SampleCount, (100 - 19) / 2);
  EXPECT_EQ(D.LogLines.size(), 1u);
}

TEST_F(CommandExchangeTest, TheBoardVanishingMidExchangeEndsTheWaitAndShowsInTheResult)
{
  // The hang-up discards what was not read yet; the count query fails from then on.
  Commands.SetTiming({.CutAfter = 5, .Vanish = true});
  const TExchangeResult R = Exchange(GetProductCommand(), 300, 5000);
  EXPECT_EQ(Reply, Commands.Answer("GET PRODUCT").substr(0, Reply.size()));
  if (R.FailedStep != esNone) {
    EXPECT_EQ(R.FailedStep, esBytesAvailable);
    EXPECT_EQ(R.ErrorCode, EIO);
    EXPECT_EQ(R.End, eeTimeOut);
    EXPECT_EQ(R.LastCount, -1);
  }
  // The next exchange on the hung-up line fails at its write, without blocking.
  const TExchangeResult Next = Exchange(GetProductCommand(), 100, 5000);
  EXPECT_EQ(Reply, "");
  EXPECT_EQ(Next.FailedStep, esWrite);
  EXPECT_EQ(Next.ErrorCode, EIO);
  EXPECT_EQ(Next.Written, 0);
  EXPECT_EQ(Next.End, eeTimeOut);
  EXPECT_FALSE(Next.PortClosed);
  EXPECT_STREQ(ExchangeStepName(Next.FailedStep), "COMWrite");
}

} // namespace
