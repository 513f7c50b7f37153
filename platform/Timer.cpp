// The timer wrapper over QTimer: switching it on while it runs keeps its period.

#include "platform/Timer.h"

TTimer::TTimer(QObject* Owner) : QObject(Owner)
{
  // A precise timer keeps ticks to the millisecond instead of letting them drift to coarser
  // boundaries.
  FTimer.setTimerType(Qt::PreciseTimer);
  connect(&FTimer, &QTimer::timeout, this, &TTimer::Tick);
  UpdateRunning();
}

void TTimer::SetInterval(uint32_t Milliseconds)
{
  if (Milliseconds == FInterval)
    return;
  FInterval = Milliseconds;
  // Stopping first makes UpdateRunning start afresh with the new period instead of leaving the old
  // one running.
  FTimer.stop();
  UpdateRunning();
}

void TTimer::SetEnabled(bool Value)
{
  if (Value == FEnabled)
    return;
  FEnabled = Value;
  UpdateRunning();
}

void TTimer::UpdateRunning()
{
  // An interval of 0 keeps the timer stopped even while it is enabled.
  const bool Run = FEnabled && FInterval > 0;
  if (!Run) {
    FTimer.stop();
    return;
  }
  // Only an idle timer is started, so a running one keeps its current period.
  if (!FTimer.isActive())
    FTimer.start(static_cast<int>(FInterval));
}

void TTimer::Tick()
{
  // Ticks reach OnTimer only while the timer is enabled and a handler is set.
  if (FEnabled && OnTimer)
    OnTimer(this);
}
