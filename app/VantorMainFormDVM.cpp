// Voltmeter reading: the Read DVM button, the read loop, the voltmeter command, the decoding of
// its BIN reply and the voltage table's texts.

#include "app/VantorMainForm.h"

// Reading and decoding the voltmeter arrive with the scope and voltmeter work.
void TfrmVantorMain::btnReadDVMClick(QObject* /*Sender*/) {}

void TfrmVantorMain::SendDVMCommand(std::string& Reply) { Reply.clear(); }

void TfrmVantorMain::chkReadDVMInLoopClick(QObject* /*Sender*/) {}

void TfrmVantorMain::tmrReadDVMTimer(QObject* /*Sender*/) {}

void TfrmVantorMain::DecodeDVMReply(const std::string& /*Reply*/) {}

void TfrmVantorMain::vstDVMGetText(TBaseVirtualTree* /*Sender*/, PVirtualNode /*Node*/, TColumnIndex /*Column*/,
                                   TVSTTextType /*TextType*/, std::string& /*CellText*/)
{
}
