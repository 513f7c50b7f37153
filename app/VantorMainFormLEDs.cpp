// LED assignment: the four LED buttons, the LED command and the info labels.

#include "app/VantorMainForm.h"

// The LED commands arrive with the board-exchange work.
void TfrmVantorMain::bitbtnSetLED_YELLOWClick(QObject* /*Sender*/) {}

void TfrmVantorMain::bitbtnSetLED_ORANGEClick(QObject* /*Sender*/) {}

void TfrmVantorMain::bitbtnSetLED_GREENClick(QObject* /*Sender*/) {}

void TfrmVantorMain::bitbtnSetLED_REDClick(QObject* /*Sender*/) {}

bool TfrmVantorMain::SendLEDCommand(const std::string& /*Colour*/, uint8_t /*PinNumber*/) { return false; }

void TfrmVantorMain::ResetLEDInfoLabels() {}
