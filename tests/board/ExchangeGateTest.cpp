// The one-exchange-at-a-time gate: queued clicks in arrival order, skipped ticks, the dropped
// queue, and what an exception leaves behind.
#include "board/ExchangeGate.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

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

TEST(ExchangeGateTest, TicksDuringAnActionAreSkipped)
{
  TExchangeGate Gate;
  int Ticks = 0;
  EXPECT_TRUE(Gate.TryRun([&] {
    ++Ticks;
    EXPECT_FALSE(Gate.TryRun([&] { ++Ticks; }));
  }));
  EXPECT_EQ(Ticks, 1);
  Gate.RunOrQueue([&] { EXPECT_FALSE(Gate.TryRun([&] { ++Ticks; })); });
  EXPECT_EQ(Ticks, 1);
  EXPECT_TRUE(Gate.TryRun([&] { ++Ticks; }));
  EXPECT_EQ(Ticks, 2);
  EXPECT_EQ(Gate.QueuedCount(), 0u);
}

TEST(ExchangeGateTest, DroppedQueueNeverRuns)
{
  TExchangeGate Gate;
  bool Ran = false;
  Gate.RunOrQueue([&] {
    Gate.RunOrQueue([&] { Ran = true; });
    Gate.DropQueue(); // the window closes during the wait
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
  EXPECT_TRUE(Gate.TryRun([&] { Log += "tick "; }));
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
