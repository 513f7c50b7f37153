// The simulated board's stream and refusals, read through the serial layer from its real
// pseudo-terminal: an endless stream without a header that stops when told, answers that still
// go out during a stream, a stream that starts after a reply, error answers for captures and
// readings, and a board that stops while nobody reads its stream.
#include "tests/support/SimulatedBoard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "serial/SimpleCOM.h"
#include "tests/support/BoardCommandSet.h"

using namespace std::chrono_literals;
using namespace std::string_literals;

namespace {

using Clock = std::chrono::steady_clock;

// Far more than the terminal holds between the board and the far end (a 4 KB read buffer
// behind at most 64 KB of queued writes).
constexpr std::size_t ManyBuffers = 1 << 20;

bool PrintableWithoutHeaders(const std::string& Bytes)
{
  const bool Printable = std::all_of(Bytes.begin(), Bytes.end(), [](char C) { return C >= ' ' && C <= '~'; });
  return Printable && Bytes.find("LS") == std::string::npos && Bytes.find("DV") == std::string::npos;
}

class SimulatedBoardTest : public ::testing::Test {
protected:
  SimulatedBoardTest() : Board(Commands.Handler()) { Handle = COMOpen(Board.SlaveName(), 115200, 4096, 4096); }
  ~SimulatedBoardTest() override { COMCloseAll(); }

  void Write(const std::string& Bytes)
  {
    ASSERT_EQ(COMWrite(Handle, Bytes.data(), static_cast<int32_t>(Bytes.size())), static_cast<int32_t>(Bytes.size()));
  }

  // Reads what the board sends, appending to Received, until Done says so or a generous limit
  // has passed; true when Done said so.
  bool ReadUntil(const std::function<bool()>& Done)
  {
    const auto End = Clock::now() + 20s;
    char Buffer[4096];
    while (!Done()) {
      if (Clock::now() > End)
        return false;
      const int32_t N = COMBytesAvailable(Handle);
      if (N <= 0) {
        std::this_thread::sleep_for(1ms);
        continue;
      }
      const int32_t R = COMRead(Handle, Buffer, std::min<int32_t>(N, sizeof Buffer));
      if (R > 0)
        Received.append(Buffer, static_cast<std::size_t>(R));
    }
    return true;
  }

  bool ReadAtLeast(std::size_t Count)
  {
    return ReadUntil([&] { return Received.size() >= Count; });
  }

  bool ReadThrough(const std::string& Text)
  {
    return ReadUntil([&] { return Received.find(Text) != std::string::npos; });
  }

  BoardCommandSet Commands;
  SimulatedBoard Board;
  int32_t Handle = 0;
  std::string Received;
};

TEST_F(SimulatedBoardTest, StreamDeliversFarMoreThanTheTerminalHoldsAndNoHeader)
{
  ASSERT_GT(Handle, 0);
  EXPECT_FALSE(Board.Streaming());
  Board.StartStream();
  EXPECT_TRUE(Board.Streaming());
  ASSERT_TRUE(ReadAtLeast(ManyBuffers));
  EXPECT_TRUE(PrintableWithoutHeaders(Received));
  EXPECT_TRUE(Board.Streaming());
}

TEST_F(SimulatedBoardTest, StopStreamLeavesOnlyTheBytesInFlight)
{
  ASSERT_GT(Handle, 0);
  Board.StartStream();
  ASSERT_TRUE(ReadAtLeast(64 * 1024));
  Board.StopStream();
  EXPECT_FALSE(Board.Streaming());

  // An answer sent after the stop follows the bytes already in flight, and nothing follows it.
  Write("GET PRODUCT;");
  const std::string Answer = Commands.Answer("GET PRODUCT");
  ASSERT_TRUE(ReadThrough(Answer));
  const std::size_t AnswerAt = Received.find(Answer);
  EXPECT_TRUE(PrintableWithoutHeaders(Received.substr(0, AnswerAt)));
  EXPECT_EQ(Received.size(), AnswerAt + Answer.size());
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(COMBytesAvailable(Handle), 0);
}

TEST_F(SimulatedBoardTest, CaptureStartsTheStreamAndCommandsAreStillAnswered)
{
  ASSERT_GT(Handle, 0);
  Commands.SetFormat(1);
  Commands.SetStreamOnCapture(true);
  Write("LS FREQ=1M NUMSMP=255;");
  ASSERT_TRUE(ReadAtLeast(64 * 1024));
  EXPECT_TRUE(Board.Streaming());
  EXPECT_TRUE(PrintableWithoutHeaders(Received));

  // The answer goes out whole between two stream writes, and the stream goes on after it.
  Write("GET PRODUCT;");
  const std::string Answer = "PRODUCT: Vantor test board, firmware 1.0\r\n";
  ASSERT_TRUE(ReadThrough(Answer));
  const std::size_t AnswerAt = Received.find(Answer);
  ASSERT_TRUE(ReadAtLeast(AnswerAt + Answer.size() + 64 * 1024));
  EXPECT_TRUE(PrintableWithoutHeaders(Received.substr(0, AnswerAt)));
  EXPECT_TRUE(PrintableWithoutHeaders(Received.substr(AnswerAt + Answer.size())));
  EXPECT_TRUE(Board.Streaming());
  EXPECT_EQ(Board.Commands(), (std::vector<std::string>{"LS FREQ=1M NUMSMP=255", "GET PRODUCT"}));
}

TEST_F(SimulatedBoardTest, ReplyLongerThanTheTerminalHoldsGoesOutWholeDuringAStream)
{
  ASSERT_GT(Handle, 0);
  // Its letter is not in the stream: a run of it unbroken shows that no stream write came between.
  constexpr std::size_t Long = 256 * 1024;
  Board.SetHandler([](const std::string&) { return BoardReply{std::string(Long, 'D')}; });
  Board.StartStream();
  ASSERT_TRUE(ReadAtLeast(64 * 1024));
  Write("LONG;");
  ASSERT_TRUE(ReadUntil([&] { return static_cast<std::size_t>(std::ranges::count(Received, 'D')) >= Long; }));
  const std::size_t First = Received.find('D');
  EXPECT_EQ(Received.find_last_of('D') - First + 1, Long);
  EXPECT_TRUE(Board.Streaming());
}

TEST_F(SimulatedBoardTest, StreamAfterStartsOnceTheWholeReplyIsOut)
{
  ASSERT_GT(Handle, 0);
  // A trickled reply: the stream must not slip in between its chunks.
  Board.SetHandler([](const std::string&) {
    return BoardReply{.Bytes = "READY\r\n", .ChunkSize = 2, .ChunkGap = 20ms, .StreamAfter = true};
  });
  Write("GO;");
  ASSERT_TRUE(ReadAtLeast(64 * 1024));
  EXPECT_EQ(Received.substr(0, 7), "READY\r\n");
  EXPECT_TRUE(PrintableWithoutHeaders(Received.substr(7)));
  EXPECT_TRUE(Board.Streaming());
}

TEST_F(SimulatedBoardTest, CapturesAndReadingsAreRefusedInEveryFormat)
{
  ASSERT_GT(Handle, 0);
  Commands.SetErrorAnswers(true);
  // A refusal wins over the stream a capture would start.
  Commands.SetStreamOnCapture(true);
  struct TCase {
    int32_t Format;
    std::string Command;
    std::string Expected;
  };
  const TCase Cases[] = {
      {1, "LS FREQ=1M NUMSMP=255", "ERROR: bad argument\r\n"},
      {1, "DVM", "ERROR: bad argument\r\n"},
      {0, "LS FREQ=1M NUMSMP=255", "{\"error\":\"bad argument\",\"command\":\"LS FREQ=1M NUMSMP=255\"}\r\n"},
      {0, "DVM", "{\"error\":\"bad argument\",\"command\":\"DVM\"}\r\n"},
      {2, "DVM", "\x1B[1;31mERROR: bad argument\x1B[0m\r\n"},
      {3, "LS FREQ=10K NUMSMP=4", "\x1B[31mERROR: bad argument\x1B[0m\r\n"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Command + " in format " + std::to_string(C.Format));
    Commands.SetFormat(C.Format);
    Received.clear();
    Write(C.Command + ";");
    ASSERT_TRUE(ReadAtLeast(C.Expected.size()));
    EXPECT_EQ(Received, C.Expected);
  }
  EXPECT_FALSE(Board.Streaming());

  // Switched off, the board measures again.
  Commands.SetErrorAnswers(false);
  Commands.SetFormat(1);
  const std::string Reading = Commands.Answer("DVM");
  ASSERT_EQ(Reading.substr(0, 2), "DV");
  Received.clear();
  Write("DVM;");
  ASSERT_TRUE(ReadAtLeast(Reading.size()));
  EXPECT_EQ(Received, Reading);
}

TEST_F(SimulatedBoardTest, StopsWhileStreamingIntoAReaderThatReadsNothing)
{
  ASSERT_GT(Handle, 0);
  Board.StartStream();
  // The far end's buffer fills and stays full; the board still takes commands.
  const auto End = Clock::now() + 20s;
  while (COMBytesAvailable(Handle) < 4095 && Clock::now() < End)
    std::this_thread::sleep_for(1ms);
  ASSERT_GE(COMBytesAvailable(Handle), 4095);
  Write("GET PRODUCT;");
  ASSERT_TRUE(Board.WaitForCommands(1, 20s));
  EXPECT_TRUE(Board.Streaming());
  // A board blocked in a write would hang here, and the test's time limit would end it.
  Board.Stop();
  EXPECT_FALSE(Board.Streaming());
}

} // namespace
