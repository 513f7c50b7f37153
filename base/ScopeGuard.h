#pragma once
// Undoes a temporary state however the scope ends, by return or by exception: a button disabled
// during an exchange, a busy mark, a "done" flag that must be set even when a step throws.
//
//   btnReadDVM->setEnabled(false);
//   const TScopeGuard EnableAgain([this] { btnReadDVM->setEnabled(true); });
//
// The routine runs exactly once, when the guard goes; it must not throw.

#include <utility>

template <class TRoutine>
class TScopeGuard {
public:
  explicit TScopeGuard(TRoutine Routine) : FRoutine(std::move(Routine)) {}
  ~TScopeGuard() { FRoutine(); }
  TScopeGuard(const TScopeGuard&) = delete;
  TScopeGuard& operator=(const TScopeGuard&) = delete;

private:
  TRoutine FRoutine;
};
