// The reply format the board is asked for, its label, and the sample count's range and label.

#include "app/VantorMainForm.h"

// The format commands and controls arrive with the board-exchange work.
void TfrmVantorMain::btnSetResponseFormatToBINClick(QObject* /*Sender*/) {}

void TfrmVantorMain::btnSetResponseFormatToJSONClick(QObject* /*Sender*/) {}

void TfrmVantorMain::SendSetOutputCommand(const std::string& /*OutputFormat*/) {}

void TfrmVantorMain::UpdateResponseFormatControls() {}

void TfrmVantorMain::trbSampleCountChange(QObject* /*Sender*/) {}

void TfrmVantorMain::UpdateSampleCountLabel() {}

void TfrmVantorMain::rdgrpResponseFormatClick(QObject* /*Sender*/) {}
