// The main window as designed, its start-up tick, closing, resizing and the exception boundary.

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>

#include "board/BoardCommands.h"
#include "platform/Buttons.h"
#include "platform/ComboBox.h"
#include "platform/Label.h"
#include "platform/LabeledEdit.h"
#include "platform/PageControl.h"
#include "platform/PopupMenu.h"
#include "platform/Timer.h"
#include "tests/app/MainWindowHarness.h"

namespace {

// The fourteen pin names in row order. The spacing is part of each name and is compared exactly:
// "Pin1:  " and "Pin10: " are both seven characters, so the pin's function starts in the same
// column. The start-up test matches both the editor's rows and every signal's Name against this
// list, and the design test puts it after "Unassigned" as each LED list.
const std::vector<std::string> PinNames = {"Pin1:  AN",   "Pin2:  RST", "Pin3:  CS",  "Pin4:  SCK", "Pin5:  MISO",
                                           "Pin6:  MOSI", "Pin7:  3V3", "Pin8:  5V",  "Pin9:  SDA", "Pin10: SCL",
                                           "Pin11: RX",   "Pin12: TX",  "Pin13: INT", "Pin14: PWM"};

// Reads the items by index from 0 to count() - 1, so the vector keeps the box's order. An empty
// box gives an empty vector, as the port list does before the tick.
std::vector<std::string> ItemsOf(const TComboBox& Box)
{
  std::vector<std::string> Items;
  for (int32_t I = 0; I < Box.count(); ++I)
    Items.push_back(Box.Item(I));
  return Items;
}

// The same walk for a QListWidget, row by row through item(Row)->text(); used for the two hidden
// command lists.
std::vector<std::string> LinesOf(const QListWidget& List)
{
  std::vector<std::string> Lines;
  for (int Row = 0; Row < List.count(); ++Row)
    Lines.push_back(List.item(Row)->text().toStdString());
  return Lines;
}

// Built with false, so the start-up tick has not run when the checks begin. That is why tmrStartup
// is still enabled, PinSignals is empty and each popup holds one placeholder item, while after the
// tick the command menu holds 23.
TEST(MainFormDesignTest, CaptionsStatesAndListsAsDesigned)
{
  TMainWindowHarness H(false);
  TfrmVantorMain& F = H.F();
  EXPECT_EQ(F.windowTitle(), "Vantor");
  EXPECT_EQ(F.pos(), QPoint(630, 227));
  EXPECT_EQ(F.size(), QSize(651, 560));
  EXPECT_EQ(F.minimumSize(), QSize(651, 540));

  // Keyed by pointer, so the loop runs in address order, not in listing order; the streamed object
  // name is what tells which button failed. The trailing spaces in the LED captions are compared
  // exactly.
  const std::map<QAbstractButton*, std::string> Captions = {
      {F.bitbtnSetLED_YELLOW, "YELLOW "},
      {F.bitbtnSetLED_ORANGE, "ORANGE"},
      {F.bitbtnSetLED_GREEN, "GREEN   "},
      {F.bitbtnSetLED_RED, "RED        "},
      {F.btnConnect, "Connect"},
      {F.btnDisconnect, "Disconnect"},
      {F.chkShowAll, "Show All"},
      {F.btnSetResponseFormatToJSON, "Set JSON Format"},
      {F.btnReadLogicScope, "Read Scope"},
      {F.chkLimitMaxTo255, "Limit Max To 255"},
      {F.btnZoomIn, "Zoom In"},
      {F.btnZoomOut, "Zoom Out"},
      {F.chkReadLogicScopeInLoop, "Read in loop"},
      {F.btnSendManualCommand, "Send"},
      {F.btnSetResponseFormatToBIN, "Set BIN Format"},
      {F.btnReadDVM, "Read DVM"},
      {F.btnFlushInputBuffer, "Flush Input Buffer"},
      {F.chkReadDVMInLoop, "Read in loop"},
  };
  for (const auto& [Button, Caption] : Captions)
    EXPECT_EQ(Button->text().toStdString(), Caption) << Button->objectName().toStdString();
  // Checked through TLabel::Caption(), with the same failure message by object name.
  const std::map<TLabel*, std::string> Labels = {
      {F.lblResponseFormat, "Response Format: JSON"},
      {F.lblCOMStatus, "Status: Disconnected"},
      {F.lblStatusMsg, "Msg:"},
      {F.lblLEDsInfo, "Assign LEDs for pin monitoring"},
      {F.lblYellowLEDInfo, "Unassigned"},
      {F.lblOrangeLEDInfo, "Unassigned"},
      {F.lblGreenLEDInfo, "Unassigned"},
      {F.lblRedLEDInfo, "Unassigned"},
      {F.lblLSSampleCount, "Sample count: 100"},
      {F.lblScopeFormatInfo, "Waveforms are displayed for BIN format only."},
      {F.lblDVMFormatInfo, "The table is updated for BIN format only."},
  };
  for (const auto& [Label, Caption] : Labels)
    EXPECT_EQ(Label->Caption(), Caption) << Label->objectName().toStdString();
  EXPECT_EQ(F.grpCOMPort->title(), "COM Port");
  EXPECT_EQ(F.lbeLSFreq->Text(), "10K");
  EXPECT_EQ(F.lbeLSFreq->LabelText(), "LS Freq [Hz]");
  EXPECT_EQ(F.lbeManualCommands->Text(), "");
  EXPECT_EQ(F.lbeManualCommands->LabelText(), "Manual Commands");

  // Fonts: bold format and status labels, the status in maroon.
  EXPECT_TRUE(F.lblResponseFormat->FontBold());
  EXPECT_TRUE(F.lblCOMStatus->FontBold());
  EXPECT_EQ(F.lblCOMStatus->FontColor(), 0x000080);
  EXPECT_FALSE(F.lblStatusMsg->FontBold());
  // The window font is 11 pixels; the voltmeter table set up by the tick uses 19 for its cells and
  // keeps 11 for its header.
  EXPECT_EQ(F.font().pixelSize(), 11);

  // Not yet connected: only Connect and the port list of the port controls are enabled.
  EXPECT_TRUE(F.btnConnect->isEnabled());
  EXPECT_TRUE(F.cmbCOMPort->isEnabled());
  // The list is typed as QWidget* so buttons of different classes share one loop.
  for (QWidget* W : std::initializer_list<QWidget*>{
           F.btnDisconnect, F.btnSetResponseFormatToJSON, F.btnSetResponseFormatToBIN, F.bitbtnSetLED_YELLOW,
           F.bitbtnSetLED_ORANGE, F.bitbtnSetLED_GREEN, F.bitbtnSetLED_RED, F.btnReadLogicScope, F.btnSendManualCommand,
           F.btnFlushInputBuffer, F.btnReadDVM})
    EXPECT_FALSE(W->isEnabled()) << W->objectName().toStdString();

  // Never shown: the sample-count limit box, the style group and the two command lists.
  for (QWidget* W :
       std::initializer_list<QWidget*>{F.chkLimitMaxTo255, F.rdgrpLSStyle, F.lstCommandGet, F.lstCommandSet})
    EXPECT_FALSE(W->isVisibleTo(W->parentWidget())) << W->objectName().toStdString();
  // isVisibleTo(parent) is used because the window may not be shown yet. This check on a visible
  // control of the same page shows that the four hidden ones are hidden by themselves, not by
  // their page.
  EXPECT_TRUE(F.btnZoomIn->isVisibleTo(F.tabSheetLogicScope));

  EXPECT_EQ(F.PageControl1->currentIndex(), 1);
  EXPECT_EQ(F.PageControl1->currentWidget(), F.tabSheetLogicScope);
  const std::vector<std::string> PageTitles = {"LEDs", "Logic Scope", "Manual Commands", "Digital Voltmeter"};
  // Each of the four pages has its title, an image index equal to its position, and an icon that
  // is not null.
  for (int32_t Page = 0; Page < 4; ++Page) {
    EXPECT_EQ(F.PageControl1->tabText(Page).toStdString(), PageTitles[static_cast<size_t>(Page)]);
    EXPECT_EQ(F.PageControl1->ImageIndex(Page), Page);
    EXPECT_FALSE(F.PageControl1->tabIcon(Page).isNull());
  }

  std::vector<std::string> PinList = {"Unassigned"};
  PinList.insert(PinList.end(), PinNames.begin(), PinNames.end());
  // All four LED boxes share one list, start at index 0 ("Unassigned") and are not editable, so
  // only a listed pin can be chosen.
  for (TComboBox* Box : {F.cmbYellowLED, F.cmbOrangeLED, F.cmbGreenLED, F.cmbRedLED}) {
    EXPECT_EQ(ItemsOf(*Box), PinList);
    EXPECT_EQ(Box->ItemIndex(), 0);
    EXPECT_FALSE(Box->isEditable());
  }
  // The port list stays empty, with no selection, until the tick fills it; TickRunsItsStepsInOrder
  // sees it empty at step 11's hook and filled at step 12's.
  EXPECT_EQ(F.cmbCOMPort->count(), 0);
  EXPECT_EQ(F.cmbCOMPort->ItemIndex(), -1);
  EXPECT_FALSE(F.cmbCOMPort->isEditable());
  EXPECT_EQ(LinesOf(*F.lstCommandGet),
            (std::vector<std::string>{"GET COMMANDS_INFO;", "GET BLDR_INFO;", "GET LS_INFO;", "GET LED_INFO;",
                                      "GET DVM_INFO;", "GET GET_INFO;", "GET SET_INFO;", "GET PRODUCT;"}));
  EXPECT_EQ(LinesOf(*F.lstCommandSet),
            (std::vector<std::string>{"SET OUTPUT BIN;", "SET OUTPUT JSON;", "SET OUTPUT XTERM;", "SET OUTPUT ANSI;",
                                      "SET REPEAT;", "SET NO REPEAT;"}));
  // Before the tick each popup holds only its placeholder item; TickRunsItsStepsInOrder counts 23
  // command items and 19 frequency items once step 11 is reached.
  ASSERT_EQ(F.pmCommandsMenu->ItemCount(), 1);
  EXPECT_EQ(TPopupMenu::Caption(F.pmCommandsMenu->Item(0)), "GenericCommandItem");
  ASSERT_EQ(F.pmFreqMenu->ItemCount(), 1);
  EXPECT_EQ(TPopupMenu::Caption(F.pmFreqMenu->Item(0)), "GenericFreqItem");
  ASSERT_EQ(F.pmZoom->ItemCount(), 1);
  EXPECT_EQ(TPopupMenu::Caption(F.pmZoom->Item(0)), "Reset zoom");

  // The slider starts at 0..100 with the thumb at the top. The settings tests show the maximum
  // moving to 255 or 1000 with the response format and the limit box.
  EXPECT_EQ(F.trbSampleCount->minimum(), 0);
  EXPECT_EQ(F.trbSampleCount->maximum(), 100);
  EXPECT_EQ(F.trbSampleCount->value(), 100);
  EXPECT_FALSE(F.chkReadLogicScopeInLoop->isChecked());
  EXPECT_FALSE(F.chkReadDVMInLoop->isChecked());
  EXPECT_FALSE(F.chkShowAll->isChecked());
  EXPECT_FALSE(F.chkLimitMaxTo255->isChecked());

  // Timers: the read loops off, the start-up tick armed by FormCreate.
  EXPECT_EQ(F.tmrStartup->Interval(), 10u);
  EXPECT_TRUE(F.tmrStartup->Enabled());
  EXPECT_EQ(F.tmrReadScope->Interval(), 1000u);
  EXPECT_FALSE(F.tmrReadScope->Enabled());
  EXPECT_EQ(F.tmrReadDVM->Interval(), 500u);
  EXPECT_FALSE(F.tmrReadDVM->Enabled());

  // Five panels; panel 1 is where the waveform frame writes its zoom level once the tick has
  // linked it to this bar.
  ASSERT_EQ(F.StatusBar1->PanelCount(), 5);
  const std::vector<int32_t> PanelWidths = {90, 190, 190, 190, 50};
  for (int32_t P = 0; P < 5; ++P)
    EXPECT_EQ(F.StatusBar1->PanelWidth(P), PanelWidths[static_cast<size_t>(P)]) << P;
  // The bar sits on the bottom edge: 539 + 21 = 560, the window's height.
  EXPECT_EQ(F.StatusBar1->geometry(), QRect(0, 539, 651, 21));

  // State of FormCreate.
  EXPECT_EQ(TAccess::COMPortHandle(F), 0);
  EXPECT_EQ(TAccess::COMPortName(F), "");
  EXPECT_TRUE(TAccess::ScopeTimerIdle(F));
  EXPECT_EQ(TAccess::ResponseFormat(F), rfJSON);
  EXPECT_EQ(TAccess::BinSampleCount(F), 255);
  // Every voltmeter reading starts at 0.0.
  for (double V : TAccess::DVMVoltages(F))
    EXPECT_EQ(V, 0.0);
  // PinSignals is the program's one set of pin signals; the tick fills it, so it is still empty
  // here.
  EXPECT_TRUE(PinSignals.empty());
}

// Compared through toolTip(). The empty entries confirm that lblStatusMsg, btnConnect and memLog
// carry no tip at all.
TEST(MainFormDesignTest, HintsAsDesigned)
{
  TMainWindowHarness H(false);
  TfrmVantorMain& F = H.F();
  const std::map<QWidget*, std::string> Hints = {
      {F.lblCOMStatus, "Status is updated on connect/disconnect."},
      {F.lblStatusMsg, ""},
      {F.lblScopeFormatInfo, "The waveforms are not displayed if the response format is other than BIN."},
      {F.btnReadLogicScope, "Requires BIN format (for now)."},
      {F.chkLimitMaxTo255, "Limit maximum sample count to 255 when in binary mode."},
      {F.lbeLSFreq, "Min: 61,   Max: 4M (4000K)    To get a real calculation (by firmware), set the response format "
                    "to JSON, then read the scope."},
      {F.btnZoomIn, "Right-click to reset zoom."},
      {F.btnZoomOut, "Right-click to reset zoom."},
      {F.chkReadLogicScopeInLoop, "Reads the logic scope every 1000 (or more) ms. For lower acquisition frequencies, "
                                  "this loop will freeze the UI."},
      {F.btnFlushInputBuffer, "Click to flush the communication buffer from device to host. This may be required "
                              "after exiting the REPEAT mode (continuous acquisition)."},
      {F.lblDVMFormatInfo, "The table is not updated if the response format is other than BIN."},
      {F.chkReadDVMInLoop, "Reads the voltages every 500ms."},
      {F.btnConnect, ""},
      {F.memLog, ""},
  };
  for (const auto& [Widget, Hint] : Hints)
    EXPECT_EQ(Widget->toolTip().toStdString(), Hint) << Widget->objectName().toStdString();
}

// Walks the focus chain from btnConnect and keeps only the listed names, so other widgets between
// them do not count; only the relative order of these names must match.
TEST(MainFormDesignTest, TabOrderFollowsTheDesign)
{
  TMainWindowHarness H(false);
  TfrmVantorMain& F = H.F();
  const std::vector<std::string> Expected = {"btnConnect",
                                             "btnDisconnect",
                                             "cmbCOMPort",
                                             "chkShowAll",
                                             "memLog",
                                             "PageControl1",
                                             "bitbtnSetLED_YELLOW",
                                             "bitbtnSetLED_ORANGE",
                                             "bitbtnSetLED_GREEN",
                                             "bitbtnSetLED_RED",
                                             "cmbYellowLED",
                                             "cmbOrangeLED",
                                             "cmbGreenLED",
                                             "cmbRedLED",
                                             "trbSampleCount",
                                             "btnReadLogicScope",
                                             "FWaveformsEditor",
                                             "chkLimitMaxTo255",
                                             "lbeLSFreq",
                                             "btnZoomIn",
                                             "btnZoomOut",
                                             "chkReadLogicScopeInLoop",
                                             "lbeManualCommands",
                                             "btnSendManualCommand",
                                             "lstCommandGet",
                                             "lstCommandSet",
                                             "btnFlushInputBuffer",
                                             "btnReadDVM",
                                             "vstDVM",
                                             "chkReadDVMInLoop",
                                             "btnSetResponseFormatToJSON",
                                             "btnSetResponseFormatToBIN"};
  std::vector<std::string> Chain;
  QWidget* W = F.btnConnect;
  do {
    const std::string Name = W->objectName().toStdString();
    if (std::find(Expected.begin(), Expected.end(), Name) != Expected.end())
      Chain.push_back(Name);
    W = W->nextInFocusChain();
  } while (W != F.btnConnect && Chain.size() < 100);
  EXPECT_EQ(Chain, Expected);
  // Labels and speed buttons take no keyboard focus.
  EXPECT_EQ(F.spdbtnCommandMenu->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(F.spdbtnFreqMenu->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(F.lblStatusMsg->focusPolicy(), Qt::NoFocus);
}

// Every caption shows whole in the platform's font: labels, check boxes and buttons.
TEST(MainFormDesignTest, EveryCaptionFits)
{
  // Built with the default settings, so the tick has run and the controls have their final sizes
  // before they are measured.
  TMainWindowHarness H;
  for (TLabel* Label : H.F().findChildren<TLabel*>()) {
    // A label must be at least as wide as its text's advance in its own font, and at least one
    // font line high.
    const int32_t Needed = Label->fontMetrics().horizontalAdvance(Label->text());
    EXPECT_GE(Label->width(), Needed) << Label->objectName().toStdString();
    EXPECT_GE(Label->height(), Label->fontMetrics().height()) << Label->objectName().toStdString();
  }
  for (QCheckBox* Box : H.F().findChildren<QCheckBox*>())
    EXPECT_GE(Box->width(), Box->sizeHint().width()) << Box->objectName().toStdString();
  for (QPushButton* Button : H.F().findChildren<QPushButton*>()) {
    // A button needs its text's advance, plus the icon width and 4 when it has an icon, plus an
    // 8-pixel margin. For example, 60 pixels of text with a 16-pixel icon need 60 + 20 + 8 = 88.
    const int32_t Icon = Button->icon().isNull() ? 0 : Button->iconSize().width() + 4;
    const int32_t Needed = Button->fontMetrics().horizontalAdvance(Button->text()) + Icon + 8;
    EXPECT_GE(Button->width(), Needed) << Button->objectName().toStdString();
  }
  // A caption written at run time shows whole as well.
  const std::string Long = "Msg: Inappropriate ioctl for device";
  // A caption set after start-up must also fit, so SetCaption has to leave the label wide enough
  // for the longer text.
  H.F().lblStatusMsg->SetCaption(Long);
  EXPECT_GE(H.F().lblStatusMsg->width(),
            H.F().lblStatusMsg->fontMetrics().horizontalAdvance(QString::fromStdString(Long)));
}

// Started with true and two ports, so the tick has already run when the checks begin.
TEST(MainFormStartupTest, TickCompletesTheWindow)
{
  TMainWindowHarness H(true, {"ttyS0", "ttyUSB0"});
  TfrmVantorMain& F = H.F();
  TFrameWaveformsEditor& Frame = H.Frame();
  EXPECT_FALSE(F.tmrStartup->Enabled());
  // No settings name a port here, so the log line names an empty one.
  EXPECT_EQ(H.LogLines(), (std::vector<std::string>{"(hh:mm:ss)  Previously used COM port: "}));
  EXPECT_EQ(H.Panel(0), "");
  EXPECT_EQ(H.Panel(1), "Zoom level: 1.0000");
  EXPECT_EQ(Frame.FStatusBar, F.StatusBar1);
  EXPECT_FALSE(Frame.FAllowInsertMode);
  EXPECT_FALSE(Frame.chkXes->isVisibleTo(&Frame));
  // Both trees of the frame hide column 3 and show column 0.
  for (TVirtualStringTree* Tree : {Frame.vstWaveformsEditor, Frame.vstHeaderWaves}) {
    EXPECT_FALSE(Tree->Header().Column(3).Visible());
    EXPECT_TRUE(Tree->Header().Column(0).Visible());
  }
  // The port list is filled, nothing selected (no saved port).
  EXPECT_EQ(ItemsOf(*F.cmbCOMPort), (std::vector<std::string>{"ttyS0", "ttyUSB0"}));
  EXPECT_EQ(F.cmbCOMPort->ItemIndex(), -1);

  // 14 pin rows in order, each a single-bit numeric signal without events.
  ASSERT_EQ(PinSignals.size(), 14u);
  std::vector<std::string> Rows;
  for (PVirtualNode Node = Frame.vstWaveformsEditor->GetFirst(); Node; Node = Frame.vstWaveformsEditor->GetNext(Node))
    Rows.push_back(Frame.vstWaveformsEditor->GetNodeData<TSignalRec>(Node)->Signal->Name);
  EXPECT_EQ(Rows, PinNames);
  // Every pin signal is one bit wide, numeric in use and drawing, added by the user, with no
  // events and none selected or in editing.
  for (size_t I = 0; I < PinSignals.size(); ++I) {
    const TSignal& S = *PinSignals[I];
    EXPECT_EQ(S.Name, PinNames[I]);
    EXPECT_EQ(S.BitWidth, 1);
    EXPECT_EQ(S.UsedType, sutNumeric);
    EXPECT_EQ(S.DrawType, dtNumeric);
    EXPECT_EQ(S.AddedBy, sabUser);
    EXPECT_EQ(S.AuxByte1, 2);
    EXPECT_EQ(S.AuxByte2, 1);
    EXPECT_TRUE(S.Events.empty());
    EXPECT_EQ(S.SelectedEventIndex, -1);
    EXPECT_FALSE(S.IsEditing);
  }

  // The frame and the table stand where they were placed.
  EXPECT_EQ(Frame.parentWidget(), F.tabSheetLogicScope);
  EXPECT_EQ(Frame.geometry().topLeft(), QPoint(3, 70));
  // The table has 7 rows and 5 columns; the column widths add up to 120 + 150 + 35 + 150 + 125 =
  // 580, inside its width of 605.
  TVirtualStringTree& Table = TAccess::DVMTable(F);
  EXPECT_EQ(Table.parentWidget(), F.tabSheetDigitalVoltmeter);
  EXPECT_EQ(Table.geometry(), QRect(4, 48, 605, 233));
  EXPECT_EQ(Table.RootNodeCount(), 7u);
  EXPECT_EQ(Table.DefaultNodeHeight(), 26);
  EXPECT_EQ(Table.font().pixelSize(), 19);
  EXPECT_EQ(Table.Header().Height(), 21);
  EXPECT_EQ(Table.Header().Font().pixelSize(), 11);
  EXPECT_EQ(Table.Header().Style(), hsFlatButtons);
  EXPECT_EQ(Table.Header().Options(), hoColumnResize | hoDblClickResize | hoDrag | hoShowSortGlyphs | hoVisible);
  const std::vector<std::pair<int32_t, std::string>> Columns = {
      {120, "Pin"}, {150, "Voltage [V]"}, {35, ""}, {150, "Voltage [V]"}, {125, "Pin"}};
  ASSERT_EQ(Table.Header().ColumnCount(), 5);
  // Each column's minimum width equals its width, and each Position equals its index, so no column
  // starts moved.
  for (int32_t C = 0; C < 5; ++C) {
    const TVirtualTreeColumn& Column = Table.Header().Column(C);
    EXPECT_EQ(Column.Width(), Columns[static_cast<size_t>(C)].first);
    EXPECT_EQ(Column.MinWidth(), Columns[static_cast<size_t>(C)].first);
    EXPECT_EQ(Column.Text(), Columns[static_cast<size_t>(C)].second);
    EXPECT_EQ(Column.Position(), static_cast<uint32_t>(C));
  }
}

TEST(MainFormStartupTest, TickRunsItsStepsInOrder)
{
  std::vector<int32_t> Steps;
  std::vector<std::string> Seen;
  // The hook is made before H exists, so it reaches the window through this pointer. That works
  // only because H is built with false: the steps run inside ShowAndWait, after the pointer has
  // been set.
  TMainWindowHarness* Harness = nullptr;
  TMainWindowHarness H(false, {"ttyACM0"}, [&](int32_t Step) {
    Steps.push_back(Step);
    TfrmVantorMain& F = Harness->F();
    if (Step == 9)
      Seen.push_back("pins " + std::to_string(PinSignals.size()));
    if (Step == 11)
      Seen.push_back("menus " + std::to_string(F.pmCommandsMenu->ItemCount()) + " " +
                     std::to_string(F.pmFreqMenu->ItemCount()) + ", ports " + std::to_string(F.cmbCOMPort->count()));
    if (Step == 12)
      Seen.push_back("ports " + std::to_string(F.cmbCOMPort->count()));
    if (Step == 13) {
      // Stands for the saved port the settings load reads.
      TAccess::COMPortName(F) = "TTYACM0";
      Seen.push_back("log " + std::to_string(Harness->LogLines().size()));
    }
  });
  Harness = &H;
  ASSERT_TRUE(H.ShowAndWait());
  // The hook reports the steps 2 through 14, each once and in order.
  EXPECT_EQ(Steps, (std::vector<int32_t>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
  // The pins exist by step 9, the menus by step 11, the port list is filled by step 12, and no log
  // line has been written at step 13.
  EXPECT_EQ(Seen, (std::vector<std::string>{"pins 14", "menus 23 19, ports 0", "ports 1", "log 0"}));
  // The saved port is selected whatever its letter case; the log names it as saved.
  EXPECT_EQ(H.F().cmbCOMPort->ItemIndex(), 0);
  EXPECT_EQ(H.LogLines(), (std::vector<std::string>{"(hh:mm:ss)  Previously used COM port: TTYACM0"}));
}

// A saved name that matches no listed port leaves the selection at -1, but the log still names it.
TEST(MainFormStartupTest, ASavedPortNotPresentLeavesNoSelection)
{
  TMainWindowHarness* Harness = nullptr;
  TMainWindowHarness H(false, {"ttyS0"}, [&](int32_t Step) {
    if (Step == 13)
      TAccess::COMPortName(Harness->F()) = "ttyUSB3";
  });
  Harness = &H;
  ASSERT_TRUE(H.ShowAndWait());
  EXPECT_EQ(H.F().cmbCOMPort->ItemIndex(), -1);
  EXPECT_EQ(H.LogLines(), (std::vector<std::string>{"(hh:mm:ss)  Previously used COM port: ttyUSB3"}));
}

TEST(MainFormStartupTest, AnExceptionInAStepEndsTheTickThereWithOneBox)
{
  // Started with true, so each throw happens before the checks, and the window must turn it into
  // one message box.
  for (int32_t FailingStep : {9, 12, 14}) {
    SCOPED_TRACE(FailingStep);
    TMainWindowHarness H(true, {"ttyS0"}, [FailingStep](int32_t Step) {
      if (Step == FailingStep)
        throw std::runtime_error("Cannot read the settings file.");
    });
    TfrmVantorMain& F = H.F();
    ASSERT_EQ(H.Boxes.size(), 1u);
    EXPECT_EQ(H.Boxes[0].Text, "Cannot read the settings file.");
    EXPECT_EQ(H.Boxes[0].Caption, ApplicationTitle());
    // The mask keeps the icon bits of the flags, so only the kind of icon is compared.
    EXPECT_EQ(H.Boxes[0].Flags & 0xF0, MB_ICONERROR);
    // Later steps did not run: no menus built after step 9, no port list after 11, no log line.
    EXPECT_EQ(F.pmCommandsMenu->ItemCount(), FailingStep <= 9 ? 1 : 23);
    EXPECT_EQ(F.cmbCOMPort->count(), FailingStep <= 11 ? 0 : 1);
    // Even a throw at step 14 leaves the log empty, so the "Previously used COM port" line comes
    // after that step's hook.
    EXPECT_TRUE(H.LogLines().empty());
    EXPECT_FALSE(F.tmrStartup->Enabled());
    // The window goes on serving its user.
    F.btnZoomIn->click();
    EXPECT_EQ(H.Panel(1), "Zoom level: 2");
    EXPECT_EQ(H.Boxes.size(), 1u);
  }
}

// Built with false: until the tick has ended, the two speed buttons do not open their menus; after
// ShowAndWait they do.
TEST(MainFormStartupTest, ClicksBeforeTheTickHasEndedAreIgnored)
{
  TMainWindowHarness H(false);
  TfrmVantorMain& F = H.F();
  F.spdbtnCommandMenu->click();
  F.spdbtnFreqMenu->click();
  EXPECT_FALSE(F.pmCommandsMenu->isVisible());
  EXPECT_FALSE(F.pmFreqMenu->isVisible());
  ASSERT_TRUE(H.ShowAndWait());
  F.spdbtnCommandMenu->click();
  EXPECT_TRUE(F.pmCommandsMenu->isVisible());
  // Closed so the popup does not stay open into the next test.
  F.pmCommandsMenu->close();
}

TEST(MainFormStartupTest, AltClickOnTheStripInsertsNothing)
{
  TMainWindowHarness H;
  TFrameWaveformsEditor& Frame = H.Frame();
  // Pin 1 is put in editing state so that an insert would have a signal to go into.
  PinSignals[0]->IsEditing = true;
  QWidget* Strip = Frame.WaveformDrawing;
  // Alt is held on the tree while the strip is clicked at (51, 9); since the tick turned insert
  // mode off, neither the mode nor pin 1's events may change.
  QTest::keyPress(Frame.vstWaveformsEditor, Qt::Key_Alt, Qt::AltModifier);
  QTest::mouseClick(Strip, Qt::LeftButton, Qt::AltModifier, QPoint(51, 9));
  QTest::keyRelease(Frame.vstWaveformsEditor, Qt::Key_Alt);
  EXPECT_FALSE(Frame.FInsertMode);
  EXPECT_TRUE(PinSignals[0]->Events.empty());
}

// close() returns true and hides the window, but the window object, its check boxes and PinSignals
// all stay as they were; only the two read timers stop.
TEST(MainFormLifecycleTest, ClosingStopsBothReadTimersAndKeepsTheWindow)
{
  TMainWindowHarness H;
  TfrmVantorMain& F = H.F();
  F.chkReadLogicScopeInLoop->setChecked(true);
  F.chkReadDVMInLoop->setChecked(true);
  F.tmrReadScope->SetEnabled(true);
  F.tmrReadDVM->SetEnabled(true);
  EXPECT_TRUE(F.close());
  EXPECT_FALSE(F.isVisible());
  EXPECT_FALSE(F.tmrReadScope->Enabled());
  EXPECT_FALSE(F.tmrReadDVM->Enabled());
  // The boxes keep their ticks; the window is not destroyed by closing.
  EXPECT_TRUE(F.chkReadLogicScopeInLoop->isChecked());
  EXPECT_TRUE(F.chkReadDVMInLoop->isChecked());
  EXPECT_EQ(PinSignals.size(), 14u);
  EXPECT_TRUE(H.Boxes.empty());
}

// PinSignals is emptied when the harness and its window are destroyed.
TEST(MainFormLifecycleTest, DestroyingFreesThePinSignals)
{
  {
    TMainWindowHarness H;
    ASSERT_EQ(PinSignals.size(), 14u);
    H.F().close();
  }
  EXPECT_TRUE(PinSignals.empty());
  // A window destroyed before its tick has nothing to free and shows nothing.
  TMainWindowHarness H(false);
  // Destroyed before ShowAndWait, so the tick never ran: PinSignals stays empty and no box is
  // shown.
  H.Form.reset();
  EXPECT_TRUE(PinSignals.empty());
  EXPECT_TRUE(H.Boxes.empty());
}

TEST(MainFormLifecycleTest, ResizingKeepsTheAnchoredDistancesAndTheMinimumSize)
{
  TMainWindowHarness H;
  TfrmVantorMain& F = H.F();
  TFrameWaveformsEditor& Frame = H.Frame();
  QWidget* Page = F.tabSheetLogicScope;
  const QRect Log = F.memLog->geometry();
  const QRect Pages = F.PageControl1->geometry();
  const QRect Connect = F.btnConnect->geometry();
  const QRect Format = F.lblResponseFormat->geometry();
  const int32_t ZoomInGap = Page->width() - F.btnZoomIn->geometry().right();
  const int32_t ZoomOutGap = Page->width() - F.btnZoomOut->geometry().right();
  // A QPoint holds the two buttons' y values together, so one comparison checks both.
  const QPoint ZoomInTop(F.btnZoomIn->y(), F.btnZoomOut->y());
  const QSize FrameGap = Page->size() - Frame.size();
  const QPoint ReadScope = F.btnReadLogicScope->pos();

  // From 651 x 560 to 900 x 700, that is 249 wider and 140 taller. The log grows only in width,
  // the pages in both directions, and the status bar moves to 700 - 21 = 679.
  F.resize(900, 700);
  // The layout settles through the event loop, so the test waits up to 5000 ms until the page is
  // wider than 800.
  ASSERT_TRUE(QTest::qWaitFor([&] { return F.size() == QSize(900, 700) && Page->width() > 800; }, 5000));
  EXPECT_EQ(F.memLog->geometry(), Log.adjusted(0, 0, 249, 0));
  EXPECT_EQ(F.PageControl1->geometry(), Pages.adjusted(0, 0, 249, 140));
  EXPECT_EQ(F.StatusBar1->geometry(), QRect(0, 679, 900, 21));
  EXPECT_EQ(F.btnConnect->geometry(), Connect);
  EXPECT_EQ(F.lblResponseFormat->geometry(), Format);
  EXPECT_EQ(Page->width() - F.btnZoomIn->geometry().right(), ZoomInGap);
  EXPECT_EQ(Page->width() - F.btnZoomOut->geometry().right(), ZoomOutGap);
  EXPECT_EQ(QPoint(F.btnZoomIn->y(), F.btnZoomOut->y()), ZoomInTop);
  EXPECT_EQ(Page->size() - Frame.size(), FrameGap);
  EXPECT_EQ(F.btnReadLogicScope->pos(), ReadScope);

  // A size below the minimum is raised to the minimum of 651 x 540.
  F.resize(100, 100);
  EXPECT_EQ(F.size(), QSize(651, 540));
}

} // namespace
