// The one-exchange-at-a-time gate: queued clicks in arrival order, the interruption at the head
// of the queue, deferred ticks (one per key), the dropped queue, and what an exception leaves
// behind.
#include "board/ExchangeGate.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(ExchangeGateTest, ClicksDuringAnActionRunAfterItInArrivalOrder)
{
  TExchangeGate Gate;
  std::string Log;
  int Control = 1;
  const bool RanNow = Gate.RunOrQueue([&] {
    Log += "outer ";
    EXPECT_TRUE(Gate.Busy());
    // Clicks arriving while the outer action waits.
    EXPECT_FALSE(Gate.RunOrQueue([&] { Log += "first(" + std::to_string(Control) + ") "; }));
    EXPECT_FALSE(Gate.RunOrQueue([&] {
      Log += "second ";
      // A click during a queued action joins the queue behind it.
      Gate.RunOrQueue([&] { Log += "third "; });
    }));
    EXPECT_EQ(Gate.QueuedCount(), 2u);
    Control = 2; // the queued click reads the controls as they stand when it runs
    Log += "outer-end ";
  });
  EXPECT_TRUE(RanNow);
  EXPECT_EQ(Log, "outer outer-end first(2) second third ");
  EXPECT_FALSE(Gate.Busy());
  EXPECT_EQ(Gate.QueuedCount(), 0u);
}

TEST(ExchangeGateTest, AnInterruptRunsRightAfterTheActionAheadOfTheQueuedClicks)
{
  TExchangeGate Gate;
  std::string Log;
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
  EXPECT_EQ(Log, "outer-end disconnect click tick ");
  // True from the interrupt until its action starts.
  EXPECT_EQ(Interrupting, (std::vector<bool>{false, true, false}));
  EXPECT_FALSE(Gate.Interrupting());
  // Idle, it runs at once; one queued during a queued action runs before the rest.
  Log.clear();
  EXPECT_TRUE(Gate.Interrupt([&] {
    Log += "now ";
    Gate.RunOrQueue([&] {
      Log += "first ";
      Gate.Interrupt([&] { Log += "interrupt "; });
    });
    Gate.RunOrQueue([&] { Log += "second "; });
  }));
  EXPECT_EQ(Log, "now first interrupt second ");
}

TEST(ExchangeGateTest, ATickDuringAnActionRunsOnceAfterItAndCanBeForgotten)
{
  TExchangeGate Gate;
  std::string Log;
  EXPECT_TRUE(Gate.RunOrDefer(1, [&] {
    Log += "tick1 ";
    EXPECT_FALSE(Gate.RunOrDefer(1, [&] { Log += "tick1-deferred "; }));
    EXPECT_FALSE(Gate.RunOrDefer(1, [&] { Log += "tick1-dropped "; }));
    EXPECT_FALSE(Gate.RunOrDefer(2, [&] { Log += "tick2-deferred "; }));
    EXPECT_TRUE(Gate.Deferred(1));
    EXPECT_TRUE(Gate.Deferred(2));
    EXPECT_EQ(Gate.QueuedCount(), 2u);
  }));
  EXPECT_EQ(Log, "tick1 tick1-deferred tick2-deferred ");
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
  EXPECT_EQ(Log, "two two-again ");
  EXPECT_EQ(Gate.QueuedCount(), 0u);
}

TEST(ExchangeGateTest, DroppedQueueNeverRuns)
{
  TExchangeGate Gate;
  bool Ran = false;
  Gate.RunOrQueue([&] {
    Gate.RunOrQueue([&] { Ran = true; });
    Gate.RunOrDefer(1, [&] { Ran = true; });
    Gate.Interrupt([&] { Ran = true; });
    Gate.DropQueue(); // the window closes during the wait
    EXPECT_FALSE(Gate.Interrupting());
  });
  EXPECT_FALSE(Ran);
  EXPECT_FALSE(Gate.Busy());
}

TEST(ExchangeGateTest, AnExceptionReleasesTheMarkAndKeepsTheRestQueued)
{
  TExchangeGate Gate;
  std::string Log;
  EXPECT_THROW(Gate.RunOrQueue([&] {
    Gate.RunOrQueue([&] { Log += "queued "; });
    throw std::runtime_error("handler failed");
  }),
               std::runtime_error);
  EXPECT_FALSE(Gate.Busy());
  EXPECT_EQ(Gate.QueuedCount(), 1u);
  EXPECT_EQ(Log, "");
  // A queued action that throws: the ones behind it wait for the next call.
  Gate.RunOrQueue([&] { Log += "b "; }); // idle again: runs now, then drains "queued"
  EXPECT_EQ(Log, "b queued ");
  EXPECT_THROW(Gate.RunOrQueue([&] {
    Gate.RunOrQueue([] { throw std::runtime_error("queued failed"); });
    Gate.RunOrQueue([&] { Log += "after "; });
  }),
               std::runtime_error);
  EXPECT_FALSE(Gate.Busy());
  EXPECT_EQ(Gate.QueuedCount(), 1u);
  EXPECT_TRUE(Gate.RunOrDefer(1, [&] { Log += "tick "; }));
  EXPECT_EQ(Log, "b queued tick after ");
}

TEST(ExchangeGateTest, TheBoundaryRunsEveryActionSoTheQueueNeverStalls)
{
  std::string Log;
  TExchangeGate Gate([&](const TExchangeGate::TAction& Action) {
    try {
      Action();
    } catch (const std::exception& E) {
      Log += std::string("[") + E.what() + "] ";
    }
  });
  Gate.RunOrQueue([&] {
    Gate.RunOrQueue([] { throw std::runtime_error("one"); });
    Gate.RunOrQueue([&] { Log += "two "; });
    throw std::runtime_error("outer");
  });
  EXPECT_EQ(Log, "[outer] [one] two ");
  EXPECT_FALSE(Gate.Busy());
}

TEST(ExchangeGateTest, DrainRunsWhatAnExceptionLeftQueued)
{
  TExchangeGate Gate;
  int Ran = 0;
  EXPECT_THROW(Gate.RunOrQueue([&] {
    Gate.RunOrQueue([&] { ++Ran; });
    Gate.RunOrQueue([&] { ++Ran; });
    throw std::logic_error("x");
  }),
               std::logic_error);
  EXPECT_EQ(Ran, 0);
  Gate.Drain();
  EXPECT_EQ(Ran, 2);
  // Drain inside an action does nothing: the action's caller drains after it.
  Gate.RunOrQueue([&] {
    Gate.RunOrQueue([&] { ++Ran; });
    Gate.Drain();
    EXPECT_EQ(Ran, 2);
  });
  EXPECT_EQ(Ran, 3);
}

} // namespace
