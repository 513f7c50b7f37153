#pragma once
// The real main window for tests: its settings directory is a fresh temporary one, its port list
// comes from the test, every message box is answered and recorded, and the window is shown
// under the offscreen platform and left to run its start-up tick. TfrmVantorMainTestAccess
// reaches the window's private state.

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "app/VantorMainForm.h"
#include "platform/MessageBox.h"
#include "platform/StatusBar.h"
#include "waveforms/WaveformsEditorFrame.h"

class TfrmVantorMainTestAccess {
public:
  static TFrameWaveformsEditor& Frame(TfrmVantorMain& F) { return *F.FWaveformsEditor; }
  static TVirtualStringTree& DVMTable(TfrmVantorMain& F) { return *F.vstDVM; }
  static std::string& COMPortName(TfrmVantorMain& F) { return F.FCOMPortName; }
  static int32_t& COMPortHandle(TfrmVantorMain& F) { return F.FCOMPortHandle; }
  static bool& ScopeTimerIdle(TfrmVantorMain& F) { return F.FScopeTimerIdle; }
  static int32_t& ResponseFormat(TfrmVantorMain& F) { return F.FResponseFormat; }
  static int32_t& BinSampleCount(TfrmVantorMain& F) { return F.FBinSampleCount; }
  static std::array<double, 14>& DVMVoltages(TfrmVantorMain& F) { return F.FDVMVoltages; }
  static void DecodeLogicScopeReply(TfrmVantorMain& F, const std::string& Reply, const std::string& Freq)
  {
    F.DecodeLogicScopeReply(Reply, Freq);
  }
  static void DecodeDVMReply(TfrmVantorMain& F, const std::string& Reply) { F.DecodeDVMReply(Reply); }
  static bool StartupTickDone(const TfrmVantorMain& F) { return F.FStartupTickDone; }
  static std::string SettingsFileName(const TfrmVantorMain& F) { return F.SettingsFileName(); }
  static void ZoomIn(TfrmVantorMain& F) { F.ZoomIn(); }
  static void ZoomOut(TfrmVantorMain& F) { F.ZoomOut(); }
  static void ResetZoom(TfrmVantorMain& F) { F.ResetZoom(); }
  static void AddToLog(TfrmVantorMain& F, const std::string& Msg) { F.AddToLog(Msg); }
  static void RefreshCOMPortList(TfrmVantorMain& F) { F.RefreshCOMPortList(); }
  static std::string GetSelectedCOMPort(TfrmVantorMain& F) { return F.GetSelectedCOMPort(); }
  // One exchange as a handler makes it: through the exchange gate. False when the gate was not
  // idle (nothing is sent then).
  static bool SendCommand(TfrmVantorMain& F, const std::string& Cmd, int32_t TimeoutMs, int32_t MinBytes,
                          std::string& Reply)
  {
    if (!F.FExchangeGate.Idle())
      return false;
    return F.FExchangeGate.RunOrQueue([&] { F.SendCommand(Cmd, TimeoutMs, MinBytes, Reply); });
  }
  // The send routine called straight, not through the gate: inside a gated action it sends,
  // outside one it refuses.
  static void SendCommandDirect(TfrmVantorMain& F, const std::string& Cmd, int32_t TimeoutMs, int32_t MinBytes,
                                std::string& Reply)
  {
    F.SendCommand(Cmd, TimeoutMs, MinBytes, Reply);
  }
  static int32_t LastExchangeTimeoutMs(const TfrmVantorMain& F) { return F.FLastExchangeTimeoutMs; }
  static const TExchangeResult& LastExchange(const TfrmVantorMain& F) { return F.FLastExchange; }
  static bool CheckCOMPortOpen(TfrmVantorMain& F) { return F.CheckCOMPortOpen(); }
  static TExchangeGate& ExchangeGate(TfrmVantorMain& F) { return F.FExchangeGate; }
  static void LoadSettings(TfrmVantorMain& F) { F.LoadSettings(); }
  static void SaveSettings(TfrmVantorMain& F) { F.SaveSettings(); }
  static void ShowStatusMsg(TfrmVantorMain& F, const std::string& Msg, const std::string& Hint)
  {
    F.ShowStatusMsg(Msg, Hint);
  }
};
using TAccess = TfrmVantorMainTestAccess;

// One message box as the window asked for it.
struct TShownBox {
  std::string Text;
  std::string Caption;
  int32_t Flags;
};

class TMainWindowHarness {
public:
  // Show: show the window and wait for the end of its start-up tick. PortNames: what the port
  // listing finds. StartupHook: runs before each step of the tick.
  explicit TMainWindowHarness(bool Show = true, std::vector<std::string> PortNames = {},
                              TfrmVantorMain::TStartupStepHook StartupHook = {})
      : Ports(std::move(PortNames))
  {
    PreviousDirectory = TfrmVantorMain::SetSettingsDirectoryForTests(SettingsDir.path().toStdString());
    PreviousSource = TfrmVantorMain::SetPortNamesSourceForTests([this](std::vector<std::string>& List, bool ShowAll) {
      List = Ports;
      LastShowAll = ShowAll;
    });
    PreviousHook = TfrmVantorMain::SetStartupStepHookForTests(std::move(StartupHook));
    PreviousBoxes =
        SetMessageBoxHandler([this](QWidget*, const std::string& Text, const std::string& Caption, int32_t Flags) {
          Boxes.push_back({Text, Caption, Flags});
          return IDOK;
        });
    Form = std::make_unique<TfrmVantorMain>();
    if (Show)
      ShowAndWait();
  }

  ~TMainWindowHarness()
  {
    Form.reset();
    SetMessageBoxHandler(std::move(PreviousBoxes));
    TfrmVantorMain::SetStartupStepHookForTests(std::move(PreviousHook));
    TfrmVantorMain::SetPortNamesSourceForTests(std::move(PreviousSource));
    TfrmVantorMain::SetSettingsDirectoryForTests(PreviousDirectory);
  }

  // Shows the window and lets its start-up tick run to the end.
  bool ShowAndWait() const
  {
    Form->show();
    static_cast<void>(QTest::qWaitForWindowExposed(Form.get()));
    return WaitForStartup();
  }

  bool WaitForStartup() const
  {
    return QTest::qWaitFor([this] { return TAccess::StartupTickDone(*Form); }, 10000);
  }

  // Lets the event loop run until no gated handler runs or waits: what a running handler left
  // queued (clicks, a Disconnect, deferred ticks) runs from the loop, one at a time.
  bool WaitUntilIdle() const
  {
    return QTest::qWaitFor([this] { return TAccess::ExchangeGate(*Form).Idle(); }, 20000);
  }

  TfrmVantorMain& F() const { return *Form; }
  TFrameWaveformsEditor& Frame() const { return TAccess::Frame(*Form); }
  std::string Panel(int32_t N) const { return Form->StatusBar1->PanelText(N); }
  // The log's lines with each well-formed time stamp "(hh:mm:ss)" written as "(hh:mm:ss)".
  std::vector<std::string> LogLines() const
  {
    std::vector<std::string> Lines;
    const QString Text = Form->memLog->toPlainText();
    if (Text.isEmpty())
      return Lines;
    static const QRegularExpression Stamp(QStringLiteral("^\\(([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]\\)"));
    for (QString Line : Text.split(QLatin1Char('\n')))
      Lines.push_back(Line.replace(Stamp, QStringLiteral("(hh:mm:ss)")).toStdString());
    return Lines;
  }

  QTemporaryDir SettingsDir;
  std::vector<std::string> Ports;
  bool LastShowAll = false;
  std::vector<TShownBox> Boxes;
  std::unique_ptr<TfrmVantorMain> Form;

private:
  std::string PreviousDirectory;
  TfrmVantorMain::TPortNamesSource PreviousSource;
  TfrmVantorMain::TStartupStepHook PreviousHook;
  TMessageBoxHandler PreviousBoxes;
};

// The log's lines (as LogLines gives them) from line Before on.
inline std::vector<std::string> LinesSince(const TMainWindowHarness& H, std::size_t Before)
{
  const std::vector<std::string> All = H.LogLines();
  return {All.begin() + static_cast<std::ptrdiff_t>(std::min(Before, All.size())), All.end()};
}

// A file's bytes; "" when it cannot be read.
inline std::string FileText(const std::string& Path)
{
  std::ifstream In(Path, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}
