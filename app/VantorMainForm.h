#pragma once
// The main window: the "COM Port" group, the log, the four work pages (LEDs, Logic Scope with the
// waveform viewer, Manual Commands, Digital Voltmeter with the voltage table), the status bar,
// the three timers and the pop-up menus. Components come from the form VantorMainForm.ui; the
// frame and the table are made in code. The methods live in files by concern:
//   VantorMainForm.cpp            set-up, start-up tick, close and destroy, the exception boundary
//   VantorMainFormZoom.cpp        zoom commands
//   VantorMainFormMenus.cpp       command and frequency menus
//   VantorMainFormExchange.cpp    the send routine, port test, log and typed commands
//   VantorMainFormConnection.cpp  port list, connect and disconnect, status labels
//   VantorMainFormSettings.cpp    the settings file
//   VantorMainFormFormat.cpp      reply format and sample count
//   VantorMainFormLEDs.cpp        LED assignment
//   VantorMainFormScope.cpp       logic scope reading and decoding, the log of a reading
//   VantorMainFormDVM.cpp         voltmeter reading and table
//
// Exceptions: every handler and timer callback the window installs runs inside one boundary
// (Guarded): an exception that leaves the handler is shown in a modal error box with the
// exception's text and the application's title, and the event loop goes on. Message boxes go
// through platform/MessageBox, so tests answer them.
//
// One exchange at a time. SendCommand lets events run while it waits for a reply, so clicks and
// ticks arrive in the middle of an exchange. Every handler that can touch the port runs through
// the window's exchange gate (board/ExchangeGate.h), and SendCommand refuses to run outside it
// (it throws std::logic_error, a programming error shown by the boundary's box):
// - a click through GuardedClick (GuardedClickAfterStartup for those ignored until the start-up
//   tick has ended): its handler reads the controls at the click and returns the work to do with
//   those values; during a running handler, or while others wait, that work is queued and runs,
//   in arrival order, from the event loop once that handler has returned;
// - Disconnect through GuardedInterrupt: during a running handler it ends the running wait at
//   its next turn (that exchange's reply is empty, and any further exchange the handler asks for
//   returns at once without writing), then runs once the handler has returned, ahead of the queued
//   clicks, which then find the port closed;
// - a read-loop tick through GuardedTick: during a running handler it runs once after it, behind
//   what waits already (a second tick of the same loop meanwhile is dropped, and the waiting one
//   is dropped when its loop is switched off or the window closes); a scope tick during a tick's
//   own scope read is skipped.
// Queued work starts from a call posted to the event loop, never inside another event's handler:
// each timer's handler returns after its own reading, so the two read loops take turns.
// A new handler that touches the port is wired the same way in ConnectEvents, makes the port
// test (CheckCOMPortOpen) first and reaches the port only through SendCommand.

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QWidget>

#include "board/CommandExchange.h"
#include "board/DecodedReply.h"
#include "board/ExchangeGate.h"
#include "platform/VirtualTree.h"
#include "waveforms/WaveformUtils.h"

class QAction;
class QCheckBox;
class QCloseEvent;
class QGroupBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class TBitBtn;
class TComboBox;
class TFrameWaveformsEditor;
class TImageList;
class TLabel;
class TLabeledEdit;
class TPageControl;
class TPopupMenu;
class TSpeedButton;
class TStatusBar;
class TTimer;

namespace Ui {
class frmVantorMain;
}

class TfrmVantorMain : public QWidget {
  Q_OBJECT
public:
  // Builds the form and runs FormCreate; the rest of the set-up waits for the start-up tick.
  explicit TfrmVantorMain(QWidget* Parent = nullptr);
  // Runs FormDestroy (freeing the pin signals), then the components go.
  ~TfrmVantorMain() override;

  // --- components, in the form's order
  QGroupBox* grpCOMPort = nullptr;
  QPushButton* btnConnect = nullptr;
  QPushButton* btnDisconnect = nullptr;
  TComboBox* cmbCOMPort = nullptr;
  QCheckBox* chkShowAll = nullptr;
  QPlainTextEdit* memLog = nullptr;
  TPageControl* PageControl1 = nullptr;
  QWidget* tabSheetLEDs = nullptr;
  QWidget* tabSheetLogicScope = nullptr;
  TTimer* tmrStartup = nullptr;
  TBitBtn* bitbtnSetLED_YELLOW = nullptr;
  TLabel* lblLEDsInfo = nullptr;
  TBitBtn* bitbtnSetLED_ORANGE = nullptr;
  TBitBtn* bitbtnSetLED_GREEN = nullptr;
  TBitBtn* bitbtnSetLED_RED = nullptr;
  TComboBox* cmbYellowLED = nullptr;
  TComboBox* cmbOrangeLED = nullptr;
  TComboBox* cmbGreenLED = nullptr;
  TComboBox* cmbRedLED = nullptr;
  TLabel* lblYellowLEDInfo = nullptr;
  TLabel* lblOrangeLEDInfo = nullptr;
  TLabel* lblGreenLEDInfo = nullptr;
  TLabel* lblRedLEDInfo = nullptr;
  QSlider* trbSampleCount = nullptr;
  QPushButton* btnReadLogicScope = nullptr;
  TLabel* lblLSSampleCount = nullptr;
  QPushButton* btnSetResponseFormatToJSON = nullptr;
  TStatusBar* StatusBar1 = nullptr;
  QCheckBox* chkLimitMaxTo255 = nullptr;
  TLabeledEdit* lbeLSFreq = nullptr;
  QPushButton* btnZoomIn = nullptr;
  QPushButton* btnZoomOut = nullptr;
  QGroupBox* rdgrpLSStyle = nullptr;
  QWidget* tabSheetManualCommands = nullptr;
  TLabeledEdit* lbeManualCommands = nullptr;
  QPushButton* btnSendManualCommand = nullptr;
  TSpeedButton* spdbtnCommandMenu = nullptr;
  TPopupMenu* pmCommandsMenu = nullptr;
  QListWidget* lstCommandGet = nullptr;
  QAction* GenericCommandItem1 = nullptr; // freed (and cleared) when the command menu is built
  QListWidget* lstCommandSet = nullptr;
  TLabel* lblResponseFormat = nullptr;
  QPushButton* btnSetResponseFormatToBIN = nullptr;
  TLabel* lblScopeFormatInfo = nullptr;
  TSpeedButton* spdbtnFreqMenu = nullptr;
  TImageList* imglstPageIcons = nullptr;
  TPopupMenu* pmFreqMenu = nullptr;
  QAction* GenericFreqItem1 = nullptr; // freed (and cleared) when the frequency menu is built
  QWidget* tabSheetDigitalVoltmeter = nullptr;
  QPushButton* btnReadDVM = nullptr;
  QPushButton* btnFlushInputBuffer = nullptr;
  TLabel* lblDVMFormatInfo = nullptr;
  QCheckBox* chkReadDVMInLoop = nullptr;
  TTimer* tmrReadDVM = nullptr;
  TPopupMenu* pmZoom = nullptr;
  QAction* ResetZoom1 = nullptr;
  TLabel* lblCOMStatus = nullptr;
  TLabel* lblStatusMsg = nullptr;
  TTimer* tmrReadScope = nullptr;
  QCheckBox* chkReadLogicScopeInLoop = nullptr;

  // --- handlers bound to the components (each runs inside the exception boundary)
  void FormCreate(QObject* Sender);
  void FormClose(QObject* Sender);
  void FormDestroy(QObject* Sender);
  void tmrStartupTimer(QObject* Sender);
  // zoom
  void btnZoomInClick(QObject* Sender);
  void btnZoomOutClick(QObject* Sender);
  void ResetZoom1Click(QObject* Sender);
  // menus
  void GenericCommandItem1Click(QObject* Sender);
  void GenericFreqItem1Click(QObject* Sender);
  void spdbtnCommandMenuClick(QObject* Sender);
  void spdbtnFreqMenuClick(QObject* Sender);
  // exchange
  TExchangeGate::TAction btnSendManualCommandClick(QObject* Sender);
  // connection
  void cmbCOMPortDropDown(QObject* Sender);
  TExchangeGate::TAction btnConnectClick(QObject* Sender);
  void btnDisconnectClick(QObject* Sender);
  void btnFlushInputBufferClick(QObject* Sender);
  // logic scope
  TExchangeGate::TAction btnReadLogicScopeClick(QObject* Sender);
  void chkReadLogicScopeInLoopClick(QObject* Sender);
  void tmrReadScopeTimer(QObject* Sender);
  // voltmeter
  TExchangeGate::TAction btnReadDVMClick(QObject* Sender);
  void chkReadDVMInLoopClick(QObject* Sender);
  void tmrReadDVMTimer(QObject* Sender);
  // The voltage table's cell texts; called while the table paints, so it lets no exception out
  // (a text that fails is the empty string) and shows no box.
  void vstDVMGetText(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, TVSTTextType TextType,
                     std::string& CellText);
  // reply format and sample count
  TExchangeGate::TAction btnSetResponseFormatToBINClick(QObject* Sender);
  TExchangeGate::TAction btnSetResponseFormatToJSONClick(QObject* Sender);
  void trbSampleCountChange(QObject* Sender);
  void rdgrpResponseFormatClick(QObject* Sender);
  // LEDs
  TExchangeGate::TAction bitbtnSetLED_YELLOWClick(QObject* Sender);
  TExchangeGate::TAction bitbtnSetLED_ORANGEClick(QObject* Sender);
  TExchangeGate::TAction bitbtnSetLED_GREENClick(QObject* Sender);
  TExchangeGate::TAction bitbtnSetLED_REDClick(QObject* Sender);

  // --- test seams (tests only; the program never calls these)
  // Where the settings file lives: "" (the default) is the executable's directory. Returns the
  // previous directory.
  static std::string SetSettingsDirectoryForTests(const std::string& Directory);
  // Replaces the serial device listing behind the port list (an empty function: the real one).
  using TPortNamesSource = std::function<void(std::vector<std::string>& List, bool ShowAll)>;
  static TPortNamesSource SetPortNamesSourceForTests(TPortNamesSource Source);
  // Called with the step number (2 to 14) before each step of the start-up tick runs; a step
  // can be made to fail by throwing from here.
  using TStartupStepHook = std::function<void(int32_t Step)>;
  static TStartupStepHook SetStartupStepHookForTests(TStartupStepHook Hook);

protected:
  void closeEvent(QCloseEvent* Event) override;

private:
  friend class TfrmVantorMainTestAccess;

  // --- fields
  TFrameWaveformsEditor* FWaveformsEditor = nullptr;
  TVirtualStringTree* vstDVM = nullptr;
  std::string FCOMPortName;
  int32_t FCOMPortHandle = 0;
  bool FScopeTimerIdle = true;
  int32_t FResponseFormat = 0;
  int32_t FBinSampleCount = 255;
  std::array<double, 14> FDVMVoltages{};
  // Set once the start-up tick has ended (finished or stopped by an exception); until then
  // Connect, the menus and the read buttons ignore clicks.
  bool FStartupTickDone = false;
  // Set when LoadSettings has run to its end in this run: only then may the close save, so a
  // failed or skipped start-up never writes the design values over the user's file.
  bool FSettingsLoaded = false;
  // Set by FormClose: a running exchange ends at its next turn, no box is shown any more.
  bool FClosing = false;
  // FormClose came during a running handler: the settings are saved once it has returned.
  bool FSaveWhenIdle = false;
  // The last exchange's time-out and how it ended; the window itself shows only a failed step.
  int32_t FLastExchangeTimeoutMs = 0;
  TExchangeResult FLastExchange;
  // One exchange at a time (see the header comment): what waits runs from a call posted to the
  // event loop; actions run inside the boundary.
  TExchangeGate FExchangeGate{std::bind_front(&TfrmVantorMain::PostToEventLoop, this),
                              [this](const TExchangeGate::TAction& Action) { RunGuarded(Action); }};

  // --- lifecycle
  void SetUpForm();
  void CreateRuntimeControls();
  void CreatePinSignals();
  // The settings file's full name: the settings directory followed by "Vantor.ini".
  std::string SettingsFileName() const;

  // --- settings file
  void LoadSettings();
  void SaveSettings();
  // The save at close: the window closes whatever happens, and a failed save is told in one line
  // on standard error, naming the file and the system's reason; the file keeps what it held.
  void SaveSettingsAtClose() noexcept;

  // --- zoom
  void ZoomIn();
  void ZoomOut();
  void ResetZoom();
  // Sets the frame's zoom to Zoom when that lies in the zoom range (else keeps it), writes
  // panel 1, and refits and repaints the waveforms when the factor changed.
  void ApplyZoom(long double Zoom);

  // --- menus
  void BuildCommandsMenu();
  void BuildFreqMenu();
  void AddCommandMenuItem(const std::string& Caption, TPopupMenu* Parent);
  void AddFreqMenuItem(const std::string& Caption, TPopupMenu* Parent);

  // --- exchange and log
  // One exchange on FCOMPortHandle (board/CommandExchange.h): pending events run on every turn
  // of the wait; the exchange is cancelled (nothing more is written or read, Reply is empty) once
  // the window is closing or a Disconnect is waiting to interrupt; a serial step that fails on a
  // port still open (a lost device) is shown through ShowStatusMsg with the step's name as hint.
  // The caller has made the port test and runs inside the exchange gate; outside it (the gate
  // not busy) SendCommand throws std::logic_error and sends nothing. Reply is replaced.
  void SendCommand(const std::string& Cmd, int32_t TimeoutMs, int32_t MinBytes, std::string& Reply,
                   const TReplyCompletion& Completion = {});
  bool CheckCOMPortOpen();
  void ShowCOMPortClosedMessage();
  // A time-stamped log line: "(hh:mm:ss)  " + Msg, the bytes shown by board/ReplyText.h's
  // ReplyToLogText (one line whatever they hold).
  void AddToLog(const std::string& Msg);
  // A log line without a time stamp (the blank line closing an exchange is AddLogLine("")).
  // Every line goes through here: the view follows the end only when it stood at the end.
  void AddLogLine(const std::string& Line);
  void SendGetProductCommand();
  void SendManualCommand(const std::string& Cmd);

  // --- connection
  void RefreshCOMPortList();
  std::string GetSelectedCOMPort();
  // Opens PortName (the port selected at the click) and shakes hands with the board.
  void ConnectCOMPort(const std::string& PortName);
  void AfterConnect();
  void ReadAllAvailable(int32_t Handle, std::string& Data);
  void DisconnectCOMPort();
  void ShowStatusMsg(const std::string& Msg, const std::string& Hint);
  void ResetStatusMsg();

  // --- logic scope
  // One capture with the frequency text and sample count given (a click's, or a tick's as the
  // controls stand when it runs).
  void DoReadLogicScope(const std::string& Freq, int32_t SampleCount);
  void SendLogicScopeCommand(const std::string& Freq, int32_t SampleCount, std::string& Reply);
  // The sample period in nanoseconds that the frequency text Freq names.
  long double GetSamplePeriodNs(const std::string& Freq) const;
  // Decodes a BIN scope reply into the pin signals and repaints. Freq is the frequency text that
  // was sent with the command: the field may have been edited while the reply was awaited.
  void DecodeLogicScopeReply(const std::string& Reply, const std::string& Freq);
  // Shared by the scope and voltmeter readings: logs the reply of a reading's exchange (as text in
  // JSON, as a hex dump in every other format, then the closing empty line) and, except in JSON,
  // moves it into Reply.
  void LogReadingReply(std::string& Answer, std::string& Reply);
  // Shared by both decoders: writes their lines, time-stamped ones through AddToLog.
  void AddDecoderLines(const std::vector<TLogLine>& Lines);

  // --- voltmeter
  // One reading, with the button disabled while it runs.
  void DoReadDVM();
  void SendDVMCommand(std::string& Reply);
  void DecodeDVMReply(const std::string& Reply);

  // --- reply format and sample count
  void SendSetOutputCommand(const std::string& OutputFormat);
  void UpdateResponseFormatControls();
  void UpdateSampleCountLabel();

  // --- LEDs
  bool SendLEDCommand(const std::string& Colour, uint8_t PinNumber);
  // One LED button's click: takes Box's pin and its item now; the work sends that pin for Colour
  // and shows the item in Info once sent.
  TExchangeGate::TAction SetLEDFromBox(const std::string& Colour, TComboBox* Box, TLabel* Info);
  void ResetLEDInfoLabels();

  // --- the exception boundary
  // Runs Call; an exception leaving it is shown (ShowException) and goes no further.
  template <class TCall>
  void RunGuarded(TCall&& Call) noexcept
  {
    try {
      Call();
    } catch (const std::exception& E) {
      ShowException(E.what());
    } catch (...) {
      ShowException("Unknown exception.");
    }
  }
  // A modal error box with Text and the application's title; never throws.
  void ShowException(const std::string& Text) noexcept;
  // A slot or callback for a component event: whatever the event passes, it runs Handler with
  // Sender inside the boundary. Use it for every connect and On... assignment:
  //   connect(btnConnect, &QPushButton::clicked, this, Guarded(&TfrmVantorMain::btnConnectClick, btnConnect));
  auto Guarded(void (TfrmVantorMain::*Handler)(QObject*), QObject* Sender)
  {
    return [this, Handler, Sender](auto&&...) { RunGuarded([&] { (this->*Handler)(Sender); }); };
  }
  // The same for a click that must wait for the end of the start-up tick: earlier it is ignored.
  auto GuardedAfterStartup(void (TfrmVantorMain::*Handler)(QObject*), QObject* Sender)
  {
    return [this, Handler, Sender](auto&&...) {
      if (FStartupTickDone)
        RunGuarded([&] { (this->*Handler)(Sender); });
    };
  }
  // A click on a control whose handler can touch the port. Its handler runs at the click and
  // reads the controls it needs then; it returns the work to do with those values (empty when
  // there is none), which goes through the exchange gate and may wait in its queue. So a queued
  // click does what the user saw when clicking, however the controls change while it waits.
  using TClickHandler = TExchangeGate::TAction (TfrmVantorMain::*)(QObject*);
  auto GuardedClick(TClickHandler Handler, QObject* Sender)
  {
    return [this, Handler, Sender](auto&&...) { RunClick(Handler, Sender); };
  }
  // The same for a click that must wait for the end of the start-up tick: earlier it is ignored.
  auto GuardedClickAfterStartup(TClickHandler Handler, QObject* Sender)
  {
    return [this, Handler, Sender](auto&&...) {
      if (FStartupTickDone)
        RunClick(Handler, Sender);
    };
  }
  // A click that ends the running wait and runs next (Disconnect).
  auto GuardedInterrupt(void (TfrmVantorMain::*Handler)(QObject*), QObject* Sender)
  {
    return [this, Handler, Sender](auto&&...) { RunInterrupt([this, Handler, Sender] { (this->*Handler)(Sender); }); };
  }
  // A read-loop tick: through the exchange gate under its loop's key, deferred while another
  // handler runs.
  auto GuardedTick(void (TfrmVantorMain::*Handler)(QObject*), QObject* Sender, TExchangeGate::TKey Key)
  {
    return [this, Handler, Sender, Key](auto&&...) {
      RunTick(Key, [this, Handler, Sender] { (this->*Handler)(Sender); });
    };
  }
  // The keys of the two read loops' deferred ticks.
  static constexpr TExchangeGate::TKey ScopeTickKey = 1;
  static constexpr TExchangeGate::TKey DVMTickKey = 2;
  void RunClick(TClickHandler Handler, QObject* Sender) noexcept;
  void RunInterrupt(TExchangeGate::TAction Action) noexcept;
  void RunTick(TExchangeGate::TKey Key, TExchangeGate::TAction Action) noexcept;
  // Runs Call from the event loop, once, unless the window is gone by then; then the settings
  // save that a close during it may have put off.
  void PostToEventLoop(TExchangeGate::TAction Call);
  // After a gated handler: the settings save that a close during it put off.
  void SaveSettingsWhenIdle() noexcept;
  void ConnectEvents();

  std::unique_ptr<Ui::frmVantorMain> ui;
};

// The program's main window, set by the entry point; nullptr before and after.
extern TfrmVantorMain* frmVantorMain;
// The 14 pin signals, entry i being socket pin i + 1: empty until the start-up tick, freed by
// FormDestroy. The frame's rows only point to them.
extern TPSignalArr PinSignals;

// Names Signal after a socket pin and makes it a single-bit numeric signal added by the user.
void InitPinSignal(const std::string& Name, PSignal Signal);
