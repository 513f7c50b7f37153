#include "WaveformUtils.h"

const std::array<std::string, 9> StdLogicChars = {"U", "X", "0", "1", "Z", "W", "L", "H", "-"};
const std::array<std::string, 5> UsedTypeNames = {"Numeric", "STD_LOGIC", "Ordinal", "Int32", "Int64"};
const std::array<std::string, 2> PatternTypeNames = {"Discrete", "Clock"};
