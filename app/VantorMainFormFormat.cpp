// The reply format the board is asked for, its label, and the sample count's range and label.

#include "app/VantorMainForm.h"

#include <QCheckBox>
#include <QSlider>

#include "board/BoardCommands.h"
#include "platform/Label.h"

TExchangeGate::TAction TfrmVantorMain::btnSetResponseFormatToBINClick(QObject* /*Sender*/)
{
  return [this] {
    SendSetOutputCommand("BIN");
    UpdateResponseFormatControls();
  };
}

TExchangeGate::TAction TfrmVantorMain::btnSetResponseFormatToJSONClick(QObject* /*Sender*/)
{
  return [this] {
    SendSetOutputCommand("JSON");
    UpdateResponseFormatControls();
  };
}

void TfrmVantorMain::SendSetOutputCommand(const std::string& OutputFormat)
{
  if (!CheckCOMPortOpen())
    return;
  std::string Reply;
  SendCommand(SetOutputCommand(OutputFormat), SetOutputTimeoutMs, SetOutputMinBytes, Reply);
  AddToLog(Reply);
  // The reply plays no part: the number follows the word asked for.
  if (const std::optional<int32_t> Format = ResponseFormatOfWord(OutputFormat))
    FResponseFormat = *Format;
}

void TfrmVantorMain::UpdateResponseFormatControls()
{
  switch (FResponseFormat) {
  case rfJSON:
    trbSampleCount->setMaximum(100);
    lblResponseFormat->SetCaption("Response Format: JSON");
    break;
  case rfBIN:
    trbSampleCount->setMaximum(255);
    lblResponseFormat->SetCaption("Response Format: BIN");
    // Back from JSON (held to 100) to the count last chosen in BIN.
    if (trbSampleCount->value() == 100 && FBinSampleCount > 100)
      trbSampleCount->setValue(FBinSampleCount);
    break;
  case rfXTERM:
    lblResponseFormat->SetCaption("Response Format: XTERM");
    break;
  case rfANSI:
    lblResponseFormat->SetCaption("Response Format: ANSI");
    break;
  default:
    trbSampleCount->setMaximum(1000);
    if (chkLimitMaxTo255->isChecked())
      trbSampleCount->setMaximum(255);
    break;
  }
}

void TfrmVantorMain::trbSampleCountChange(QObject* /*Sender*/)
{
  UpdateSampleCountLabel();
  if (FResponseFormat == rfBIN)
    FBinSampleCount = trbSampleCount->value();
}

void TfrmVantorMain::UpdateSampleCountLabel()
{
  lblLSSampleCount->SetCaption("Sample count: " + std::to_string(trbSampleCount->value()));
}

void TfrmVantorMain::rdgrpResponseFormatClick(QObject* /*Sender*/) { UpdateResponseFormatControls(); }
