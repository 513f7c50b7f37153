// The settings file Vantor.ini: read once in the start-up tick, written once at close.

#include "app/VantorMainForm.h"

// Reading and writing the file arrive with the board-exchange work (SettingsFileName() names it).
void TfrmVantorMain::LoadSettings() {}

void TfrmVantorMain::SaveSettings() {}
