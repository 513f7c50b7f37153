// The "COM Port" group: the device list, connect and disconnect, and the status labels.

#include "app/VantorMainForm.h"

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <thread>
#include <utility>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>

#include "base/SysErrorMessage.h"
#include "board/BoardCommands.h"
#include "platform/Buttons.h"
#include "platform/CanvasPixels.h"
#include "platform/ComboBox.h"
#include "platform/Label.h"
#include "serial/SimpleCOM.h"

namespace {

constexpr TColor ConnectedGreen = 0x006800;
constexpr const char* COMStatusHint = "Status is updated on connect/disconnect.";
// The drain after an open reads at most this much at once.
constexpr int32_t DrainBufferSize = 20000;

// The platform's window text colour.
TColor WindowTextColor() { return FromQColor(QApplication::palette().color(QPalette::WindowText)); }

TfrmVantorMain::TPortNamesSource& PortNamesSource()
{
  static TfrmVantorMain::TPortNamesSource Source;
  return Source;
}

} // namespace

TfrmVantorMain::TPortNamesSource TfrmVantorMain::SetPortNamesSourceForTests(TPortNamesSource Source)
{
  return std::exchange(PortNamesSource(), std::move(Source));
}

void TfrmVantorMain::RefreshCOMPortList()
{
  std::vector<std::string> Names;
  const bool ShowAll = isVisible() && chkShowAll->isChecked();
  if (PortNamesSource())
    PortNamesSource()(Names, ShowAll);
  else
    COMGetPortNames(Names, ShowAll);

  std::string Text;
  for (const std::string& Name : Names)
    Text += Name + "\n";
  // An unchanged list keeps its items, its selection and its shown text.
  if (Text == cmbCOMPort->ItemsText())
    return;
  const std::string Selected = GetSelectedCOMPort();
  cmbCOMPort->SetItems(Names);
  if (!Selected.empty())
    cmbCOMPort->SetItemIndex(cmbCOMPort->IndexOfText(Selected));
}

void TfrmVantorMain::cmbCOMPortDropDown(QObject* /*Sender*/) { RefreshCOMPortList(); }

std::string TfrmVantorMain::GetSelectedCOMPort() { return cmbCOMPort->Item(cmbCOMPort->ItemIndex()); }

TExchangeGate::TAction TfrmVantorMain::btnConnectClick(QObject* /*Sender*/)
{
  return [this, PortName = GetSelectedCOMPort()] { ConnectCOMPort(PortName); };
}

void TfrmVantorMain::ConnectCOMPort(const std::string& PortName)
{
  // Only a Connect clicked while the port was closed can find it open: one queued behind another.
  // The button is off while connected, and the open port must not be lost to a second one.
  if (COMIsHandleOpen(FCOMPortHandle))
    return;
  FCOMPortName = PortName;
  if (FCOMPortName.empty()) {
    ShowStatusMsg("No COM is selected.", "");
    return;
  }
  FCOMPortHandle = COMOpen(FCOMPortName, 115200, 4096, 4096);
  if (FCOMPortHandle > 0) {
    AfterConnect();
    return;
  }
  try {
    ShowStatusMsg(SysErrorMessage(COMGetLastError(FCOMPortName)), COMGetLastErrorText(FCOMPortName));
  } catch (...) {
    // The message is only a courtesy: a failure to show it changes nothing.
  }
}

void TfrmVantorMain::AfterConnect()
{
  lblCOMStatus->SetFontColor(ConnectedGreen);
  lblCOMStatus->SetCaption("Status: Connected");
  lblCOMStatus->setToolTip(QString::fromLatin1(COMStatusHint));
  ResetStatusMsg();
  btnConnect->setEnabled(false);
  btnDisconnect->setEnabled(true);
  cmbCOMPort->setEnabled(false);
  // The pauses below let no events run: paint the new state now, so it shows during them.
  repaint();

  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  std::string Data;
  ReadAllAvailable(FCOMPortHandle, Data);
  AddToLog(Data);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  SendGetProductCommand();
  ResetLEDInfoLabels();
  if (FResponseFormat == rfBIN)
    SendSetOutputCommand("BIN");
  for (QWidget* Control :
       std::initializer_list<QWidget*>{btnSetResponseFormatToJSON, btnSetResponseFormatToBIN, bitbtnSetLED_YELLOW,
                                       bitbtnSetLED_ORANGE, bitbtnSetLED_GREEN, bitbtnSetLED_RED, btnReadLogicScope,
                                       btnSendManualCommand, btnFlushInputBuffer, btnReadDVM})
    Control->setEnabled(true);
}

void TfrmVantorMain::ReadAllAvailable(int32_t Handle, std::string& Data)
{
  const int32_t n = COMBytesAvailable(Handle);
  if (n == -1) {
    Data = SysErrorMessage(COMGetLastError(FCOMPortName)) + "  " + COMGetLastErrorText(FCOMPortName);
    return;
  }
  // One read of what was counted, never more than the drain's buffer; the rest stays queued.
  std::string Buffer(DrainBufferSize, '\0');
  const int32_t Read = COMRead(Handle, Buffer.data(), std::min(n, DrainBufferSize));
  Buffer.resize(static_cast<std::size_t>(std::max(Read, 0)));
  Data = std::move(Buffer);
}

void TfrmVantorMain::btnDisconnectClick(QObject* /*Sender*/) { DisconnectCOMPort(); }

void TfrmVantorMain::DisconnectCOMPort()
{
  COMClose(FCOMPortName);
  try {
    // The close forgot the port's entry, so this is the text of 0: "Success".
    lblCOMStatus->setToolTip(QString::fromStdString(SysErrorMessage(COMGetLastError(FCOMPortName))));
  } catch (...) {
    // Only the hint is lost.
  }
  lblCOMStatus->SetFontColor(clMaroon);
  lblCOMStatus->SetCaption("Status: Disconnected");
  ResetStatusMsg();
  btnConnect->setEnabled(true);
  btnDisconnect->setEnabled(false);
  cmbCOMPort->setEnabled(true);
  btnReadLogicScope->setEnabled(false);
}

void TfrmVantorMain::ShowStatusMsg(const std::string& Msg, const std::string& Hint)
{
  lblStatusMsg->SetCaption("Msg: " + Msg);
  lblStatusMsg->SetFontColor(clMaroon);
  lblStatusMsg->SetFontBold(true);
  std::string FullHint = Hint;
  if (Msg == "Permission denied")
    FullHint += "\r\nType this into a terminal, then relogin: \r\nsudo usermod -a -G dialout $USER";
  lblStatusMsg->setToolTip(QString::fromStdString(FullHint));
}

void TfrmVantorMain::ResetStatusMsg()
{
  lblStatusMsg->SetCaption("Msg");
  lblStatusMsg->SetFontColor(WindowTextColor());
  lblStatusMsg->SetFontBold(false);
}

// The button stays as designed: the serial layer offers no flush, and the handshake's drain is
// the only one. A click does nothing.
void TfrmVantorMain::btnFlushInputBufferClick(QObject* /*Sender*/) {}
