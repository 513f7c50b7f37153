// Fixed menu entries and the texts picked entries give.

#include "app/VantorMenus.h"

#include <algorithm>

// Each caption ends in ";" and none holds "&", so CommandOfMenuCaption returns every one of them
// unchanged.
const std::array<const char*, 7> FixedCommandMenuCaptions = {
    "COMMANDS;",
    "GOTOBOOTLOADER;",
    "LED;",
    "LS NUMSMP=10 FREQ=10K;",
    "LS NUMSMP=255 FREQ=10K;",
    "DVM;",
    "SCOPE PIN=1 NUMSMP=10 FREQ=10K;",
};

// FrequencyOfMenuCaption keeps only the text before the first blank, so "10K Hz  (9.94875 kHz)"
// gives "10K" and the bracketed part never reaches the field.
const std::array<const char*, 19> FreqMenuCaptions = {
    "100 Hz  (61.035156 Hz)",
    "200 Hz  (183.105468 Hz)",
    "500 Hz  (488.281248 Hz)",
    "-",
    "1K Hz  (976.562496 Hz)",
    "2K Hz  (1.953125 kHz)",
    "5K Hz  (4.943875008 kHz)",
    "-",
    "10K Hz  (9.94875 kHz)",
    "20K Hz  (19.9585 kHz)",
    "50K Hz  (49988 kHz)",
    "-",
    "100K Hz  (99.976 kHz)",
    "200K Hz  (199.952 kHz)",
    "500K Hz  (500 kHz)",
    "-",
    "1M Hz",
    "2M Hz",
    "4M Hz",
};

std::string CommandOfMenuCaption(const std::string& Caption)
{
  std::string Text = Caption;
  std::erase(Text, '&');
  return Text;
}

std::string FrequencyOfMenuCaption(const std::string& Caption)
{
  std::string Text = CommandOfMenuCaption(Caption);
  // A caption with no blank, such as the separator "-", comes back whole; an empty caption gives
  // an empty text.
  const size_t Blank = Text.find(' ');
  if (Blank != std::string::npos)
    Text.resize(Blank);
  return Text;
}
