// Logic scope reading in the real main window: a BIN capture rewrites the 14 pin signals, sets the
// sample period, fits the time range and is drawn; replies that are not decoded change nothing.

#include <gtest/gtest.h>

#include <numeric>

#include <QCheckBox>
#include <QPushButton>

#include "tests/app/MainWindowHarness.h"
#include "tests/support/BoardCommandSet.h"
#include "tests/support/TestSignals.h"
#include "waveforms/MouseHintForm.h"

using namespace std::string_literals;

namespace {

std::array<uint8_t, 14> PinBits()
{
  std::array<uint8_t, 14> Bits{};
  std::iota(Bits.begin(), Bits.end(), uint8_t(0));
  return Bits;
}

// A capture of the given sample words with pin i on bit i - 1.
std::string Capture(const std::vector<uint16_t>& Samples, int LengthBytes = 0)
{
  return BoardCommandSet::LogicScopeBinReply(PinBits(), Samples, LengthBytes);
}

// Samples 0 to Count - 1 where pin 1 is high from each moment of Rises to the next of Falls.
std::vector<uint16_t> PulseSamples(int32_t Count, const std::vector<std::pair<int32_t, int32_t>>& Pulses)
{
  std::vector<uint16_t> Samples(static_cast<std::size_t>(Count), 0);
  for (const auto& [Rise, Fall] : Pulses)
    for (int32_t K = Rise; K < Fall && K < Count; ++K)
      Samples[static_cast<std::size_t>(K)] = 1;
  return Samples;
}

std::vector<uint16_t> CounterSamples(int32_t Count)
{
  std::vector<uint16_t> Samples(static_cast<std::size_t>(Count));
  std::iota(Samples.begin(), Samples.end(), uint16_t(0));
  return Samples;
}

TRowEdges EdgesOf(const TSignal& S)
{
  TRowEdges Out;
  for (const TSignalEvent& E : S.Events)
    Out.push_back({E.Moment, E.Value.NumericBytes.empty() ? uint8_t(255) : E.Value.NumericBytes[0]});
  return Out;
}

void Decode(TMainWindowHarness& H, const std::string& Reply, const std::string& Freq = "10K")
{
  TAccess::DecodeLogicScopeReply(H.F(), Reply, Freq);
}

// The log lines added since Before lines stood in it.
std::vector<std::string> LinesSince(const TMainWindowHarness& H, std::size_t Before)
{
  const std::vector<std::string> All = H.LogLines();
  return {All.begin() + static_cast<std::ptrdiff_t>(std::min(Before, All.size())), All.end()};
}

TEST(LogicScopeDecodingTest, AWorkedCaptureRewritesEveryPinSignal)
{
  TMainWindowHarness H;
  for (const int LengthBytes : {1, 2}) {
    SCOPED_TRACE(LengthBytes);
    for (PSignal S : PinSignals)
      S->Events = MakeSignal("", {{0, 1}, {7, 0}, {9, 1}})->Events;
    const std::size_t LogBefore = H.LogLines().size();

    Decode(H, Capture({0x0000, 0x0001, 0x0001, 0x0003}, LengthBytes), "10K");

    EXPECT_EQ(EdgesOf(*PinSignals[0]), (TRowEdges{{0, 0}, {1, 1}}));
    EXPECT_EQ(EdgesOf(*PinSignals[1]), (TRowEdges{{0, 0}, {3, 1}}));
    for (std::size_t I = 2; I < 14; ++I)
      EXPECT_EQ(EdgesOf(*PinSignals[I]), (TRowEdges{{0, 0}})) << I;
    for (PSignal S : PinSignals) {
      for (std::size_t K = 0; K < S->Events.size(); ++K) {
        const TSignalEvent& E = S->Events[K];
        EXPECT_EQ(E.PatternType, ptDiscrete);
        EXPECT_EQ(E.Value.NumericBytes.size(), 1u);
        EXPECT_TRUE(E.Value.StdLogicValues.empty());
        EXPECT_EQ(E.IsTransition, K == 0 ? 0 : 1);
        EXPECT_FALSE(E.Dragged);
        EXPECT_EQ(E.NoTail, 0);
        EXPECT_EQ(E.AuxInt, 0);
        EXPECT_FALSE(E.Highlighted);
      }
      EXPECT_EQ(S->BitWidth, 1);
    }
    EXPECT_EQ(PinSignals[13]->Name, "Pin14: PWM");
    EXPECT_EQ(H.Frame().FSamplePeriodNs, 100000.0L);
    EXPECT_TRUE(LinesSince(H, LogBefore).empty());
  }
}

TEST(LogicScopeDecodingTest, RepliesThatAreNotDecodedKeepTheWaveformsAndThePeriod)
{
  const std::string Worked = Capture({0x0000, 0x0001, 0x0001, 0x0003});
  const struct {
    const char* Name;
    std::string Reply;
    std::vector<std::string> Lines;
  } Cases[] = {
      {"empty", "", {}},
      {"no header", "LED RED=14\r\n", {}},
      {"marker misplaced",
       "LS\x17\x00\x00\x0E"s + Worked.substr(4),
       {"(hh:mm:ss)  Unsupported data format. 0x0E is expected either one or two bytes after \"LS\" keyword in "
        "header."}},
      {"cut before the marker",
       "LS\x17",
       {"(hh:mm:ss)  Incomplete reply: 0x0E expected one or two bytes after \"LS\", 1 bytes arrived after it."}},
      {"cut in the bit numbers",
       Worked.substr(0, 10),
       {"(hh:mm:ss)  Incomplete reply: 23 bytes expected from the 0x0E marker on, 7 arrived."}},
  };
  TMainWindowHarness H;
  Decode(H, Worked, "10K");
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::size_t LogBefore = H.LogLines().size();
    Decode(H, C.Reply, "4M");
    EXPECT_EQ(LinesSince(H, LogBefore), C.Lines);
    EXPECT_EQ(EdgesOf(*PinSignals[0]), (TRowEdges{{0, 0}, {1, 1}}));
    EXPECT_EQ(EdgesOf(*PinSignals[1]), (TRowEdges{{0, 0}, {3, 1}}));
    EXPECT_EQ(H.Frame().FSamplePeriodNs, 100000.0L);
  }
}

TEST(LogicScopeDecodingTest, ACutCaptureDrawsTheWholeSamplesThatArrivedAndSaysSo)
{
  TMainWindowHarness H;
  const std::string Worked = Capture({0x0000, 0x0001, 0x0001, 0x0003});
  const std::size_t LogBefore = H.LogLines().size();
  Decode(H, Worked.substr(0, Worked.size() - 3), "4M"); // two samples and a half
  EXPECT_EQ(EdgesOf(*PinSignals[0]), (TRowEdges{{0, 0}, {1, 1}}));
  EXPECT_EQ(EdgesOf(*PinSignals[1]), (TRowEdges{{0, 0}}));
  EXPECT_EQ(LinesSince(H, LogBefore),
            (std::vector<std::string>{
                "(hh:mm:ss)  Incomplete reply: 23 bytes expected from the 0x0E marker on, 20 arrived."}));
  EXPECT_EQ(H.Frame().FSamplePeriodNs, 250.0L);
}

TEST(LogicScopeDecodingTest, ASelectedEventStaysSelectedOnlyWhileItStillExists)
{
  // The worked capture gives pins 1 and 2 two events each and every other pin one.
  const struct {
    std::size_t Pin;
    int32_t Before, After;
  } Cases[] = {{0, 1, 1}, {1, 2, -1}, {2, 0, 0}, {3, 1, -1}, {4, -1, -1}, {5, 500, -1}};
  TMainWindowHarness H;
  for (const auto& C : Cases)
    PinSignals[C.Pin]->SelectedEventIndex = C.Before;
  Decode(H, Capture({0x0000, 0x0001, 0x0001, 0x0003}));
  for (const auto& C : Cases)
    EXPECT_EQ(PinSignals[C.Pin]->SelectedEventIndex, C.After) << "pin " << C.Pin + 1;
}

TEST(LogicScopeDecodingTest, TheTimeRangeFollowsTheCaptureWhileTheViewStays)
{
  TMainWindowHarness H;
  QScrollBar& Time = *H.Frame().scrbarTimeWaveforms;
  Decode(H, Capture(PulseSamples(400, {{300, 400}})));
  EXPECT_EQ(Time.maximum(), 300);
  EXPECT_EQ(H.Panel(4), "Max scroll: 300");

  // The user scrolls and places the cursor; the next captures leave both where they are.
  Time.setValue(120);
  H.Frame().FMainCursorX = H.Frame().FCursorDrawX = 101;
  Decode(H, Capture(PulseSamples(400, {{100, 200}, {350, 400}})));
  EXPECT_EQ(Time.maximum(), 350);
  EXPECT_EQ(Time.value(), 120);
  EXPECT_EQ(H.Frame().FMainCursorX, 101);
  EXPECT_EQ(H.Frame().FCursorDrawX, 101);

  // A shorter capture pulls a position beyond its end back to it.
  Decode(H, Capture({0x0000, 0x0001, 0x0001, 0x0003}));
  EXPECT_EQ(Time.maximum(), 3);
  EXPECT_EQ(Time.value(), 3);
  EXPECT_EQ(H.Panel(4), "Max scroll: 3");
  EXPECT_EQ(H.Frame().FMainCursorX, 101);

  // A capture without a change keeps the least range.
  Decode(H, Capture(PulseSamples(50, {})));
  EXPECT_EQ(Time.maximum(), 1);
  EXPECT_EQ(H.Panel(4), "Max scroll: 1");
}

// The top row of the topmost black pixel of a strip column within a row band; -1 when none.
int32_t TopBlack(const QImage& Image, int32_t X, int32_t Top, int32_t Height)
{
  for (int32_t Y = Top; Y < Top + Height && Y < Image.height(); ++Y)
    if ((Image.pixel(X, Y) & 0xFFFFFF) == 0)
      return Y;
  return -1;
}

TEST(LogicScopeDecodingTest, ACaptureIsDrawnInEveryPinRow)
{
  TMainWindowHarness H;
  Decode(H, Capture(CounterSamples(255)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !H.Frame().tmrPaintWaveforms->Enabled(); }, 10000));
  QTest::qWait(30);
  const QImage Strip = H.Frame().WaveformDrawing->Surface();

  TVirtualStringTree& List = *H.Frame().vstWaveformsEditor;
  int32_t Top = 0;
  std::vector<int32_t> Tops, Heights;
  for (PVirtualNode N = List.GetFirst(); N; N = List.GetNext(N)) {
    Tops.push_back(Top);
    Heights.push_back(List.NodeHeight(N));
    Top += List.NodeHeight(N);
  }
  ASSERT_EQ(Tops.size(), 14u);
  // Zoom 1 from moment 0: moment M stands at column M + 1. Pin 8 (bit 7) is low for samples 0 to
  // 127 and high from 128; pin 7 (bit 6) is high from 64 to 127 and from 192.
  const auto Level = [&](std::size_t Row, int32_t Moment) {
    return TopBlack(Strip, Moment + 1, Tops[Row], Heights[Row]);
  };
  for (const std::size_t Row : {std::size_t(6), std::size_t(7)}) {
    SCOPED_TRACE(Row);
    const int32_t Low = Level(Row, 40), High = Level(Row, 230);
    ASSERT_GE(Low, 0);
    ASSERT_GE(High, 0);
    EXPECT_LT(High, Low);
    EXPECT_EQ(Level(Row, 100), Row == 6 ? High : Low);
    EXPECT_EQ(Level(Row, 160), Row == 6 ? Low : High);
  }
  // Pin 1 toggles at every sample: an edge from the low to the high line in every column.
  const int32_t Rise = Level(7, 230) - Tops[7], Fall = Level(7, 40) - Tops[7];
  for (int32_t Moment = 20; Moment < 250; Moment += 23) {
    int32_t Black = 0;
    for (int32_t Y = Tops[0] + Rise + 1; Y < Tops[0] + Fall; ++Y)
      Black += (Strip.pixel(Moment + 1, Y) & 0xFFFFFF) == 0;
    EXPECT_EQ(Black, Fall - Rise - 1) << Moment;
  }
  // Every row shows its waveform.
  for (std::size_t Row = 0; Row < 14; ++Row)
    EXPECT_GE(Level(Row, 30), 0) << Row;
}

TEST(LogicScopeDecodingTest, ACaptureDuringAnEdgeDragEndsTheDrag)
{
  frmMouseHint = new TfrmMouseHint;
  {
    TMainWindowHarness H;
    Decode(H, Capture(PulseSamples(400, {{100, 200}})));
    H.Frame().scrbarTimeWaveforms->setValue(0);
    PinSignals[0]->IsEditing = true;
    TWaveformDrawing& Strip = *H.Frame().WaveformDrawing;
    QTest::mousePress(&Strip, Qt::LeftButton, Qt::NoModifier, QPoint(101, 9));
    QTest::mouseMove(&Strip, QPoint(121, 9));
    ASSERT_TRUE(H.Frame().FDragging);
    ASSERT_EQ(H.Frame().FDraggedSignal, PinSignals[0]);

    // The new capture has fewer events than the grabbed index.
    Decode(H, Capture(PulseSamples(400, {})));
    EXPECT_EQ(H.Frame().FDraggedSignal, nullptr);
    EXPECT_FALSE(H.Frame().FDragging);
    QTest::mouseMove(&Strip, QPoint(151, 9));
    QTest::mouseRelease(&Strip, Qt::LeftButton, Qt::NoModifier, QPoint(151, 9));
    EXPECT_EQ(EdgesOf(*PinSignals[0]), (TRowEdges{{0, 0}}));
    EXPECT_FALSE(PinSignals[0]->Events[0].Dragged);
  }
  delete frmMouseHint;
  frmMouseHint = nullptr;
}

} // namespace
