#pragma once
// Whole milliseconds since a moment of the steady clock, for tests that check a wait was not cut
// short (never that it was quick: timing goals belong in the benchmarks).

#include <chrono>
#include <cstdint>

inline int64_t MsSince(std::chrono::steady_clock::time_point Start)
{
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - Start).count();
}
