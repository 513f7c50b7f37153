// Small general routines: bit masks, byte picks, range tests, line drawing and half-to-even rounding.

#include "waveforms/GeneralUtils.h"

#include <cmath>

#include "platform/Canvas.h"

// Shifts are done on unsigned values and converted back, so bit 31 (or 63) yields the
// negative sign-bit mask without undefined behaviour; the count wraps like the hardware shift.
int32_t GetBitMask(int32_t N) { return static_cast<int32_t>(1u << (static_cast<uint32_t>(N) & 31u)); }

int64_t GetBitMask64(int64_t N) { return static_cast<int64_t>(uint64_t{1} << (static_cast<uint64_t>(N) & 63u)); }

uint8_t GetByte2(uint32_t V) { return static_cast<uint8_t>(V >> 16); }

uint8_t GetByte3(uint32_t V) { return static_cast<uint8_t>(V >> 24); }

bool IsInRange(int32_t Value, int32_t Min, int32_t Max) { return Min <= Value && Value <= Max; }

bool IsInRangeExt(long double Value, long double Min, long double Max)
{
  // Unordered comparisons (a NaN anywhere) are false, so a NaN is never in range.
  return Min <= Value && Value <= Max;
}

void DrawLine(TCanvas& Canvas, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
{
  Canvas.MoveTo(X1, Y1);
  Canvas.LineTo(X2, Y2);
}

long double RoundHalfToEven(long double Value)
{
  if (!std::isfinite(Value))
    return Value;
  long double Whole = std::floor(Value);
  const long double Fraction = Value - Whole; // exact: Whole and Value share their binade
  if (Fraction > 0.5L || (Fraction == 0.5L && std::fmod(Whole, 2.0L) != 0.0L))
    Whole += 1.0L;
  return Whole;
}
