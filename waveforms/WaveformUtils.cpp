// The signal model's routines: value conversions, event-list search and editing, time mapping, tree walks.

#include "waveforms/WaveformUtils.h"

#include <cmath>
#include <cstddef>
#include <limits>

#include "platform/VirtualTree.h"
#include "waveforms/GeneralUtils.h"

const std::array<std::string, 9> StdLogicChars = {"U", "X", "0", "1", "Z", "W", "L", "H", "-"};
const std::array<std::string, 5> UsedTypeNames = {"Numeric", "STD_LOGIC", "Ordinal", "Int32", "Int64"};
const std::array<std::string, 2> PatternTypeNames = {"Discrete", "Clock"};

namespace {

// Moments and columns are 32-bit values that wrap; adding in unsigned keeps that exact and defined.
int32_t AddWrap(int32_t A, int32_t B)
{
  return static_cast<int32_t>(static_cast<uint32_t>(A) + static_cast<uint32_t>(B));
}

int32_t SubWrap(int32_t A, int32_t B)
{
  return static_cast<int32_t>(static_cast<uint32_t>(A) - static_cast<uint32_t>(B));
}

int32_t Low32(uint64_t V) { return static_cast<int32_t>(static_cast<uint32_t>(V)); }

constexpr long double Two63 = 9223372036854775808.0L;

// An integral long double that fits in int64 is converted exactly; anything beyond that range
// cannot be converted, and saturates at the 32-bit bound on its side instead.
bool FitsInt64(long double IntegralValue) { return IntegralValue >= -Two63 && IntegralValue < Two63; }

int32_t SaturatedBound(long double V) { return V < 0 ? INT32_MIN : INT32_MAX; }

int32_t EventCount(const TSignal& Signal) { return static_cast<int32_t>(Signal.Events.size()); }

// The event whose interval holds M, for a non-empty list: the first event for a moment before
// it, -1 only when the moments are out of order.
int32_t IntervalIndex(const TSignal& Signal, int32_t M)
{
  const auto& Events = Signal.Events;
  const int32_t Len = EventCount(Signal);
  if (M < Events[0].Moment)
    return 0;
  for (int32_t i = 0; i + 1 < Len; ++i)
    if (Events[i].Moment <= M && M < Events[i + 1].Moment)
      return i;
  if (M >= Events[Len - 1].Moment)
    return Len - 1;
  return -1;
}

} // namespace

int32_t ValueToLongInt(const TSignalValueType& Value)
{
  uint32_t Result = 0;
  for (std::size_t k = 0; k < Value.NumericBytes.size(); ++k)
    Result +=
        static_cast<uint32_t>(Value.NumericBytes[k]) * static_cast<uint32_t>(GetBitMask(static_cast<int32_t>(8 * k)));
  return static_cast<int32_t>(Result);
}

std::string StdLogicArrToStr(const TSTD_LOGIC_Arr& Values)
{
  std::string Result;
  Result.reserve(Values.size());
  for (TSTD_LOGIC V : Values) {
    // A byte outside the nine values can only come from a cast; show it as uninitialised
    // rather than read past the table.
    Result += V <= TSLMinus ? StdLogicChars[V] : StdLogicChars[TSLU];
  }
  return Result;
}

TSTD_LOGIC_Arr StrToStdLogicArr(const std::string& Text)
{
  const std::size_t Len = Text.size();
  TSTD_LOGIC_Arr Result(Len, TSLU);
  for (std::size_t i = 0; i < Len; ++i) {
    for (int v = TSLU; v <= TSLMinus; ++v) {
      if (StdLogicChars[v].size() == 1 && StdLogicChars[v][0] == Text[i]) {
        // The last character becomes element 0.
        Result[Len - 1 - i] = static_cast<TSTD_LOGIC>(v);
        break;
      }
    }
  }
  return Result;
}

void ClearDraggedFlags(PSignal Signal)
{
  if (!Signal)
    return;
  for (TSignalEvent& Event : Signal->Events)
    Event.Dragged = false;
}

void MoveEventMoment(PSignal Signal, int32_t Index, int32_t NewMoment, bool ShiftFollowing)
{
  if (!Signal)
    return;
  auto& Events = Signal->Events;
  const int32_t Len = EventCount(*Signal);
  if (Index < 0 || Index >= Len)
    return;

  const bool IsFirst = Index == 0;
  const bool IsLast = Index == Len - 1;
  bool Allowed;
  if (IsFirst && IsLast)
    Allowed = true;
  else if (!IsFirst && !IsLast)
    Allowed = Events[Index - 1].Moment < NewMoment && NewMoment < Events[Index + 1].Moment;
  else if (IsFirst)
    Allowed = NewMoment < Events[1].Moment;
  else
    // The last event may join its predecessor's moment, and stays clear of the two largest
    // moments, so a repair step of 2 after it cannot wrap.
    Allowed = NewMoment >= Events[Index - 1].Moment && NewMoment < 2147483646;
  if (!Allowed)
    return;

  const int32_t Delta = SubWrap(NewMoment, Events[Index].Moment);
  Events[Index].Moment = NewMoment;
  if (ShiftFollowing)
    for (int32_t i = Index + 1; i < Len; ++i)
      Events[i].Moment = AddWrap(Events[i].Moment, Delta);
}

int32_t FindEventIndexAt(PSignal Signal, int32_t M)
{
  if (!Signal || M < 0 || Signal->Events.empty())
    return -1;
  return IntervalIndex(*Signal, M);
}

int32_t FindEventIndexAtPixel(PSignal Signal, int32_t X, int32_t StartMoment, long double Zoom)
{
  return FindEventIndexAt(Signal, PixelToMoment(X, StartMoment, Zoom));
}

void RepairEventOrder(PSignal Signal)
{
  if (!Signal)
    return;
  auto& Events = Signal->Events;
  for (std::size_t i = 0; i + 1 < Events.size(); ++i)
    if (Events[i + 1].Moment <= Events[i].Moment)
      Events[i + 1].Moment = AddWrap(Events[i].Moment, 2);
}

int32_t InsertLastEventSorted(PSignal Signal)
{
  if (!Signal)
    return -1;
  auto& Events = Signal->Events;
  const int32_t Len = EventCount(*Signal);
  if (Len <= 1)
    return -1;

  const int32_t M = Events[Len - 1].Moment;
  // The click search treats negative moments as "nowhere"; for ordering they are placed like any
  // other. A moment before the first event goes behind the first event (and the repair moves it
  // past it), not to the front: the caller reads the result as the new event's predecessor.
  const int32_t Idx = IntervalIndex(*Signal, M);
  if (Idx == Len - 1 || Idx == -1)
    return -1;

  TSignalEvent Appended = std::move(Events[Len - 1]);
  for (int32_t i = Len - 2; i >= Idx + 1; --i)
    Events[i + 1] = std::move(Events[i]);
  Events[Idx + 1] = std::move(Appended);

  RepairEventOrder(Signal);
  return Idx;
}

void SetNumericValueAtMoment(PSignal Signal, uint32_t Value, long double T)
{
  if (!Signal)
    return;
  auto& Events = Signal->Events;
  const int32_t Len = EventCount(*Signal);
  if (std::isnan(T) || T < 0 || Len == 0)
    return;

  // The value is stored in the event whose interval holds T: the one the display shows at T.
  int32_t Target = -1;
  if (T < static_cast<long double>(Events[0].Moment)) {
    Target = 0;
  } else if (T >= static_cast<long double>(Events[Len - 1].Moment)) {
    Target = Len - 1;
  } else {
    for (int32_t i = 0; i + 1 < Len; ++i) {
      if (static_cast<long double>(Events[i].Moment) <= T && T < static_cast<long double>(Events[i + 1].Moment)) {
        Target = i;
        break;
      }
    }
  }
  if (Target < 0)
    return;

  TByte_Arr& Bytes = Events[Target].Value.NumericBytes;
  Bytes.resize(4);
  Bytes[0] = static_cast<uint8_t>(Value);
  Bytes[1] = static_cast<uint8_t>(Value >> 8);
  Bytes[2] = GetByte2(Value);
  Bytes[3] = GetByte3(Value);
}

void FreeSignals(TPSignalArr& Signals)
{
  for (PSignal Signal : Signals)
    delete Signal;
  Signals.clear();
}

int32_t MomentToPixel(int32_t M, int32_t StartMoment, int32_t Left, long double Zoom)
{
  const int32_t D = SubWrap(M, StartMoment);
  const long double P = static_cast<long double>(D) * Zoom;
  int64_t R = 0;
  if (!std::isnan(P)) { // 0 x infinity: the moment sits at the start column
    const long double Rounded = RoundHalfToEven(P);
    if (!FitsInt64(Rounded))
      return SaturatedBound(Rounded);
    R = static_cast<int64_t>(Rounded);
  }
  return Low32(static_cast<uint64_t>(static_cast<int64_t>(Left)) + 1u + static_cast<uint64_t>(R));
}

long double PixelToMomentF(int32_t X, int32_t StartMoment, long double Zoom)
{
  // X - 1 wraps like the column arithmetic: the moment StartMoment + 2^31 - 1 lies in column
  // 2^31, which wraps to the lowest column, and wrapping back recovers the moment.
  int32_t Offset = SubWrap(X, 1);
  if (Offset < 0)
    Offset = 0;
  const long double Start = static_cast<long double>(StartMoment);
  if (Offset == 0)
    return Start;
  if (Zoom == 0) // outside the zoom's contract; kept clear of a division by zero
    return std::copysign(std::numeric_limits<long double>::infinity(), Zoom);
  return static_cast<long double>(Offset) / Zoom + Start;
}

int32_t PixelToMoment(int32_t X, int32_t StartMoment, long double Zoom)
{
  const long double F = PixelToMomentF(X, StartMoment, Zoom);
  if (std::isnan(F)) // only for a zoom that is not a number: no offset from the first visible moment
    return StartMoment;
  const long double Whole = std::trunc(F);
  if (!FitsInt64(Whole))
    return SaturatedBound(Whole);
  return Low32(static_cast<uint64_t>(static_cast<int64_t>(Whole)));
}

bool ClipSegmentX(int32_t MinX, int32_t MaxX, int32_t& X1, int32_t& X2)
{
  if ((X1 < MinX && X2 < MinX) || (X1 > MaxX && X2 > MaxX))
    return false;
  if (X1 < MinX && X2 > MaxX) {
    X1 = MinX;
    X2 = MaxX;
    return true;
  }
  if (X1 < MinX) {
    X1 = MinX;
    return true;
  }
  if (X2 > MaxX) {
    X2 = MaxX;
    return true;
  }
  return false;
}

TColor MixColors(TColor C1, TColor C2)
{
  const uint32_t A = static_cast<uint32_t>(C1);
  const uint32_t B = static_cast<uint32_t>(C2);
  uint32_t Result = 0;
  for (int Shift = 0; Shift < 24; Shift += 8) {
    const uint32_t Mean = (((A >> Shift) & 0xFFu) + ((B >> Shift) & 0xFFu)) >> 1;
    Result |= Mean << Shift;
  }
  return static_cast<TColor>(Result);
}

PVirtualNode FindNodeByIndex(TBaseVirtualTree& Tree, uint32_t Index)
{
  for (PVirtualNode Node = Tree.GetFirst(); Node; Node = Tree.GetNextSibling(Node))
    if (Node->Index == Index)
      return Node;
  return nullptr;
}

bool SelectNodeByIndex(TBaseVirtualTree& Tree, uint32_t Index, bool ScrollTo)
{
  PVirtualNode Node = FindNodeByIndex(Tree, Index);
  if (!Node)
    return false;
  Tree.SetSelected(Node, true);
  if (ScrollTo)
    Tree.ScrollIntoView(Node, false, false);
  return true;
}

int32_t TotalNodeHeight(TBaseVirtualTree& Tree)
{
  // Summed in unsigned so an absurd number of rows wraps instead of overflowing.
  uint32_t Total = 0;
  for (PVirtualNode Node = Tree.GetFirst(); Node; Node = Tree.GetNext(Node))
    Total += Tree.NodeHeight(Node);
  return static_cast<int32_t>(Total);
}
