// The settings file Vantor.ini: read once in the start-up tick, written once at close.

#include "app/VantorMainForm.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>

#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>
#include <QSlider>

#include "platform/ComboBox.h"
#include "platform/IniFile.h"
#include "platform/LabeledEdit.h"
#include "platform/PageControl.h"
#include "waveforms/WaveformsEditorFrame.h"

namespace {

constexpr int32_t LastPage = 3;
constexpr int32_t LastPinItem = 14;

// A size the screens can hold: a larger one (any 32-bit value may stand in the file) would make
// the window's backing store fail. A size that fits stays as it is.
QSize WithinScreens(int32_t Width, int32_t Height)
{
  const QScreen* Screen = QGuiApplication::primaryScreen();
  if (!Screen)
    return {Width, Height};
  const QSize Desktop = Screen->virtualSize();
  return {std::min(Width, Desktop.width()), std::min(Height, Desktop.height())};
}

// "vantor: the settings were not saved to "<file>": <reason>", one line on standard error: at
// close no box may hold the window up, and the user still learns that this run's settings are
// not kept.
void ReportSettingsNotSaved(const std::string& FileName, const std::string& Reason)
{
  const std::string Line = "vantor: the settings were not saved to \"" + FileName + "\": " + Reason + "\n";
  std::fputs(Line.c_str(), stderr);
  std::fflush(stderr);
}

} // namespace

void TfrmVantorMain::LoadSettings()
{
  IniFile Ini(SettingsFileName());

  // Position and size are read and written as the same notion the window is placed by: the
  // frame's top-left corner and the client size, so the window never creeps by its frame.
  const int32_t Left = Ini.ReadInteger("Window", "Left", x());
  move(Left, y());
  const int32_t Top = Ini.ReadInteger("Window", "Top", y());
  move(x(), Top);
  const int32_t Width = Ini.ReadInteger("Window", "Width", width());
  resize(WithinScreens(Width, height()));
  const int32_t Height = Ini.ReadInteger("Window", "Height", height());
  resize(WithinScreens(width(), Height));
  const int32_t Page = Ini.ReadInteger("Window", "Page", PageControl1->currentIndex());
  if (Page >= -1 && Page <= LastPage)
    PageControl1->setCurrentIndex(Page);

  FCOMPortName = Ini.ReadString("Settings", "COM", "");
  for (const auto& [Key, Box] : {std::pair<const char*, TComboBox*>{"YellowLED", cmbYellowLED},
                                 {"OrangeLED", cmbOrangeLED},
                                 {"GreenLED", cmbGreenLED},
                                 {"RedLED", cmbRedLED}}) {
    const int32_t Index = Ini.ReadInteger("Settings", Key, Box->ItemIndex());
    if (Index >= -1 && Index <= LastPinItem)
      Box->SetItemIndex(Index);
  }
  // The box before the format, the format's range before the count is held to it.
  chkLimitMaxTo255->setChecked(Ini.ReadBool("Settings", "LimitMaxTo255", chkLimitMaxTo255->isChecked()));
  FResponseFormat = Ini.ReadInteger("Settings", "ResponseFormat", FResponseFormat);
  UpdateResponseFormatControls();
  trbSampleCount->setValue(Ini.ReadInteger("Settings", "LSSampleCount", trbSampleCount->value()));
  UpdateSampleCountLabel();
  lbeLSFreq->SetText(Ini.ReadString("Settings", "LSFreq", lbeLSFreq->Text()));

  FWaveformsEditor->LoadNodeHeights(Ini);
  FSettingsLoaded = true;
}

void TfrmVantorMain::SaveSettingsAtClose() noexcept
{
  try {
    try {
      SaveSettings();
    } catch (const EIniFileError& E) {
      ReportSettingsNotSaved(E.FileName(), E.Reason());
    } catch (const std::exception& E) {
      ReportSettingsNotSaved(SettingsFileName(), E.what());
    } catch (...) {
      ReportSettingsNotSaved(SettingsFileName(), "Unknown exception.");
    }
  } catch (...) {
    // The report itself failed (no memory left for its line): the window still closes.
  }
}

void TfrmVantorMain::SaveSettings()
{
  // Unless this run read the file to its end, the window holds design values, not the user's:
  // writing them would lose the file's settings.
  if (!FSettingsLoaded)
    return;
  IniFile Ini(SettingsFileName());

  Ini.WriteInteger("Window", "Left", x());
  Ini.WriteInteger("Window", "Top", y());
  Ini.WriteInteger("Window", "Width", width());
  Ini.WriteInteger("Window", "Height", height());
  Ini.WriteInteger("Window", "Page", PageControl1->currentIndex());

  Ini.WriteString("Settings", "COM", FCOMPortName);
  Ini.WriteInteger("Settings", "YellowLED", cmbYellowLED->ItemIndex());
  Ini.WriteInteger("Settings", "OrangeLED", cmbOrangeLED->ItemIndex());
  Ini.WriteInteger("Settings", "GreenLED", cmbGreenLED->ItemIndex());
  Ini.WriteInteger("Settings", "RedLED", cmbRedLED->ItemIndex());
  Ini.WriteBool("Settings", "LimitMaxTo255", chkLimitMaxTo255->isChecked());
  Ini.WriteInteger("Settings", "ResponseFormat", FResponseFormat);
  Ini.WriteInteger("Settings", "LSSampleCount", trbSampleCount->value());
  Ini.WriteString("Settings", "LSFreq", lbeLSFreq->Text());

  FWaveformsEditor->SaveNodeHeights(Ini);
  Ini.UpdateFile();
}
