#pragma once
// The fixed entries of the command and frequency menus and the texts a picked entry puts into
// its edit field. Plain data and functions, so they can be checked without a window.

#include <array>
#include <string>

// Entries 1 to 7 of the command menu; the two command lists of the form and the separators
// follow them.
extern const std::array<const char*, 7> FixedCommandMenuCaptions;
// The 19 entries of the frequency menu, separators ("-") included.
extern const std::array<const char*, 19> FreqMenuCaptions;

// The command a picked entry puts into the command field: its caption with every "&" removed.
std::string CommandOfMenuCaption(const std::string& Caption);
// The frequency a picked entry puts into the frequency field: its caption with every "&"
// removed, then cut before its first blank (kept whole when it has none).
std::string FrequencyOfMenuCaption(const std::string& Caption);
