// The window's one road to the board: the send routine, the port test, the time-stamped log and
// typed commands.

#include "app/VantorMainForm.h"

#include <QPlainTextEdit>
#include <QTime>

void TfrmVantorMain::AddToLog(const std::string& Msg)
{
  const std::string Time = QTime::currentTime().toString(QStringLiteral("hh:mm:ss")).toStdString();
  memLog->appendPlainText(QString::fromStdString("(" + Time + ")  " + Msg));
}

// The exchange itself arrives with the board-exchange work; until then nothing is sent.
void TfrmVantorMain::SendCommand(const std::string& /*Cmd*/, int32_t /*TimeoutMs*/, int32_t /*MinBytes*/,
                                 std::string& Reply)
{
  Reply.clear();
}

bool TfrmVantorMain::CheckCOMPortOpen() { return false; }

void TfrmVantorMain::ShowCOMPortClosedMessage() {}

void TfrmVantorMain::SendGetProductCommand() {}

void TfrmVantorMain::btnSendManualCommandClick(QObject* /*Sender*/) {}

void TfrmVantorMain::SendManualCommand(const std::string& /*Cmd*/) {}
