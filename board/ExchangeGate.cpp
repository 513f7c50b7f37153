// One exchange at a time: the busy mark, the click queue, the interruption at its head and the
// deferred ticks.
#include "board/ExchangeGate.h"

#include <algorithm>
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

bool TExchangeGate::RunNow(const TAction& Action)
{
  RunOne(Action);
  Drain();
  return true;
}

bool TExchangeGate::Deferred(TKey Key) const
{
  return std::any_of(FQueue.begin(), FQueue.end(), [Key](const TQueued& Q) { return Q.Key == Key; });
}

bool TExchangeGate::RunOrQueue(TAction Action)
{
  if (FBusy) {
    FQueue.push_back({std::move(Action)});
    return false;
  }
  return RunNow(Action);
}

bool TExchangeGate::Interrupt(TAction Action)
{
  if (FBusy) {
    if (!FInterrupting) {
      FQueue.push_front({std::move(Action), NoKey, true});
      FInterrupting = true;
    }
    return false;
  }
  return RunNow(Action);
}

bool TExchangeGate::RunOrDefer(TKey Key, TAction Action)
{
  if (FBusy) {
    if (!Deferred(Key))
      FQueue.push_back({std::move(Action), Key});
    return false;
  }
  return RunNow(Action);
}

void TExchangeGate::Forget(TKey Key)
{
  std::erase_if(FQueue, [Key](const TQueued& Q) { return Q.Key == Key; });
}

void TExchangeGate::Drain()
{
  while (!FBusy && !FQueue.empty()) {
    // Taken off the queue before it runs: it may queue others, or drop the queue, meanwhile.
    TQueued Next = std::move(FQueue.front());
    FQueue.pop_front();
    if (Next.Interrupting)
      FInterrupting = false;
    RunOne(Next.Action);
  }
}

void TExchangeGate::DropQueue()
{
  FQueue.clear();
  FInterrupting = false;
}
