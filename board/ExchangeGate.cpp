// One exchange at a time: the busy mark, the click queue and the skipped ticks.
#include "board/ExchangeGate.h"

#include <utility>

#include "base/ScopeGuard.h"

TExchangeGate::TExchangeGate(TBoundary Boundary) : FBoundary(std::move(Boundary)) {}

void TExchangeGate::RunOne(const TAction& Action)
{
  FBusy = true;
  const TScopeGuard Idle([this] { FBusy = false; });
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
