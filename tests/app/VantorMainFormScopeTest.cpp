// Logic scope reading in the real main window: a BIN capture rewrites the 14 pin signals, sets the
// sample period, fits the time range and is drawn; replies that are not decoded change nothing.
// Decoding through the window's own entry, then whole readings against the simulated board.

#include <gtest/gtest.h>

#include <atomic>
#include <numeric>

#include <QCheckBox>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include "board/ReplyText.h"
#include "platform/LabeledEdit.h"
#include "platform/PageControl.h"
#include "platform/Timer.h"
#include "tests/app/BoardWindowHarness.h"
#include "tests/support/BoardCommandSet.h"
#include "tests/support/TestSignals.h"
#include "waveforms/MouseHintForm.h"

using namespace std::chrono_literals;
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

// The top row of the topmost black pixel of a strip column within a row band; -1 when none.
int32_t TopBlack(const QImage& Image, int32_t X, int32_t Top, int32_t Height)
{
  for (int32_t Y = Top; Y < Top + Height && Y < Image.height(); ++Y)
    if ((Image.pixel(X, Y) & 0xFFFFFF) == 0)
      return Y;
  return -1;
}

// Checks the strip after a capture of a 255-sample counter with pin i on bit i - 1.
void ExpectCounterDrawn(TMainWindowHarness& H)
{
  ASSERT_TRUE(QTest::qWaitFor([&] { return !H.Frame().tmrPaintWaveforms->Enabled(); }, 10000));
  QTest::qWait(30);
  TWaveformDrawing& Drawing = *H.Frame().WaveformDrawing;
  const QImage Strip = Drawing.Surface();

  TVirtualStringTree& List = *H.Frame().vstWaveformsEditor;
  int32_t Top = 0;
  std::vector<int32_t> Tops, Heights;
  for (PVirtualNode N = List.GetFirst(); N; N = List.GetNext(N)) {
    Tops.push_back(Top);
    Heights.push_back(List.NodeHeight(N));
    Top += List.NodeHeight(N);
  }
  ASSERT_EQ(Tops.size(), 14u);
  // The window is tall enough to show every row; the surface holds them at their place.
  ASSERT_EQ(Drawing.SurfaceRect().top(), 0);
  ASSERT_GE(Drawing.SurfaceRect().bottom(), Top);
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

// The events of pin Bit + 1 in a capture of a counter from 0 to Count - 1.
TRowEdges CounterEdges(int32_t Count, int Bit)
{
  TRowEdges Edges;
  for (int32_t K = 0; K < Count; ++K) {
    const uint8_t Level = static_cast<uint8_t>((K >> Bit) & 1);
    if (K == 0 || Level != Edges.back().Level)
      Edges.push_back({K, Level});
  }
  return Edges;
}

void ExpectCounterEvents(int32_t Count)
{
  for (int Bit = 0; Bit < 14; ++Bit)
    EXPECT_EQ(EdgesOf(*PinSignals[static_cast<std::size_t>(Bit)]), CounterEdges(Count, Bit)) << "pin " << Bit + 1;
}

// Connected, switched to BIN with the format button, on a quiet line, 255 samples at 10K.
bool ConnectForCapture(TBoardWindowHarness& B)
{
  if (!B.ConnectInBIN())
    return false;
  TfrmVantorMain& F = B.F();
  F.lbeLSFreq->SetText("10K");
  F.trbSampleCount->setValue(255);
  F.PageControl1->setCurrentWidget(F.tabSheetLogicScope);
  return F.trbSampleCount->value() == 255;
}

// Answers every command as the board does, holding an "LS" answer back until Release is set
// (at most 10 s), so a test can act while the window waits.
BoardHandler HoldScopeAnswers(const BoardHandler& Answers, const std::atomic<bool>& Release)
{
  return [Answers, &Release](const std::string& Command) {
    if (Command.starts_with("LS ")) {
      for (int I = 0; I < 1000 && !Release; ++I)
        std::this_thread::sleep_for(10ms);
    }
    return Answers(Command);
  };
}

TEST(LogicScopeReadingTest, ReadScopeInBINDrawsTheCaptureAndLogsItsDump)
{
  TBoardWindowHarness B;
  ASSERT_TRUE(ConnectForCapture(B));
  TfrmVantorMain& F = B.F();
  F.resize(F.width(), 800); // the waveform viewer grows with the window: every row shows
  const std::size_t LogBefore = B.H.LogLines().size();
  F.btnReadLogicScope->click();

  EXPECT_TRUE(F.btnReadLogicScope->isEnabled());
  EXPECT_EQ(B.Board.Commands().back(), "LS FREQ=10K NUMSMP=255");
  EXPECT_TRUE(B.Board.Received().ends_with(";LS FREQ=10K NUMSMP=255;"));
  EXPECT_EQ(LinesSince(B.H, LogBefore),
            (std::vector<std::string>{"(hh:mm:ss)  " + BytesToHexStr(Capture(CounterSamples(255))), ""}));
  ExpectCounterEvents(255);
  EXPECT_EQ(B.H.Frame().FSamplePeriodNs, 100000.0L);
  ExpectCounterDrawn(B.H);
  EXPECT_TRUE(B.H.Boxes.empty());
}

TEST(LogicScopeReadingTest, RepliesInOtherFormatsAreOnlyLogged)
{
  const struct {
    int32_t Format;
    bool HexDump;
  } Cases[] = {{0, false}, {2, true}, {3, true}};
  TBoardWindowHarness B;
  ASSERT_TRUE(ConnectForCapture(B));
  TfrmVantorMain& F = B.F();
  F.btnReadLogicScope->click();
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Format);
    TAccess::ResponseFormat(F) = C.Format;
    B.Commands.SetFormat(C.Format);
    F.trbSampleCount->setValue(4);
    F.lbeLSFreq->SetText("4M");
    const std::string Answer = B.Commands.Answer("LS FREQ=4M NUMSMP=4");
    const std::size_t LogBefore = B.H.LogLines().size();
    F.btnReadLogicScope->click();
    EXPECT_EQ(
        LinesSince(B.H, LogBefore),
        (std::vector<std::string>{"(hh:mm:ss)  " + (C.HexDump ? BytesToHexStr(Answer) : ReplyToLogText(Answer)), ""}));
    ExpectCounterEvents(255);
    EXPECT_EQ(B.H.Frame().FSamplePeriodNs, 100000.0L);
  }
}

TEST(LogicScopeReadingTest, AReplyInBurstsIsTakenWholeAndTheNextExchangeStartsClean)
{
  TBoardWindowHarness B;
  ASSERT_TRUE(ConnectForCapture(B));
  TfrmVantorMain& F = B.F();
  // As an FTDI adapter delivers: 62 bytes at a time, 16 ms apart.
  B.Commands.SetTiming({.ChunkSize = 62, .ChunkGap = 16ms});
  const std::size_t LogBefore = B.H.LogLines().size();
  F.btnReadLogicScope->click();
  ExpectCounterEvents(255);
  F.btnReadDVM->click();

  const std::vector<std::string> Lines = LinesSince(B.H, LogBefore);
  ASSERT_EQ(Lines.size(), 20u);
  EXPECT_EQ(Lines[0], "(hh:mm:ss)  " + BytesToHexStr(Capture(CounterSamples(255))));
  EXPECT_EQ(Lines[2], "(hh:mm:ss)  " + BytesToHexStr(BoardCommandSet::DVMBinReply(3.29998779296875f, 12, {2048})));
  EXPECT_EQ(Lines[6], "Ch 1: 1.6503968V    Num:2048");
}

TEST(LogicScopeReadingTest, TheFrequencyEditedDuringTheWaitLeavesTheCapturesPeriod)
{
  TBoardWindowHarness B;
  ASSERT_TRUE(ConnectForCapture(B));
  TfrmVantorMain& F = B.F();
  std::atomic<bool> Edited = false;
  B.Board.SetHandler(HoldScopeAnswers(B.Commands.Handler(), Edited));
  F.lbeLSFreq->SetText("4M");
  QTimer::singleShot(50ms, &F, [&] {
    F.lbeLSFreq->SetText("1K");
    Edited = true;
  });
  F.btnReadLogicScope->click();
  ASSERT_TRUE(Edited);
  EXPECT_EQ(B.Board.Commands().back(), "LS FREQ=4M NUMSMP=255");
  ExpectCounterEvents(255);
  EXPECT_EQ(B.H.Frame().FSamplePeriodNs, 250.0L);
}

TEST(LogicScopeReadingTest, ACaptureLongerThanTheTimeOutIsWaitedFor)
{
  TBoardWindowHarness B;
  ASSERT_TRUE(ConnectForCapture(B));
  TfrmVantorMain& F = B.F();
  // 255 samples at 50 Hz take 5.1 s; the reply comes after 5.3 s.
  F.lbeLSFreq->SetText("50");
  B.Commands.SetTiming({.Delay = 5300ms});
  F.btnReadLogicScope->click();
  ExpectCounterEvents(255);
  EXPECT_EQ(B.H.Frame().FSamplePeriodNs, 20000000.0L);
}

TEST(LogicScopeReadingTest, ACaptureArrivingDuringAnEdgeDragLeavesNothingPointingIntoTheOldEvents)
{
  frmMouseHint = new TfrmMouseHint;
  {
    TBoardWindowHarness B;
    ASSERT_TRUE(ConnectForCapture(B));
    TfrmVantorMain& F = B.F();
    TFrameWaveformsEditor& Frame = B.H.Frame();
    F.btnReadLogicScope->click(); // pin 8 rises at sample 128
    PinSignals[7]->IsEditing = true;
    Frame.scrbarTimeWaveforms->setValue(0);
    TWaveformDrawing& Strip = *Frame.WaveformDrawing;
    const int32_t RowMiddle = 7 * 19 + 9;

    // The user grabs the edge while the next capture, with pin 8 low throughout, is awaited.
    B.Commands.SetScopeSamples([](int32_t) { return uint16_t(0); });
    std::atomic<bool> Grabbed = false;
    B.Board.SetHandler(HoldScopeAnswers(B.Commands.Handler(), Grabbed));
    QTimer::singleShot(50ms, &F, [&] {
      QTest::mousePress(&Strip, Qt::LeftButton, Qt::NoModifier, QPoint(129, RowMiddle));
      QTest::mouseMove(&Strip, QPoint(140, RowMiddle));
      EXPECT_TRUE(Frame.FDragging);
      EXPECT_EQ(Frame.FDraggedSignal, PinSignals[7]);
      Grabbed = true;
    });
    F.btnReadLogicScope->click();
    ASSERT_TRUE(Grabbed);

    EXPECT_EQ(Frame.FDraggedSignal, nullptr);
    EXPECT_FALSE(Frame.FDragging);
    QTest::mouseMove(&Strip, QPoint(160, RowMiddle));
    QTest::mouseRelease(&Strip, Qt::LeftButton, Qt::NoModifier, QPoint(160, RowMiddle));
    EXPECT_EQ(EdgesOf(*PinSignals[7]), (TRowEdges{{0, 0}}));
    EXPECT_FALSE(PinSignals[7]->Events[0].Dragged);
  }
  delete frmMouseHint;
  frmMouseHint = nullptr;
}

TEST(ReadLoopTest, EachLoopRunsUntilThePortClosesAndEndsWithOneBox)
{
  const struct {
    const char* Name;
    bool Scope;
    bool ConnectFirst;
  } Cases[] = {{"scope, never connected", true, false},
               {"scope, disconnected", true, true},
               {"voltmeter, never connected", false, false},
               {"voltmeter, disconnected", false, true}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TBoardWindowHarness B;
    TfrmVantorMain& F = B.F();
    QCheckBox* Box = C.Scope ? F.chkReadLogicScopeInLoop : F.chkReadDVMInLoop;
    TTimer* Timer = C.Scope ? F.tmrReadScope : F.tmrReadDVM;
    QPushButton* Button = C.Scope ? F.btnReadLogicScope : F.btnReadDVM;
    const std::string Command = C.Scope ? "LS " : "DVM";
    if (C.ConnectFirst)
      ASSERT_TRUE(ConnectForCapture(B));
    else
      EXPECT_FALSE(Button->isEnabled());

    Box->setChecked(true);
    EXPECT_TRUE(Timer->Enabled());
    if (C.ConnectFirst) {
      const auto Readings = [&] {
        const std::vector<std::string> Sent = B.Board.Commands();
        return std::count_if(Sent.begin(), Sent.end(), [&](const std::string& S) { return S.starts_with(Command); });
      };
      ASSERT_TRUE(QTest::qWaitFor([&] { return Readings() >= 2; }, 20000));
      F.btnDisconnect->click();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Box->isChecked(); }, 20000));
    EXPECT_FALSE(Timer->Enabled());
    QTest::qWait(static_cast<int>(Timer->Interval()) + 300);
    ASSERT_EQ(B.H.Boxes.size(), 1u);
    EXPECT_EQ(B.H.Boxes[0].Text, "Please open the COM port first.");
    EXPECT_EQ(B.H.Boxes[0].Caption, "Vantor");
    EXPECT_EQ(B.H.Boxes[0].Flags, MB_ICONERROR | MB_OK);
    EXPECT_TRUE(Button->isEnabled());
  }
}

TEST(ReadLoopTest, AScopeTickWhileATicksReadRunsDoesNothing)
{
  TMainWindowHarness H;
  TfrmVantorMain& F = H.F();
  F.chkReadLogicScopeInLoop->setChecked(true);
  TAccess::ScopeTimerIdle(F) = false;
  F.tmrReadScopeTimer(F.tmrReadScope);
  EXPECT_TRUE(H.Boxes.empty());
  EXPECT_TRUE(F.chkReadLogicScopeInLoop->isChecked());

  TAccess::ScopeTimerIdle(F) = true;
  F.tmrReadScopeTimer(F.tmrReadScope);
  EXPECT_EQ(H.Boxes.size(), 1u);
  EXPECT_FALSE(F.chkReadLogicScopeInLoop->isChecked());
  EXPECT_FALSE(F.tmrReadScope->Enabled());
  EXPECT_TRUE(TAccess::ScopeTimerIdle(F));
}

} // namespace
