// The one-exchange-at-a-time gate: queued clicks in arrival order, run one per posted call from
// the event loop (never inside the handler that ran the action before), the interruption at the
// head of the queue, deferred ticks (one per key), the dropped queue, and what an exception
// leaves behind.
#include "board/ExchangeGate.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A stand-in for the event loop: the gate posts into it, the test runs what was posted.
class TFakeLoop {
public:
  TExchangeGate::TPost Post()
  {
    return [this](TExchangeGate::TAction Call) { FPosted.push_back(std::move(Call)); };
  }
  std::size_t Pending() const { return FPosted.size(); }
  // Runs the posted calls, also those posted meanwhile, until none is left; how many ran.
  int RunPosted()
  {
    int Ran = 0;
    while (!FPosted.empty()) {
      const TExchangeGate::TAction Call = std::move(FPosted.front());
      FPosted.pop_front();
      ++Ran;
      Call();
    }
    return Ran;
  }
  // Runs the calls posted so far, as a wait inside a handler lets events run.
  void RunPostedOnce()
  {
    std::deque<TExchangeGate::TAction> Now;
    Now.swap(FPosted);
    for (const TExchangeGate::TAction& Call : Now)
      Call();
  }

private:
  std::deque<TExchangeGate::TAction> FPosted;
};

// A gate posting into a fake loop, and a log the actions write to.
class ExchangeGateTest : public testing::Test {
protected:
  TFakeLoop Loop;
  TExchangeGate Gate{Loop.Post()};
  std::string Log;
};

TEST_F(ExchangeGateTest, ClicksDuringAnActionRunFromTheLoopInArrivalOrderOnePerPostedCall)
{
  const bool RanNow = Gate.RunOrQueue([&] {
    Log += "outer ";
    EXPECT_TRUE(Gate.Busy());
    // Clicks arriving while the outer action waits.
    EXPECT_FALSE(Gate.RunOrQueue([&] { Log += "first "; }));
    EXPECT_FALSE(Gate.RunOrQueue([&] {
      Log += "second ";
      // A click during a queued action joins the queue behind it.
      Gate.RunOrQueue([&] { Log += "third "; });
    }));
    EXPECT_EQ(Gate.QueuedCount(), 2u);
    Log += "outer-end ";
  });
  EXPECT_TRUE(RanNow);
  // The call that ran the action returns after it alone.
  EXPECT_EQ(Log, "outer outer-end ");
  EXPECT_FALSE(Gate.Busy());
  EXPECT_FALSE(Gate.Idle());
  // A click now, while the others wait to be run, goes behind them.
  EXPECT_FALSE(Gate.RunOrQueue([&] { Log += "fourth "; }));
  EXPECT_EQ(Loop.Pending(), 1u);
  EXPECT_EQ(Loop.RunPosted(), 4);
  EXPECT_EQ(Log, "outer outer-end first second fourth third ");
  EXPECT_TRUE(Gate.Idle());
}

TEST_F(ExchangeGateTest, APostedCallThatComesDuringAnActionsWaitLeavesTheQueueToItsEnd)
{
  Gate.RunOrQueue([&] {
    Gate.RunOrQueue([&] { Log += "queued "; });
    Log += "first ";
  });
  // Before the loop gets to the queued click, a Disconnect runs, and its wait lets the loop run.
  Gate.Interrupt([&] {
    Log += "disconnect ";
    Loop.RunPostedOnce();
    Log += "disconnect-end ";
  });
  EXPECT_EQ(Log, "first disconnect disconnect-end ");
  EXPECT_EQ(Loop.RunPosted(), 1);
  EXPECT_EQ(Log, "first disconnect disconnect-end queued ");
}

TEST_F(ExchangeGateTest, AnInterruptRunsRightAfterTheActionAheadOfTheQueuedClicks)
{
  std::vector<bool> Interrupting;
  Gate.RunOrQueue([&] {
    Gate.RunOrQueue([&] { Log += "click "; });
    Gate.RunOrDefer(1, [&] { Log += "tick "; });
    Interrupting.push_back(Gate.Interrupting());
    EXPECT_FALSE(Gate.Interrupt([&] {
      Interrupting.push_back(Gate.Interrupting());
      Log += "disconnect ";
    }));
    Interrupting.push_back(Gate.Interrupting());
    // A second one while the first waits is dropped.
    EXPECT_FALSE(Gate.Interrupt([&] { Log += "again "; }));
    EXPECT_EQ(Gate.QueuedCount(), 3u);
    Log += "outer-end ";
  });
  EXPECT_TRUE(Gate.Interrupting());
  Loop.RunPosted();
  EXPECT_EQ(Log, "outer-end disconnect click tick ");
  // True from the interrupt until its action starts.
  EXPECT_EQ(Interrupting, (std::vector<bool>{false, true, false}));
  EXPECT_FALSE(Gate.Interrupting());
  // No action running: it runs at once, ahead of those still waiting for their posted call.
  Log.clear();
  Gate.RunOrQueue([&] { Gate.RunOrQueue([&] { Log += "waiting "; }); });
  EXPECT_TRUE(Gate.Interrupt([&] { Log += "now "; }));
  Loop.RunPosted();
  EXPECT_EQ(Log, "now waiting ");
}

TEST_F(ExchangeGateTest, ATickDuringAnActionRunsOnceAfterItAndCanBeForgotten)
{
  EXPECT_TRUE(Gate.RunOrDefer(1, [&] {
    Log += "tick1 ";
    EXPECT_FALSE(Gate.RunOrDefer(1, [&] { Log += "tick1-deferred "; }));
    EXPECT_FALSE(Gate.RunOrDefer(1, [&] { Log += "tick1-dropped "; }));
    EXPECT_FALSE(Gate.RunOrDefer(2, [&] { Log += "tick2-deferred "; }));
    EXPECT_TRUE(Gate.Deferred(1));
    EXPECT_TRUE(Gate.Deferred(2));
    EXPECT_EQ(Gate.QueuedCount(), 2u);
  }));
  // A tick finding others waiting defers behind them; one of its key already waits: dropped.
  EXPECT_FALSE(Gate.RunOrDefer(2, [&] { Log += "tick2-dropped "; }));
  EXPECT_FALSE(Gate.RunOrDefer(3, [&] { Log += "tick3 "; }));
  Loop.RunPosted();
  EXPECT_EQ(Log, "tick1 tick1-deferred tick2-deferred tick3 ");
  // A loop switched off drops its waiting tick; the other loop's stays.
  Log.clear();
  Gate.RunOrQueue([&] {
    Gate.RunOrDefer(1, [&] { Log += "one "; });
    Gate.RunOrDefer(2, [&] { Log += "two "; });
    Gate.Forget(1);
    EXPECT_FALSE(Gate.Deferred(1));
    // Once run, a key may wait again.
    Gate.RunOrQueue([&] { Gate.RunOrDefer(2, [&] { Log += "two-again "; }); });
  });
  Loop.RunPosted();
  EXPECT_EQ(Log, "two two-again ");
  EXPECT_TRUE(Gate.Idle());
}

// Two read loops whose timers fire again only once their handler has returned. Each reading lasts
// longer than the other loop's interval, so the other loop's tick always comes during it.
TEST_F(ExchangeGateTest, TwoLoopsWhoseReadingsOutlastEachOthersIntervalTakeTurns)
{
  bool InHandler[2] = {false, false};
  std::function<void(int)> Reading;
  // A timer's handler: it defers through the gate; it cannot fire while it has not returned.
  const auto Tick = [&](int Timer) {
    if (InHandler[Timer])
      return;
    InHandler[Timer] = true;
    Gate.RunOrDefer(Timer, [&, Timer] { Reading(Timer); });
    InHandler[Timer] = false;
  };
  Reading = [&](int Timer) {
    Log += Timer == 0 ? "scope " : "dvm ";
    // The other loop's tick (and this loop's own, if its handler has returned) come meanwhile.
    Tick(1 - Timer);
    Tick(Timer);
  };
  Tick(0);
  for (int Turn = 0; Turn < 5; ++Turn)
    Loop.RunPostedOnce();
  EXPECT_EQ(Log, "scope dvm scope dvm scope dvm ");
}

TEST_F(ExchangeGateTest, DroppedQueueNeverRuns)
{
  bool Ran = false;
  Gate.RunOrQueue([&] {
    Gate.RunOrQueue([&] { Ran = true; });
    Gate.RunOrDefer(1, [&] { Ran = true; });
    Gate.Interrupt([&] { Ran = true; });
    Gate.DropQueue(); // the window closes during the wait
    EXPECT_FALSE(Gate.Interrupting());
  });
  Loop.RunPosted();
  EXPECT_FALSE(Ran);
  EXPECT_TRUE(Gate.Idle());
}

TEST_F(ExchangeGateTest, AnExceptionReleasesTheMarkAndTheRestStillRunsFromTheLoop)
{
  EXPECT_THROW(Gate.RunOrQueue([&] {
    Gate.RunOrQueue([&] { Log += "queued "; });
    throw std::runtime_error("handler failed");
  }),
               std::runtime_error);
  EXPECT_FALSE(Gate.Busy());
  EXPECT_EQ(Gate.QueuedCount(), 1u);
  EXPECT_EQ(Log, "");
  Loop.RunPosted();
  EXPECT_EQ(Log, "queued ");
  // A queued action that throws: the exception leaves the posted call, the ones behind it are
  // posted anew.
  Gate.RunOrQueue([&] {
    Gate.RunOrQueue([] { throw std::runtime_error("queued failed"); });
    Gate.RunOrQueue([&] { Log += "after "; });
  });
  EXPECT_THROW(Loop.RunPostedOnce(), std::runtime_error);
  EXPECT_FALSE(Gate.Busy());
  EXPECT_EQ(Gate.QueuedCount(), 1u);
  Loop.RunPosted();
  EXPECT_EQ(Log, "queued after ");
}

TEST_F(ExchangeGateTest, TheBoundaryRunsEveryActionSoTheQueueNeverStalls)
{
  TExchangeGate Guarded(Loop.Post(), [&](const TExchangeGate::TAction& Action) {
    try {
      Action();
    } catch (const std::exception& E) {
      Log += std::string("[") + E.what() + "] ";
    }
  });
  Guarded.RunOrQueue([&] {
    Guarded.RunOrQueue([] { throw std::runtime_error("one"); });
    Guarded.RunOrQueue([&] { Log += "two "; });
    throw std::runtime_error("outer");
  });
  Loop.RunPosted();
  EXPECT_EQ(Log, "[outer] [one] two ");
  EXPECT_TRUE(Guarded.Idle());
}

} // namespace
