// vantor-simboard: a simulated board on a pseudo-terminal, for trying the program by hand.
// Prints the device name to connect to ("pts/N"; it stands under /dev) and answers the board's
// command set (tests/support/BoardCommandSet.h) until it is interrupted or terminated. Its flags
// are in tests/support/SimBoardOptions.h.
#include <csignal>
#include <cstdio>
#include <optional>

#include "tests/support/BoardCommandSet.h"
#include "tests/support/SimBoardOptions.h"
#include "tests/support/SimulatedBoard.h"

int main(int argc, char** argv)
{
  const std::optional<SimBoardOptions> Options = ParseSimBoardOptions(argc, argv);
  if (!Options) {
    std::fputs(SimBoardUsage, stderr);
    return 2;
  }
  BoardCommandSet Commands;
  const BoardHandler Handler = SimBoardHandler(Commands, *Options);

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
