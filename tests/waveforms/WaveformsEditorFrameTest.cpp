// The viewer frame's construction, layout, signal list and painting pipeline, driven as the user
// and the host drive them.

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
#include "tests/waveforms/FrameTestHarness.h"
#include "waveforms/SignalPainter.h"
#include "waveforms/WaveformUtils.h"
#include "waveforms/WaveformsEditorFrame.h"

namespace {

// The frame as the main window sets it up, without status bar, with all four columns, not shown
// until a test shows it.
struct FrameTest : testing::Test {
  TFrameHarness H{{}, {.StatusBar = false, .HideSyncColumn = false, .Shown = false}};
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
  H.AddPins(14);
  H.Frame->RepaintWaveforms();
  EXPECT_EQ(H.Strip().height(), 270);
  EXPECT_EQ(H.List().height(), 270);
  EXPECT_TRUE(H.Strip().PaintEnabled);
  // The strip starts where the list's text columns end and is as wide as the header's column.
  EXPECT_EQ(H.List().width(), 570);
  EXPECT_EQ(H.Strip().x(), 570);
  EXPECT_EQ(H.Strip().width(), 2000);
  // The host hides "Synchronized By" in both trees and lines them up again.
  H.Frame->vstHeaderWaves->Header().Column(3).SetVisible(false);
  H.List().Header().Column(3).SetVisible(false);
  H.Frame->SyncColumnsWithHeader();
  EXPECT_EQ(H.List().width(), 370);
  EXPECT_EQ(H.Strip().x(), 370);
}

TEST_F(FrameTest, HeaderColumnsDriveTheListAndTheStrip)
{
  TVTHeader& Master = H.Frame->vstHeaderWaves->Header();
  Master.Column(0).SetWidth(350);
  EXPECT_EQ(H.List().Header().Column(0).Width(), 350);
  EXPECT_EQ(H.Strip().x(), 620);
  Master.Column(2).SetWidth(100); // "Waveforms" is fixed at 2000
  EXPECT_EQ(H.Strip().width(), 2000);
  Master.Column(1).SetWidth(5); // no narrower than 70
  EXPECT_EQ(H.List().Header().Column(1).Width(), 70);
  H.List().Header().Column(0).SetWidth(320); // copied back to the header
  EXPECT_EQ(Master.Column(0).Width(), 320);
  H.List().Header().Column(2).SetWidth(500); // the list's stub stays within 10
  EXPECT_EQ(H.List().Header().Column(2).Width(), 10);
}

TEST_F(FrameTest, CellTexts)
{
  H.Add(MakeSignal("Pin1:  AN"));
  H.Add(MakeSignal("Bus", {}, sutSTD_LOGIC, 8));
  H.Add(MakeSignal("Bit", {}, sutSTD_LOGIC, 1));
  PSignal Synced = H.Add(MakeSignal("Wide", {}, sutInt64, 64));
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
    EXPECT_EQ(H.Text(C.Row, C.Column), C.Expected) << "row " << C.Row << " column " << C.Column;
  // No node, or a node without data: the text stays as the tree passed it in.
  EXPECT_EQ(H.Text(99, 0), "as passed");
  H.List().SetNodeDataSize(0);
  H.List().AddChild(nullptr);
  EXPECT_EQ(H.Text(4, 0), "as passed");
}

TEST_F(FrameTest, ValueAtTheMainCursor)
{
  PSignal Edges = H.Add(MakeSignal("Edges", {{0, 0}, {10, 1}, {20, 0}}));
  H.Add(MakeSignal("High", {{0, 1}}));
  PSignal Late = H.Add(MakeSignal("Late", {{50, 1}}));
  PSignal Signed = H.Add(MakeSignal("Signed", {}, sutInt32, 32));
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
    H.Frame->FMainCursorX = C.Moment + 1;
    EXPECT_EQ(H.Text(C.Row, 1), C.Expected) << "row " << C.Row << " at " << C.Moment;
  }
  // Zoom and time position: column 21 at zoom 2 from position 5 is moment 15.
  H.Frame->scrbarTimeWaveforms->setMaximum(100);
  H.Frame->scrbarTimeWaveforms->setValue(5);
  H.Frame->FZoom = 2.0L;
  EXPECT_EQ(H.Frame->GetSignalValueAtX(Edges, 21).NumericBytes, TByte_Arr{1});
  EXPECT_TRUE(H.Frame->GetSignalValueAtX(Late, 21).NumericBytes.empty());
}

TEST_F(FrameTest, DraggingRowsKeepsIndexesInOrder)
{
  H.AddPins(5);
  H.Show();
  QWidget* View = H.List().viewport();
  auto Drag = [&](QPoint From, QPoint To) {
    QTest::mousePress(View, Qt::LeftButton, {}, From);
    QTest::mouseMove(View, To);
    QTest::mouseRelease(View, Qt::LeftButton, {}, To);
  };
  Drag(H.ListRowCentre(3), H.ListRowCentre(0));
  EXPECT_EQ(H.NamesInOrder(),
            (std::vector<std::string>{"Pin4:  SCK", "Pin1:  AN", "Pin2:  RST", "Pin3:  CS", "Pin5:  MISO"}));
  for (uint32_t I = 0; I < 5; ++I)
    EXPECT_EQ(H.Text(I, 0).substr(0, 4), std::to_string(I) + ":  ");
  EXPECT_EQ(H.Frame->FSelectedIndex, 0);

  // A drop onto the last row puts the row just above it; below the last row nothing moves.
  Drag(H.ListRowCentre(0), H.ListRowCentre(4));
  EXPECT_EQ(H.NamesInOrder(),
            (std::vector<std::string>{"Pin1:  AN", "Pin2:  RST", "Pin3:  CS", "Pin4:  SCK", "Pin5:  MISO"}));
  EXPECT_EQ(H.Frame->FSelectedIndex, 3);
  Drag(H.ListRowCentre(0), QPoint(100, 5 * 19 + 2));
  EXPECT_EQ(H.NamesInOrder().front(), "Pin1:  AN");
}

TEST_F(FrameTest, RowHeightsGoThroughTheIniFile)
{
  H.AddPins(7);
  QTemporaryDir Dir;
  const std::string Path = Dir.filePath("Vantor.ini").toStdString();
  std::ofstream(Path) << "[Signals]\nNodeHeight_Pin1:  AN=5\nNodeHeight_Pin2:  RST=40\nNodeHeight_Pin3:  CS=abc\n"
                         "NodeHeight_Pin5:  MISO=0\nNodeHeight_Pin6:  MOSI=-3\nNodeHeight_Pin7:  3V3=70000\n";
  {
    IniFile Ini(Path);
    H.Frame->LoadNodeHeights(Ini);
  }
  auto Heights = [&] {
    std::vector<int> Out;
    for (PVirtualNode N = H.List().GetFirst(); N; N = H.List().GetNext(N))
      Out.push_back(N->NodeHeight);
    return Out;
  };
  // Read as stored; absent, not a number or no possible row height: the default 19.
  EXPECT_EQ(Heights(), (std::vector<int>{5, 40, 19, 19, 19, 19, 19}));
  H.Show(); // painting the row's text raises it to the minimum
  EXPECT_EQ(Heights(), (std::vector<int>{15, 40, 19, 19, 19, 19, 19}));
  EXPECT_EQ(H.Strip().height(), 15 + 40 + 5 * 19 + 4);

  {
    IniFile Ini(Path);
    H.Frame->SaveNodeHeights(Ini);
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
  H.AddPins(3, {{0, 0}, {40, 1}});
  H.Show();
  H.List().setFocus();
  H.Settle();
  const QImage Plain = H.Strip().Surface();
  const uint64_t Before = H.Strip().ImageCount();
  QTest::keyPress(&H.List(), Qt::Key_Control);
  EXPECT_TRUE(H.Frame->FCtrlDown);
  EXPECT_TRUE(H.Frame->FForceGrid);
  EXPECT_GE(H.Strip().ImageCount(), Before + 1);
  EXPECT_NE(H.Strip().Surface(), Plain);
  QTest::keyRelease(&H.List(), Qt::Key_Control);
  EXPECT_FALSE(H.Frame->FCtrlDown);
  EXPECT_FALSE(H.Frame->FForceGrid);
  EXPECT_EQ(H.Strip().Surface(), Plain);
  H.Settle();

  // Alt does nothing while insert mode is not allowed.
  const uint64_t AltBefore = H.Strip().ImageCount();
  QTest::keyPress(&H.List(), Qt::Key_Alt);
  EXPECT_FALSE(H.Frame->FInsertMode);
  EXPECT_FALSE(H.Frame->FForceGrid);
  EXPECT_EQ(H.Strip().ImageCount(), AltBefore);
  QTest::keyRelease(&H.List(), Qt::Key_Alt);
}

TEST_F(FrameTest, ListPaintsWithinOnePeriodGiveOneStripRepaint)
{
  H.AddPins(4);
  H.Show();
  const uint64_t Before = H.Strip().ImageCount();
  for (int I = 0; I < 5; ++I) {
    H.List().viewport()->repaint();
    EXPECT_TRUE(H.Frame->tmrPaintWaveforms->Enabled());
  }
  EXPECT_EQ(H.Strip().ImageCount(), Before);
  H.Settle();
  EXPECT_EQ(H.Strip().ImageCount(), Before + 1);
}

TEST_F(FrameTest, ClickOnARowReportsItAfterTheTreeHasSelectedIt)
{
  H.AddPins(4);
  std::vector<PSignal> Reported;
  H.Frame->FOnUpdateListOfTransitionsFormWithSelectedSignal = [&](PSignalRec Data) {
    Reported.push_back(Data ? Data->Signal : nullptr);
  };
  H.Show();
  QTest::mouseClick(H.List().viewport(), Qt::LeftButton, {}, H.ListRowCentre(2));
  for (int I = 0; I < 20 && Reported.empty(); ++I)
    QTest::qWait(5);
  EXPECT_EQ(Reported, (std::vector<PSignal>{H.Signals[2].get()}));
  EXPECT_EQ(H.Frame->FSelectedIndex, 2);

  // Releasing Page Down with nothing selected repaints and reports nothing.
  H.List().ClearSelection();
  H.Settle();
  Reported.clear();
  const uint64_t Before = H.Strip().ImageCount();
  uint16_t Key = VK_NEXT;
  H.Frame->vstWaveformsEditorKeyUp(&H.List(), Key, {});
  EXPECT_TRUE(Reported.empty());
  EXPECT_EQ(H.Strip().ImageCount(), Before + 1);
}

TEST_F(FrameTest, AddingAndRemovingRows)
{
  H.AddPins(3);
  H.Frame->AddSignal(nullptr);
  H.Frame->AddSignal(H.Signals[0].get()); // the same signal a second time, at the end
  ASSERT_EQ(H.List().RootNodeCount(), 4u);
  H.Frame->RepaintWaveforms();
  uint64_t Images = H.Strip().ImageCount();
  H.Frame->RemoveSignal(nullptr);
  EXPECT_EQ(H.Strip().ImageCount(), Images);
  // The first row of the signal goes, the rest move up, and the strip is drawn again.
  H.Frame->RemoveSignal(H.Signals[0].get());
  EXPECT_EQ(H.NamesInOrder(), (std::vector<std::string>{"Pin2:  RST", "Pin3:  CS", "Pin1:  AN"}));
  EXPECT_EQ(H.Text(2, 0), "2:  Pin1:  AN  (1)   [Numeric]");
  EXPECT_EQ(H.Strip().ImageCount(), ++Images);
  TSignal Stranger;
  H.Frame->RemoveSignal(&Stranger); // no row matches: still drawn again
  EXPECT_EQ(H.List().RootNodeCount(), 3u);
  EXPECT_EQ(H.Strip().ImageCount(), ++Images);

  PSignalRec Data = reinterpret_cast<PSignalRec>(1);
  H.Frame->GetSelectedSignalData(Data);
  EXPECT_EQ(Data, nullptr);
  H.Frame->SelectSignalByIndex(1);
  H.Frame->GetSelectedSignalData(Data);
  ASSERT_NE(Data, nullptr);
  EXPECT_EQ(Data->Signal, H.Signals[2].get());
}

TEST_F(FrameTest, SelectingByYAndByIndexIgnoresPlacesWithoutARow)
{
  H.AddPins(3);
  H.Frame->SelectSignalAtY(-1);
  H.Frame->SelectSignalAtY(3 * 19);
  H.Frame->SelectSignalByIndex(3);
  H.Frame->SelectSignalByIndex(-1);
  EXPECT_EQ(H.List().GetFirstSelected(), nullptr);
  EXPECT_EQ(H.Frame->FSelectedIndex, -1);
  H.Frame->SelectSignalAtY(19 * 2 + 18);
  EXPECT_EQ(H.Frame->FSelectedIndex, 2);
  H.Frame->SelectSignalByIndex(1);
  EXPECT_EQ(H.List().GetFirstSelected()->Index, 1u);
  EXPECT_EQ(H.Frame->FSelectedIndex, 1);
}

TEST_F(FrameTest, WithoutRowsNothingIsDrawnAndPaintRequestsAreIgnored)
{
  const int Height = H.Strip().height();
  H.Frame->RepaintWaveforms();
  H.Strip().Paint();
  EXPECT_EQ(H.Strip().height(), Height);
  EXPECT_FALSE(H.Strip().PaintEnabled);
  EXPECT_EQ(H.Strip().ImageCount(), 0u);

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
QImage PaintedBand(PSignal Signal, int Width, int Height, int Top, int RowHeight, int FirstHeight, int32_t CursorX)
{
  QImage Image(Width, Height, QImage::Format_RGB32);
  Image.fill(Qt::white);
  {
    QImageCanvas Canvas(Image);
    TSignalRec Rec{Signal};
    DrawSignal(Canvas, &Rec, TRect{0, Top, Width, Top + RowHeight}, FirstHeight, Width, false, false, false, false,
               true, false, 0, CursorX, 1.0L);
  }
  return Image.copy(0, Top + 1, Width, RowHeight - 2);
}

TEST_F(FrameTest, RowWithoutDataLeavesItsBandAndDoesNotShiftTheRowsBelow)
{
  PSignal First = H.Add(MakeSignal("First", {{0, 1}, {30, 0}}));
  H.List().SetNodeDataSize(0);
  H.List().AddChild(nullptr);
  H.List().SetNodeDataSize(sizeof(TSignalRec));
  PSignal Third = H.Add(MakeSignal("Third", {{0, 0}, {60, 1}}));
  H.Frame->RepaintWaveforms();
  const QImage Shot = H.Strip().Surface();
  EXPECT_EQ(Shot.copy(0, 1, 2000, 17), PaintedBand(First, 2000, Shot.height(), 0, 19, 19, H.Frame->FCursorDrawX));
  EXPECT_EQ(Shot.copy(0, 39, 2000, 17), PaintedBand(Third, 2000, Shot.height(), 38, 19, 19, H.Frame->FCursorDrawX));
  QImage White(2000, 17, QImage::Format_RGB32);
  White.fill(Qt::white);
  EXPECT_EQ(Shot.copy(0, 20, 2000, 17), White);
}

TEST_F(FrameTest, DrawAllWaveformsPutsThePictureOnAnyCanvas)
{
  H.AddPins(3, {{0, 0}, {40, 1}, {90, 0}});
  H.Frame->RepaintWaveforms();
  const QImage Shot = H.Strip().Surface();
  const uint64_t Pictures = H.Strip().ImageCount();
  QImage Elsewhere(Shot.width(), Shot.height(), QImage::Format_RGB32);
  Elsewhere.fill(Qt::black);
  {
    QImageCanvas Canvas(Elsewhere);
    H.Frame->DrawAllWaveforms(Canvas);
  }
  EXPECT_EQ(Elsewhere, Shot);
  EXPECT_EQ(H.Strip().ImageCount(), Pictures); // the strip itself was left alone
}

TEST_F(FrameTest, GrownRowsAreDrawnByTheNextRepaint)
{
  H.AddPins(3, {{0, 1}});
  H.Frame->RepaintWaveforms(); // the strip shrinks to 61 pixels
  ASSERT_EQ(H.Strip().height(), 61);
  H.List().SetNodeHeight(FindNodeByIndex(H.List(), 2), 200);
  H.List().SetSelected(FindNodeByIndex(H.List(), 2), true);
  const QRgb Unpainted = qRgb(255, 255, 255);
  H.Frame->RepaintWaveforms();
  EXPECT_EQ(H.Strip().height(), 19 + 19 + 200 + 4);
  EXPECT_EQ(H.Strip().Surface().pixel(100, 150), Unpainted); // below the old height: not drawn yet
  H.Frame->RepaintWaveforms();
  EXPECT_NE(H.Strip().Surface().pixel(100, 150), Unpainted);
}

TEST_F(FrameTest, CursorBeyondTheStripIsClampedAndStaysSo)
{
  H.AddPins(1);
  H.Frame->FCursorDrawX = 100000;
  H.Frame->RepaintWaveforms();
  EXPECT_LE(H.Frame->FCursorDrawX, H.Strip().width());
}

TEST_F(FrameTest, ShowsSignalsAsTheUserSeesThem)
{
  H.AddPins(14);
  for (size_t I = 0; I < H.Signals.size(); ++I) {
    int32_t Period = 10 + 7 * static_cast<int32_t>(I);
    for (int32_t M = 0, L = 0; M < 2000; M += Period, L ^= 1) {
      TSignalEvent E;
      E.Moment = M;
      E.Value.NumericBytes = {static_cast<uint8_t>(L)};
      H.Signals[I]->Events.push_back(E);
    }
  }
  H.Frame->vstHeaderWaves->Header().Column(3).SetVisible(false);
  H.List().Header().Column(3).SetVisible(false);
  H.Frame->SyncColumnsWithHeader();
  H.Frame->resize(1040, 382);
  H.Show();
  H.Frame->RepaintWaveforms();
  // The user drags row 0's bottom edge down by 21 pixels; the strip follows on its own.
  QTest::mousePress(H.List().viewport(), Qt::LeftButton, {}, QPoint(100, 18));
  QTest::mouseMove(H.List().viewport(), QPoint(100, 39));
  QTest::mouseRelease(H.List().viewport(), Qt::LeftButton, {}, QPoint(100, 39));
  H.Settle();
  EXPECT_EQ(H.List().GetFirst()->NodeHeight, 40);
  EXPECT_EQ(H.Strip().height(), 270 + 21);
  H.Frame->SelectSignalByIndex(2);
  H.Frame->FMainCursorX = H.Frame->FCursorDrawX = 200;
  H.Frame->RepaintWaveforms();
  H.List().setFocus();
  H.List().Invalidate();
  H.Settle();
  const QImage Shot = H.Frame->grab().toImage();
  if (const QByteArray Out = qgetenv("VANTOR_SCREENSHOT"); !Out.isEmpty())
    Shot.save(QString::fromLocal8Bit(Out));
  // Rows of waveforms beside the list: the strip's pixels vary along a row.
  const QPoint StripAt = H.Strip().mapTo(H.Frame, QPoint(0, 0));
  int Changes = 0;
  for (int X = StripAt.x() + 1; X < H.Frame->width() - 20; ++X)
    Changes += Shot.pixel(X, StripAt.y() + 10) != Shot.pixel(X - 1, StripAt.y() + 10);
  EXPECT_GT(Changes, 10);
  EXPECT_EQ(H.Text(2, 0), "2:  Pin3:  CS  (1)   [Numeric]");
}

} // namespace

// A canvas that only notes the pictures put onto it.
class TPictureRecorder final : public TCanvas {
public:
  void LineTo(int32_t X, int32_t Y) override { PenPos = {X, Y}; }
  void Rectangle(int32_t /*X1*/, int32_t /*Y1*/, int32_t /*X2*/, int32_t /*Y2*/) override {}
  void TextOut(int32_t /*X*/, int32_t /*Y*/, const std::string& /*Text*/) override {}
  void Draw(int32_t X, int32_t Y, const QImage& Bitmap) override
  {
    Pictures.push_back(QRect(QPoint(X, Y), Bitmap.size()));
  }
  int32_t TextWidth(const std::string& /*Text*/) override { return 0; }
  int32_t TextHeight(const std::string& /*Text*/) override { return 0; }

  std::vector<QRect> Pictures;
};

// Rows can be 65,535 pixels high each, and the strip is as tall as all of them. The pictures hold
// only the rows the scroll box shows, with the pixels a picture of the whole strip has there;
// scrolling brings the other rows in.
TEST(FrameTallRowsTest, ThePictureHoldsWhatTheScrollBoxShowsWithTheSamePixels)
{
  constexpr int32_t RowHeight = 10000;
  TFrameHarness H(std::vector<TRowEdges>(14, TRowEdges{{0, 0}, {40, 1}, {90, 0}, {300, 1}}));
  for (PVirtualNode Node = H.List().GetFirst(); Node; Node = H.List().GetNext(Node))
    H.List().SetNodeHeight(Node, RowHeight);
  H.List().SetSelected(FindNodeByIndex(H.List(), 2), true);
  H.Frame->RepaintWaveforms();
  H.Settle();
  ASSERT_EQ(H.Strip().height(), 14 * RowHeight + 4);
  QScrollBar& Rows = *H.Frame->scrboxWaveforms->verticalScrollBar();
  const int32_t ViewHeight = H.Frame->scrboxWaveforms->viewport()->height();
  const int32_t Width = H.Strip().width();
  ASSERT_GT(ViewHeight, 100);

  // What a picture of the whole strip shows in rows Top..Top+Height-1: every row painted, none
  // left out.
  auto WholeStrip = [&](int32_t Top, int32_t Height) {
    QImage Image(Width, Height, QImage::Format_RGB32);
    Image.fill(Qt::white);
    QImageCanvas Canvas(Image, {0, Top});
    int32_t Y = 0, Cursor = H.Frame->FCursorDrawX;
    for (PVirtualNode Node = H.List().GetFirst(); Node; Node = H.List().GetNext(Node)) {
      DrawSignal(Canvas, H.List().GetNodeData<TSignalRec>(Node), TRect{0, Y, Width, Y + RowHeight}, RowHeight, Width,
                 H.List().Selected(Node), H.Frame->FForceGrid, H.Frame->FDragging, H.Frame->FInsertMode, true,
                 H.Frame->GetShowXes(), H.TimeBar().value(), Cursor, H.Frame->FZoom);
      Y += RowHeight;
    }
    return Image;
  };
  QImage Before;
  for (int32_t Scroll : {0, 19995, 20095, Rows.maximum()}) {
    Rows.setValue(Scroll);
    H.Settle();
    ASSERT_EQ(Rows.value(), Scroll);
    const QRect Kept = H.Strip().SurfaceRect();
    EXPECT_EQ(Kept, QRect(0, Scroll, Width, std::min(ViewHeight, H.Strip().height() - Scroll)));
    const QImage Shown = H.Strip().Surface();
    EXPECT_EQ(Shown, WholeStrip(Kept.top(), Kept.height())) << "scrolled to " << Scroll;
    EXPECT_EQ(H.Strip().grab(Kept).toImage().convertToFormat(QImage::Format_RGB32), Shown) << "on screen";
    // Rows seen before and after a scroll by 100 look the same.
    if (Scroll == 20095) {
      EXPECT_EQ(Shown.copy(0, 0, Width, ViewHeight - 100), Before.copy(0, 100, Width, ViewHeight - 100));
    }
    Before = Shown;

    // The picture a repaint makes is no larger than what the scroll box shows.
    TPictureRecorder Recorder;
    H.Frame->DrawAllWaveforms(Recorder);
    ASSERT_EQ(Recorder.Pictures.size(), 1u);
    EXPECT_EQ(Recorder.Pictures[0], Kept);
  }
}

// Rows of a capture of Samples samples, as the host's decoding leaves them: row k low at 0, high
// from a moment of its own, and one last event at the last sample.
std::vector<TRowEdges> CaptureRows(int32_t Samples, size_t Rows)
{
  std::vector<TRowEdges> Result;
  for (size_t K = 0; K < Rows; ++K)
    Result.push_back({{0, 0}, {Samples / int32_t(K + 2), 1}, {Samples - 1, uint8_t(K % 2)}});
  return Result;
}

// What the host does with a capture: new events for the first rows, then one call for all of them.
void ReplaceEvents(TFrameHarness& H, const std::vector<TRowEdges>& Rows)
{
  TPSignalArr Replaced;
  for (size_t Row = 0; Row < Rows.size(); ++Row) {
    H.Signal(Row).Events = MakeSignal("", Rows[Row])->Events;
    Replaced.push_back(&H.Signal(Row));
  }
  H.Frame->SignalsEventsReplaced(Replaced);
}

TEST(FrameCaptureTest, OneStripRepaintPerCaptureAlsoOnceTimersHaveRun)
{
  const struct {
    const char* Name;
    int32_t Position; // before the capture, over one of 1000 samples
    int32_t Samples;
  } Cases[] = {
      {"as long", 100, 1000},
      {"shorter, the position beyond its end", 900, 400},
      {"longer", 0, 3000},
  };
  TFrameHarness H(CaptureRows(1000, 14));
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    ReplaceEvents(H, CaptureRows(1000, 14));
    H.TimeBar().setValue(C.Position);
    H.Settle();
    const uint64_t Before = H.Frame->StripRepaintCountForTests();
    ReplaceEvents(H, CaptureRows(C.Samples, 14));
    EXPECT_EQ(H.Frame->StripRepaintCountForTests(), Before + 1);
    // The list's paint and every timer get their turn; none of them repaints the strip again.
    H.Settle();
    QTest::qWait(100);
    EXPECT_EQ(H.Frame->StripRepaintCountForTests(), Before + 1);
  }
}

TEST(FrameCaptureTest, TheStripShowsTheNewEvents)
{
  TFrameHarness H({{{0, 0}, {500, 1}}, {{0, 0}}});
  const QImage Old = H.StripImage();
  const int32_t HighLine = 2; // of row 0
  EXPECT_EQ(Old.pixel(11, HighLine), Old.pixel(41, HighLine));
  ReplaceEvents(H, {{{0, 1}, {30, 0}}, {{0, 1}}}); // high up to moment 30, column 31
  const QImage New = H.Strip().Surface();
  EXPECT_NE(New.pixel(11, HighLine), New.pixel(41, HighLine));
  // Exactly what a repaint of the present state draws.
  H.Frame->RepaintWaveforms();
  EXPECT_EQ(H.Strip().Surface(), New);
}

TEST(FrameCaptureTest, TheListPaintsTheNewValuesAtTheCursor)
{
  TFrameHarness H({{{0, 0}, {500, 1}}, {{0, 1}}});
  QTest::mouseClick(&H.Strip(), Qt::LeftButton, Qt::NoModifier, QPoint(101, H.RowMiddle(0))); // moment 100
  H.Settle();
  std::vector<std::string> Painted; // the Value texts the list paints, rows 0 and 1
  const auto GetText = H.List().OnGetText;
  H.List().OnGetText = [&](TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, TVSTTextType Type,
                           std::string& Text) {
    GetText(Sender, Node, Column, Type, Text);
    if (Column == 1)
      Painted.push_back(std::to_string(Node->Index) + "=" + Text);
  };
  ReplaceEvents(H, {{{0, 0}, {50, 1}}, {{0, 0}}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return Painted.size() >= 2; }, 10000));
  EXPECT_EQ(std::vector<std::string>(Painted.end() - 2, Painted.end()), (std::vector<std::string>{"0=1", "1=0"}));
  H.List().OnGetText = GetText;
}

TEST(FrameCaptureTest, TheTimeRangeFollowsTheCaptureWhileCursorAndPositionStay)
{
  const struct {
    int32_t Position; // before the capture, over one ending at 1000
    TRowEdges Row0;   // the capture; row 1 holds one event at 0
    int32_t Maximum;  // after it
    int32_t Expected; // position after it
  } Cases[] = {
      {300, {{0, 0}, {1999, 1}}, 1999, 300},
      {300, {{0, 0}, {500, 1}}, 500, 300},
      {300, {{0, 0}, {200, 1}}, 200, 200}, // pulled back to the shorter capture's end
      {300, {{0, 1}}, 1, 1},
      {300, {}, 1, 1},
      {0, {{0, 0}, {7, 1}}, 7, 0},
  };
  TFrameHarness H({{{0, 0}, {1000, 1}}, {{0, 1}}});
  QTest::mouseClick(&H.Strip(), Qt::LeftButton, Qt::NoModifier, QPoint(101, H.RowMiddle(0)));
  for (const auto& C : Cases) {
    ReplaceEvents(H, {{{0, 0}, {1000, 1}}, {{0, 1}}});
    H.TimeBar().setValue(C.Position);
    ReplaceEvents(H, {C.Row0, {{0, 1}}});
    EXPECT_EQ(H.TimeBar().maximum(), C.Maximum) << C.Maximum;
    EXPECT_EQ(H.Panel(4), "Max scroll: " + std::to_string(C.Maximum));
    EXPECT_EQ(H.TimeBar().value(), C.Expected) << C.Maximum;
    EXPECT_EQ(H.Frame->FMainCursorX, 101);
    EXPECT_EQ(H.Frame->FCursorDrawX, 101);
  }
}

TEST(FrameCaptureTest, AfterACaptureScrollingAndTheListsPaintsStillRepaintTheStrip)
{
  TFrameHarness H(CaptureRows(1000, 3));
  ReplaceEvents(H, CaptureRows(800, 3));
  H.Settle();
  uint64_t Before = H.Frame->StripRepaintCountForTests();
  H.TimeBar().setValue(10);
  EXPECT_EQ(H.Frame->StripRepaintCountForTests(), Before + 1);

  // Ctrl with the wheel zooms, and the strip follows through the list's paint alone.
  const QImage Old = H.StripImage();
  Before = H.Frame->StripRepaintCountForTests();
  H.Wheel(120, Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return H.Frame->StripRepaintCountForTests() > Before; }, 10000));
  EXPECT_NE(H.StripImage(), Old);
}
