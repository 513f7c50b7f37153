#pragma once
// One exchange at a time. An exchange lets the caller's events run while it waits, so a click
// or a timer tick can arrive in the middle of it; the port's input carries one stream of
// answers told apart only by time, so no second exchange may start then. The window runs every
// handler that touches the port through one gate:
// - clicks (Send, LEDs, format buttons, read buttons, Connect, Disconnect) through RunOrQueue:
//   during a running handler they are queued and run, in arrival order, right after it has
//   returned, so a queued click reads the controls as they stand then;
// - read-loop ticks through TryRun: a tick during a running handler is skipped, not queued.
//
// Single-threaded: every call comes from the thread that owns the gate (the GUI thread).
//
// Exceptions. Each action runs inside the boundary given to the constructor (the window passes
// its exception boundary, which catches, reports and returns). When an exception still leaves
// an action (no boundary, or one that rethrows), the busy mark is released, the actions still
// queued stay queued, and the exception propagates out of the RunOrQueue / TryRun / Drain call
// that ran the action; the next RunOrQueue, TryRun or Drain call runs the queue on.

#include <cstddef>
#include <deque>
#include <functional>

class TExchangeGate {
public:
  using TAction = std::function<void()>;
  // Runs one action; must call it exactly once. Empty: the action is called directly.
  using TBoundary = std::function<void(const TAction&)>;

  explicit TExchangeGate(TBoundary Boundary = {});
  TExchangeGate(const TExchangeGate&) = delete;
  TExchangeGate& operator=(const TExchangeGate&) = delete;

  // True while an action of this gate runs (also during the waits inside it).
  bool Busy() const { return FBusy; }
  // Actions waiting for the running one to return.
  std::size_t QueuedCount() const { return FQueue.size(); }

  // Idle: runs Action now, then every action queued meanwhile, and returns true. Busy: queues
  // Action behind those already waiting and returns false at once.
  bool RunOrQueue(TAction Action);
  // Idle: as RunOrQueue. Busy: drops Action and returns false (a skipped tick).
  bool TryRun(const TAction& Action);
  // Idle: runs the queued actions in order, also those queued while they run. Busy: nothing
  // (the running action's caller drains when it returns).
  void Drain();
  // Forgets every queued action without running it (the window is closing). The running
  // action, if any, goes on.
  void DropQueue() { FQueue.clear(); }

private:
  void RunOne(const TAction& Action);

  TBoundary FBoundary;
  std::deque<TAction> FQueue;
  bool FBusy = false;
};
