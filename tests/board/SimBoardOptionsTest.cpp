// vantor-simboard's flags, read from a command line and served through the handler they make:
// each flag keeps its meaning alone, with the others and in either order, and the capture delay
// falls on captures only.
#include "tests/support/SimBoardOptions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// What the handler must give for one command. Real: the same bytes as a fresh BoardCommandSet.
// Refused: a JSON error line naming the command. Stream: no bytes, with StreamAfter set.
enum class Answer { Real, Refused, Stream };

TEST(SimBoardOptionsTest, EachFlagKeepsItsMeaningInAnyOrder)
{
  // One command line of flags, with the answer expected for voltmeter readings and for captures,
  // and the extra delay for captures.
  struct TCase {
    std::vector<const char*> Flags;
    Answer Voltmeter;
    Answer Capture;
    std::chrono::milliseconds CaptureDelay;
  };
  // A bare --error-answers refuses both kinds, and "=dvm" refuses readings only. Given together in
  // either order, both kinds are refused: neither flag narrows the other.
  const TCase Cases[] = {
      {{}, Answer::Real, Answer::Real, 0ms},
      {{"--error-answers"}, Answer::Refused, Answer::Refused, 0ms},
      {{"--error-answers=dvm"}, Answer::Refused, Answer::Real, 0ms},
      {{"--error-answers", "--error-answers=dvm"}, Answer::Refused, Answer::Refused, 0ms},
      {{"--error-answers=dvm", "--error-answers"}, Answer::Refused, Answer::Refused, 0ms},
      {{"--capture-delay-ms=40"}, Answer::Real, Answer::Real, 40ms},
      {{"--stream-on-capture", "--error-answers=dvm", "--capture-delay-ms=250"},
       Answer::Refused,
       Answer::Stream,
       250ms},
  };
  // The board's own delay, which the capture delay comes on top of.
  constexpr auto BoardDelay = 7ms;
  // Readings and captures alternate twice, so each kind is checked after the other kind has been
  // answered.
  const std::string Commands[] = {"DVM", "LS FREQ=10K NUMSMP=4", "DVM", "LS FREQ=10K NUMSMP=4"};

  for (const TCase& C : Cases) {
    std::string Line = "vantor-simboard";
    for (const char* Flag : C.Flags)
      Line += std::string(" ") + Flag;
    SCOPED_TRACE(Line);
    // The program name comes first, as the parser would get it from main.
    std::vector<const char*> Argv{"vantor-simboard"};
    Argv.insert(Argv.end(), C.Flags.begin(), C.Flags.end());
    const std::optional<SimBoardOptions> Options = ParseSimBoardOptions(static_cast<int>(Argv.size()), Argv.data());
    ASSERT_TRUE(Options);

    BoardCommandSet Board;
    Board.SetTiming({.Delay = BoardDelay});
    // The handler wraps the board, whose timing was set before, with what the parsed flags ask
    // for.
    const BoardHandler Handler = SimBoardHandler(Board, *Options);
    for (const std::string& Command : Commands) {
      SCOPED_TRACE(Command);
      // The "LS " prefix marks a capture. It picks both the expected answer and whether the
      // capture delay applies.
      const bool Capture = Command.starts_with("LS ");
      const std::optional<BoardReply> Reply = Handler(Command);
      ASSERT_TRUE(Reply);
      switch (Capture ? C.Capture : C.Voltmeter) {
      case Answer::Real:
        // Compared with a fresh default command set that has no timing set. So the board's delay
        // and the flags change when an answer comes, not its bytes.
        EXPECT_EQ(Reply->Bytes, BoardCommandSet().Answer(Command));
        EXPECT_FALSE(Reply->StreamAfter);
        break;
      case Answer::Refused:
        EXPECT_EQ(Reply->Bytes, "{\"error\":\"bad argument\",\"command\":\"" + Command + "\"}\r\n");
        EXPECT_FALSE(Reply->StreamAfter);
        break;
      case Answer::Stream:
        EXPECT_EQ(Reply->Bytes, "");
        EXPECT_TRUE(Reply->StreamAfter);
        break;
      }
      // With --capture-delay-ms=250, a capture waits 7 + 250 = 257 ms and a "DVM" waits 7 ms.
      EXPECT_EQ(Reply->Delay, BoardDelay + (Capture ? C.CaptureDelay : 0ms));
    }
  }
}

TEST(SimBoardOptionsTest, AnythingElseIsRejected)
{
  // Covered here: an unknown error-answers value, a non-numeric, negative, trailing-junk or empty
  // delay, and a single-dash flag.
  const char* const Rejected[] = {"--error-answers=all",   "--capture-delay-ms=fast", "--capture-delay-ms=-5",
                                  "--capture-delay-ms=5x", "--capture-delay-ms=",     "-stream-on-capture"};
  for (const char* Flag : Rejected) {
    SCOPED_TRACE(Flag);
    // Each flag follows a valid --error-answers, so the rejection comes from that flag alone.
    const char* const Argv[] = {"vantor-simboard", "--error-answers", Flag};
    EXPECT_FALSE(ParseSimBoardOptions(3, Argv));
  }
}

} // namespace
