// The timer wrapper: switching on a running timer keeps its period; a disabled one never ticks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QTest>
#include <QTimer>

#include "platform/Timer.h"

namespace {

// Qt fires due timers in the order of their expiry, so the order of two ticks tells whether a
// period was restarted without asserting on how long anything took.
TEST(TimerTest, EnablingARunningTimerDoesNotRestartItsPeriod)
{
  for (const bool SwitchOffFirst : {false, true}) {
    std::vector<std::string> Order;
    TTimer Timer;
    Timer.SetEnabled(false);
    Timer.SetInterval(200);
    Timer.OnTimer = [&](QObject* Sender) {
      Order.push_back("timer");
      static_cast<TTimer*>(Sender)->SetEnabled(false);
    };
    Timer.SetEnabled(true);
    QTest::qWait(50);

    // A reference period of the same length, started after the timer's own.
    QTimer Reference;
    Reference.setTimerType(Qt::PreciseTimer);
    Reference.setSingleShot(true);
    QObject::connect(&Reference, &QTimer::timeout, [&] { Order.push_back("reference"); });
    Reference.start(200);
    if (SwitchOffFirst)
      Timer.SetEnabled(false); // off and on again: a fresh period, later than the reference's
    Timer.SetEnabled(true);
    Timer.SetEnabled(true);

    ASSERT_TRUE(QTest::qWaitFor([&] { return Order.size() == 2; }, 5000));
    using TOrder = std::vector<std::string>;
    const TOrder Expected = SwitchOffFirst ? TOrder{"reference", "timer"} : TOrder{"timer", "reference"};
    EXPECT_EQ(Order, Expected) << (SwitchOffFirst ? "switched off first" : "enabled while running");
    EXPECT_FALSE(Timer.Enabled());
  }
}

TEST(TimerTest, DisabledTimerDoesNotTick)
{
  int Ticks = 0;
  TTimer Timer;
  Timer.SetInterval(1);
  Timer.OnTimer = [&](QObject*) { ++Ticks; };
  Timer.SetEnabled(false);
  QTest::qWait(30);
  EXPECT_EQ(Ticks, 0);
  Timer.SetEnabled(true);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Ticks >= 2; }, 5000)); // repeats while enabled
}

} // namespace
