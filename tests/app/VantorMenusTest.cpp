// The fixed entries of the command and frequency menus and what a pick gives.

#include <gtest/gtest.h>

#include "app/VantorMenus.h"

namespace {

// Every ampersand is removed, even a doubled one, so "&GET && PRODUCT;&" keeps both spaces around
// the removed pair; the frequency is the text before the first space, and a leading space leaves
// it empty.
TEST(VantorMenusTest, PickedCaptionsLoseEveryAmpersand)
{
  const struct {
    const char* Caption;
    const char* Command;
    const char* Frequency;
  } Cases[] = {
      {"SET OUTPUT BIN;", "SET OUTPUT BIN;", "SET"},
      {"&GET && PRODUCT;&", "GET  PRODUCT;", "GET"},
      {"10K Hz  (9.94875 kHz)", "10K Hz  (9.94875 kHz)", "10K"},
      {"1&M Hz", "1M Hz", "1M"},
      {"4M", "4M", "4M"},
      {"", "", ""},
      {" 5K", " 5K", ""},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(CommandOfMenuCaption(C.Caption), C.Command) << C.Caption;
    EXPECT_EQ(FrequencyOfMenuCaption(C.Caption), C.Frequency) << C.Caption;
  }
}

TEST(VantorMenusTest, FrequencyEntriesGiveTheirFrequencies)
{
  std::vector<std::string> Frequencies;
  // The "-" captions are separators and are skipped, so only real entries are compared, in menu
  // order.
  for (const char* Caption : FreqMenuCaptions)
    if (std::string(Caption) != "-")
      Frequencies.push_back(FrequencyOfMenuCaption(Caption));
  EXPECT_EQ(Frequencies, (std::vector<std::string>{"100", "200", "500", "1K", "2K", "5K", "10K", "20K", "50K", "100K",
                                                   "200K", "500K", "1M", "2M", "4M"}));
}

} // namespace
