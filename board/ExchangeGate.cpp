// One exchange at a time: the busy mark, the click queue, the interruption at its head, the
// deferred ticks, and the posted call that runs what waits.
#include "board/ExchangeGate.h"

#include <algorithm>
#include <utility>

#include "base/ScopeGuard.h"

TExchangeGate::TExchangeGate(TPost Post, TBoundary Boundary) : FPost(std::move(Post)), FBoundary(std::move(Boundary)) {}

void TExchangeGate::RunOne(const TAction& Action)
{
  FBusy = true;
  const TScopeGuard Idle([this] {
    FBusy = false;
    PostIfWaiting();
  });
  if (FBoundary)
    FBoundary(Action);
  else
    Action();
}

void TExchangeGate::PostIfWaiting()
{
  if (FBusy || FPosted || FQueue.empty())
    return;
  FPosted = true;
  FPost([this] { RunNext(); });
}

void TExchangeGate::RunNext()
{
  FPosted = false;
  if (FBusy || FQueue.empty())
    return;
  // Taken off the queue before it runs: it may queue others, or drop the queue, meanwhile.
  TQueued Next = std::move(FQueue.front());
  FQueue.pop_front();
  if (Next.Interrupting)
    FInterrupting = false;
  RunOne(Next.Action);
}

bool TExchangeGate::Deferred(TKey Key) const
{
  return std::any_of(FQueue.begin(), FQueue.end(), [Key](const TQueued& Q) { return Q.Key == Key; });
}

bool TExchangeGate::RunOrQueue(TAction Action)
{
  if (!Idle()) {
    FQueue.push_back({std::move(Action)});
    PostIfWaiting();
    return false;
  }
  RunOne(Action);
  return true;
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
  RunOne(Action);
  return true;
}

bool TExchangeGate::RunOrDefer(TKey Key, TAction Action)
{
  if (!Idle()) {
    if (!Deferred(Key))
      FQueue.push_back({std::move(Action), Key});
    PostIfWaiting();
    return false;
  }
  RunOne(Action);
  return true;
}

void TExchangeGate::Forget(TKey Key)
{
  std::erase_if(FQueue, [Key](const TQueued& Q) { return Q.Key == Key; });
}

void TExchangeGate::DropQueue()
{
  FQueue.clear();
  FInterrupting = false;
}
