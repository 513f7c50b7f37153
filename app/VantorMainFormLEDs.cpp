// LED assignment: the four LED buttons, the LED command and the info labels.

#include "app/VantorMainForm.h"

#include "board/BoardCommands.h"
#include "platform/ComboBox.h"
#include "platform/Label.h"

namespace {

// A combo box with no item selected (a stored index of -1) names no pin: its button sends
// nothing and changes nothing.
bool PinOf(const TComboBox& Box, uint8_t& PinNumber)
{
  if (Box.ItemIndex() < 0)
    return false;
  PinNumber = static_cast<uint8_t>(Box.ItemIndex());
  return true;
}

} // namespace

TExchangeGate::TAction TfrmVantorMain::bitbtnSetLED_YELLOWClick(QObject* /*Sender*/)
{
  return SetLEDFromBox("YELLOW", cmbYellowLED, lblYellowLEDInfo);
}

TExchangeGate::TAction TfrmVantorMain::bitbtnSetLED_ORANGEClick(QObject* /*Sender*/)
{
  return SetLEDFromBox("ORANGE", cmbOrangeLED, lblOrangeLEDInfo);
}

TExchangeGate::TAction TfrmVantorMain::bitbtnSetLED_GREENClick(QObject* /*Sender*/)
{
  return SetLEDFromBox("GREEN", cmbGreenLED, lblGreenLEDInfo);
}

TExchangeGate::TAction TfrmVantorMain::bitbtnSetLED_REDClick(QObject* /*Sender*/)
{
  return SetLEDFromBox("RED", cmbRedLED, lblRedLEDInfo);
}

TExchangeGate::TAction TfrmVantorMain::SetLEDFromBox(const std::string& Colour, TComboBox* Box, TLabel* Info)
{
  uint8_t PinNumber = 0;
  if (!PinOf(*Box, PinNumber))
    return {};
  return [this, Colour, PinNumber, Item = Box->Item(PinNumber), Info] {
    if (SendLEDCommand(Colour, PinNumber))
      Info->SetCaption(Item);
  };
}

bool TfrmVantorMain::SendLEDCommand(const std::string& Colour, uint8_t PinNumber)
{
  if (!CheckCOMPortOpen())
    return false;
  std::string Reply;
  SendCommand(LEDCommand(Colour, PinNumber), TenMsModeTimeoutMs, TenMsModeMinBytes, Reply);
  AddToLog(Reply);
  return true;
}

void TfrmVantorMain::ResetLEDInfoLabels()
{
  for (TLabel* Info : {lblYellowLEDInfo, lblOrangeLEDInfo, lblGreenLEDInfo, lblRedLEDInfo})
    Info->SetCaption("Unassigned");
}
