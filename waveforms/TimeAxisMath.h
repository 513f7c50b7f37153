#pragma once
// The arithmetic behind the viewer's time axis: wheel zoom and scroll steps, the time text of a
// strip column, the pan position of a right-button drag and the probe search that estimates the
// list's scroll offset. Plain functions, so that they can be checked without a window.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/VirtualTree.h"

// Scales a time in nanoseconds to the largest unit it exceeds and names that unit: "s." above
// 1e9, "ms." above 1e6, "us." above 1e3, otherwise (a NaN too) "ns." with the time unchanged.
void ScaleTimeUnit(long double& Time, std::string& UnitText);

// The range of the zoom factor (pixels per moment) for every zoom command: from the whole 32-bit
// moment range across the 2000-pixel strip up to one moment across it. Inside it the time
// mapping's products stay far from the 64-bit limits.
constexpr long double MinZoom = 2000.0L / 4294967296.0L;
constexpr long double MaxZoom = 2000.0L;
// True when Zoom lies in MinZoom..MaxZoom (false for NaN).
bool IsZoomInRange(long double Zoom);

// The zoom after one Ctrl+wheel step: q = WheelDelta div 48 scales it by q (wheel up) or by
// |1 / q| (wheel down). A step too small to give a factor (|WheelDelta| < 48) leaves the zoom
// as it is, and so does a step whose result would leave the zoom range: the step is refused,
// not clamped.
long double WheelZoom(long double Zoom, int32_t WheelDelta);

// Position after subtracting Step, kept inside the 32-bit range (the scroll bar clamps further).
int32_t ScrolledPosition(int32_t Position, int32_t Step);

// Time position while panning: the start position moved by the dragged distance in moments,
// rounded halves to even and kept inside the 32-bit range.
int32_t PanPosition(int32_t PanStartX, int32_t X, long double Zoom, int32_t PanStartPosition);

// "<value with 7 decimals><unit>" for the moment under strip column X, e.g. "100.0000000us.".
std::string StripTimeText(int32_t X, int32_t StartMoment, long double Zoom, long double SamplePeriodNs);

// First probe index y (checking pairs y, y + 1 inside the probes) where a row ends: the probe is
// a row and the next probe differs. 0 when no such place exists.
int32_t ListScrollBoundary(const std::vector<PVirtualNode>& Probes);
