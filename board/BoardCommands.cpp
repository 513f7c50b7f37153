// The board's command texts and the reply-format words.
#include "board/BoardCommands.h"

#include <array>
#include <string_view>

namespace {

struct TFormatWord {
  std::string_view Word;
  int32_t Format;
};

// Both lookups below scan this table in order, and each word appears in it once.
constexpr std::array<TFormatWord, 4> FormatWords{
    {{"JSON", rfJSON}, {"BIN", rfBIN}, {"XTERM", rfXTERM}, {"ANSI", rfANSI}}};

} // namespace

std::string GetProductCommand() { return "GET PRODUCT;"; }

std::string LEDCommand(const std::string& Colour, uint8_t PinNumber)
{
  // The pin is passed to std::to_string, so it is written as a decimal number, not as a character:
  // "RED" and 14 give "LED RED=14;".
  return "LED " + Colour + "=" + std::to_string(PinNumber) + ";";
}

std::string LogicScopeCommand(const std::string& Freq, int32_t SampleCount)
{
  return "LS FREQ=" + Freq + " NUMSMP=" + std::to_string(SampleCount) + ";";
}

std::string DVMCommand() { return "DVM;"; }

std::string SetOutputCommand(const std::string& FormatWord) { return "SET OUTPUT " + FormatWord + ";"; }

std::optional<int32_t> ResponseFormatOfWord(const std::string& Word)
{
  // The comparison is exact, so "json" or "BIN " gives nullopt.
  for (const TFormatWord& F : FormatWords)
    if (Word == F.Word)
      return F.Format;
  return std::nullopt;
}

std::optional<int32_t> ResponseFormatOfCommand(const std::string& Cmd)
{
  for (const TFormatWord& F : FormatWords)
    if (Cmd == SetOutputCommand(std::string(F.Word)))
      return F.Format;
  return std::nullopt;
}
