#pragma once
// The one place that names compiler built-ins. Each is a hint that can change how fast code runs,
// never what it computes; on a compiler without the built-in the hint does nothing.

// Asks for the cache line holding Address ahead of its use (a read).
inline void PrefetchForRead(const void* Address)
{
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(Address);
#else
  static_cast<void>(Address);
#endif
}
