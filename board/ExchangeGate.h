#pragma once
// One exchange at a time. An exchange lets the caller's events run while it waits, so a click
// or a timer tick can arrive in the middle of it; the port's input carries one stream of
// answers told apart only by time, so no second exchange may start then. The window runs every
// handler that touches the port through one gate:
// - clicks (Send, LEDs, format buttons, read buttons, Connect) through RunOrQueue: during a
//   running handler, or while others wait, they are queued and run in arrival order (the window
//   hands over a click's work with the values of the controls taken at the click);
// - Disconnect through Interrupt: during a running handler it goes to the head of the queue and
//   Interrupting() is true until it starts, which the running exchange reads as "end the wait
//   now" (the window's Cancelled hook); it then runs first, the queued clicks after it;
// - read-loop ticks through RunOrDefer with one key per loop: a tick that finds a handler running
//   or others waiting runs once after them (at the back of the queue); at most one tick per key
//   waits, a further one is dropped, and Forget drops the waiting one (its loop was switched off).
//
// Queued work runs from the event loop, never inside the handler of another event: when an
// action returns, the call that ran it returns too, and the next queued action starts from a
// call handed to Post (the window posts it to its event loop). A timer whose handler ran a
// reading thus gets its handler back after that one reading; the toolkit fires no timer again
// while its handler runs, so draining the queue inside it would starve that timer's loop. A
// posted call that comes while an action runs (inside that action's wait) does nothing; the
// action's end posts again.
//
// Single-threaded: every call comes from the thread that owns the gate (the GUI thread). Post
// must not call back after the gate is gone (the window gives its posted calls the window as
// their context, which owns the gate).
//
// Exceptions. Each action runs inside the boundary given to the constructor (the window passes
// its exception boundary, which catches, reports and returns). When an exception still leaves
// an action (no boundary, or one that rethrows), the busy mark is released, the actions still
// queued stay queued (and their next run is posted), and the exception propagates out of the call
// that ran the action (RunOrQueue, Interrupt, RunOrDefer or the posted call).

#include <cstddef>
#include <deque>
#include <functional>

class TExchangeGate {
public:
  using TAction = std::function<void()>;
  // Runs one action; must call it exactly once. Empty: the action is called directly.
  using TBoundary = std::function<void(const TAction&)>;
  // Calls the given function later, from the event loop, once; required.
  using TPost = std::function<void(TAction)>;
  // Names a deferred action (one read loop); any value but NoKey.
  using TKey = int;

  explicit TExchangeGate(TPost Post, TBoundary Boundary = {});
  TExchangeGate(const TExchangeGate&) = delete;
  TExchangeGate& operator=(const TExchangeGate&) = delete;

  // True while an action of this gate runs (also during the waits inside it).
  bool Busy() const { return FBusy; }
  // True while no action runs and none waits.
  bool Idle() const { return !FBusy && FQueue.empty(); }
  // True from an Interrupt that found the gate busy until that action starts (or the queue is
  // dropped).
  bool Interrupting() const { return FInterrupting; }
  // Actions waiting to run.
  std::size_t QueuedCount() const { return FQueue.size(); }
  // True while an action deferred under Key waits.
  bool Deferred(TKey Key) const;

  // Idle: runs Action now and returns true. Otherwise (an action runs, or others wait): queues
  // Action behind those already waiting and returns false at once.
  bool RunOrQueue(TAction Action);
  // No action running: runs Action now, ahead of any waiting, and returns true. Busy: puts Action
  // at the head of the queue, marks the gate as interrupting and returns false; when an
  // interrupting action already waits, drops Action.
  bool Interrupt(TAction Action);
  // Idle: as RunOrQueue. Otherwise: queues Action under Key behind those already waiting and
  // returns false; when an action under Key already waits, drops Action (it stays where it was).
  bool RunOrDefer(TKey Key, TAction Action);
  // Drops the action waiting under Key, if any.
  void Forget(TKey Key);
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

  // Runs Action as the one running action; afterwards posts the next queued one, if any.
  void RunOne(const TAction& Action);
  // The posted call: runs the head of the queue unless an action runs (its end posts again).
  void RunNext();
  // Posts RunNext when actions wait, none runs and no posted call is outstanding.
  void PostIfWaiting();

  TPost FPost;
  TBoundary FBoundary;
  std::deque<TQueued> FQueue;
  bool FBusy = false;
  bool FInterrupting = false;
  bool FPosted = false;
};
