// The row painter's pixel rules: background, selected segment, grid, single-bit segments with
// their clock patterns, bus cells, analog lines, tail and main cursor.

#include "waveforms/SignalPainter.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "waveforms/GeneralUtils.h"
#include "waveforms/PaintFastPath.h"

const std::array<std::string, 3> OrdinalNames = {"one", "two", "three"};

namespace {

constexpr TColor clBlack = 0x00000000;
constexpr TColor clBlue = 0x00FF0000;
constexpr TColor clSalmon = 0x006688FF;
constexpr TColor clCyan = 0x00FFFF00;
constexpr TColor clInsertGrid = 0x0033BBCC;
constexpr TColor clGrid = 0x00DBB7FF;
constexpr TColor clHighlightTint = 0x0078D0FF;
constexpr TColor clRed = 0x000000FF;
constexpr TColor clOlive = 0x00008080;
constexpr TColor clGreen = 0x0000AA00;

// The level of an event that carries no value: undetermined, unequal to every byte value, so it
// is drawn like any other unknown level and never read past its array.
constexpr int32_t NoLevel = 256;

// Columns and moments wrap at 32 bits like the mapping that produces them.
inline int32_t Add(int32_t A, int64_t B) { return int32_t(uint32_t(A) + uint32_t(uint64_t(B))); }

// Rows stop at the ends of the 32-bit plane: a row whose bottom is the last row paints down to
// it, rather than wrapping round to the top.
inline int32_t Clamp32(int64_t V)
{
  return int32_t(std::clamp<int64_t>(V, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
inline int32_t AddY(int32_t Y, int64_t D) { return Clamp32(int64_t(Y) + D); }

struct TRow {
  TCanvas& Canvas;
  PSignal S;
  const TRect& Rect;
  int32_t YLow, YHigh, YMid, StartMoment;
  long double Zoom;
  bool FillHigh, ShowXes;
  // The yardstick maps every moment with MomentToPixel itself; the painter with the quick mapping
  // of equal result.
  bool QuickColumns = false;
  TColumnMapping Columns{StartMoment, Rect.Left, Zoom};
  TSkipPlan Plan{};

  int32_t Col(int32_t M) const { return QuickColumns ? Columns(M) : MomentToPixel(M, StartMoment, Rect.Left, Zoom); }
  int32_t ColOf(int32_t Index) const { return Col(S->Events[size_t(Index)].Moment); }

  // Neighbouring segments share an event: its level is kept for the next segment's start.
  int32_t Level(int32_t Index) const;
  mutable int32_t CachedIndex = -1;
  mutable int32_t CachedLevel = 0;
};

void SetFill(TCanvas& Canvas, TColor Color)
{
  // Giving a clear brush a colour makes it solid again, as the painters expect of their canvas.
  Canvas.Pen.Color = Color;
  Canvas.Brush.Color = Color;
  Canvas.Brush.Style = bsSolid;
}

int32_t Byte0(const TSignalEvent& E) { return E.Value.NumericBytes.empty() ? NoLevel : E.Value.NumericBytes[0]; }

int32_t EventLevel(const TSignal& S, const TSignalEvent& E)
{
  switch (S.UsedType) {
  case sutNumeric:
    return Byte0(E);
  case sutSTD_LOGIC:
    if (E.Value.StdLogicValues.empty())
      return NoLevel;
    return E.Value.StdLogicValues[0] == TSL0 ? 0 : E.Value.StdLogicValues[0] == TSL1 ? 1 : 2;
  default:
    return 2;
  }
}

int32_t TRow::Level(int32_t Index) const
{
  if (Index != CachedIndex) {
    CachedLevel = EventLevel(*S, S->Events[size_t(Index)]);
    CachedIndex = Index;
  }
  return CachedLevel;
}

int64_t EventValue(const TSignal& S, const TSignalEvent& E)
{
  switch (S.UsedType) {
  case sutNumeric: {
    uint64_t Sum = 0;
    for (size_t k = 0; k < E.Value.NumericBytes.size(); ++k) {
      const int32_t Product =
          int32_t(uint32_t(E.Value.NumericBytes[k]) * uint32_t(GetBitMask(int32_t((8 * k) & 0x7FFFFFFF))));
      Sum += uint64_t(int64_t(Product));
    }
    return int64_t(Sum);
  }
  case sutSTD_LOGIC:
    return 0;
  case sutOrdinal:
    return int64_t(E.Value.OrdinalValue);
  case sutInt32:
    return E.Value.Int32Value;
  case sutInt64:
    return E.Value.Int64Value;
  }
  return 0;
}

int64_t BytesValue64(const TByte_Arr& Bytes)
{
  uint64_t Sum = 0;
  for (size_t k = 0; k < Bytes.size(); ++k)
    Sum += uint64_t(Bytes[k]) * uint64_t(GetBitMask64(int64_t(8 * k)));
  return int64_t(Sum);
}

std::string BusLabel(const TSignal& S, const TSignalEvent& E)
{
  switch (S.UsedType) {
  case sutSTD_LOGIC:
    return StdLogicArrToStr(E.Value.StdLogicValues);
  case sutOrdinal:
    if (E.Value.OrdinalValue < OrdinalNames.size())
      return OrdinalNames[E.Value.OrdinalValue];
    return std::to_string(E.Value.OrdinalValue);
  default:
    return std::to_string(EventValue(S, E));
  }
}

// A label centred between columns A and B, left out when it is wider than B - A - 6. The text is
// only built once the cell is wide enough to hold any.
template <typename TextFn>
void DrawLabel(TCanvas& Canvas, const TRect& Rect, int64_t A, int64_t B, TextFn Text)
{
  if (B - A - 6 < 0)
    return;
  const std::string T = Text();
  const int32_t TW = Canvas.TextWidth(T);
  if (TW > B - A - 6)
    return;
  const int32_t TH = Canvas.TextHeight(T);
  Canvas.TextOut(Clamp32((A + B) / 2 - TW / 2), Clamp32((int64_t(Rect.Top) + Rect.Bottom) / 2 - TH / 2), T);
}

void DrawEdgeMark(TCanvas& Canvas, const TRect& Rect, int32_t X, int32_t YLow, int32_t YHigh, bool Highlighted)
{
  if (!IsInRange(X, Rect.Left, Rect.Right))
    return;
  Canvas.Pen.Color = clBlack;
  DrawLine(Canvas, X, YLow, X, YHigh);
  if (Highlighted) {
    Canvas.Pen.Color = clCyan;
    DrawLine(Canvas, Add(X, -1), YLow, Add(X, -1), YHigh);
    DrawLine(Canvas, Add(X, 1), YLow, Add(X, 1), YHigh);
  }
}

// The first segment of a row starts at column 1 with no edge of its own.
void DrawFirstLevel(const TRow& R, int32_t L0, int32_t X)
{
  R.Canvas.Pen.Color = clBlack;
  if (L0 == 0)
    DrawLine(R.Canvas, 1, R.YLow, X, R.YLow);
  else
    DrawLine(R.Canvas, 1, R.YHigh, X, R.YHigh);
}

// A high first segment is filled like every other high segment, from the row's left edge.
void FillFirstSegment(const TRow& R, int32_t X, TColor FillColor)
{
  SetFill(R.Canvas, FillColor);
  R.Canvas.Rectangle(Add(R.Rect.Left, 1), AddY(R.YHigh, 1), std::min(X, R.Rect.Right), R.YLow);
}

void ClockPattern(const TRow& R, int32_t i)
{
  TCanvas& Canvas = R.Canvas;
  const auto& E = R.S->Events;
  const int32_t M0 = E[size_t(i)].Moment, M1 = E[size_t(i) + 1].Moment;
  const int32_t P = E[size_t(i)].ClockPattern.Period, HT = E[size_t(i)].ClockPattern.HighTime;
  // Below one time unit a period cannot be counted: only the start of the pattern is shown.
  const int64_t N = P >= 1 ? int64_t(Add(M1, -int64_t(M0))) / P : 0;

  Canvas.Pen.Color = clOlive;
  int32_t XA = R.Col(Add(M0, HT));
  int32_t XB = R.Col(M0);
  DrawLine(Canvas, XB, R.YHigh, XA, R.YHigh);
  Canvas.Pen.Color = clGreen;
  DrawLine(Canvas, XB, R.YLow, XB, R.YHigh);
  Canvas.Pen.Color = clOlive;
  if (N <= 0)
    return;

  auto At = [&](int64_t k, int64_t Extra) { return R.Col(Add(M0, k * P + Extra)); };
  // Periods that end left of the visible columns paint nothing.
  const int64_t First =
      R.Plan.Skip ? FirstVisiblePeriod(R.Columns, R.StartMoment, R.Rect.Left, R.Zoom, M0, P, HT, N, R.Plan.FirstColumn)
                  : 1;
  for (int64_t k = First; k <= N; ++k) {
    XA = At(k - 1, HT);
    DrawLine(Canvas, XA, R.YLow, XA, R.YHigh);
    XB = At(k, 0);
    DrawLine(Canvas, XB, R.YLow, XB, R.YHigh);
    const int32_t XC = At(k, HT);
    DrawLine(Canvas, XA, R.YLow, XB, R.YLow);
    if (k != N)
      DrawLine(Canvas, XB, R.YHigh, XC, R.YHigh);
    if (XA > R.Rect.Right || XB > R.Rect.Right || XC > R.Rect.Right)
      break;
  }
}

int32_t DiscreteSegment(const TRow& R, int32_t PrevX, int32_t i, TColor FillColor)
{
  TCanvas& Canvas = R.Canvas;
  const auto& E = R.S->Events;
  const int32_t L0 = R.Level(i);
  const int32_t L1 = R.Level(i + 1);
  const int32_t X = R.ColOf(i + 1);
  if (IsInRange(X, R.Rect.Left, R.Rect.Right)) {
    Canvas.Pen.Color = clBlack;
    if (L0 != L1 && L0 <= 1 && L1 <= 1) {
      DrawEdgeMark(Canvas, R.Rect, X, R.YLow, R.YHigh, E[size_t(i)].Highlighted);
    }
    if (L0 == L1) {
      DrawLine(Canvas, X, R.YLow, X, AddY(R.YLow, -2));
      DrawLine(Canvas, X, R.YHigh, X, AddY(R.YHigh, 2));
    }
    if (L0 >= 2) {
      Canvas.Pen.Color = clBlack;
      DrawBusShape(Canvas, X, PrevX, R.YLow, R.YHigh, R.YMid);
    }
  }
  if (i == 0) {
    DrawFirstLevel(R, L0, X);
    if (R.FillHigh && L0 == 1)
      FillFirstSegment(R, X, FillColor);
    return X;
  }
  int32_t P = PrevX, XE = X;
  if (L0 == 0) {
    Canvas.Pen.Color = clBlack;
    ClipSegmentX(R.Rect.Left, R.Rect.Right, P, XE);
    DrawLine(Canvas, P, R.YLow, XE, R.YLow);
  } else if (L0 == 1) {
    Canvas.Pen.Color = clBlack;
    ClipSegmentX(R.Rect.Left, R.Rect.Right, P, XE);
    DrawLine(Canvas, P, R.YHigh, XE, R.YHigh);
    if (R.FillHigh) {
      SetFill(Canvas, FillColor);
      Canvas.Rectangle(Add(P, 1), AddY(R.YHigh, 1), XE, R.YLow);
    }
  } else if (L0 == 2 && (L1 == 0 || L1 == 1)) {
    Canvas.Pen.Color = clBlack;
    ClipSegmentX(R.Rect.Left, R.Rect.Right, P, XE);
    DrawLine(Canvas, XE, R.YMid, Add(X, 2), L1 == 0 ? R.YLow : R.YHigh);
  }
  return XE;
}

// The level line of a segment next to a clock pattern: low when the level rises at its end, high
// (filled down to FillBottom when FillHigh is set) when it falls. Returns the clipped end column.
int32_t ClockSideLevel(const TRow& R, int32_t PrevX, int32_t X, int32_t L0, int32_t L1, TColor FillColor,
                       int32_t FillBottom)
{
  TCanvas& Canvas = R.Canvas;
  int32_t P = PrevX, XE = X;
  if (L0 == 0 && L1 == 1) {
    Canvas.Pen.Color = clBlack;
    ClipSegmentX(R.Rect.Left, R.Rect.Right, P, XE);
    DrawLine(Canvas, P, R.YLow, XE, R.YLow);
  }
  if (L0 == 1 && L1 == 0) {
    Canvas.Pen.Color = clBlack;
    ClipSegmentX(R.Rect.Left, R.Rect.Right, P, XE);
    DrawLine(Canvas, P, R.YHigh, XE, R.YHigh);
    if (R.FillHigh) {
      SetFill(Canvas, FillColor);
      Canvas.Rectangle(Add(P, 1), AddY(R.YHigh, 1), XE, FillBottom);
    }
  }
  return XE;
}

int32_t DiscreteToClockSegment(const TRow& R, int32_t PrevX, int32_t i, TColor FillColor)
{
  TCanvas& Canvas = R.Canvas;
  const auto& E = R.S->Events;
  const int32_t L0 = Byte0(E[size_t(i)]);
  const int32_t L1 = (L0 & 1) ? 0 : 1;
  const int32_t X = R.ColOf(i + 1);
  DrawEdgeMark(Canvas, R.Rect, X, R.YLow, R.YHigh, E[size_t(i)].Highlighted);
  if (i == 0) {
    DrawFirstLevel(R, L0, X);
    if (R.FillHigh && L0 == 1)
      FillFirstSegment(R, X, FillColor);
    return X;
  }
  if (L1 == 0) {
    SetFill(Canvas, FillColor);
    Canvas.Rectangle(Add(PrevX, 1), AddY(R.YHigh, 1), X, R.YLow);
  }
  return ClockSideLevel(R, PrevX, X, L0, L1, FillColor, R.YLow);
}

int32_t ClockToDiscreteSegment(const TRow& R, int32_t PrevX, int32_t i)
{
  TCanvas& Canvas = R.Canvas;
  const auto& E = R.S->Events;
  const int32_t L1 = Byte0(E[size_t(i) + 1]);
  const int32_t L0 = (L1 & 1) ? 0 : 1;
  const int32_t X = R.ColOf(i + 1);
  DrawEdgeMark(Canvas, R.Rect, X, R.YLow, R.YHigh, E[size_t(i)].Highlighted);
  if (i == 0) {
    DrawFirstLevel(R, L0, X);
    return X;
  }
  ClockPattern(R, i);
  return ClockSideLevel(R, PrevX, X, L0, L1, clRed, AddY(R.YLow, 1));
}

int32_t ClockSegment(const TRow& R, int32_t PrevX, int32_t i)
{
  const int32_t X = R.ColOf(i + 1);
  DrawEdgeMark(R.Canvas, R.Rect, X, R.YLow, R.YHigh, R.S->Events[size_t(i)].Highlighted);
  int32_t P = PrevX, XE = X;
  ClipSegmentX(R.Rect.Left, R.Rect.Right, P, XE);
  ClockPattern(R, i);
  return XE;
}

// One segment of the single-bit loop with its std_logic label.
int32_t SingleBitSegment(const TRow& R, int32_t PrevX, int32_t i, TColor FillColor)
{
  const auto& E = R.S->Events;
  const bool ClockFrom = E[size_t(i)].PatternType == ptClock;
  const bool ClockTo = E[size_t(i) + 1].PatternType == ptClock;
  int32_t LastX;
  if (!ClockFrom && !ClockTo)
    LastX = DiscreteSegment(R, PrevX, i, FillColor);
  else if (!ClockFrom)
    LastX = DiscreteToClockSegment(R, PrevX, i, FillColor);
  else if (!ClockTo)
    LastX = ClockToDiscreteSegment(R, PrevX, i);
  else
    LastX = ClockSegment(R, PrevX, i);
  if (R.S->UsedType == sutSTD_LOGIC) {
    R.Canvas.Brush.Style = bsClear;
    DrawLabel(R.Canvas, R.Rect, std::max(R.Rect.Left, PrevX), std::min(R.Rect.Right, LastX),
              [&] { return StdLogicArrToStr(E[size_t(i)].Value.StdLogicValues); });
    R.Canvas.Brush.Style = bsSolid;
  }
  return LastX;
}

// A run of plain discrete segments from i on that all start and end in column X paints, one by
// one, nothing but black edges or ticks at X (their level lines and fills are empty): it is drawn
// once, as the union of its marks. Returns false, with i unchanged, for a run too short to gain.
bool CollapseRun(const TRow& R, int32_t& i, int32_t LastIndex, int32_t X)
{
  const TColumnRun Run =
      ScanColumnRun(R.S->Events, R.Columns, i, LastIndex, X, [&](int32_t Index) { return R.Level(Index); });
  if (Run.End - i < 2)
    return false;
  if (IsInRange(X, R.Rect.Left, R.Rect.Right)) {
    R.Canvas.Pen.Color = clBlack;
    if (Run.AnyEdge)
      DrawLine(R.Canvas, X, R.YLow, X, R.YHigh);
    if (Run.AnyTick) {
      DrawLine(R.Canvas, X, R.YLow, X, AddY(R.YLow, -2));
      DrawLine(R.Canvas, X, R.YHigh, X, AddY(R.YHigh, 2));
    }
  }
  if (R.S->UsedType == sutSTD_LOGIC)
    R.Canvas.Brush.Style = bsSolid;
  i = Run.End;
  return true;
}

// Where a skipping loop starts: segment 0 is always painted; after it the first segment whose
// end lies at most two columns left of the view, or an earlier one whose clock pattern reaches
// that far. Segments before it touch no visible pixel, and their ends, lying left of the row,
// come back unclipped.
int32_t FirstSegmentToPaint(const TRow& R, int32_t Len)
{
  const int32_t ByEnd = FirstEventAtOrRight(R.S->Events, R.Columns, 2, Len - 1, Add(R.Plan.FirstColumn, -2)) - 1;
  return std::max(1, std::min(ByEnd, R.Plan.FirstReachingPattern));
}

int32_t SingleBitLoop(const TRow& R, TColor SegColor, TColor SelColor)
{
  const int32_t Len = int32_t(R.S->Events.size());
  const int32_t Sel = R.S->SelectedEventIndex;
  int32_t LastX = 0;
  if (Len < 2)
    return LastX;
  auto Fill = [&](int32_t i) { return i == Sel ? SelColor : SegColor; };
  if (!R.Plan.Skip) {
    for (int32_t i = 0; i <= Len - 2; ++i)
      LastX = SingleBitSegment(R, LastX, i, Fill(i));
    return LastX;
  }
  LastX = SingleBitSegment(R, LastX, 0, Fill(0));
  int32_t i = FirstSegmentToPaint(R, Len);
  if (i > 1)
    LastX = R.ColOf(i);
  while (i <= Len - 2) {
    const int32_t X = R.ColOf(i + 1);
    if (X == LastX && i >= 1 && CollapseRun(R, i, Len - 2, X))
      continue;
    LastX = SingleBitSegment(R, LastX, i, Fill(i));
    // Beyond this segment everything starts at or right of the row's right edge, which no
    // visible column reaches.
    if (X > R.Rect.Right)
      break;
    ++i;
  }
  return LastX;
}

void SingleBitTail(const TRow& R, int32_t LastX, TColor FillColor)
{
  const auto& E = R.S->Events;
  if (E.empty())
    return;
  const TSignalEvent& Last = E.back();
  if (Last.NoTail != 0)
    return;
  // A std_logic tail follows the value its events carry; other types keep to byte 0.
  const int32_t Level = R.S->UsedType == sutSTD_LOGIC ? EventLevel(*R.S, Last) : Byte0(Last);
  const int32_t TailX = Add(LastX, 1);
  if (Level == 0) {
    R.Canvas.Pen.Color = clBlack;
    DrawLine(R.Canvas, TailX, R.YLow, Add(R.Rect.Right, -1), R.YLow);
  } else if (Level == 1) {
    R.Canvas.Pen.Color = clBlack;
    DrawLine(R.Canvas, TailX, R.YHigh, Add(R.Rect.Right, -1), R.YHigh);
    if (R.FillHigh) {
      SetFill(R.Canvas, FillColor);
      R.Canvas.Rectangle(TailX, AddY(R.YHigh, 1), Add(R.Rect.Right, -1), R.YLow);
    }
  }
}

void BusCell(const TRow& R, int32_t i, int32_t PrevX, int32_t X)
{
  TCanvas& Canvas = R.Canvas;
  const TSignalEvent& Ev = R.S->Events[size_t(i)];
  auto Text = [&] { return BusLabel(*R.S, Ev); };
  if (i == 0) {
    DrawLine(Canvas, 1, R.YHigh, Add(X, -2), R.YHigh);
    DrawLine(Canvas, 1, R.YLow, Add(X, -2), R.YLow);
    DrawLine(Canvas, Add(X, -2), R.YHigh, X, R.YMid);
    DrawLine(Canvas, Add(X, -2), R.YLow, X, R.YMid);
    DrawLabel(Canvas, R.Rect, R.Rect.Left, X, Text);
    return;
  }
  DrawBusShape(Canvas, X, PrevX, R.YLow, R.YHigh, R.YMid);
  DrawLabel(Canvas, R.Rect, std::max(R.Rect.Left, PrevX), std::min(R.Rect.Right, X), Text);
}

// The last value of a bus holds until the right edge: an open cell from the last event on.
void BusTail(const TRow& R, int32_t LastX)
{
  TCanvas& Canvas = R.Canvas;
  const auto& E = R.S->Events;
  if (E.empty())
    return;
  const int32_t Right = R.Rect.Right;
  auto Text = [&] { return BusLabel(*R.S, E.back()); };
  Canvas.Pen.Color = clBlack;
  if (E.size() == 1) {
    DrawLine(Canvas, 1, R.YHigh, Right, R.YHigh);
    DrawLine(Canvas, 1, R.YLow, Right, R.YLow);
    DrawLabel(Canvas, R.Rect, R.Rect.Left, Right, Text);
    return;
  }
  if (LastX >= Right)
    return;
  DrawLine(Canvas, LastX, R.YMid, Add(LastX, 2), R.YHigh);
  DrawLine(Canvas, LastX, R.YMid, Add(LastX, 2), R.YLow);
  if (Add(LastX, 2) < Right) {
    DrawLine(Canvas, Add(LastX, 2), R.YHigh, Right, R.YHigh);
    DrawLine(Canvas, Add(LastX, 2), R.YLow, Right, R.YLow);
  }
  DrawLabel(Canvas, R.Rect, std::max(R.Rect.Left, LastX), Right, Text);
}

// Analog level of a value between Min and Max (R = Max - Min, never 0); clipped two pixels
// beyond either level line, which turns the segment red.
int32_t AnalogY(const TRow& R, int64_t V, int64_t Min, int64_t Range, bool& Clipped)
{
  const int64_t H = int64_t(R.YLow) - R.YHigh;
  const int64_t Num = int64_t(uint64_t(H) * uint64_t(V) - uint64_t(H) * uint64_t(Min));
  const int64_t Q = Range == -1 ? int64_t(0 - uint64_t(Num)) : Num / Range;
  const int64_t Y = int64_t(uint64_t(int64_t(R.YLow)) - uint64_t(Q));
  if (Y < int64_t(R.YHigh) - 2) {
    Clipped = true;
    return AddY(R.YHigh, -2);
  }
  if (Y > int64_t(R.YLow) + 2) {
    Clipped = true;
    return AddY(R.YLow, 2);
  }
  return int32_t(Y);
}

void AnalogSegment(const TRow& R, int32_t i, int32_t PrevX, int32_t X, int64_t Min, int64_t Range)
{
  TCanvas& Canvas = R.Canvas;
  const auto& E = R.S->Events;
  bool Clipped = false;
  const int32_t Y0 = AnalogY(R, EventValue(*R.S, E[size_t(i)]), Min, Range, Clipped);
  const int32_t Y1 = AnalogY(R, EventValue(*R.S, E[size_t(i) + 1]), Min, Range, Clipped);
  Canvas.Pen.Color = Clipped ? clRed : clBlack;
  DrawLine(Canvas, PrevX, Y0, X, Y1);
  if (R.ShowXes) {
    Canvas.Pen.Color = clRed;
    DrawLine(Canvas, Add(X, -2), AddY(Y1, -2), Add(X, 2), AddY(Y1, 2));
    DrawLine(Canvas, Add(X, -2), AddY(Y1, 2), Add(X, 2), AddY(Y1, -2));
  }
}

void MultiBitPath(const TRow& R)
{
  const TSignal& S = *R.S;
  const int32_t Len = int32_t(S.Events.size());
  int64_t Min = 0, Max = 0;
  switch (S.UsedType) {
  case sutInt32:
    Min = S.AnalogMinInt32, Max = S.AnalogMaxInt32;
    break;
  case sutInt64:
    Min = S.AnalogMinInt64, Max = S.AnalogMaxInt64;
    break;
  default:
    Min = BytesValue64(S.AnalogMinBytes), Max = BytesValue64(S.AnalogMaxBytes);
  }
  const int64_t Range = Max == Min ? 1 : int64_t(uint64_t(Max) - uint64_t(Min));

  auto Segment = [&](int32_t i, int32_t PrevX, int32_t X) {
    if (S.DrawType == dtNumeric)
      BusCell(R, i, PrevX, X);
    else if (S.DrawType == dtAnalog)
      AnalogSegment(R, i, PrevX, X, Min, Range);
  };
  int32_t LastX = 0;
  if (Len >= 2 && (S.DrawType == dtNumeric || S.DrawType == dtAnalog)) {
    if (!R.Plan.Skip) {
      for (int32_t i = 0; i <= Len - 2; ++i) {
        const int32_t PrevX = LastX;
        LastX = R.ColOf(i + 1);
        Segment(i, PrevX, LastX);
      }
    } else {
      // Segment i spans its two event columns, widened by the two-pixel bevels and crosses.
      LastX = R.ColOf(1);
      Segment(0, 0, LastX);
      int32_t i = FirstSegmentToPaint(R, Len);
      LastX = R.ColOf(i);
      while (i <= Len - 2 && Add(LastX, -2) <= R.Plan.LastColumn) {
        const int32_t PrevX = LastX;
        const int32_t X = R.ColOf(i + 1);
        if (S.DrawType == dtNumeric && X == PrevX) {
          // Cells that begin and end in one column are all the same outline, with no room for a
          // label: one outline stands for the whole run.
          const int32_t Next = FirstEventRightOf(S.Events, R.Columns, i + 1, Len - 1, X);
          DrawBusShape(R.Canvas, X, X, R.YLow, R.YHigh, R.YMid);
          i = Next - 1;
          continue;
        }
        Segment(i, PrevX, X);
        LastX = X;
        ++i;
      }
      LastX = R.ColOf(Len - 1);
    }
  }
  if (S.DrawType == dtNumeric)
    BusTail(R, Len >= 2 ? LastX : 0);
}

// Skip: DrawSignal, which maps moments with the quick mapping and skips work where the plan
// allows; otherwise the yardstick, every segment mapped with MomentToPixel.
void PaintRow(bool Skip, TCanvas& Canvas, PSignalRec Data, const TRect& Rect, int32_t Width, bool RowSelected,
              bool ForceGrid, bool Dragging, bool InsertMode, bool FillHigh, bool ShowXes, int32_t StartMoment,
              int32_t& CursorX, long double Zoom)
{
  if (!Data)
    throw std::runtime_error("Can't draw a signal, because it is not assigned.");
  const PSignal S = Data->Signal;
  const auto& E = S->Events;
  const int32_t Len = int32_t(E.size());
  const int32_t AboveRow = AddY(Rect.Top, -1), BelowRow = AddY(Rect.Bottom, 1);

  const TColor Back = RowSelected && S->IsEditing ? clRowSelectedEditing
                      : RowSelected               ? clRowSelected
                      : S->IsEditing              ? clRowEditing
                                                  : clRowNormal;
  SetFill(Canvas, Back);
  Canvas.Pen.Color = clBlue;
  Canvas.Rectangle(Rect.Left, AboveRow, Rect.Right, BelowRow);
  const TColor Highlight = MixColors(Back, clHighlightTint);
  Canvas.Brush.Color = Highlight;

  const int32_t Sel = S->SelectedEventIndex;
  if (Sel >= 0 && Sel < Len) {
    auto Col = [&](int32_t M) { return MomentToPixel(M, StartMoment, Rect.Left, Zoom); };
    const int32_t X1 = Col(E[size_t(Sel)].Moment);
    const int32_t X2 = Sel < Len - 1 ? Col(E[size_t(Sel) + 1].Moment) : std::max(Rect.Right, X1);
    Canvas.Pen.Color = Highlight;
    Canvas.Rectangle(X1, AddY(Rect.Top, 2), X2, AddY(Rect.Bottom, -1));
    Canvas.Pen.Color = clSalmon;
    DrawLine(Canvas, X1, AddY(Rect.Top, 1), Add(X2, 1), AddY(Rect.Top, 1));
    DrawLine(Canvas, X1, AddY(Rect.Bottom, -1), Add(X2, 1), AddY(Rect.Bottom, -1));
  }
  const TColor SegColor = MixColors(clSegmentTint, Highlight);
  const TColor SelColor = MixColors(SegColor, Highlight);

  DrawGrid(Canvas, ForceGrid, Dragging, InsertMode, AboveRow, BelowRow, Width, StartMoment, CursorX, Zoom);

  const int32_t YHigh = AddY(Rect.Top, 2), YLow = AddY(Rect.Bottom, -2);
  const auto YMid = int32_t((int64_t(YLow) + YHigh) / 2);
  TRow R{Canvas, S, Rect, YLow, YHigh, YMid, StartMoment, Zoom, FillHigh, ShowXes, Skip};
  if (Skip)
    R.Plan = PlanSkipping(*S, Rect, Canvas.ClipRect(), R.Columns, StartMoment, Zoom, S->BitWidth == 1);
  Canvas.Pen.Color = clBlack;
  Canvas.Font.Color = clBlack;
  Canvas.Brush.Style = bsClear;

  if (S->BitWidth == 1) {
    const int32_t LastX = SingleBitLoop(R, SegColor, SelColor);
    SingleBitTail(R, LastX, Sel == Len - 1 ? SelColor : SegColor);
  } else {
    Canvas.Pen.Color = clBlack;
    MultiBitPath(R);
  }
  DrawMainCursor(Canvas, AboveRow, BelowRow, Width, CursorX);
}

// The row of a segment painter called on its own: exact mapping, nothing skipped.
TRow PublicRow(TCanvas& Canvas, PSignal Signal, const TRect& Rect, int32_t YLow, int32_t YHigh, int32_t YMid,
               int32_t StartMoment, long double Zoom, bool FillHigh)
{
  return TRow{Canvas, Signal, Rect, YLow, YHigh, YMid, StartMoment, Zoom, FillHigh, false, false};
}

} // namespace

void DrawSignal(TCanvas& Canvas, PSignalRec Data, const TRect& Rect, int32_t /*FirstNodeHeight*/, int32_t Width,
                bool RowSelected, bool ForceGrid, bool Dragging, bool InsertMode, bool FillHigh, bool ShowXes,
                int32_t StartMoment, int32_t& CursorX, long double Zoom)
{
  PaintRow(true, Canvas, Data, Rect, Width, RowSelected, ForceGrid, Dragging, InsertMode, FillHigh, ShowXes,
           StartMoment, CursorX, Zoom);
}

void DrawSignalEverySegment(TCanvas& Canvas, PSignalRec Data, const TRect& Rect, int32_t /*FirstNodeHeight*/,
                            int32_t Width, bool RowSelected, bool ForceGrid, bool Dragging, bool InsertMode,
                            bool FillHigh, bool ShowXes, int32_t StartMoment, int32_t& CursorX, long double Zoom)
{
  PaintRow(false, Canvas, Data, Rect, Width, RowSelected, ForceGrid, Dragging, InsertMode, FillHigh, ShowXes,
           StartMoment, CursorX, Zoom);
}

int32_t DrawDiscreteSegment(TCanvas& Canvas, PSignal Signal, int32_t PrevX, const TRect& Rect, int32_t SegmentIndex,
                            int32_t YLow, int32_t YHigh, int32_t YMid, int32_t StartMoment, long double Zoom,
                            bool FillHigh, TColor FillColor)
{
  return DiscreteSegment(PublicRow(Canvas, Signal, Rect, YLow, YHigh, YMid, StartMoment, Zoom, FillHigh), PrevX,
                         SegmentIndex, FillColor);
}

void DrawBusShape(TCanvas& Canvas, int32_t X, int32_t PrevX, int32_t YLow, int32_t YHigh, int32_t YMid)
{
  DrawLine(Canvas, PrevX, YMid, Add(PrevX, 2), YHigh);
  DrawLine(Canvas, PrevX, YMid, Add(PrevX, 2), YLow);
  DrawLine(Canvas, Add(X, -2), YHigh, X, YMid);
  DrawLine(Canvas, Add(X, -2), YLow, X, YMid);
  DrawLine(Canvas, Add(PrevX, 2), YHigh, Add(X, -2), YHigh);
  DrawLine(Canvas, Add(PrevX, 2), YLow, Add(X, -2), YLow);
}

void DrawGrid(TCanvas& Canvas, bool ForceGrid, bool Dragging, bool InsertMode, int32_t TopY, int32_t BottomY,
              int32_t Width, int32_t StartMoment, int32_t& CursorX, long double Zoom)
{
  if (CursorX > Width)
    CursorX = Width;
  if (!(ForceGrid || (Zoom > 4.0L && Dragging)))
    return;
  Canvas.Pen.Color = InsertMode ? clInsertGrid : clGrid;
  int32_t Prev = 0;
  for (int64_t X = 0; X <= Width; ++X) {
    const int32_t M = PixelToMoment(int32_t(X), StartMoment, Zoom);
    if (M != Prev)
      DrawLine(Canvas, int32_t(X), TopY, int32_t(X), BottomY);
    Prev = M;
  }
}

void DrawMainCursor(TCanvas& Canvas, int32_t TopY, int32_t BottomY, int32_t Width, int32_t& CursorX)
{
  if (CursorX > Width)
    CursorX = Width;
  Canvas.Pen.Color = clBlue;
  DrawLine(Canvas, CursorX, TopY, CursorX, BottomY);
}

int32_t DrawDiscreteToClockSegment(TCanvas& Canvas, PSignal Signal, int32_t PrevX, const TRect& Rect,
                                   int32_t SegmentIndex, int32_t YLow, int32_t YHigh, int32_t StartMoment,
                                   long double Zoom, bool FillHigh, TColor FillColor)
{
  return DiscreteToClockSegment(
      PublicRow(Canvas, Signal, Rect, YLow, YHigh, int32_t((int64_t(YLow) + YHigh) / 2), StartMoment, Zoom, FillHigh),
      PrevX, SegmentIndex, FillColor);
}

int32_t DrawClockToDiscreteSegment(TCanvas& Canvas, PSignal Signal, int32_t PrevX, const TRect& Rect,
                                   int32_t SegmentIndex, int32_t YLow, int32_t YHigh, int32_t StartMoment,
                                   long double Zoom, bool FillHigh, TColor /*FillColor*/)
{
  return ClockToDiscreteSegment(
      PublicRow(Canvas, Signal, Rect, YLow, YHigh, int32_t((int64_t(YLow) + YHigh) / 2), StartMoment, Zoom, FillHigh),
      PrevX, SegmentIndex);
}

int32_t DrawClockSegment(TCanvas& Canvas, PSignal Signal, int32_t PrevX, const TRect& Rect, int32_t SegmentIndex,
                         int32_t YLow, int32_t YHigh, int32_t StartMoment, long double Zoom, bool FillHigh)
{
  return ClockSegment(
      PublicRow(Canvas, Signal, Rect, YLow, YHigh, int32_t((int64_t(YLow) + YHigh) / 2), StartMoment, Zoom, FillHigh),
      PrevX, SegmentIndex);
}

void DrawClockPattern(TCanvas& Canvas, PSignal Signal, const TRect& Rect, int32_t SegmentIndex, int32_t YLow,
                      int32_t YHigh, int32_t StartMoment, long double Zoom)
{
  ClockPattern(
      PublicRow(Canvas, Signal, Rect, YLow, YHigh, int32_t((int64_t(YLow) + YHigh) / 2), StartMoment, Zoom, false),
      SegmentIndex);
}
