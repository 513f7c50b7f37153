// Voltmeter reading: the Read DVM button, the read loop, the voltmeter command, the decoding of
// its BIN reply and the voltage table's texts.

#include "app/VantorMainForm.h"

#include <QCheckBox>
#include <QPushButton>

#include "base/ScopeGuard.h"
#include "board/BoardCommands.h"
#include "board/DVMReply.h"
#include "platform/ComboBox.h"
#include "platform/Timer.h"
#include "serial/SimpleCOM.h"

TExchangeGate::TAction TfrmVantorMain::btnReadDVMClick(QObject* /*Sender*/)
{
  return [this] { DoReadDVM(); };
}

void TfrmVantorMain::DoReadDVM()
{
  std::string Reply;
  btnReadDVM->setEnabled(false);
  {
    // Enabled again however the exchange ends, also when the button was disabled before.
    const TScopeGuard EnableAgain([this] { btnReadDVM->setEnabled(true); });
    SendDVMCommand(Reply);
  }
  if (FResponseFormat == rfBIN)
    DecodeDVMReply(Reply);
}

void TfrmVantorMain::SendDVMCommand(std::string& Reply)
{
  Reply.clear();
  if (!CheckCOMPortOpen())
    return;
  std::string Answer;
  // A BIN reply is collected until its header and the readings are in: it may come in bursts,
  // behind a queued answer. Never more than the largest reading a header can announce (and one
  // read before it) is collected.
  const TReplyCompletion Completion =
      FResponseFormat == rfBIN ? WholeReplyCompletion(DVMReplyWholeSize, DVMMaxReplyBytes) : TReplyCompletion{};
  SendCommand(DVMCommand(), DVMTimeoutMs, DVMMinBytes, Answer, Completion);
  LogReadingReply(Answer, Reply);
}

void TfrmVantorMain::chkReadDVMInLoopClick(QObject* /*Sender*/)
{
  tmrReadDVM->SetEnabled(chkReadDVMInLoop->isChecked());
  // A loop switched off reads no more, not even a tick that waits for the running handler.
  if (!chkReadDVMInLoop->isChecked())
    FExchangeGate.Forget(DVMTickKey);
}

void TfrmVantorMain::tmrReadDVMTimer(QObject* /*Sender*/)
{
  if (!COMIsHandleOpen(FCOMPortHandle))
    chkReadDVMInLoop->setChecked(false);
  // The button's work, whatever its state: with the port closed it reaches the port test, so the
  // loop ends with one message box (after any handler that ran when the tick came).
  DoReadDVM();
}

void TfrmVantorMain::DecodeDVMReply(const std::string& Reply)
{
  const TDVMDecoding Decoding = ParseDVMReply(Reply);
  AddDecoderLines(Decoding.LogLines);
  if (Decoding.Status != dsDecoded)
    return;
  FDVMVoltages = Decoding.Voltages;
  vstDVM->Invalidate();
}

void TfrmVantorMain::vstDVMGetText(TBaseVirtualTree* /*Sender*/, PVirtualNode Node, TColumnIndex Column,
                                   TVSTTextType /*TextType*/, std::string& CellText)
{
  if (!Node) {
    CellText.clear();
    return;
  }
  try {
    // Pins 1 to 7 run down the left half, pins 14 to 8 down the right.
    const std::size_t Row = Node->Index;
    switch (Column) {
    case 0:
      CellText = cmbYellowLED->Item(static_cast<int32_t>(Row) + 1);
      break;
    case 1:
      CellText = VoltageToStr(FDVMVoltages.at(Row));
      break;
    case 2:
      CellText.clear();
      break;
    case 3:
      CellText = VoltageToStr(FDVMVoltages.at(13 - Row));
      break;
    case 4:
      CellText = cmbYellowLED->Item(14 - static_cast<int32_t>(Row));
      break;
    default:
      break;
    }
  } catch (...) {
    CellText.clear();
  }
}
