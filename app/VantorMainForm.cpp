// The main window's set-up from its form, the controls made in code, the start-up tick, closing
// and destruction, the pin signals and the exception boundary.

#include "app/VantorMainForm.h"

#include <functional>
#include <utility>

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>

#include "app/VantorIcons.h"
#include "base/ScopeGuard.h"
#include "platform/Anchors.h"
#include "platform/Buttons.h"
#include "platform/ComboBox.h"
#include "platform/Label.h"
#include "platform/LabeledEdit.h"
#include "platform/MessageBox.h"
#include "platform/PageControl.h"
#include "platform/PopupMenu.h"
#include "platform/StatusBar.h"
#include "platform/Timer.h"
#include "ui_VantorMainForm.h"
#include "waveforms/WaveformsEditorFrame.h"

// The constructor never sets this; the destructor clears it only when it still points at the
// window being destroyed, so destroying any other instance leaves it alone.
TfrmVantorMain* frmVantorMain = nullptr;
// Owns its signals: CreatePinSignals fills it with 14 new ones and FormDestroy deletes each and
// empties it.
TPSignalArr PinSignals;

namespace {

// The platform's sans-serif font at a height in pixels (the designs' fonts give pixel heights).
QFont SansFont(int32_t PixelHeight)
{
  // The style hint steers Qt's font matching towards a sans-serif face when no family of that name
  // is installed.
  QFont F(QStringLiteral("Sans Serif"));
  F.setStyleHint(QFont::SansSerif);
  F.setPixelSize(PixelHeight);
  return F;
}

// Client sizes of the window and of a page as designed; anchored controls keep their distances
// to these edges.
const QSize FormDesignSize(651, 560);
// SetAnchors measures a page control's edge distances against this size: the zoom buttons and the
// waveform frame.
const QSize PageDesignSize(633, 315);

// The voltage table's columns: width (also the minimum width) and caption.
struct TDVMColumn {
  // CreateRuntimeControls uses this as both the column's starting width and its minimum, so a
  // column never shrinks below its design width.
  int32_t Width;
  const char* Caption;
};
// A pin and a voltage column on each side of an empty spacer: 7 rows x 2 sides = 14 pin/voltage
// pairs, as many as FDVMVoltages holds.
constexpr std::array<TDVMColumn, 5> DVMColumns{{
    {120, "Pin"},
    {150, "Voltage [V]"},
    {35, ""},
    {150, "Voltage [V]"},
    {125, "Pin"},
}};
// The rows are added as empty nodes; their texts come only from vstDVMGetText through OnGetText.
constexpr uint32_t DVMRowCount = 7;

// The settings directory a test has chosen ("" for the executable's directory).
std::string& SettingsDirectory()
{
  // A function-local static is built on first use, so it is ready whenever a test sets it. Empty
  // makes SettingsFileName fall back to the executable's directory.
  static std::string Directory;
  return Directory;
}

// What a test runs before each step of the start-up tick.
TfrmVantorMain::TStartupStepHook& StartupStepHook()
{
  // Empty by default, so BeforeStartupStep does nothing in the program.
  static TfrmVantorMain::TStartupStepHook Hook;
  return Hook;
}

// An exception thrown by the hook leaves tmrStartupTimer at that step, so the later steps never
// run; the tick's scope guard still sets FStartupTickDone.
void BeforeStartupStep(int32_t Step)
{
  if (StartupStepHook())
    StartupStepHook()(Step);
}

} // namespace

// The order matters: SetUpForm copies the component pointers out of ui and makes the timers,
// ConnectEvents then needs those timers, and FormCreate enables the start-up timer last, so its
// first tick finds every handler connected.
TfrmVantorMain::TfrmVantorMain(QWidget* Parent) : QWidget(Parent), ui(std::make_unique<Ui::frmVantorMain>())
{
  ui->setupUi(this);
  SetUpForm();
  ConnectEvents();
  FormCreate(this);
}

TfrmVantorMain::~TfrmVantorMain()
{
  // The destructor must not throw, so FormDestroy runs inside the boundary and a failure only
  // shows a box.
  RunGuarded([this] { FormDestroy(this); });
  // Nothing may call back into the window while its components go.
  for (TTimer* Timer : {tmrStartup, tmrReadDVM, tmrReadScope})
    Timer->OnTimer = nullptr;
  // OnDropDown, OnGetText and the timers' OnTimer hold plain function objects bound to this
  // window, so they are cleared by hand.
  cmbCOMPort->OnDropDown = nullptr;
  if (vstDVM)
    vstDVM->OnGetText = nullptr;
  // Only the global that names this window is cleared; a global naming another window stays set.
  if (frmVantorMain == this)
    frmVantorMain = nullptr;
}

void TfrmVantorMain::SetUpForm()
{
  // The generated ui owns the widgets; these copies let the handlers use the form's names.
  // Everything below in SetUpForm relies on them already being set.
  grpCOMPort = ui->grpCOMPort;
  btnConnect = ui->btnConnect;
  btnDisconnect = ui->btnDisconnect;
  cmbCOMPort = ui->cmbCOMPort;
  chkShowAll = ui->chkShowAll;
  memLog = ui->memLog;
  PageControl1 = ui->PageControl1;
  tabSheetLEDs = ui->tabSheetLEDs;
  tabSheetLogicScope = ui->tabSheetLogicScope;
  bitbtnSetLED_YELLOW = ui->bitbtnSetLED_YELLOW;
  lblLEDsInfo = ui->lblLEDsInfo;
  bitbtnSetLED_ORANGE = ui->bitbtnSetLED_ORANGE;
  bitbtnSetLED_GREEN = ui->bitbtnSetLED_GREEN;
  bitbtnSetLED_RED = ui->bitbtnSetLED_RED;
  cmbYellowLED = ui->cmbYellowLED;
  cmbOrangeLED = ui->cmbOrangeLED;
  cmbGreenLED = ui->cmbGreenLED;
  cmbRedLED = ui->cmbRedLED;
  lblYellowLEDInfo = ui->lblYellowLEDInfo;
  lblOrangeLEDInfo = ui->lblOrangeLEDInfo;
  lblGreenLEDInfo = ui->lblGreenLEDInfo;
  lblRedLEDInfo = ui->lblRedLEDInfo;
  trbSampleCount = ui->trbSampleCount;
  btnReadLogicScope = ui->btnReadLogicScope;
  lblLSSampleCount = ui->lblLSSampleCount;
  btnSetResponseFormatToJSON = ui->btnSetResponseFormatToJSON;
  StatusBar1 = ui->StatusBar1;
  chkLimitMaxTo255 = ui->chkLimitMaxTo255;
  lbeLSFreq = ui->lbeLSFreq;
  btnZoomIn = ui->btnZoomIn;
  btnZoomOut = ui->btnZoomOut;
  rdgrpLSStyle = ui->rdgrpLSStyle;
  tabSheetManualCommands = ui->tabSheetManualCommands;
  lbeManualCommands = ui->lbeManualCommands;
  btnSendManualCommand = ui->btnSendManualCommand;
  spdbtnCommandMenu = ui->spdbtnCommandMenu;
  pmCommandsMenu = ui->pmCommandsMenu;
  lstCommandGet = ui->lstCommandGet;
  GenericCommandItem1 = ui->GenericCommandItem1;
  lstCommandSet = ui->lstCommandSet;
  lblResponseFormat = ui->lblResponseFormat;
  btnSetResponseFormatToBIN = ui->btnSetResponseFormatToBIN;
  lblScopeFormatInfo = ui->lblScopeFormatInfo;
  spdbtnFreqMenu = ui->spdbtnFreqMenu;
  pmFreqMenu = ui->pmFreqMenu;
  GenericFreqItem1 = ui->GenericFreqItem1;
  tabSheetDigitalVoltmeter = ui->tabSheetDigitalVoltmeter;
  btnReadDVM = ui->btnReadDVM;
  btnFlushInputBuffer = ui->btnFlushInputBuffer;
  lblDVMFormatInfo = ui->lblDVMFormatInfo;
  chkReadDVMInLoop = ui->chkReadDVMInLoop;
  pmZoom = ui->pmZoom;
  ResetZoom1 = ui->ResetZoom1;
  lblCOMStatus = ui->lblCOMStatus;
  lblStatusMsg = ui->lblStatusMsg;
  chkReadLogicScopeInLoop = ui->chkReadLogicScopeInLoop;

  move(630, 227);
  setFont(SansFont(11));
  lblCOMStatus->SetFontColor(clMaroon);

  // The three timers: made switched off, with their periods.
  tmrStartup = new TTimer(this);
  // Every timer is made switched off. FormCreate enables tmrStartup; its 10 ms period lets the
  // heavy set-up run from the event loop once the constructor has returned.
  tmrStartup->SetEnabled(false);
  tmrStartup->SetInterval(10);
  tmrReadDVM = new TTimer(this);
  tmrReadDVM->SetEnabled(false);
  tmrReadDVM->SetInterval(500);
  tmrReadScope = new TTimer(this);
  tmrReadScope->SetEnabled(false);
  tmrReadScope->SetInterval(1000);

  // Page i gets image i, so the four pictures are added in the pages' order: LEDs, logic scope,
  // manual commands, voltmeter.
  imglstPageIcons = new TImageList(24, 24, this);
  for (const QImage& Icon : {DrawLEDsPageIcon(), DrawWavesPageIcon(), DrawCommandListPageIcon(), DrawDigitsPageIcon()})
    imglstPageIcons->Add(Icon);
  PageControl1->SetImages(imglstPageIcons);
  for (int32_t Page = 0; Page < PageControl1->count(); ++Page)
    PageControl1->SetImageIndex(Page, Page);
  bitbtnSetLED_YELLOW->SetGlyph(DrawLEDSwatch(LEDYellow));
  bitbtnSetLED_ORANGE->SetGlyph(DrawLEDSwatch(LEDOrange));
  bitbtnSetLED_GREEN->SetGlyph(DrawLEDSwatch(LEDGreen));
  bitbtnSetLED_RED->SetGlyph(DrawLEDSwatch(LEDRed));
  spdbtnFreqMenu->SetGlyph(DrawMenuGlyph());
  spdbtnCommandMenu->SetGlyph(DrawMenuGlyph());

  // Five status panels of fixed widths; ApplyZoom writes panel 1.
  for (int32_t Width : {90, 190, 190, 190, 50})
    StatusBar1->AddPanel(Width);

  // Labels show their whole caption in the font they are drawn with.
  for (TLabel* Label : findChildren<TLabel*>())
    Label->FitToCaption();

  // Each anchor keeps the control's distances to the chosen edges of its design size: the log
  // stretches sideways, the page control in both directions, and the status bar stays on the
  // bottom edge.
  SetAnchors(memLog, akLeft | akTop | akRight, FormDesignSize);
  SetAnchors(PageControl1, akLeft | akTop | akRight | akBottom, FormDesignSize);
  SetAnchors(StatusBar1, akLeft | akRight | akBottom, FormDesignSize);
  SetAnchors(btnZoomIn, akTop | akRight, PageDesignSize);
  SetAnchors(btnZoomOut, akTop | akRight, PageDesignSize);
  // The one zoom menu serves both zoom buttons.
  pmZoom->AttachTo(btnZoomIn);
  pmZoom->AttachTo(btnZoomOut);
}

void TfrmVantorMain::ConnectEvents()
{
  // Wrappers are chosen by what the handler can do: port-touching clicks go through the exchange
  // gate, Disconnect interrupts, read-loop ticks are deferred under their key, and everything else
  // is only guarded.
  connect(btnConnect, &QPushButton::clicked, this,
          GuardedClickAfterStartup(&TfrmVantorMain::btnConnectClick, btnConnect));
  connect(btnDisconnect, &QPushButton::clicked, this,
          GuardedInterrupt(&TfrmVantorMain::btnDisconnectClick, btnDisconnect));
  cmbCOMPort->OnDropDown = Guarded(&TfrmVantorMain::cmbCOMPortDropDown, cmbCOMPort);
  connect(bitbtnSetLED_YELLOW, &QPushButton::clicked, this,
          GuardedClick(&TfrmVantorMain::bitbtnSetLED_YELLOWClick, bitbtnSetLED_YELLOW));
  connect(bitbtnSetLED_ORANGE, &QPushButton::clicked, this,
          GuardedClick(&TfrmVantorMain::bitbtnSetLED_ORANGEClick, bitbtnSetLED_ORANGE));
  connect(bitbtnSetLED_GREEN, &QPushButton::clicked, this,
          GuardedClick(&TfrmVantorMain::bitbtnSetLED_GREENClick, bitbtnSetLED_GREEN));
  connect(bitbtnSetLED_RED, &QPushButton::clicked, this,
          GuardedClick(&TfrmVantorMain::bitbtnSetLED_REDClick, bitbtnSetLED_RED));
  // The menus are built by the start-up tick (steps 9 and 10), so earlier clicks on their buttons
  // are ignored.
  connect(spdbtnFreqMenu, &QToolButton::clicked, this,
          GuardedAfterStartup(&TfrmVantorMain::spdbtnFreqMenuClick, spdbtnFreqMenu));
  // The slider passes its new value; the wrapper's variadic lambda drops it, and the handler reads
  // the control itself.
  connect(trbSampleCount, &QSlider::valueChanged, this, Guarded(&TfrmVantorMain::trbSampleCountChange, trbSampleCount));
  connect(btnReadLogicScope, &QPushButton::clicked, this,
          GuardedClickAfterStartup(&TfrmVantorMain::btnReadLogicScopeClick, btnReadLogicScope));
  connect(btnZoomIn, &QPushButton::clicked, this, Guarded(&TfrmVantorMain::btnZoomInClick, btnZoomIn));
  connect(btnZoomOut, &QPushButton::clicked, this, Guarded(&TfrmVantorMain::btnZoomOutClick, btnZoomOut));
  connect(chkReadLogicScopeInLoop, &QCheckBox::toggled, this,
          Guarded(&TfrmVantorMain::chkReadLogicScopeInLoopClick, chkReadLogicScopeInLoop));
  connect(spdbtnCommandMenu, &QToolButton::clicked, this,
          GuardedAfterStartup(&TfrmVantorMain::spdbtnCommandMenuClick, spdbtnCommandMenu));
  connect(btnSendManualCommand, &QPushButton::clicked, this,
          GuardedClick(&TfrmVantorMain::btnSendManualCommandClick, btnSendManualCommand));
  connect(btnFlushInputBuffer, &QPushButton::clicked, this,
          Guarded(&TfrmVantorMain::btnFlushInputBufferClick, btnFlushInputBuffer));
  connect(btnReadDVM, &QPushButton::clicked, this,
          GuardedClickAfterStartup(&TfrmVantorMain::btnReadDVMClick, btnReadDVM));
  connect(chkReadDVMInLoop, &QCheckBox::toggled, this,
          Guarded(&TfrmVantorMain::chkReadDVMInLoopClick, chkReadDVMInLoop));
  connect(btnSetResponseFormatToJSON, &QPushButton::clicked, this,
          GuardedClick(&TfrmVantorMain::btnSetResponseFormatToJSONClick, btnSetResponseFormatToJSON));
  connect(btnSetResponseFormatToBIN, &QPushButton::clicked, this,
          GuardedClick(&TfrmVantorMain::btnSetResponseFormatToBINClick, btnSetResponseFormatToBIN));
  tmrStartup->OnTimer = Guarded(&TfrmVantorMain::tmrStartupTimer, tmrStartup);
  connect(GenericCommandItem1, &QAction::triggered, this,
          Guarded(&TfrmVantorMain::GenericCommandItem1Click, GenericCommandItem1));
  connect(GenericFreqItem1, &QAction::triggered, this,
          Guarded(&TfrmVantorMain::GenericFreqItem1Click, GenericFreqItem1));
  // Each read loop has its own key, so at most one deferred tick per loop waits in the gate.
  tmrReadDVM->OnTimer = GuardedTick(&TfrmVantorMain::tmrReadDVMTimer, tmrReadDVM, DVMTickKey);
  connect(ResetZoom1, &QAction::triggered, this, Guarded(&TfrmVantorMain::ResetZoom1Click, ResetZoom1));
  tmrReadScope->OnTimer = GuardedTick(&TfrmVantorMain::tmrReadScopeTimer, tmrReadScope, ScopeTickKey);
}

void TfrmVantorMain::ShowException(const std::string& Text) noexcept
{
  try {
    // The box is the last way to report an error; a failure inside it is swallowed so that
    // ShowException keeps its noexcept promise.
    ShowMessageBox(this, Text, ApplicationTitle(), MB_ICONERROR | MB_OK);
  } catch (...) {
    // Nothing more can be told: the box itself failed.
  }
}

void TfrmVantorMain::FormCreate(QObject* /*Sender*/)
{
  // These match the fields' initial values, so a window starts with no port, the scope idle, 255
  // binary samples and format 0.
  FCOMPortHandle = 0;
  FCOMPortName.clear();
  FScopeTimerIdle = true;
  FBinSampleCount = 255;
  FResponseFormat = 0;
  // The frame and the voltage table must exist before the start-up timer is enabled, because the
  // tick works on the frame first.
  CreateRuntimeControls();
  tmrStartup->SetEnabled(true);
}

void TfrmVantorMain::CreateRuntimeControls()
{
  // Parented to the logic-scope page, so Qt deletes it together with that page.
  FWaveformsEditor = new TFrameWaveformsEditor(tabSheetLogicScope);
  FWaveformsEditor->setObjectName(QStringLiteral("FWaveformsEditor"));
  FWaveformsEditor->setGeometry(3, 70, 605, 174);
  SetAnchors(FWaveformsEditor, akLeft | akTop | akRight | akBottom, PageDesignSize);
  // The frame fills its background with the Base colour (the colour of editing fields) instead of
  // the ordinary window colour.
  QPalette WindowColour = FWaveformsEditor->palette();
  WindowColour.setColor(QPalette::Window, WindowColour.color(QPalette::Base));
  FWaveformsEditor->setPalette(WindowColour);
  FWaveformsEditor->setAutoFillBackground(true);
  FWaveformsEditor->setFocusPolicy(Qt::TabFocus);
  // Puts the frame between the read button and the limit check box in the tab order; it takes
  // focus only by Tab.
  QWidget::setTabOrder(btnReadLogicScope, FWaveformsEditor);
  QWidget::setTabOrder(FWaveformsEditor, chkLimitMaxTo255);

  vstDVM = new TVirtualStringTree(tabSheetDigitalVoltmeter);
  vstDVM->setObjectName(QStringLiteral("vstDVM"));
  vstDVM->setGeometry(4, 48, 605, 233);
  // Rows 26 px high hold the 19 px voltage font; the header keeps the 11 px window font.
  vstDVM->SetDefaultNodeHeight(26);
  vstDVM->setFont(SansFont(19));
  TVTHeader& Header = vstDVM->Header();
  Header.SetDefaultHeight(21);
  Header.SetHeight(21);
  Header.SetFont(SansFont(11));
  Header.SetOptions(hoColumnResize | hoDblClickResize | hoDrag | hoShowSortGlyphs | hoVisible);
  Header.SetStyle(hsFlatButtons);
  vstDVM->SetShowHorzGridLines(false);
  vstDVM->SetShowVertGridLines(false);
  for (uint32_t Row = 0; Row < DVMRowCount; ++Row)
    vstDVM->AddChild(nullptr);
  QWidget::setTabOrder(btnReadDVM, vstDVM);
  QWidget::setTabOrder(vstDVM, chkReadDVMInLoop);
  vstDVM->OnGetText = std::bind_front(&TfrmVantorMain::vstDVMGetText, this);
  for (size_t I = 0; I < DVMColumns.size(); ++I) {
    TVirtualTreeColumn& Column = Header.AddColumn();
    Column.SetMinWidth(DVMColumns[I].Width);
    Column.SetPosition(static_cast<uint32_t>(I));
    Column.SetWidth(DVMColumns[I].Width);
    Column.SetText(DVMColumns[I].Caption);
  }
}

void TfrmVantorMain::tmrStartupTimer(QObject* /*Sender*/)
{
  // However the tick ends, the clicks it held off count from now on.
  const TScopeGuard MarkDone([this] { FStartupTickDone = true; });

  // Switched off first, so the tick runs only once and is not retried when a step throws.
  tmrStartup->SetEnabled(false);
  BeforeStartupStep(2);
  FWaveformsEditor->FStatusBar = StatusBar1;
  BeforeStartupStep(3);
  FWaveformsEditor->InitWaveformsEditor();
  BeforeStartupStep(4);
  FWaveformsEditor->FAllowInsertMode = false;
  BeforeStartupStep(5);
  FWaveformsEditor->chkXes->hide();
  BeforeStartupStep(6);
  // Column 3 is hidden in both of the frame's trees before SyncColumnsWithHeader brings the trees
  // into line.
  for (TVirtualStringTree* Tree : {FWaveformsEditor->vstWaveformsEditor, FWaveformsEditor->vstHeaderWaves}) {
    TVirtualTreeColumn& SynchronizedBy = Tree->Header().Column(3);
    SynchronizedBy.SetOptions(SynchronizedBy.Options() & ~coVisible);
  }
  BeforeStartupStep(7);
  FWaveformsEditor->SyncColumnsWithHeader();
  BeforeStartupStep(8);
  // Adding the signals needs the frame set up by InitWaveformsEditor in step 3.
  CreatePinSignals();
  BeforeStartupStep(9);
  BuildCommandsMenu();
  BeforeStartupStep(10);
  BuildFreqMenu();
  BeforeStartupStep(11);
  // The saved port can only be selected once both the list (step 11) and FCOMPortName (step 12)
  // are filled.
  RefreshCOMPortList();
  BeforeStartupStep(12);
  // A step that throws before this point skips LoadSettings, so FSettingsLoaded stays false and
  // the close does not save.
  LoadSettings();
  BeforeStartupStep(13);
  cmbCOMPort->setCurrentIndex(cmbCOMPort->IndexOfText(FCOMPortName));
  BeforeStartupStep(14);
  AddToLog("Previously used COM port: " + FCOMPortName);
}

void TfrmVantorMain::CreatePinSignals()
{
  PinSignals.assign(14, nullptr);
  for (size_t I = 0; I < PinSignals.size(); ++I) {
    PinSignals[I] = new TSignal();
    InitPinSignal(cmbYellowLED->Item(static_cast<int32_t>(I) + 1), PinSignals[I]);
    FWaveformsEditor->AddSignal(PinSignals[I]);
  }
  // The time range is refitted once, after all 14 signals have been added.
  FWaveformsEditor->UpdateTimeRange();
  FWaveformsEditor->RepaintWaveforms();
}

void InitPinSignal(const std::string& Name, PSignal Signal)
{
  Signal->Name = Name;
  // Each pin starts as a one-bit numeric signal with no sync source and is not being edited.
  Signal->AuxByte1 = 2;
  Signal->AuxByte2 = 1;
  Signal->AuxText1.clear();
  Signal->UsedType = sutNumeric;
  Signal->BitWidth = 1;
  Signal->AddedBy = sabUser;
  Signal->IsEditing = false;
  Signal->SyncSourceName.clear();
  Signal->SyncSourceOwner.clear();
  Signal->DrawType = dtNumeric;
}

void TfrmVantorMain::closeEvent(QCloseEvent* Event)
{
  RunGuarded([this] { FormClose(this); });
  // The event is accepted even if FormClose threw, so the window always closes.
  Event->accept();
}

void TfrmVantorMain::FormClose(QObject* /*Sender*/)
{
  // The read loops stop before the gate is cleared, so no new tick can queue behind the running
  // exchange.
  tmrReadDVM->SetEnabled(false);
  tmrReadScope->SetEnabled(false);
  // A running exchange ends at its next turn and the clicks and ticks queued behind it are
  // dropped; its handler finishes first, so the settings saved afterwards keep what it changed.
  FClosing = true;
  FExchangeGate.DropQueue();
  // While a gated handler still runs, the save waits until SaveSettingsWhenIdle runs it after that
  // handler.
  if (FExchangeGate.Busy()) {
    FSaveWhenIdle = true;
    return;
  }
  SaveSettingsAtClose();
}

void TfrmVantorMain::FormDestroy(QObject* /*Sender*/)
{
  try {
    // Each entry is nulled after delete, so nothing is left pointing at a freed signal, even when
    // the loop stops partway.
    for (PSignal& Signal : PinSignals) {
      delete Signal;
      Signal = nullptr;
    }
    PinSignals.clear();
  } catch (const std::exception& E) {
    ShowMessageBox(this, std::string("Signals cleanup exception: ") + E.what(), ApplicationTitle(), MB_ICONERROR);
  }
}

std::string TfrmVantorMain::SettingsFileName() const
{
  const std::string& Directory = SettingsDirectory();
  // An empty test directory means the executable's directory, so "" gives "<exe dir>/Vantor.ini".
  const std::string Base = Directory.empty() ? QCoreApplication::applicationDirPath().toStdString() : Directory;
  return Base + "/Vantor.ini";
}

std::string TfrmVantorMain::SetSettingsDirectoryForTests(const std::string& Directory)
{
  // Returns the previous directory, so a test can put it back when it ends.
  return std::exchange(SettingsDirectory(), Directory);
}

TfrmVantorMain::TStartupStepHook TfrmVantorMain::SetStartupStepHookForTests(TStartupStepHook Hook)
{
  // Swaps in the hook and returns the previous one; moving an empty hook in turns the hooks off
  // again.
  return std::exchange(StartupStepHook(), std::move(Hook));
}
