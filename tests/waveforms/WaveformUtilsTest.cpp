// The signal model's routines: values, event-list search and editing, time mapping, tree walks.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <QScrollBar>

#include "platform/VirtualTree.h"
#include "waveforms/WaveformUtils.h"

namespace {

using Moments = std::vector<int32_t>;

// A signal whose events stand at the given moments; each event's AuxInt holds its original
// position, so a test can follow an event through a move.
TSignal MakeSignal(const Moments& At)
{
  // Every event gets the value byte 1, so tests that write a value can tell the written event from
  // untouched ones.
  TSignal Signal;
  for (std::size_t i = 0; i < At.size(); ++i) {
    TSignalEvent Event;
    Event.Moment = At[i];
    Event.AuxInt = static_cast<int32_t>(i);
    Event.Value.NumericBytes = {1};
    Signal.Events.push_back(Event);
  }
  return Signal;
}

Moments MomentsOf(const TSignal& Signal)
{
  Moments Result;
  for (const TSignalEvent& Event : Signal.Events)
    Result.push_back(Event.Moment);
  return Result;
}

// Joins the moments with spaces for the failure traces.
std::string Show(const Moments& At)
{
  std::string Text;
  for (int32_t M : At)
    Text += std::to_string(M) + " ";
  return Text;
}

// Not-a-number and infinity, used as a moment or a zoom to pin what the routines do with them.
const long double NaN = std::numeric_limits<long double>::quiet_NaN();
const long double Inf = std::numeric_limits<long double>::infinity();

TEST(WaveformUtilsTest, ValueToLongIntReadsLittleEndianBytesWithWrapAround)
{
  struct Case {
    TByte_Arr Bytes;
    int32_t Value;
  };
  // Bytes are read little endian, byte i weighing like byte i mod 4, and the sum wraps in 32 bits.
  // For example, 0x34 0x12 gives 0x1234, which is 4660, and a sixth byte of 2 adds 2 x 256 = 512.
  const Case Cases[] = {
      {{}, 0},
      {{0x34, 0x12}, 4660},
      {{0xFF, 0xFF, 0xFF, 0xFF}, -1},
      {{0x00, 0x00, 0x00, 0x80}, INT32_MIN},
      {{0x78, 0x56, 0x34, 0x12}, 0x12345678},
      {{0, 0, 0, 0, 1}, 1},                // a fifth byte weighs like byte 0
      {{0xFF, 0xFF, 0xFF, 0xFF, 0x01}, 0}, // -1 + 1, wrapped
      {{0, 0, 0, 0, 0, 2}, 512},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Bytes.size());
    TSignalValueType Value;
    Value.NumericBytes = C.Bytes;
    EXPECT_EQ(ValueToLongInt(Value), C.Value);
  }
}

TEST(WaveformUtilsTest, StdLogicTextBothWays)
{
  struct Case {
    TSTD_LOGIC_Arr Values;
    std::string Text;
  };
  // Each of the nine levels maps to one character, in the order U X 0 1 Z W L H -, with element 0
  // written first.
  const Case ToText[] = {
      {{}, ""},
      {{TSL1, TSL0, TSLZ}, "10Z"},
      {{TSLU, TSLX, TSL0, TSL1, TSLZ, TSLW, TSLL, TSLH, TSLMinus}, "UX01ZWLH-"},
      {{static_cast<TSTD_LOGIC>(200), TSL1}, "U1"}, // a value outside the nine never reads past the table
  };
  for (const Case& C : ToText) {
    SCOPED_TRACE(C.Text);
    EXPECT_EQ(StdLogicArrToStr(C.Values), C.Text);
  }

  // Text to vector: the last character becomes element 0.
  const Case FromText[] = {
      {{}, ""},
      {{TSLZ, TSL0, TSL1}, "10Z"},
      {{TSLMinus, TSLH, TSLL, TSLW, TSLZ, TSL1, TSL0, TSLX, TSLU}, "UX01ZWLH-"},
      {{TSLU}, "x"},
      {{TSLU}, "z"},
      {{TSL1, TSLU, TSL0}, "0?1"},
  };
  // Only the nine upper-case characters are recognised. Lower-case x and z, and any other
  // character such as ?, read as U.
  for (const Case& C : FromText) {
    SCOPED_TRACE(C.Text);
    EXPECT_EQ(StrToStdLogicArr(C.Text), C.Values);
  }
}

TEST(WaveformUtilsTest, NewSignalAndEventAreZeroFilledWithNoSelection)
{
  // A default signal has SelectedEventIndex -1, no events, width 0 and the numeric type. Events
  // added by resize must be discrete, at moment 0, without value bytes or set flags.
  const TSignal Signal;
  EXPECT_EQ(Signal.SelectedEventIndex, -1);
  EXPECT_TRUE(Signal.Events.empty());
  EXPECT_EQ(Signal.BitWidth, 0);
  EXPECT_EQ(Signal.UsedType, sutNumeric);

  TSignal Grown;
  Grown.Events.resize(2);
  const TSignalEvent& Event = Grown.Events[1];
  EXPECT_EQ(Event.PatternType, ptDiscrete);
  EXPECT_EQ(Event.Moment, 0);
  EXPECT_TRUE(Event.Value.NumericBytes.empty());
  EXPECT_EQ(Event.NoTail, 0);
  EXPECT_FALSE(Event.Dragged);
  EXPECT_FALSE(Event.Highlighted);
}

TEST(WaveformUtilsTest, FindEventIndexAtFindsTheIntervalHoldingTheMoment)
{
  struct Case {
    Moments At;
    int32_t M;
    int32_t Index;
  };
  // Event i covers the span from its own moment up to the next event's. A moment before the first
  // event still falls to event 0 unless it is negative, which gives -1. Of two events at the same
  // moment, the later one is found: at 20 in {0, 10, 20, 20} the result is 3.
  const Case Cases[] = {
      {{0, 10, 20}, -1, -1}, {{0, 10, 20}, INT32_MIN, -1}, {{0, 10, 20}, 0, 0},  {{0, 10, 20}, 9, 0},
      {{0, 10, 20}, 10, 1},  {{0, 10, 20}, 20, 2},         {{0, 10, 20}, 25, 2}, {{0, 10, 20}, INT32_MAX, 2},
      {{5, 10}, 3, 0},       {{0, 10, 20, 20}, 20, 3},     {{}, 0, -1},          {{}, 5, -1},
      {{10, 5}, 7, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << Show(C.At) << "M=" << C.M);
    TSignal Signal = MakeSignal(C.At);
    EXPECT_EQ(FindEventIndexAt(&Signal, C.M), C.Index);
  }
}

TEST(WaveformUtilsTest, FindEventIndexAtPixelSearchesTheMomentUnderTheColumn)
{
  struct Case {
    int32_t X, StartMoment;
    long double Zoom;
    int32_t Index;
  };
  // Column X becomes the moment StartMoment + (X - 1) / Zoom, truncated, which is then searched by
  // interval. For example, X 11 at zoom 0.5 gives 10 / 0.5 = 20 and so index 2.
  const Case Cases[] = {
      {21, 0, 2.0L, 1},                    // moment 10
      {20, 0, 2.0L, 0},                    // moment 9.5, truncated to 9
      {0, 5, 1.0L, 0},   {11, 0, 0.5L, 2}, // moment 20
      {1, -3, 1.0L, -1},                   // negative moment
  };
  TSignal Signal = MakeSignal({0, 10, 20});
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "X=" << C.X << " Start=" << C.StartMoment);
    EXPECT_EQ(FindEventIndexAtPixel(&Signal, C.X, C.StartMoment, C.Zoom), C.Index);
  }
}

TEST(WaveformUtilsTest, MoveEventMomentStaysWithinItsNeighbours)
{
  struct Case {
    Moments At;
    int32_t Index, NewMoment;
    bool Shift;
    Moments After;
  };
  // Without Shift the new moment must lie strictly between the neighbours, so index 1 may not
  // reach 0 or 20, yet the last event may land on its predecessor's moment. The first event has no
  // lower limit. With Shift every later event moves by the same delta, so 10 to 15 takes 20 to 25.
  const Case Cases[] = {
      {{0, 10, 20}, 1, 0, false, {0, 10, 20}},
      {{0, 10, 20}, 1, 20, false, {0, 10, 20}},
      {{0, 10, 20}, 1, 15, false, {0, 15, 20}},
      {{0, 10, 20}, 1, 15, true, {0, 15, 25}},
      {{0, 10, 20}, 1, 1, true, {0, 1, 11}},
      {{0, 10, 20}, 2, 10, false, {0, 10, 10}},
      {{0, 10, 20}, 2, 9, false, {0, 10, 20}},
      {{0, 10, 20}, 2, 2147483646, false, {0, 10, 20}},
      {{0, 10, 20}, 2, 2147483645, false, {0, 10, 2147483645}},
      {{0, 10, 20}, 0, -5, false, {-5, 10, 20}},
      {{0, 10, 20}, 0, 10, false, {0, 10, 20}},
      {{0, 10, 20}, 0, INT32_MIN, true, {INT32_MIN, -2147483638, -2147483628}},
      {{7}, 0, INT32_MAX, false, {INT32_MAX}},
      // Shifting the followers wraps in 32 bits.
      {{-2147483600, 0, 2147483600}, 1, 100, true, {-2147483600, 100, -2147483596}},
      // An index outside the list changes nothing.
      {{0, 10, 20}, 3, 30, false, {0, 10, 20}},
      {{0, 10, 20}, -1, 5, false, {0, 10, 20}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << Show(C.At) << "Index=" << C.Index << " New=" << C.NewMoment
                                    << " Shift=" << C.Shift);
    TSignal Signal = MakeSignal(C.At);
    MoveEventMoment(&Signal, C.Index, C.NewMoment, C.Shift);
    EXPECT_EQ(MomentsOf(Signal), C.After);
  }
}

TEST(WaveformUtilsTest, RepairEventOrderSpacesCollisionsTwoUnitsApart)
{
  struct Case {
    Moments At;
    Moments After;
  };
  // Walking from the front, each event not later than the one before is set to that moment plus 2.
  // Later events are judged against the moved one: in {0, 10, 4, 12}, 4 becomes 12, then 12
  // collides and becomes 14. Strictly rising lists, even with gaps of 1, stay as they are.
  const Case Cases[] = {
      {{0, 5, 5, 5}, {0, 5, 7, 9}},
      {{0, 10, 4, 12}, {0, 10, 12, 14}},
      {{10, 3, 1}, {10, 12, 14}},
      {{0, 1, 2}, {0, 1, 2}},
      {{3}, {3}},
      {{}, {}},
      {{2147483646, 0}, {2147483646, INT32_MIN}}, // the step of 2 wraps like all moment arithmetic
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(Show(C.At));
    TSignal Signal = MakeSignal(C.At);
    RepairEventOrder(&Signal);
    EXPECT_EQ(MomentsOf(Signal), C.After);
  }
}

TEST(WaveformUtilsTest, InsertLastEventSortedMovesTheAppendedEventBehindItsPredecessor)
{
  struct Case {
    Moments At;
    int32_t Result;
    Moments After;
    int32_t AppendedAt;
  };
  // The appended event moves just behind the last event whose moment is not after its own, and
  // that event's index is returned. The order is then repaired, so in {0, 10, 20, 10} the new
  // event lands behind 10 at 12. An event already last, or a list under two events, gives -1.
  const Case Cases[] = {
      {{0, 10, 20, 15}, 1, {0, 10, 15, 20}, 2},
      {{0, 10, 20, 10}, 1, {0, 10, 12, 20}, 2},
      {{0, 10, 20, 25}, -1, {0, 10, 20, 25}, 3},
      {{0, 10, 20, 20}, -1, {0, 10, 20, 20}, 3},
      {{0, 10, 20, 0}, 0, {0, 2, 10, 20}, 1},
      {{0, 10, 11, 20, 10}, 1, {0, 10, 12, 14, 20}, 2}, // later events follow the repair
      // Earlier than the first event, negative or not: behind the first event, 2 units past it.
      {{5, 10, 20, 3}, 0, {5, 7, 10, 20}, 1},
      {{0, 10, 20, -4}, 0, {0, 2, 10, 20}, 1},
      {{-10, 0, 10, -5}, 0, {-10, -5, 0, 10}, 1},
      {{7}, -1, {7}, 0},
      {{}, -1, {}, -1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(Show(C.At));
    TSignal Signal = MakeSignal(C.At);
    EXPECT_EQ(InsertLastEventSorted(&Signal), C.Result);
    EXPECT_EQ(MomentsOf(Signal), C.After);
    // Checks that the event at the expected place is the appended one, not a neighbour whose
    // moment was rewritten.
    if (C.AppendedAt >= 0) {
      EXPECT_EQ(Signal.Events[C.AppendedAt].AuxInt, static_cast<int32_t>(C.At.size() - 1));
    }
  }
}

TEST(WaveformUtilsTest, ClearDraggedFlagsClearsEveryEvent)
{
  TSignal Signal = MakeSignal({0, 10, 20});
  Signal.Events[0].Dragged = true;
  Signal.Events[2].Dragged = true;
  ClearDraggedFlags(&Signal);
  for (const TSignalEvent& Event : Signal.Events)
    EXPECT_FALSE(Event.Dragged);
}

TEST(WaveformUtilsTest, RoutinesGivenNoSignalDoNothing)
{
  // Every routine must accept a null signal: the editing ones return without effect and the
  // searches give -1.
  ClearDraggedFlags(nullptr);
  MoveEventMoment(nullptr, 0, 5, true);
  RepairEventOrder(nullptr);
  SetNumericValueAtMoment(nullptr, 1, 0);
  EXPECT_EQ(FindEventIndexAt(nullptr, 0), -1);
  EXPECT_EQ(FindEventIndexAtPixel(nullptr, 5, 0, 1), -1);
  EXPECT_EQ(InsertLastEventSorted(nullptr), -1);
}

TEST(WaveformUtilsTest, SetNumericValueAtMomentWritesTheEventWhoseIntervalHoldsT)
{
  const TByte_Arr Written = {0x78, 0x56, 0x34, 0x12};
  struct Case {
    Moments At;
    long double T;
    int32_t Written;
  };
  // Event i is written when T lies from its moment up to the next one's, and the last event takes
  // any later T, infinity too. A negative T, even -0.5, writes nothing, and so does NaN. So does
  // -1 in {-10, 10}, inside event 0's span; 3 in {5, 10} still writes event 0.
  const Case Cases[] = {
      {{0, 10, 20}, 5, 0},     {{0, 10, 20}, 9.99L, 0},
      {{0, 10, 20}, 10, 1}, // an inner event's own moment: that event only
      {{0, 10, 20}, 19.5L, 1}, {{0, 10, 20}, 20, 2},
      {{0, 10, 20}, 25, 2},    {{0, 10, 20, 20}, 20, 3},
      {{5, 10}, 3, 0},         {{5}, 5, 0},
      {{0, 10, 20}, -1, -1},   {{0, 10, 20}, -0.5L, -1},
      {{-10, 10}, -1, -1},     {{0, 10, 20}, NaN, -1},
      {{0, 10, 20}, Inf, 2},   {{}, 5, -1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << Show(C.At) << "T=" << static_cast<double>(C.T));
    TSignal Signal = MakeSignal(C.At);
    SetNumericValueAtMoment(&Signal, 0x12345678u, C.T);
    for (std::size_t i = 0; i < Signal.Events.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(Signal.Events[i].Value.NumericBytes, static_cast<int32_t>(i) == C.Written ? Written : TByte_Arr{1});
    }
  }
}

TEST(WaveformUtilsTest, SetNumericValueAtMomentStoresExactlyFourLittleEndianBytes)
{
  struct Case {
    uint32_t Value;
    TByte_Arr Bytes;
  };
  const Case Cases[] = {
      {0xFFFFFFFFu, {0xFF, 0xFF, 0xFF, 0xFF}},
      {0x80000001u, {0x01, 0x00, 0x00, 0x80}},
      {0u, {0, 0, 0, 0}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Value);
    TSignal Signal = MakeSignal({0});
    // Six old bytes must give way to exactly four holding the value little endian. Reading them
    // back yields the same bits as a signed 32-bit number, so 0xFFFFFFFF reads as -1.
    Signal.Events[0].Value.NumericBytes = {9, 9, 9, 9, 9, 9};
    SetNumericValueAtMoment(&Signal, C.Value, 0);
    EXPECT_EQ(Signal.Events[0].Value.NumericBytes, C.Bytes);
    EXPECT_EQ(ValueToLongInt(Signal.Events[0].Value), static_cast<int32_t>(C.Value));
  }
}

TEST(WaveformUtilsTest, FreeSignalsSkipsEmptyEntriesAndEmptiesTheArray)
{
  // The middle entry is null. The test allocates the two signals with new and leaves their release
  // to FreeSignals, which must skip the null and leave the array empty.
  TPSignalArr Signals = {new TSignal, nullptr, new TSignal};
  Signals[2]->Events.resize(3);
  FreeSignals(Signals);
  EXPECT_TRUE(Signals.empty());
}

TEST(WaveformUtilsTest, MomentToPixelRoundsHalvesToEvenAndWraps)
{
  struct Case {
    int32_t M, StartMoment, Left;
    long double Zoom;
    int32_t Column;
  };
  // The column is Left + 1 + (M - StartMoment) x Zoom, rounded half to even, with the integer
  // steps wrapping in 32 bits. At zoom 2^32 a moment offset of 1 or 3 becomes a multiple of 2^32
  // and adds 0, giving column 1.
  const Case Cases[] = {
      {100, 100, 0, 1, 1},
      {110, 100, 0, 1, 11},
      {0, 0, 10, 1, 11},
      {1, 0, 0, 0.5L, 1},   // 0.5 -> 0
      {3, 0, 0, 0.5L, 3},   // 1.5 -> 2
      {5, 0, 0, 0.5L, 3},   // 2.5 -> 2
      {7, 0, 0, 0.5L, 5},   // 3.5 -> 4
      {-1, 0, 0, 0.5L, 1},  // -0.5 -> 0
      {-3, 0, 0, 0.5L, -1}, // -1.5 -> -2
      {-5, 0, 0, 0.5L, -1}, // -2.5 -> -2
      {3, 0, 0, 1.5L, 5},   // 4.5 -> 4
      {2, 0, 0, 0.3L, 2},   // 0.6 -> 1
      // The moment difference wraps in 32 bits, and so does the column.
      {INT32_MIN, 1, 0, 1, INT32_MIN},
      {INT32_MAX, -1, 0, 1, -2147483647},
      {5, 5, INT32_MAX, 1, INT32_MIN},
      {1, 0, 0, 4294967296.0L, 1},
      {3, 0, 0, 4294967296.0L, 1},
      // Beyond the 64-bit range the column saturates on its side; 0 x infinity is the start column.
      {1, 0, 0, 1e30L, INT32_MAX},
      {-1, 0, 0, 1e30L, INT32_MIN},
      {7, 7, 3, Inf, 4},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "M=" << C.M << " Start=" << C.StartMoment << " Left=" << C.Left
                                    << " Zoom=" << static_cast<double>(C.Zoom));
    EXPECT_EQ(MomentToPixel(C.M, C.StartMoment, C.Left, C.Zoom), C.Column);
  }
}

TEST(WaveformUtilsTest, PixelToMomentFStartsAtColumnOne)
{
  struct Case {
    int32_t X, StartMoment;
    long double Zoom;
    long double Moment;
  };
  // Column 1 is StartMoment, and column X adds (X - 1) / Zoom without rounding. For example, X 5,
  // start 10, zoom 0.5 gives 18. Columns 0 and -50 read like column 1.
  const Case Cases[] = {
      {0, 100, 1, 100}, {1, 100, 1, 100},  {0, -7, 0.3L, -7}, {1, -7, 0.3L, -7},
      {-50, 3, 2, 3},   {11, 100, 1, 110}, {4, 0, 2, 1.5L},   {5, 10, 0.5L, 18},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "X=" << C.X << " Start=" << C.StartMoment);
    EXPECT_EQ(PixelToMomentF(C.X, C.StartMoment, C.Zoom), C.Moment);
  }
}

TEST(WaveformUtilsTest, PixelToMomentTruncatesTowardZeroAndWraps)
{
  struct Case {
    int32_t X, StartMoment;
    long double Zoom;
    int32_t Moment;
  };
  // The sum StartMoment + (X - 1) / Zoom is truncated as a whole, not the offset alone, and wraps
  // in 32 bits. X 3 from INT32_MAX lands 2 past it, at -2147483647. A NaN zoom counts as no
  // offset.
  const Case Cases[] = {
      {11, 100, 1, 110},
      {4, 0, 2.0L, 1},    // 1.5
      {5, 10, 0.3L, 23},  // 13.33 + 10
      {4, -10, 2.0L, -8}, // -8.5 toward zero, not down to -9
      {1, -10, 2.0L, -10},
      {3, INT32_MAX, 1, -2147483647},
      {INT32_MIN, 0, 1, INT32_MAX}, // column X - 1 wraps like the column arithmetic
      // Beyond the 64-bit range the moment saturates on its side; 0 / 0 counts as no offset.
      {INT32_MAX, 0, 1e-30L, INT32_MAX},
      {100, 0, -1e-30L, INT32_MIN},
      {5, 3, 0, INT32_MAX},
      {0, 3, 0, 3},
      {5, 3, NaN, 3},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "X=" << C.X << " Start=" << C.StartMoment
                                    << " Zoom=" << static_cast<double>(C.Zoom));
    EXPECT_EQ(PixelToMoment(C.X, C.StartMoment, C.Zoom), C.Moment);
  }
}

TEST(WaveformUtilsTest, PixelToMomentUndoesMomentToPixelAtZoomOne)
{
  // At zoom 1 the two mappings must invert each other for every moment from Start up to INT32_MAX,
  // including the widest span from INT32_MIN. Pairs past INT32_MAX are skipped.
  const int32_t Starts[] = {0, 100, -50, INT32_MIN, INT32_MAX - 10};
  const int64_t Offsets[] = {0, 1, 2, 1000, INT32_MAX - 1, INT32_MAX};
  for (int32_t Start : Starts) {
    for (int64_t Offset : Offsets) {
      if (Start + Offset > INT32_MAX)
        continue;
      const int32_t M = static_cast<int32_t>(Start + Offset);
      SCOPED_TRACE(testing::Message() << "Start=" << Start << " M=" << M);
      EXPECT_EQ(PixelToMoment(MomentToPixel(M, Start, 0, 1), Start, 1), M);
    }
  }
}

TEST(WaveformUtilsTest, ClipSegmentXMovesOnlyTheEndsOutsideTheRange)
{
  struct Case {
    int32_t X1, X2;
    bool Moved;
    int32_t NewX1, NewX2;
  };
  // A segment with X1 <= X2 that overlaps 0..100 has each end outside the range pulled onto the
  // nearer edge, and the call returns true. Segments wholly outside or wholly inside are left as
  // they are and give false.
  const Case Cases[] = {
      {-5, 50, true, 0, 50},
      {-5, 150, true, 0, 100},
      {10, 150, true, 10, 100},
      {150, 200, false, 150, 200},
      {-20, -10, false, -20, -10},
      {0, 100, false, 0, 100},
      {10, 50, false, 10, 50},
      // Right to left: X1 is never lowered to MaxX nor X2 raised to MinX.
      {150, 50, false, 150, 50},
      {50, -5, false, 50, -5},
      {150, -5, false, 150, -5},
      {-5, -5, false, -5, -5},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.X1 << ".." << C.X2);
    int32_t X1 = C.X1, X2 = C.X2;
    EXPECT_EQ(ClipSegmentX(0, 100, X1, X2), C.Moved);
    EXPECT_EQ(X1, C.NewX1);
    EXPECT_EQ(X2, C.NewX2);
  }
}

TEST(WaveformUtilsTest, MixColorsAveragesEachChannelAndDropsTheTopByte)
{
  struct Case {
    TColor C1, C2, Mixed;
  };
  // Each of the three low bytes is the truncated mean of the inputs, and the top byte is dropped.
  // 0xFF and 0x78 give 0xBB, 1 and 0 give 0, and -1 mixed with 0 gives 0x7F7F7F.
  const Case Cases[] = {
      {0xFFFFFF, 0x78D0FF, 0xBBE7FF},           {0x12345678, 0x12345678, 0x345678},
      {static_cast<TColor>(0xFF000000u), 0, 0}, {-1, 0, 0x7F7F7F},
      {0x000001, 0x000000, 0x000000},           {0x000001, 0x000003, 0x000002},
      {0xFF0000, 0x0000FF, 0x7F007F},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << std::hex << C.C1 << " " << C.C2);
    EXPECT_EQ(MixColors(C.C1, C.C2), C.Mixed);
  }
}

struct NodeWalkTest : testing::Test {
  TVirtualStringTree Tree;
  // Adds one top-level row per height, in the given order.
  void AddRows(std::initializer_list<uint16_t> Heights)
  {
    for (uint16_t H : Heights)
      Tree.SetNodeHeight(Tree.AddChild(nullptr), H);
  }
};

TEST_F(NodeWalkTest, TotalNodeHeightSumsEveryRow)
{
  EXPECT_EQ(TotalNodeHeight(Tree), 0);
  AddRows({19, 15, 40});
  EXPECT_EQ(TotalNodeHeight(Tree), 74);
}

TEST_F(NodeWalkTest, FindAndSelectByIndex)
{
  AddRows({19, 19, 19});
  // After the move, FindNodeByIndex must go by position: the node at index 1 is the one under y
  // 24, inside the second 19-pixel row.
  Tree.MoveTo(Tree.GetLast(), Tree.GetFirst(), amInsertBefore);
  PVirtualNode Second = FindNodeByIndex(Tree, 1);
  ASSERT_NE(Second, nullptr);
  EXPECT_EQ(Second->Index, 1u);
  EXPECT_EQ(Tree.GetNodeAt(0, 19 + 5), Second);

  // With false the call only selects; the next test shows what true adds.
  EXPECT_TRUE(SelectNodeByIndex(Tree, 1, false));
  EXPECT_EQ(Tree.GetFirstSelected(), Second);
  // Beyond the last row: false, and the selection stays.
  EXPECT_EQ(FindNodeByIndex(Tree, 3), nullptr);
  EXPECT_FALSE(SelectNodeByIndex(Tree, 3, true));
  EXPECT_EQ(Tree.GetFirstSelected(), Second);
}

TEST_F(NodeWalkTest, SelectNodeByIndexScrollsTheRowJustIntoView)
{
  // Twenty 20-pixel rows and a 2000-pixel column in a 300 x 150 widget give both scroll bars. The
  // horizontal bar is set to 40 so any sideways scroll would show.
  for (int i = 0; i < 20; ++i)
    AddRows({20});
  Tree.Header().AddColumn().SetWidth(2000);
  Tree.resize(300, 150);
  Tree.show();
  QScrollBar* V = Tree.verticalScrollBar();
  QScrollBar* H = Tree.horizontalScrollBar();
  ASSERT_GT(H->maximum(), 0);
  H->setValue(40);
  const int ViewH = Tree.viewport()->height();
  // The view must be lower than 200 pixels so row 12, from 240 to 260, starts out below it.
  ASSERT_LT(ViewH, 10 * 20);

  // Without scrolling: selected, the view stays.
  EXPECT_TRUE(SelectNodeByIndex(Tree, 12, false));
  EXPECT_EQ(Tree.GetFirstSelected(), FindNodeByIndex(Tree, 12));
  EXPECT_EQ(V->value(), 0);

  // Scrolled: the row's bottom meets the view's bottom (not centred); no sideways scroll.
  EXPECT_TRUE(SelectNodeByIndex(Tree, 12, true));
  // Row 12 ends at 13 x 20 = 260 pixels, so the expected offset is 260 minus the view height.
  EXPECT_EQ(V->value(), 13 * 20 - ViewH);
  EXPECT_EQ(H->value(), 40);
}

} // namespace
