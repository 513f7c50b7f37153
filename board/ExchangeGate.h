#pragma once
// One exchange at a time. An exchange lets the caller's events run while it waits, so a click
// or a timer tick can arrive in the middle of it; the port's input carries one stream of
// answers told apart only by time, so no second exchange may start then. The window runs every
// handler that touches the port through one gate:
// - clicks (Send, LEDs, format buttons, read buttons, Connect) through RunOrQueue: during a
//   running handler they are queued and run, in arrival order, right after it has returned, so
//   a queued click reads the controls as they stand then;
// - Disconnect through Interrupt: during a running handler it goes to the head of the queue and
//   Interrupting() is true until it starts, which the running exchange reads as "end the wait
//   now" (the window's Cancelled hook); it then runs first, the queued clicks after it;
// - read-loop ticks through RunOrDefer with one key per loop: a tick during a running handler
//   runs once, right after it (at the back of the queue); at most one tick per key waits, a
//   further one is dropped, and Forget drops the waiting one (its loop was switched off).
//
// Single-threaded: every call comes from the thread that owns the gate (the GUI thread).
//
// Exceptions. Each action runs inside the boundary given to the constructor (the window passes
// its exception boundary, which catches, reports and returns). When an exception still leaves
// an action (no boundary, or one that rethrows), the busy mark is released, the actions still
// queued stay queued, and the exception propagates out of the call that ran the action
// (RunOrQueue, Interrupt, RunOrDefer or Drain); the next of those calls runs the queue on.

#include <cstddef>
#include <deque>
#include <functional>

class TExchangeGate {
public:
  using TAction = std::function<void()>;
  // Runs one action; must call it exactly once. Empty: the action is called directly.
  using TBoundary = std::function<void(const TAction&)>;
  // Names a deferred action (one read loop); any value but NoKey.
  using TKey = int;

  explicit TExchangeGate(TBoundary Boundary = {});
  TExchangeGate(const TExchangeGate&) = delete;
  TExchangeGate& operator=(const TExchangeGate&) = delete;

  // True while an action of this gate runs (also during the waits inside it).
  bool Busy() const { return FBusy; }
  // True from an Interrupt that found the gate busy until that action starts (or the queue is
  // dropped).
  bool Interrupting() const { return FInterrupting; }
  // Actions waiting for the running one to return.
  std::size_t QueuedCount() const { return FQueue.size(); }
  // True while an action deferred under Key waits.
  bool Deferred(TKey Key) const;

  // Idle: runs Action now, then every action queued meanwhile, and returns true. Busy: queues
  // Action behind those already waiting and returns false at once.
  bool RunOrQueue(TAction Action);
  // Idle: as RunOrQueue. Busy: puts Action at the head of the queue, marks the gate as
  // interrupting and returns false; when an interrupting action already waits, drops Action.
  bool Interrupt(TAction Action);
  // Idle: as RunOrQueue. Busy: queues Action under Key behind those already waiting and returns
  // false; when an action under Key already waits, drops Action (it stays where it was).
  bool RunOrDefer(TKey Key, TAction Action);
  // Drops the action waiting under Key, if any.
  void Forget(TKey Key);
  // Idle: runs the queued actions in order, also those queued while they run. Busy: nothing
  // (the running action's caller drains when it returns).
  void Drain();
  // Forgets every queued action without running it (the window is closing); an interruption
  // waiting is forgotten too. The running action, if any, goes on.
  void DropQueue();

private:
  static constexpr TKey NoKey = -1;

  struct TQueued {
    TAction Action;
    TKey Key = NoKey;
    bool Interrupting = false;
  };

  void RunOne(const TAction& Action);
  // The idle path of the three entries: Action, then what was queued meanwhile; true.
  bool RunNow(const TAction& Action);

  TBoundary FBoundary;
  std::deque<TQueued> FQueue;
  bool FBusy = false;
  bool FInterrupting = false;
};
