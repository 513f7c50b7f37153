// One exchange at a time: the busy mark, the click queue and the skipped ticks.
#include "board/ExchangeGate.h"

#include <utility>

namespace {

// Sets the busy mark for one action and clears it however the action ends.
class TBusyMark {
public:
  explicit TBusyMark(bool& Busy) : FBusy(Busy) { FBusy = true; }
  ~TBusyMark() { FBusy = false; }
  TBusyMark(const TBusyMark&) = delete;
  TBusyMark& operator=(const TBusyMark&) = delete;

private:
  bool& FBusy;
};

} // namespace

TExchangeGate::TExchangeGate(TBoundary Boundary) : FBoundary(std::move(Boundary)) {}

void TExchangeGate::RunOne(const TAction& Action)
{
  TBusyMark Mark(FBusy);
  if (FBoundary)
    FBoundary(Action);
  else
    Action();
}

bool TExchangeGate::RunOrQueue(TAction Action)
{
  if (FBusy) {
    FQueue.push_back(std::move(Action));
    return false;
  }
  RunOne(Action);
  Drain();
  return true;
}

bool TExchangeGate::TryRun(const TAction& Action)
{
  if (FBusy)
    return false;
  RunOne(Action);
  Drain();
  return true;
}

void TExchangeGate::Drain()
{
  while (!FBusy && !FQueue.empty()) {
    // Taken off the queue before it runs: it may queue others, or drop the queue, meanwhile.
    TAction Next = std::move(FQueue.front());
    FQueue.pop_front();
    RunOne(Next);
  }
}
