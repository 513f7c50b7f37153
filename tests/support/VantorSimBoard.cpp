// vantor-simboard: a simulated board on a pseudo-terminal, for trying the program by hand.
// Prints the device name to connect to ("pts/N"; it stands under /dev) and answers the board's
// command set (tests/support/BoardCommandSet.h) until it is interrupted or terminated.
//
//   vantor-simboard [--stream-on-capture] [--error-answers]
//
// --stream-on-capture: a scope capture ("LS ...") starts the board's endless stream instead.
// --error-answers: scope captures and voltmeter readings are answered with "bad argument".
#include <csignal>
#include <cstdio>
#include <string_view>

#include "tests/support/BoardCommandSet.h"
#include "tests/support/SimulatedBoard.h"

int main(int argc, char** argv)
{
  BoardCommandSet Commands;
  for (int I = 1; I < argc; ++I) {
    const std::string_view Arg = argv[I];
    if (Arg == "--stream-on-capture") {
      Commands.SetStreamOnCapture(true);
    } else if (Arg == "--error-answers") {
      Commands.SetErrorAnswers(true);
    } else {
      std::fprintf(stderr, "usage: vantor-simboard [--stream-on-capture] [--error-answers]\n");
      return 2;
    }
  }

  sigset_t Stop;
  sigemptyset(&Stop);
  sigaddset(&Stop, SIGINT);
  sigaddset(&Stop, SIGTERM);
  sigaddset(&Stop, SIGHUP);
  // Blocked before the board's thread starts, so only sigwait below receives them.
  pthread_sigmask(SIG_BLOCK, &Stop, nullptr);

  SimulatedBoard Board(Commands.Handler());
  std::printf("%s\n", Board.SlaveName().c_str());
  std::fflush(stdout);

  int Signal = 0;
  sigwait(&Stop, &Signal);
  return 0;
}
