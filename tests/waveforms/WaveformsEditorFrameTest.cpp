#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <QCheckBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "platform/IniFile.h"
#include "platform/QImageCanvas.h"
#include "platform/StatusBar.h"
#include "tests/support/TestSignals.h"
#include "waveforms/SignalPainter.h"
#include "waveforms/WaveformUtils.h"
#include "waveforms/WaveformsEditorFrame.h"

namespace {

const char* const PinNames[] = {"Pin1:  AN",   "Pin2:  RST", "Pin3:  CS",  "Pin4:  SCK", "Pin5:  MISO",
                                "Pin6:  MOSI", "Pin7:  3V3", "Pin8:  5V",  "Pin9:  SDA", "Pin10: SCL",
                                "Pin11: RX",   "Pin12: TX",  "Pin13: INT", "Pin14: PWM"};

// The frame as the main window sets it up: initialised, insert mode off, columns lined up.
struct FrameTest : testing::Test {
  std::vector<std::unique_ptr<TSignal>> Signals; // outlive the frame, as the host's do
  std::unique_ptr<TFrameWaveformsEditor> Frame;

  void SetUp() override
  {
    Frame = std::make_unique<TFrameWaveformsEditor>();
    Frame->InitWaveformsEditor();
    Frame->FAllowInsertMode = false;
    Frame->SyncColumnsWithHeader();
  }

  PSignal Add(std::unique_ptr<TSignal> S)
  {
    Signals.push_back(std::move(S));
    Frame->AddSignal(Signals.back().get());
    return Signals.back().get();
  }
  void AddPins(int Count, TRowEdges Levels = {})
  {
    for (int I = 0; I < Count; ++I)
      Add(MakeSignal(PinNames[I], Levels));
  }
  TVirtualStringTree& List() { return *Frame->vstWaveformsEditor; }
  TWaveformDrawing& Strip() { return *Frame->WaveformDrawing; }
  std::string Text(uint32_t Row, TColumnIndex Column)
  {
    std::string T = "as passed";
    List().OnGetText(&List(), FindNodeByIndex(List(), Row), Column, ttNormal, T);
    return T;
  }
  std::vector<std::string> NamesInOrder()
  {
    std::vector<std::string> R;
    for (PVirtualNode N = List().GetFirst(); N; N = List().GetNext(N))
      R.push_back(List().GetNodeData<TSignalRec>(N)->Signal->Name);
    return R;
  }
  void Show()
  {
    Frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame.get()));
    Settle();
  }
  // Lets pending paints and the deferred strip repaint run out.
  void Settle()
  {
    for (int I = 0; I < 50 && (I < 3 || Frame->tmrPaintWaveforms->Enabled()); ++I)
      QTest::qWait(15);
    ASSERT_FALSE(Frame->tmrPaintWaveforms->Enabled());
  }
  QPoint ListRowCentre(int Row) { return QPoint(100, Row * 19 + 9); }
};

TEST(FrameInitTest, ConstructionAndInitialisationSetTheStartingState)
{
  std::vector<std::unique_ptr<TSignal>> Signals;
  TStatusBar Bar;
  for (int I = 0; I < 5; ++I)
    Bar.AddPanel(100);
  TFrameWaveformsEditor Frame;
  // Before initialising there is no strip, and a repaint or a row changes nothing.
  EXPECT_EQ(Frame.WaveformDrawing, nullptr);
  Frame.RepaintWaveforms();
  EXPECT_TRUE(Frame.tmrCtrlKey->Enabled());
  EXPECT_EQ(Frame.tmrCtrlKey->Interval(), 10u);
  EXPECT_FALSE(Frame.tmrPaintWaveforms->Enabled());
  EXPECT_EQ(Frame.tmrPaintWaveforms->Interval(), 10u);
  EXPECT_FALSE(Frame.tmrMouseSelection->Enabled());
  EXPECT_EQ(Frame.tmrMouseSelection->Interval(), 1u);
  EXPECT_EQ(Frame.chkXes->text(), "Xes");
  EXPECT_EQ(Frame.chkXes->toolTip(), "Display red x-es on analog samples.");
  EXPECT_FALSE(Frame.GetShowXes());

  Frame.FStatusBar = &Bar;
  Frame.InitWaveformsEditor();
  EXPECT_EQ(Frame.FZoom, 1.0L);
  EXPECT_EQ(Frame.FSamplePeriodNs, 1.0L);
  EXPECT_EQ(Frame.FCursorDrawX, 1);
  EXPECT_EQ(Frame.FMainCursorX, 0);
  EXPECT_EQ(Frame.FSelectedIndex, -1);
  EXPECT_TRUE(Frame.FFillHigh);
  EXPECT_TRUE(Frame.FAllowInsertMode);
  EXPECT_FALSE(Frame.FCtrlDown || Frame.FAltDown || Frame.FForceGrid || Frame.FInsertMode || Frame.FDragging ||
               Frame.FPanning);
  EXPECT_EQ(Bar.PanelText(1).rfind("Zoom level: ", 0), 0u);
  EXPECT_EQ(Bar.PanelText(0), "");
  // The strip stands right of the list, as tall as it, up to the panel's right edge, and
  // ignores paint requests until the first repaint with rows.
  TWaveformDrawing& Strip = *Frame.WaveformDrawing;
  const QWidget& List = *Frame.vstWaveformsEditor;
  EXPECT_EQ(Strip.geometry(),
            QRect(List.width() + 1, 0, Frame.pnlWaveforms->width() - List.width() - 1, List.height()));
  EXPECT_FALSE(Strip.PaintEnabled);
  EXPECT_EQ(Frame.vstWaveformsEditor->RootNodeCount(), 0u);
  Frame.chkXes->setChecked(true);
  EXPECT_TRUE(Frame.GetShowXes());
}

TEST_F(FrameTest, FourteenDefaultRowsGiveStripAndListOf270Pixels)
{
  AddPins(14);
  Frame->RepaintWaveforms();
  EXPECT_EQ(Strip().height(), 270);
  EXPECT_EQ(List().height(), 270);
  EXPECT_TRUE(Strip().PaintEnabled);
  // The strip starts where the list's text columns end and is as wide as the header's column.
  EXPECT_EQ(List().width(), 570);
  EXPECT_EQ(Strip().x(), 570);
  EXPECT_EQ(Strip().width(), 2000);
  // The host hides "Synchronized By" in both trees and lines them up again.
  Frame->vstHeaderWaves->Header().Column(3).SetVisible(false);
  List().Header().Column(3).SetVisible(false);
  Frame->SyncColumnsWithHeader();
  EXPECT_EQ(List().width(), 370);
  EXPECT_EQ(Strip().x(), 370);
}

TEST_F(FrameTest, HeaderColumnsDriveTheListAndTheStrip)
{
  TVTHeader& Master = Frame->vstHeaderWaves->Header();
  Master.Column(0).SetWidth(350);
  EXPECT_EQ(List().Header().Column(0).Width(), 350);
  EXPECT_EQ(Strip().x(), 620);
  Master.Column(2).SetWidth(100); // "Waveforms" is fixed at 2000
  EXPECT_EQ(Strip().width(), 2000);
  Master.Column(1).SetWidth(5); // no narrower than 70
  EXPECT_EQ(List().Header().Column(1).Width(), 70);
  List().Header().Column(0).SetWidth(320); // copied back to the header
  EXPECT_EQ(Master.Column(0).Width(), 320);
  List().Header().Column(2).SetWidth(500); // the list's stub stays within 10
  EXPECT_EQ(List().Header().Column(2).Width(), 10);
}

TEST_F(FrameTest, CellTexts)
{
  Add(MakeSignal("Pin1:  AN"));
  Add(MakeSignal("Bus", {}, sutSTD_LOGIC, 8));
  Add(MakeSignal("Bit", {}, sutSTD_LOGIC, 1));
  PSignal Synced = Add(MakeSignal("Wide", {}, sutInt64, 64));
  Synced->SyncSourceOwner = "Main";
  Synced->SyncSourceName = "Clk";
  struct Case {
    uint32_t Row;
    TColumnIndex Column;
    const char* Expected;
  } Cases[] = {
      {0, 0, "0:  Pin1:  AN  (1)   [Numeric]"},
      {1, 0, "1:  Bus  (8)   [STD_LOGIC_VECTOR]"},
      {2, 0, "2:  Bit  (1)   [STD_LOGIC]"},
      {3, 0, "3:  Wide  (64)   [Int64]"},
      {0, 1, "0"}, // no events: the zero value
      {0, 3, "."},
      {3, 3, "Main.Clk"},
      {0, 2, ""},
      {0, -1, ""},
      {0, 7, ""},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(Text(C.Row, C.Column), C.Expected) << "row " << C.Row << " column " << C.Column;
  // No node, or a node without data: the text stays as the tree passed it in.
  EXPECT_EQ(Text(99, 0), "as passed");
  List().SetNodeDataSize(0);
  List().AddChild(nullptr);
  EXPECT_EQ(Text(4, 0), "as passed");
}

TEST_F(FrameTest, ValueAtTheMainCursor)
{
  PSignal Edges = Add(MakeSignal("Edges", {{0, 0}, {10, 1}, {20, 0}}));
  Add(MakeSignal("High", {{0, 1}}));
  PSignal Late = Add(MakeSignal("Late", {{50, 1}}));
  PSignal Signed = Add(MakeSignal("Signed", {}, sutInt32, 32));
  TSignalEvent E;
  E.Value.Int32Value = -5;
  Signed->Events.push_back(E);
  struct Case {
    uint32_t Row;   // 0 Edges, 1 High, 2 Late, 3 Signed
    int32_t Moment; // column Moment + 1 at position 0 and zoom 1
    const char* Expected;
  } Cases[] = {
      {0, 5, "0"},  {0, 10, "0"}, // at an inner edge the earlier segment wins
      {0, 15, "1"}, {0, 20, "0"}, {0, 400, "0"}, {1, 0, "1"}, {1, 900, "1"}, {2, 10, "0"}, {2, 50, "1"}, {3, 3, "-5"},
  };
  for (const Case& C : Cases) {
    Frame->FMainCursorX = C.Moment + 1;
    EXPECT_EQ(Text(C.Row, 1), C.Expected) << "row " << C.Row << " at " << C.Moment;
  }
  // Zoom and time position: column 21 at zoom 2 from position 5 is moment 15.
  Frame->scrbarTimeWaveforms->setMaximum(100);
  Frame->scrbarTimeWaveforms->setValue(5);
  Frame->FZoom = 2.0L;
  EXPECT_EQ(Frame->GetSignalValueAtX(Edges, 21).NumericBytes, TByte_Arr{1});
  EXPECT_TRUE(Frame->GetSignalValueAtX(Late, 21).NumericBytes.empty());
}

TEST_F(FrameTest, DraggingRowsKeepsIndexesInOrder)
{
  AddPins(5);
  Show();
  QWidget* View = List().viewport();
  auto Drag = [&](QPoint From, QPoint To) {
    QTest::mousePress(View, Qt::LeftButton, {}, From);
    QTest::mouseMove(View, To);
    QTest::mouseRelease(View, Qt::LeftButton, {}, To);
  };
  Drag(ListRowCentre(3), ListRowCentre(0));
  EXPECT_EQ(NamesInOrder(),
            (std::vector<std::string>{"Pin4:  SCK", "Pin1:  AN", "Pin2:  RST", "Pin3:  CS", "Pin5:  MISO"}));
  for (uint32_t I = 0; I < 5; ++I)
    EXPECT_EQ(Text(I, 0).substr(0, 4), std::to_string(I) + ":  ");
  EXPECT_EQ(Frame->FSelectedIndex, 0);

  // A drop onto the last row puts the row just above it; below the last row nothing moves.
  Drag(ListRowCentre(0), ListRowCentre(4));
  EXPECT_EQ(NamesInOrder(),
            (std::vector<std::string>{"Pin1:  AN", "Pin2:  RST", "Pin3:  CS", "Pin4:  SCK", "Pin5:  MISO"}));
  EXPECT_EQ(Frame->FSelectedIndex, 3);
  Drag(ListRowCentre(0), QPoint(100, 5 * 19 + 2));
  EXPECT_EQ(NamesInOrder().front(), "Pin1:  AN");
}

TEST_F(FrameTest, RowHeightsGoThroughTheIniFile)
{
  AddPins(7);
  QTemporaryDir Dir;
  const std::string Path = Dir.filePath("Vantor.ini").toStdString();
  std::ofstream(Path) << "[Signals]\nNodeHeight_Pin1:  AN=5\nNodeHeight_Pin2:  RST=40\nNodeHeight_Pin3:  CS=abc\n"
                         "NodeHeight_Pin5:  MISO=0\nNodeHeight_Pin6:  MOSI=-3\nNodeHeight_Pin7:  3V3=70000\n";
  {
    IniFile Ini(Path);
    Frame->LoadNodeHeights(Ini);
  }
  auto Heights = [&] {
    std::vector<int> H;
    for (PVirtualNode N = List().GetFirst(); N; N = List().GetNext(N))
      H.push_back(N->NodeHeight);
    return H;
  };
  // Read as stored; absent, not a number or no possible row height: the default 19.
  EXPECT_EQ(Heights(), (std::vector<int>{5, 40, 19, 19, 19, 19, 19}));
  Show(); // painting the row's text raises it to the minimum
  EXPECT_EQ(Heights(), (std::vector<int>{15, 40, 19, 19, 19, 19, 19}));
  EXPECT_EQ(Strip().height(), 15 + 40 + 5 * 19 + 4);

  {
    IniFile Ini(Path);
    Frame->SaveNodeHeights(Ini);
    Ini.UpdateFile();
  }
  std::stringstream Saved;
  Saved << std::ifstream(Path).rdbuf();
  for (const char* Line : {"NodeHeight_Pin1:  AN=15\n", "NodeHeight_Pin2:  RST=40\n", "NodeHeight_Pin3:  CS=19\n",
                           "NodeHeight_Pin4:  SCK=19\n", "NodeHeight_Pin7:  3V3=19\n"})
    EXPECT_NE(Saved.str().find(Line), std::string::npos) << Line;
}

TEST_F(FrameTest, CtrlInTheListForcesTheGrid)
{
  AddPins(3, {{0, 0}, {40, 1}});
  Show();
  List().setFocus();
  Settle();
  const QImage Plain = Strip().Surface();
  const uint64_t Before = Strip().ImageCount();
  QTest::keyPress(&List(), Qt::Key_Control);
  EXPECT_TRUE(Frame->FCtrlDown);
  EXPECT_TRUE(Frame->FForceGrid);
  EXPECT_GE(Strip().ImageCount(), Before + 1);
  EXPECT_NE(Strip().Surface(), Plain);
  QTest::keyRelease(&List(), Qt::Key_Control);
  EXPECT_FALSE(Frame->FCtrlDown);
  EXPECT_FALSE(Frame->FForceGrid);
  EXPECT_EQ(Strip().Surface(), Plain);
  Settle();

  // Alt does nothing while insert mode is not allowed.
  const uint64_t AltBefore = Strip().ImageCount();
  QTest::keyPress(&List(), Qt::Key_Alt);
  EXPECT_FALSE(Frame->FInsertMode);
  EXPECT_FALSE(Frame->FForceGrid);
  EXPECT_EQ(Strip().ImageCount(), AltBefore);
  QTest::keyRelease(&List(), Qt::Key_Alt);
}

TEST_F(FrameTest, ListPaintsWithinOnePeriodGiveOneStripRepaint)
{
  AddPins(4);
  Show();
  const uint64_t Before = Strip().ImageCount();
  for (int I = 0; I < 5; ++I) {
    List().viewport()->repaint();
    EXPECT_TRUE(Frame->tmrPaintWaveforms->Enabled());
  }
  EXPECT_EQ(Strip().ImageCount(), Before);
  Settle();
  EXPECT_EQ(Strip().ImageCount(), Before + 1);
}

TEST_F(FrameTest, ClickOnARowReportsItAfterTheTreeHasSelectedIt)
{
  AddPins(4);
  std::vector<PSignal> Reported;
  Frame->FOnUpdateListOfTransitionsFormWithSelectedSignal = [&](PSignalRec Data) {
    Reported.push_back(Data ? Data->Signal : nullptr);
  };
  Show();
  QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, ListRowCentre(2));
  for (int I = 0; I < 20 && Reported.empty(); ++I)
    QTest::qWait(5);
  EXPECT_EQ(Reported, (std::vector<PSignal>{Signals[2].get()}));
  EXPECT_EQ(Frame->FSelectedIndex, 2);

  // Releasing Page Down with nothing selected repaints and reports nothing.
  List().ClearSelection();
  Settle();
  Reported.clear();
  const uint64_t Before = Strip().ImageCount();
  uint16_t Key = VK_NEXT;
  Frame->vstWaveformsEditorKeyUp(&List(), Key, {});
  EXPECT_TRUE(Reported.empty());
  EXPECT_EQ(Strip().ImageCount(), Before + 1);
}

TEST_F(FrameTest, AddingAndRemovingRows)
{
  AddPins(3);
  Frame->AddSignal(nullptr);
  Frame->AddSignal(Signals[0].get()); // the same signal a second time, at the end
  ASSERT_EQ(List().RootNodeCount(), 4u);
  Frame->RepaintWaveforms();
  uint64_t Images = Strip().ImageCount();
  Frame->RemoveSignal(nullptr);
  EXPECT_EQ(Strip().ImageCount(), Images);
  // The first row of the signal goes, the rest move up, and the strip is drawn again.
  Frame->RemoveSignal(Signals[0].get());
  EXPECT_EQ(NamesInOrder(), (std::vector<std::string>{"Pin2:  RST", "Pin3:  CS", "Pin1:  AN"}));
  EXPECT_EQ(Text(2, 0), "2:  Pin1:  AN  (1)   [Numeric]");
  EXPECT_EQ(Strip().ImageCount(), ++Images);
  TSignal Stranger;
  Frame->RemoveSignal(&Stranger); // no row matches: still drawn again
  EXPECT_EQ(List().RootNodeCount(), 3u);
  EXPECT_EQ(Strip().ImageCount(), ++Images);

  PSignalRec Data = reinterpret_cast<PSignalRec>(1);
  Frame->GetSelectedSignalData(Data);
  EXPECT_EQ(Data, nullptr);
  Frame->SelectSignalByIndex(1);
  Frame->GetSelectedSignalData(Data);
  ASSERT_NE(Data, nullptr);
  EXPECT_EQ(Data->Signal, Signals[2].get());
}

TEST_F(FrameTest, SelectingByYAndByIndexIgnoresPlacesWithoutARow)
{
  AddPins(3);
  Frame->SelectSignalAtY(-1);
  Frame->SelectSignalAtY(3 * 19);
  Frame->SelectSignalByIndex(3);
  Frame->SelectSignalByIndex(-1);
  EXPECT_EQ(List().GetFirstSelected(), nullptr);
  EXPECT_EQ(Frame->FSelectedIndex, -1);
  Frame->SelectSignalAtY(19 * 2 + 18);
  EXPECT_EQ(Frame->FSelectedIndex, 2);
  Frame->SelectSignalByIndex(1);
  EXPECT_EQ(List().GetFirstSelected()->Index, 1u);
  EXPECT_EQ(Frame->FSelectedIndex, 1);
}

TEST_F(FrameTest, WithoutRowsNothingIsDrawnAndPaintRequestsAreIgnored)
{
  const int Height = Strip().height();
  Frame->RepaintWaveforms();
  Strip().Paint();
  EXPECT_EQ(Strip().height(), Height);
  EXPECT_FALSE(Strip().PaintEnabled);
  EXPECT_EQ(Strip().ImageCount(), 0u);

  TWaveformDrawing Bare;
  Bare.PaintEnabled = true;
  try {
    Bare.Paint();
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& E) {
    EXPECT_STREQ(E.what(), "OnPaintAllWaveforms not assigned.");
  }
}

// Pixel rows Top..Bottom-1 of what the row painter draws for Signal alone.
QImage PaintedBand(PSignal Signal, int Width, int Height, int Top, int RowHeight, int FirstHeight)
{
  QImage Image(Width, Height, QImage::Format_RGB32);
  Image.fill(Qt::white);
  {
    QImageCanvas Canvas(Image);
    TSignalRec Rec{Signal};
    int32_t CursorX = 1;
    DrawSignal(Canvas, &Rec, TRect{0, Top, Width, Top + RowHeight}, FirstHeight, Width, false, false, false, false,
               true, false, 0, CursorX, 1.0L);
  }
  return Image.copy(0, Top + 1, Width, RowHeight - 2);
}

TEST_F(FrameTest, RowWithoutDataLeavesItsBandAndDoesNotShiftTheRowsBelow)
{
  PSignal First = Add(MakeSignal("First", {{0, 1}, {30, 0}}));
  List().SetNodeDataSize(0);
  List().AddChild(nullptr);
  List().SetNodeDataSize(sizeof(TSignalRec));
  PSignal Third = Add(MakeSignal("Third", {{0, 0}, {60, 1}}));
  Frame->RepaintWaveforms();
  const QImage Shot = Strip().Surface();
  EXPECT_EQ(Shot.copy(0, 1, 2000, 17), PaintedBand(First, 2000, Shot.height(), 0, 19, 19));
  EXPECT_EQ(Shot.copy(0, 39, 2000, 17), PaintedBand(Third, 2000, Shot.height(), 38, 19, 19));
  QImage White(2000, 17, QImage::Format_RGB32);
  White.fill(Qt::white);
  EXPECT_EQ(Shot.copy(0, 20, 2000, 17), White);
}

TEST_F(FrameTest, DrawAllWaveformsPutsThePictureOnAnyCanvas)
{
  AddPins(3, {{0, 0}, {40, 1}, {90, 0}});
  Frame->RepaintWaveforms();
  const QImage Shot = Strip().Surface();
  const uint64_t Pictures = Strip().ImageCount();
  QImage Elsewhere(Shot.width(), Shot.height(), QImage::Format_RGB32);
  Elsewhere.fill(Qt::black);
  {
    QImageCanvas Canvas(Elsewhere);
    Frame->DrawAllWaveforms(Canvas);
  }
  EXPECT_EQ(Elsewhere, Shot);
  EXPECT_EQ(Strip().ImageCount(), Pictures); // the strip itself was left alone
}

TEST_F(FrameTest, GrownRowsAreDrawnByTheNextRepaint)
{
  AddPins(3, {{0, 1}});
  Frame->RepaintWaveforms(); // the strip shrinks to 61 pixels
  ASSERT_EQ(Strip().height(), 61);
  List().SetNodeHeight(FindNodeByIndex(List(), 2), 200);
  List().SetSelected(FindNodeByIndex(List(), 2), true);
  const QRgb Unpainted = qRgb(255, 255, 255);
  Frame->RepaintWaveforms();
  EXPECT_EQ(Strip().height(), 19 + 19 + 200 + 4);
  EXPECT_EQ(Strip().Surface().pixel(100, 150), Unpainted); // below the old height: not drawn yet
  Frame->RepaintWaveforms();
  EXPECT_NE(Strip().Surface().pixel(100, 150), Unpainted);
}

TEST_F(FrameTest, CursorBeyondTheStripIsClampedAndStaysSo)
{
  AddPins(1);
  Frame->FCursorDrawX = 100000;
  Frame->RepaintWaveforms();
  EXPECT_LE(Frame->FCursorDrawX, Strip().width());
}

TEST_F(FrameTest, ShowsSignalsAsTheUserSeesThem)
{
  AddPins(14);
  for (size_t I = 0; I < Signals.size(); ++I) {
    int32_t Period = 10 + 7 * static_cast<int32_t>(I);
    for (int32_t M = 0, L = 0; M < 2000; M += Period, L ^= 1) {
      TSignalEvent E;
      E.Moment = M;
      E.Value.NumericBytes = {static_cast<uint8_t>(L)};
      Signals[I]->Events.push_back(E);
    }
  }
  Frame->vstHeaderWaves->Header().Column(3).SetVisible(false);
  List().Header().Column(3).SetVisible(false);
  Frame->SyncColumnsWithHeader();
  Frame->resize(1040, 382);
  Show();
  Frame->RepaintWaveforms();
  // The user drags row 0's bottom edge down by 21 pixels; the strip follows on its own.
  QTest::mousePress(List().viewport(), Qt::LeftButton, {}, QPoint(100, 18));
  QTest::mouseMove(List().viewport(), QPoint(100, 39));
  QTest::mouseRelease(List().viewport(), Qt::LeftButton, {}, QPoint(100, 39));
  Settle();
  EXPECT_EQ(List().GetFirst()->NodeHeight, 40);
  EXPECT_EQ(Strip().height(), 270 + 21);
  Frame->SelectSignalByIndex(2);
  Frame->FMainCursorX = Frame->FCursorDrawX = 200;
  Frame->RepaintWaveforms();
  List().setFocus();
  List().Invalidate();
  Settle();
  const QImage Shot = Frame->grab().toImage();
  if (const QByteArray Out = qgetenv("VANTOR_SCREENSHOT"); !Out.isEmpty())
    Shot.save(QString::fromLocal8Bit(Out));
  // Rows of waveforms beside the list: the strip's pixels vary along a row.
  const QPoint StripAt = Strip().mapTo(Frame.get(), QPoint(0, 0));
  int Changes = 0;
  for (int X = StripAt.x() + 1; X < Frame->width() - 20; ++X)
    Changes += Shot.pixel(X, StripAt.y() + 10) != Shot.pixel(X - 1, StripAt.y() + 10);
  EXPECT_GT(Changes, 10);
  EXPECT_EQ(Text(2, 0), "2:  Pin3:  CS  (1)   [Numeric]");
}

} // namespace
