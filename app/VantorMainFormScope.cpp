// Logic scope reading: the Read Scope button, the read loop, the scope command and the decoding
// of its BIN reply into the pin signals.

#include "app/VantorMainForm.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSlider>

#include "base/ScopeGuard.h"
#include "board/BoardCommands.h"
#include "board/LogicScopeReply.h"
#include "board/ReplyText.h"
#include "board/SamplePeriod.h"
#include "platform/LabeledEdit.h"
#include "platform/Timer.h"
#include "serial/SimpleCOM.h"
#include "waveforms/WaveformsEditorFrame.h"

namespace {

// Replaces the events of Signal with those of one pin of a capture: a one-byte level per event,
// IsTransition 1 after the first, every other field zero. The old list is freed before the new
// one is built, so a large capture never holds two lists of the pin at once.
void ReplacePinEvents(TSignal& Signal, const TPinEvents& Pin)
{
  std::vector<TSignalEvent>().swap(Signal.Events);
  Signal.Events.resize(Pin.Moments.size());
  for (std::size_t K = 0; K < Pin.Moments.size(); ++K) {
    TSignalEvent& Event = Signal.Events[K];
    Event.Moment = Pin.Moments[K];
    Event.Value.NumericBytes.assign(1, Pin.LevelOf(K));
    Event.IsTransition = K == 0 ? 0 : 1;
  }
  // A selection survives only while it still names an event.
  if (Signal.SelectedEventIndex >= static_cast<int32_t>(Signal.Events.size()))
    Signal.SelectedEventIndex = -1;
}

} // namespace

TExchangeGate::TAction TfrmVantorMain::btnReadLogicScopeClick(QObject* /*Sender*/)
{
  return
      [this, Freq = lbeLSFreq->Text(), SampleCount = trbSampleCount->value()] { DoReadLogicScope(Freq, SampleCount); };
}

void TfrmVantorMain::DoReadLogicScope(const std::string& Freq, int32_t SampleCount)
{
  // The command carries Freq and the capture's period follows from it, even when the field is
  // edited while the reply is awaited.
  std::string Reply;
  btnReadLogicScope->setEnabled(false);
  {
    // Enabled again however the exchange ends, also when the button was disabled before.
    const TScopeGuard EnableAgain([this] { btnReadLogicScope->setEnabled(true); });
    SendLogicScopeCommand(Freq, SampleCount, Reply);
  }
  if (FResponseFormat == rfBIN)
    DecodeLogicScopeReply(Reply, Freq);
}

void TfrmVantorMain::SendLogicScopeCommand(const std::string& Freq, int32_t SampleCount, std::string& Reply)
{
  Reply.clear();
  if (!COMIsHandleOpen(FCOMPortHandle)) {
    chkReadLogicScopeInLoop->setChecked(false);
    tmrReadScope->SetEnabled(false);
    ShowCOMPortClosedMessage();
    return;
  }
  // A capture that outlasts the usual time-out gets its own time on top (when the text names a
  // frequency, and at most 10 minutes), or its reply would always arrive after the exchange and
  // be taken for the next capture.
  std::string Answer;
  // A BIN reply is collected until its header and the samples it announces are in: it may come
  // in bursts, behind a queued answer. Never more than the largest capture a header can announce
  // (and one read before it) is collected.
  const TReplyCompletion Completion = FResponseFormat == rfBIN
                                          ? WholeReplyCompletion(LogicScopeReplyWholeSize, LogicScopeMaxReplyBytes)
                                          : TReplyCompletion{};
  SendCommand(LogicScopeCommand(Freq, SampleCount), CaptureTimeoutMs(Freq, SampleCount), LogicScopeMinBytes, Answer,
              Completion);
  LogReadingReply(Answer, Reply);
}

void TfrmVantorMain::LogReadingReply(std::string& Answer, std::string& Reply)
{
  if (FResponseFormat == rfJSON) {
    AddToLog(Answer);
  } else {
    AddToLog(BytesToHexStr(Answer));
    Reply = std::move(Answer);
  }
  AddLogLine("");
}

void TfrmVantorMain::chkReadLogicScopeInLoopClick(QObject* /*Sender*/)
{
  tmrReadScope->SetEnabled(chkReadLogicScopeInLoop->isChecked());
  // A loop switched off reads no more, not even a tick that waits for the running handler.
  if (!chkReadLogicScopeInLoop->isChecked())
    FExchangeGate.Forget(ScopeTickKey);
}

void TfrmVantorMain::tmrReadScopeTimer(QObject* /*Sender*/)
{
  if (!FScopeTimerIdle)
    return;
  FScopeTimerIdle = false;
  const TScopeGuard IdleAgain([this] { FScopeTimerIdle = true; });
  // A tick is no click: it reads the controls as they stand when it runs.
  DoReadLogicScope(lbeLSFreq->Text(), trbSampleCount->value());
}

long double TfrmVantorMain::GetSamplePeriodNs(const std::string& Freq) const { return ::GetSamplePeriodNs(Freq); }

void TfrmVantorMain::DecodeLogicScopeReply(const std::string& Reply, const std::string& Freq)
{
  TLogicScopeDecoding Decoding = ParseLogicScopeReply(Reply);
  AddDecoderLines(Decoding.LogLines);
  if (Decoding.Status != dsDecoded)
    return;

  for (std::size_t I = 0; I < PinSignals.size() && I < Decoding.Pins.size(); ++I) {
    ReplacePinEvents(*PinSignals[I], Decoding.Pins[I]);
    // The capture's own lists are no longer needed; free them as the pins take theirs.
    std::vector<int32_t>().swap(Decoding.Pins[I].Moments);
  }
  FWaveformsEditor->FSamplePeriodNs = GetSamplePeriodNs(Freq);

  // The frame ends a drag of a replaced pin, lets the time range follow the capture so that its
  // end can be scrolled to (the cursor and the position stay where the user left them), repaints
  // the strip once and shows the new values in the list.
  FWaveformsEditor->SignalsEventsReplaced(PinSignals);
}

void TfrmVantorMain::AddDecoderLines(const std::vector<TLogLine>& Lines)
{
  for (const TLogLine& Line : Lines) {
    if (Line.Stamped)
      AddToLog(Line.Text);
    else
      AddLogLine(Line.Text);
  }
}
