// The time axis arithmetic: time units and texts, wheel zoom and scroll steps, pan position, probes.

#include "waveforms/TimeAxisMath.h"

#include <cmath>
#include <limits>

#include "base/NumberFormat.h"
#include "waveforms/GeneralUtils.h"
#include "waveforms/WaveformUtils.h"

namespace {

// NaN would fail both comparisons, so PanPosition screens it out before calling this.
int32_t ClampToInt32(long double Value)
{
  if (Value <= static_cast<long double>(INT32_MIN))
    return INT32_MIN;
  if (Value >= static_cast<long double>(INT32_MAX))
    return INT32_MAX;
  return static_cast<int32_t>(Value);
}

} // namespace

void ScaleTimeUnit(long double& Time, std::string& UnitText)
{
  UnitText = "ns.";
  if (Time > 1e9L) {
    UnitText = "s.";
    Time = Time / 1e9L;
  } else if (Time > 1e6L) {
    UnitText = "ms.";
    Time = Time / 1e6L;
  } else if (Time > 1e3L) {
    UnitText = "us.";
    Time = Time / 1e3L;
  }
}

bool IsZoomInRange(long double Zoom) { return Zoom >= MinZoom && Zoom <= MaxZoom; }

long double WheelZoom(long double Zoom, int32_t WheelDelta)
{
  // Integer division truncates toward zero. A delta of 120 gives q = 2 and doubles the zoom. A
  // delta of -120 gives q = -2, and fabs turns the factor -0.5 into 0.5. A delta of 47 gives q =
  // 0.
  const int32_t Q = WheelDelta / 48;
  if (Q == 0)
    return Zoom;
  const long double Factor = WheelDelta > 0 ? static_cast<long double>(Q) : 1.0L / static_cast<long double>(Q);
  const long double Next = Zoom * std::fabs(Factor);
  return IsZoomInRange(Next) ? Next : Zoom;
}

int32_t ScrolledPosition(int32_t Position, int32_t Step)
{
  // The difference is taken in 64 bits, so INT32_MIN minus a positive step cannot overflow before
  // the clamp.
  const int64_t Next = static_cast<int64_t>(Position) - static_cast<int64_t>(Step);
  return ClampToInt32(static_cast<long double>(Next));
}

int32_t PanPosition(int32_t PanStartX, int32_t X, long double Zoom, int32_t PanStartPosition)
{
  // Dragging left moves to later moments. PanStartX 500, X 400, Zoom 2 and start position 1000
  // give 100 / 2 + 1000 = 1050.
  const long double Dragged = static_cast<long double>(static_cast<int64_t>(PanStartX) - static_cast<int64_t>(X));
  const long double Target = RoundHalfToEven(Dragged / Zoom + static_cast<long double>(PanStartPosition));
  if (std::isnan(Target))
    return PanStartPosition;
  return ClampToInt32(Target);
}

std::string StripTimeText(int32_t X, int32_t StartMoment, long double Zoom, long double SamplePeriodNs)
{
  long double Time = PixelToMomentF(X, StartMoment, Zoom) * SamplePeriodNs;
  std::string UnitText;
  ScaleTimeUnit(Time, UnitText);
  return FloatToStrF_Fixed(Time, 15, 7) + UnitText;
}

int32_t ListScrollBoundary(const std::vector<PVirtualNode>& Probes)
{
  // Writing Y + 1 < size() keeps an empty vector from wrapping size() - 1. Null probes never count
  // as a row end.
  for (size_t Y = 0; Y + 1 < Probes.size(); ++Y)
    if (Probes[Y] && Probes[Y] != Probes[Y + 1])
      return static_cast<int32_t>(Y);
  return 0;
}
