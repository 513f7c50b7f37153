#pragma once
// A repeating timer with an on/off switch in the manner the handlers expect: switching it on
// while it already runs leaves the running period alone, so a one-shot that switches itself off
// in its handler batches every request made during its period into one tick.

#include <cstdint>
#include <functional>

#include <QObject>
#include <QTimer>

class TTimer : public QObject {
  Q_OBJECT
public:
  explicit TTimer(QObject* Owner = nullptr);

  uint32_t Interval() const { return FInterval; }
  // A new interval restarts a running timer with it.
  void SetInterval(uint32_t Milliseconds);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);

  // Called with the timer as Sender on every tick while enabled.
  std::function<void(QObject* Sender)> OnTimer;

private:
  void UpdateRunning();
  void Tick();

  QTimer FTimer;
  uint32_t FInterval = 1000;
  bool FEnabled = true;
};
