// vantor-simboard: a simulated board on a pseudo-terminal, for trying the program by hand.
// Prints the device name to connect to ("pts/N"; it stands under /dev) and answers the board's
// command set (tests/support/BoardCommandSet.h) until it is interrupted or terminated.
//
//   vantor-simboard [--stream-on-capture] [--error-answers | --error-answers=dvm] [--capture-delay-ms=N]
//
// --stream-on-capture: a scope capture ("LS ...") starts the board's endless stream instead.
// --error-answers: scope captures and voltmeter readings are answered with "bad argument";
//   --error-answers=dvm: voltmeter readings only.
// --capture-delay-ms=N: each capture's answer starts N ms after its command (a slow capture).
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>

#include "tests/support/BoardCommandSet.h"
#include "tests/support/SimulatedBoard.h"

int main(int argc, char** argv)
{
  BoardCommandSet Commands;
  bool VoltmeterErrorsOnly = false;
  std::chrono::milliseconds CaptureDelay{0};
  constexpr std::string_view DelayFlag = "--capture-delay-ms=";
  for (int I = 1; I < argc; ++I) {
    const std::string_view Arg = argv[I];
    int DelayMs = 0;
    if (Arg == "--stream-on-capture") {
      Commands.SetStreamOnCapture(true);
    } else if (Arg == "--error-answers") {
      Commands.SetErrorAnswers(true);
    } else if (Arg == "--error-answers=dvm") {
      VoltmeterErrorsOnly = true;
    } else if (Arg.starts_with(DelayFlag) &&
               std::from_chars(Arg.data() + DelayFlag.size(), Arg.data() + Arg.size(), DelayMs).ptr ==
                   Arg.data() + Arg.size() &&
               DelayMs >= 0) {
      CaptureDelay = std::chrono::milliseconds(DelayMs);
    } else {
      std::fprintf(stderr, "usage: vantor-simboard [--stream-on-capture] [--error-answers | --error-answers=dvm] "
                           "[--capture-delay-ms=N]\n");
      return 2;
    }
  }
  // The board thread is the only caller of the handler, so switching the error answers on for
  // one voltmeter reading changes no other answer.
  const BoardHandler Answers = Commands.Handler();
  const BoardHandler Handler = [&, Answers](const std::string& Command) {
    if (VoltmeterErrorsOnly && Command == "DVM") {
      Commands.SetErrorAnswers(true);
      std::optional<BoardReply> Reply = Answers(Command);
      Commands.SetErrorAnswers(false);
      return Reply;
    }
    std::optional<BoardReply> Reply = Answers(Command);
    if (Reply && Command.starts_with("LS "))
      Reply->Delay += CaptureDelay;
    return Reply;
  };

  sigset_t Stop;
  sigemptyset(&Stop);
  sigaddset(&Stop, SIGINT);
  sigaddset(&Stop, SIGTERM);
  sigaddset(&Stop, SIGHUP);
  // Blocked before the board's thread starts, so only sigwait below receives them.
  pthread_sigmask(SIG_BLOCK, &Stop, nullptr);

  SimulatedBoard Board(Handler);
  std::printf("%s\n", Board.SlaveName().c_str());
  std::fflush(stdout);

  int Signal = 0;
  sigwait(&Stop, &Signal);
  return 0;
}
