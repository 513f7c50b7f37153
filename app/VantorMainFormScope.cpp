// Logic scope reading: the Read Scope button, the read loop, the scope command and the decoding
// of its BIN reply into the pin signals.

#include "app/VantorMainForm.h"

// Reading and decoding the scope arrive with the scope and voltmeter work.
void TfrmVantorMain::btnReadLogicScopeClick(QObject* /*Sender*/) {}

void TfrmVantorMain::DoReadLogicScope() {}

void TfrmVantorMain::SendLogicScopeCommand(const std::string& /*Freq*/, int32_t /*SampleCount*/, std::string& Reply)
{
  Reply.clear();
}

void TfrmVantorMain::chkReadLogicScopeInLoopClick(QObject* /*Sender*/) {}

void TfrmVantorMain::tmrReadScopeTimer(QObject* /*Sender*/) {}

long double TfrmVantorMain::GetSamplePeriodNs() { return 1.0L; }

void TfrmVantorMain::DecodeLogicScopeReply(const std::string& /*Reply*/) {}
