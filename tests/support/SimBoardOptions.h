#pragma once
// The command line of vantor-simboard and the board it makes of it, apart from the program so
// tests can call both.
//
//   vantor-simboard [--stream-on-capture] [--error-answers] [--error-answers=dvm] [--capture-delay-ms=N]
//
// --stream-on-capture: a scope capture ("LS ...") starts the board's endless stream instead.
// --error-answers: scope captures and voltmeter readings are answered with "bad argument";
//   --error-answers=dvm: voltmeter readings only. Given together, each keeps its meaning.
// --capture-delay-ms=N: each capture's answer starts N ms after its command (a slow capture).

#include <chrono>
#include <optional>

#include "tests/support/BoardCommandSet.h"
#include "tests/support/SimulatedBoard.h"

struct SimBoardOptions {
  bool StreamOnCapture = false;
  bool ErrorAnswers = false;          // captures and voltmeter readings
  bool VoltmeterErrorAnswers = false; // voltmeter readings only
  std::chrono::milliseconds CaptureDelay{0};
};

inline constexpr const char* SimBoardUsage =
    "usage: vantor-simboard [--stream-on-capture] [--error-answers] [--error-answers=dvm] [--capture-delay-ms=N]\n";

// The options of argv[1..argc-1]; nothing when an argument is not one of the flags above.
std::optional<SimBoardOptions> ParseSimBoardOptions(int argc, const char* const* argv);

// Sets Options on Commands and returns the handler the program serves: Commands' own, with each
// capture's answer N ms later than the timing says.
BoardHandler SimBoardHandler(BoardCommandSet& Commands, const SimBoardOptions& Options);
