// The "COM Port" group: the device list, connect and disconnect, and the status labels.

#include "app/VantorMainForm.h"

#include <utility>

#include <QCheckBox>

#include "platform/ComboBox.h"
#include "serial/SimpleCOM.h"

namespace {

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

// Connecting, the handshake and disconnecting arrive with the board-exchange work.
void TfrmVantorMain::btnConnectClick(QObject* /*Sender*/) {}

void TfrmVantorMain::AfterConnect() {}

void TfrmVantorMain::ReadAllAvailable(int32_t /*Handle*/, std::string& Data) { Data.clear(); }

void TfrmVantorMain::btnDisconnectClick(QObject* /*Sender*/) {}

void TfrmVantorMain::DisconnectCOMPort() {}

void TfrmVantorMain::ShowStatusMsg(const std::string& /*Msg*/, const std::string& /*Hint*/) {}

void TfrmVantorMain::ResetStatusMsg() {}

void TfrmVantorMain::btnFlushInputBufferClick(QObject* /*Sender*/) {}
