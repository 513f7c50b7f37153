#pragma once
// Small general routines shared by the painters, the viewer and the main window's decoders.

#include <cstdint>

class TCanvas;

int32_t GetBitMask(int32_t N);
int64_t GetBitMask64(int64_t N);
uint8_t GetByte2(uint32_t V);
uint8_t GetByte3(uint32_t V);
bool IsInRange(int32_t Value, int32_t Min, int32_t Max);
bool IsInRangeExt(long double Value, long double Min, long double Max);
// Nearest integer, halves to the even neighbour, whatever the floating-point rounding mode;
// infinities and NaN come back unchanged.
long double RoundHalfToEven(long double Value);
void DrawLine(TCanvas& Canvas, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
