// vantor-simboard's command line and the handler it serves.
#include "tests/support/SimBoardOptions.h"

#include <charconv>
#include <string>
#include <string_view>
#include <system_error>

// argv[0] is skipped and each argument must match a flag exactly, so the first unknown one yields
// nothing; a repeated flag is simply set again, and a later delay replaces an earlier one.
std::optional<SimBoardOptions> ParseSimBoardOptions(int argc, const char* const* argv)
{
  constexpr std::string_view DelayFlag = "--capture-delay-ms=";
  SimBoardOptions Options;
  for (int I = 1; I < argc; ++I) {
    const std::string_view Arg = argv[I];
    if (Arg == "--stream-on-capture") {
      Options.StreamOnCapture = true;
    } else if (Arg == "--error-answers") {
      Options.ErrorAnswers = true;
    } else if (Arg == "--error-answers=dvm") {
      Options.VoltmeterErrorAnswers = true;
    } else if (Arg.starts_with(DelayFlag)) {
      const std::string_view Number = Arg.substr(DelayFlag.size());
      int DelayMs = 0;
      const auto [Ptr, Error] = std::from_chars(Number.data(), Number.data() + Number.size(), DelayMs);
      // An empty or overlong number leaves Ptr at the end too; only Error tells it.
      if (Error != std::errc() || Ptr != Number.data() + Number.size() || DelayMs < 0)
        return std::nullopt;
      Options.CaptureDelay = std::chrono::milliseconds(DelayMs);
    } else {
      return std::nullopt;
    }
  }
  return Options;
}

BoardHandler SimBoardHandler(BoardCommandSet& Commands, const SimBoardOptions& Options)
{
  // The options go onto Commands before its handler is taken below.
  Commands.SetStreamOnCapture(Options.StreamOnCapture);
  Commands.SetErrorAnswers(Options.ErrorAnswers);
  Commands.SetVoltmeterErrorAnswers(Options.VoltmeterErrorAnswers);
  // Only replies to commands starting with "LS " get the extra delay, added to their own: a reply
  // due after 20 ms with --capture-delay-ms=100 starts after 120 ms. Other replies, and silent
  // commands, pass unchanged.
  return [Answers = Commands.Handler(), Delay = Options.CaptureDelay](const std::string& Command) {
    std::optional<BoardReply> Reply = Answers(Command);
    if (Reply && Command.starts_with("LS "))
      Reply->Delay += Delay;
    return Reply;
  };
}
