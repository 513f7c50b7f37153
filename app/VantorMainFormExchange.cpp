// The window's one road to the board: the send routine, the port test, the time-stamped log,
// typed commands, and the gate that keeps one exchange at a time (clicks queued, Disconnect
// interrupting, ticks deferred).

#include "app/VantorMainForm.h"

#include <stdexcept>
#include <utility>

#include <QCoreApplication>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTime>

#include "base/SysErrorMessage.h"
#include "board/BoardCommands.h"
#include "board/ReplyText.h"
#include "platform/LabeledEdit.h"
#include "platform/MessageBox.h"
#include "serial/SimpleCOM.h"

void TfrmVantorMain::RunClick(TClickHandler Handler, QObject* Sender) noexcept
{
  if (FClosing)
    return;
  RunGuarded([&] {
    // The handler takes the controls' values now; its work may wait in the queue.
    if (TExchangeGate::TAction Work = (this->*Handler)(Sender))
      FExchangeGate.RunOrQueue(std::move(Work));
  });
  SaveSettingsWhenIdle();
}

void TfrmVantorMain::RunInterrupt(TExchangeGate::TAction Action) noexcept
{
  if (FClosing)
    return;
  // While it waits to run, the running exchange reads Interrupting() as its cancellation.
  RunGuarded([&] { FExchangeGate.Interrupt(std::move(Action)); });
  SaveSettingsWhenIdle();
}

void TfrmVantorMain::RunTick(TExchangeGate::TKey Key, TExchangeGate::TAction Action) noexcept
{
  // A scope tick while a tick's own scope read runs is skipped, not deferred: the loop reads
  // again at its next tick.
  if (FClosing || (Key == ScopeTickKey && !FScopeTimerIdle))
    return;
  RunGuarded([&] { FExchangeGate.RunOrDefer(Key, std::move(Action)); });
  SaveSettingsWhenIdle();
}

void TfrmVantorMain::PostToEventLoop(TExchangeGate::TAction Call)
{
  // The window is the context: a call still posted when it is destroyed is dropped with it.
  QMetaObject::invokeMethod(
      this,
      [this, Call = std::move(Call)] {
        RunGuarded(Call);
        SaveSettingsWhenIdle();
      },
      Qt::QueuedConnection);
}

void TfrmVantorMain::SaveSettingsWhenIdle() noexcept
{
  if (!FSaveWhenIdle || FExchangeGate.Busy())
    return;
  FSaveWhenIdle = false;
  SaveSettingsAtClose();
}

void TfrmVantorMain::AddLogLine(const std::string& Line)
{
  // Follow the end only when the view stood at the end; otherwise the user's place stays.
  QScrollBar* Vertical = memLog->verticalScrollBar();
  QScrollBar* Horizontal = memLog->horizontalScrollBar();
  const bool AtEnd = Vertical->value() >= Vertical->maximum();
  const int32_t Top = Vertical->value();
  const int32_t Left = Horizontal->value();
  memLog->appendPlainText(QString::fromStdString(ReplyToLogText(Line)));
  Vertical->setValue(AtEnd ? Vertical->maximum() : Top);
  Horizontal->setValue(Left);
}

void TfrmVantorMain::AddToLog(const std::string& Msg)
{
  // The C locale's digits, 24-hour clock: hh:nn:ss.
  const std::string Time = QTime::currentTime().toString(QStringLiteral("HH:mm:ss")).toStdString();
  AddLogLine("(" + Time + ")  " + Msg);
}

void TfrmVantorMain::SendCommand(const std::string& Cmd, int32_t TimeoutMs, int32_t MinBytes, std::string& Reply,
                                 const TReplyCompletion& Completion)
{
  // Only a handler the gate runs may exchange: a second exchange from a nested event would take
  // the bytes the first one waits for.
  if (!FExchangeGate.Busy())
    throw std::logic_error("A command was to be sent outside the exchange gate.");
  TExchangeHooks Hooks;
  Hooks.ProcessEvents = [] { QCoreApplication::processEvents(); };
  // Closing the window, or a Disconnect waiting to run, ends the wait at its next turn.
  Hooks.Cancelled = [this] { return FClosing || FExchangeGate.Interrupting(); };
  FLastExchangeTimeoutMs = TimeoutMs;
  const TExchangeResult Result = ExchangeCommand(FCOMPortHandle, Cmd, TimeoutMs, MinBytes, Reply, Hooks, Completion);
  FLastExchange = Result;
  // A device lost while connected: say so, naming the step; the exchange itself goes on as it
  // would have.
  if (Result.FailedStep != esNone)
    ShowStatusMsg(SysErrorMessage(Result.ErrorCode), ExchangeStepName(Result.FailedStep));
}

bool TfrmVantorMain::CheckCOMPortOpen()
{
  if (COMIsHandleOpen(FCOMPortHandle))
    return true;
  ShowCOMPortClosedMessage();
  return false;
}

void TfrmVantorMain::ShowCOMPortClosedMessage()
{
  // Once the window is closing, no box may appear any more.
  if (FClosing)
    return;
  ShowMessageBox(this, "Please open the COM port first.", windowTitle().toStdString(), MB_ICONERROR | MB_OK);
}

void TfrmVantorMain::SendGetProductCommand()
{
  if (!CheckCOMPortOpen())
    return;
  std::string Reply;
  SendCommand(GetProductCommand(), TenMsModeTimeoutMs, TenMsModeMinBytes, Reply);
  AddToLog(Reply);
}

TExchangeGate::TAction TfrmVantorMain::btnSendManualCommandClick(QObject* /*Sender*/)
{
  return [this, Cmd = lbeManualCommands->Text()] { SendManualCommand(Cmd); };
}

void TfrmVantorMain::SendManualCommand(const std::string& Cmd)
{
  if (!CheckCOMPortOpen())
    return;
  std::string Reply;
  SendCommand(Cmd, ManualCommandTimeoutMs, ManualCommandMinBytes, Reply);
  AddToLog(Reply);
  if (FResponseFormat == rfBIN)
    AddToLog(BytesToHexStr(Reply));
  AddLogLine("");
  // The format follows the typed text after the logging, so the reply shows in the old format.
  if (const std::optional<int32_t> Format = ResponseFormatOfCommand(Cmd)) {
    FResponseFormat = *Format;
    UpdateResponseFormatControls();
  }
}
