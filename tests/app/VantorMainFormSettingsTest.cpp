// The settings file: the first save's exact text, every key read back into its control with its
// reading rules and ranges, unknown keys kept, and the file kept whole when a load or a save
// fails.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>

#include <QCheckBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSlider>

#include "board/BoardCommands.h"
#include "platform/ComboBox.h"
#include "platform/Label.h"
#include "platform/LabeledEdit.h"
#include "platform/PageControl.h"
#include "tests/app/MainWindowHarness.h"
#include "tests/support/FileSizeLimit.h"

namespace {

const std::vector<std::string> PinNames = {"Pin1:  AN",   "Pin2:  RST", "Pin3:  CS",  "Pin4:  SCK", "Pin5:  MISO",
                                           "Pin6:  MOSI", "Pin7:  3V3", "Pin8:  5V",  "Pin9:  SDA", "Pin10: SCL",
                                           "Pin11: RX",   "Pin12: TX",  "Pin13: INT", "Pin14: PWM"};

void WriteFile(const std::string& Path, const std::string& Text) { std::ofstream(Path, std::ios::binary) << Text; }

// A window started on a settings file holding Text; BeforeLoad runs just before the load.
class TStartedOn {
public:
  explicit TStartedOn(const std::string& Text, std::function<void(TfrmVantorMain&)> BeforeLoad = {},
                      std::vector<std::string> Ports = {})
      : H(false, std::move(Ports), [this, BeforeLoad](int32_t Step) {
          if (Step == 12 && BeforeLoad)
            BeforeLoad(H.F());
        })
  {
    Path = TAccess::SettingsFileName(H.F());
    WriteFile(Path, Text);
    Started = H.ShowAndWait();
  }
  TfrmVantorMain& F() { return H.F(); }
  std::string SavedText()
  {
    H.F().close();
    return FileText(Path);
  }

  TMainWindowHarness H;
  std::string Path;
  bool Started = false;
};

TEST(SettingsTest, TheFirstSaveWritesEveryKeyInOrder)
{
  TMainWindowHarness H;
  const std::string Path = TAccess::SettingsFileName(H.F());
  const int32_t RowHeight = H.Frame().vstWaveformsEditor->DefaultNodeHeight();
  H.F().close();
  std::string Expected = "[Window]\nLeft=630\nTop=227\nWidth=651\nHeight=560\nPage=1\n\n"
                         "[Settings]\nCOM=\nYellowLED=0\nOrangeLED=0\nGreenLED=0\nRedLED=0\nLimitMaxTo255=0\n"
                         "ResponseFormat=0\nLSSampleCount=100\nLSFreq=10K\n\n[Signals]\n";
  for (const std::string& Pin : PinNames)
    Expected += "NodeHeight_" + Pin + "=" + std::to_string(RowHeight) + "\n";
  EXPECT_EQ(FileText(Path), Expected);
  EXPECT_EQ(Path.substr(Path.size() - 11), "/Vantor.ini");
}

TEST(SettingsTest, StoredValuesReachTheirControlsWithinTheirRanges)
{
  TStartedOn S("[Window]\nLeft=-500\nTop=5000\nWidth=100\nHeight=580\nPage=7\n\n"
               "[Settings]\nCOM=ttyS1\nYellowLED=15\nOrangeLED=-2\nGreenLED=-1\nRedLED=14\n"
               "ResponseFormat=1\nLSSampleCount=200\nLSFreq=abc\n",
               {}, {"ttyS0", "TTYS1"});
  ASSERT_TRUE(S.Started);
  TfrmVantorMain& F = S.F();
  // A position off the screen stays; a width below the minimum gives the minimum.
  EXPECT_EQ(F.pos(), QPoint(-500, 5000));
  EXPECT_EQ(F.size(), QSize(651, 580));
  EXPECT_EQ(F.PageControl1->currentIndex(), 1);
  EXPECT_EQ(TAccess::COMPortName(F), "ttyS1");
  EXPECT_EQ(F.cmbCOMPort->ItemIndex(), 1);
  EXPECT_EQ(S.H.LogLines(), (std::vector<std::string>{"(hh:mm:ss)  Previously used COM port: ttyS1"}));
  EXPECT_EQ(F.cmbYellowLED->ItemIndex(), 0);
  EXPECT_EQ(F.cmbOrangeLED->ItemIndex(), 0);
  EXPECT_EQ(F.cmbGreenLED->ItemIndex(), -1);
  EXPECT_EQ(F.cmbRedLED->ItemIndex(), 14);
  EXPECT_EQ(TAccess::ResponseFormat(F), rfBIN);
  EXPECT_EQ(F.lblResponseFormat->Caption(), "Response Format: BIN");
  EXPECT_EQ(F.trbSampleCount->maximum(), 255);
  EXPECT_EQ(F.trbSampleCount->value(), 200);
  EXPECT_EQ(F.lblLSSampleCount->Caption(), "Sample count: 200");
  EXPECT_EQ(TAccess::BinSampleCount(F), 200);
  EXPECT_EQ(F.lbeLSFreq->Text(), "abc");
  EXPECT_TRUE(S.H.Boxes.empty());

  // The saved port is the one loaded (or last tried), not the item selected at closing; -1
  // comes back as -1.
  F.cmbCOMPort->SetItemIndex(0);
  const std::string Saved = S.SavedText();
  EXPECT_NE(Saved.find("\nCOM=ttyS1\n"), std::string::npos) << Saved;
  EXPECT_NE(Saved.find("\nGreenLED=-1\n"), std::string::npos) << Saved;
  EXPECT_NE(Saved.find("\nLeft=-500\nTop=5000\nWidth=651\nHeight=580\nPage=1\n"), std::string::npos) << Saved;
}

TEST(SettingsTest, TheFormatAndTheLimitSetTheCountsRange)
{
  struct TCase {
    std::string Settings;
    bool TickedBefore;
    std::string Caption;
    int32_t Maximum;
    int32_t Position;
    bool Ticked;
  };
  const std::string JSON = "Response Format: JSON";
  const std::vector<TCase> Cases = {
      {"ResponseFormat=0\nLSSampleCount=200\n", false, JSON, 100, 100, false},
      {"ResponseFormat=2\nLSSampleCount=200\n", false, "Response Format: XTERM", 100, 100, false},
      {"ResponseFormat=3\nLSSampleCount=50\n", false, "Response Format: ANSI", 100, 50, false},
      // A number outside the four keeps the caption, the range is 1000 or, limited, 255.
      {"LimitMaxTo255=0\nResponseFormat=7\nLSSampleCount=700\n", false, JSON, 1000, 700, false},
      {"LimitMaxTo255=1\nResponseFormat=7\nLSSampleCount=700\n", false, JSON, 255, 255, true},
      // Only a first character "1" ticks the box; an empty value leaves it as it was.
      {"LimitMaxTo255=1abc\nResponseFormat=7\n", false, JSON, 255, 100, true},
      {"LimitMaxTo255=true\nResponseFormat=7\n", true, JSON, 1000, 100, false},
      {"LimitMaxTo255=\nResponseFormat=7\n", true, JSON, 255, 100, true},
      // A count that is not a number keeps the position.
      {"ResponseFormat=1\nLSSampleCount=2x\n", false, "Response Format: BIN", 255, 255, false},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Settings);
    TStartedOn S("[Settings]\n" + Case.Settings,
                 [&](TfrmVantorMain& F) { F.chkLimitMaxTo255->setChecked(Case.TickedBefore); });
    ASSERT_TRUE(S.Started);
    TfrmVantorMain& F = S.F();
    EXPECT_EQ(F.lblResponseFormat->Caption(), Case.Caption);
    EXPECT_EQ(F.trbSampleCount->maximum(), Case.Maximum);
    EXPECT_EQ(F.trbSampleCount->value(), Case.Position);
    EXPECT_EQ(F.lblLSSampleCount->Caption(), "Sample count: " + std::to_string(Case.Position));
    EXPECT_EQ(F.chkLimitMaxTo255->isChecked(), Case.Ticked);
    // Whatever number was read is saved back.
    const std::string Format = Case.Settings.substr(Case.Settings.find("ResponseFormat="), 16);
    EXPECT_NE(S.SavedText().find(Format + "\n"), std::string::npos);
  }
}

TEST(SettingsTest, KeysAndSectionsOfOthersSurviveASave)
{
  TStartedOn S("; written by hand\n[Other]\nX=1\n\n[Window]\nPage=2\nMine=yes\n\n[Signals]\nNodeHeight_Foo=30\n"
               "NodeHeight_Pin3:  CS=40\n");
  ASSERT_TRUE(S.Started);
  EXPECT_EQ(S.F().PageControl1->currentIndex(), 2);
  const std::string Saved = S.SavedText();
  EXPECT_EQ(Saved.substr(0, 18), "; written by hand\n");
  EXPECT_NE(Saved.find("[Other]\nX=1\n\n[Window]\nPage=2\nMine=yes\nLeft="), std::string::npos) << Saved;
  EXPECT_NE(Saved.find("[Signals]\nNodeHeight_Foo=30\nNodeHeight_Pin3:  CS=40\nNodeHeight_Pin1:  AN="),
            std::string::npos)
      << Saved;
}

TEST(SettingsTest, ASizeBeyondTheScreensIsBroughtWithinThemAndTheRestStaysAsStored)
{
  const QSize Screens = QGuiApplication::primaryScreen()->virtualSize();
  ASSERT_GE(Screens.width(), 700);
  ASSERT_GE(Screens.height(), 580);
  {
    // One window at a time: the pin signals are the program's one set.
    TStartedOn Huge("[Window]\nLeft=3\nTop=4\nWidth=2147483647\nHeight=2147483647\n");
    ASSERT_TRUE(Huge.Started);
    EXPECT_EQ(Huge.F().size(), Screens);
    EXPECT_EQ(Huge.F().pos(), QPoint(3, 4));
  }

  // A size that fits is kept, and a load and a save give back the same numbers: no creep.
  const std::string Stored = "[Window]\nLeft=10\nTop=20\nWidth=700\nHeight=580\nPage=1\n";
  TStartedOn Fits(Stored);
  ASSERT_TRUE(Fits.Started);
  EXPECT_EQ(Fits.F().size(), QSize(700, 580));
  EXPECT_EQ(Fits.SavedText().substr(0, Stored.size()), Stored);
}

TEST(SettingsTest, NoSaveUnlessTheLoadRanToItsEnd)
{
  const std::string Old = "[Window]\nLeft=1\n";
  for (int32_t FailingStep : {9, 12, 13}) {
    SCOPED_TRACE(FailingStep);
    TMainWindowHarness H(false, {}, [FailingStep](int32_t Step) {
      if (Step == FailingStep)
        throw std::runtime_error("failed");
    });
    const std::string Path = TAccess::SettingsFileName(H.F());
    if (FailingStep != 9)
      WriteFile(Path, Old);
    ASSERT_TRUE(H.ShowAndWait());
    ASSERT_EQ(H.Boxes.size(), 1u);
    H.F().close();
    if (FailingStep == 9)
      EXPECT_FALSE(std::ifstream(Path).good()) << "a file was written";
    else if (FailingStep == 12)
      EXPECT_EQ(FileText(Path), Old);
    else
      EXPECT_NE(FileText(Path), Old); // the load had ended: the close saves
  }
}

// The lines on standard error that tell of a failed save.
std::vector<std::string> SaveReports(const std::string& Stderr)
{
  std::vector<std::string> Lines;
  std::istringstream In(Stderr);
  for (std::string Line; std::getline(In, Line);)
    if (Line.starts_with("vantor: "))
      Lines.push_back(Line);
  return Lines;
}

TEST(SettingsTest, AFailedSaveLeavesTheOldFileTheWindowStillClosesAndALineTellsWhy)
{
  const std::string Old = "[Window]\nLeft=1\n\n[Settings]\nLSFreq=" + std::string(100, '1') + "\n";
  struct TCase {
    const char* Name;
    bool FullDisk;       // else the settings folder cannot be made
    bool DuringAHandler; // the close comes while a handler of the exchange gate runs
  };
  for (const TCase& C : {TCase{"a full disk", true, false}, TCase{"a folder that cannot be made", false, false},
                         TCase{"a full disk, closed while a handler runs", true, true}}) {
    SCOPED_TRACE(C.Name);
    TStartedOn S(Old);
    ASSERT_TRUE(S.Started);
    TfrmVantorMain& F = S.F();
    F.lbeLSFreq->SetText(std::string(5000, '2'));
    std::string SavedTo = S.Path;
    std::string Reason = "File too large";
    if (!C.FullDisk) {
      const std::string Blocker = S.H.SettingsDir.path().toStdString() + "/blocker";
      WriteFile(Blocker, "");
      TfrmVantorMain::SetSettingsDirectoryForTests(Blocker + "/sub");
      SavedTo = Blocker + "/sub/Vantor.ini";
      Reason = "Not a directory";
    }
    // The Send button's "open the port" box is up when the user closes the window: the save
    // waits for the handler to return.
    bool SavedWhileTheBoxWasUp = false;
    const TMessageBoxHandler Previous =
        SetMessageBoxHandler([&](QWidget*, const std::string&, const std::string&, int32_t) {
          F.close();
          SavedWhileTheBoxWasUp = FileText(S.Path) != Old;
          return IDOK;
        });
    testing::internal::CaptureStderr();
    {
      std::optional<FileSizeLimit> Limit;
      if (C.FullDisk) {
        Limit.emplace(1000);
        ASSERT_TRUE(Limit->Active());
      }
      if (C.DuringAHandler) {
        F.btnSendManualCommand->setEnabled(true);
        F.btnSendManualCommand->click();
      } else {
        EXPECT_TRUE(F.close());
      }
    }
    const std::string Stderr = testing::internal::GetCapturedStderr();
    SetMessageBoxHandler(Previous);
    EXPECT_FALSE(F.isVisible());
    EXPECT_FALSE(SavedWhileTheBoxWasUp);
    EXPECT_EQ(FileText(S.Path), Old);
    EXPECT_EQ(SaveReports(Stderr),
              (std::vector<std::string>{"vantor: the settings were not saved to \"" + SavedTo + "\": " + Reason}));
    EXPECT_TRUE(S.H.Boxes.empty());
  }
}

} // namespace
