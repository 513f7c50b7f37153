// Reading a frequency text into a frequency, a sample period and a capture time.
#include "board/SamplePeriod.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

#include "board/BoardCommands.h"

namespace {

// The decimal number that Text is, blanks around it ignored; nothing when it is none.
std::optional<long double> Number(std::string_view Text)
{
  while (!Text.empty() && Text.front() == ' ')
    Text.remove_prefix(1);
  while (!Text.empty() && Text.back() == ' ')
    Text.remove_suffix(1);
  // from_chars takes no "+"; a number may still carry one.
  if (Text.size() > 1 && Text.front() == '+' && Text[1] != '-' && Text[1] != '+')
    Text.remove_prefix(1);
  long double Value = 0;
  const char* End = Text.data() + Text.size();
  const auto [Ptr, Error] = std::from_chars(Text.data(), End, Value, std::chars_format::general);
  if (Text.empty() || Error != std::errc() || Ptr != End)
    return std::nullopt;
  return Value;
}

long double NumberOrOne(std::string_view Text) { return Number(Text).value_or(1.0L); }

// The number part of a frequency text and its scale: before the first "K" (1000), else before
// the first "M" (1000000), else the whole text (1).
std::string_view NumberPart(std::string_view Text, long double& Scale)
{
  if (const std::size_t KPos = Text.find('K'); KPos != std::string_view::npos) {
    Scale = 1000.0L;
    return Text.substr(0, KPos);
  }
  if (const std::size_t MPos = Text.find('M'); MPos != std::string_view::npos) {
    Scale = 1000000.0L;
    return Text.substr(0, MPos);
  }
  Scale = 1.0L;
  return Text;
}

bool PositiveFinite(long double Hz) { return Hz > 0.0L && std::isfinite(Hz); }

} // namespace

long double GetSampleFrequencyHz(const std::string& FreqText)
{
  long double Scale = 1.0L;
  const long double Hz = NumberOrOne(NumberPart(FreqText, Scale)) * Scale;
  return PositiveFinite(Hz) ? Hz : 1.0L;
}

std::optional<long double> ReadSampleFrequencyHz(const std::string& FreqText)
{
  long double Scale = 1.0L;
  const std::optional<long double> Value = Number(NumberPart(FreqText, Scale));
  if (!Value || !PositiveFinite(*Value * Scale))
    return std::nullopt;
  return *Value * Scale;
}

long double GetSamplePeriodNs(const std::string& FreqText) { return 1e9L / GetSampleFrequencyHz(FreqText); }

int32_t CaptureTimeoutMs(const std::string& FreqText, int32_t SampleCount)
{
  // A text that only falls back to 1 Hz names no capture time: it must not hold the port.
  const std::optional<long double> Hz = ReadSampleFrequencyHz(FreqText);
  if (!Hz)
    return LogicScopeTimeoutMs;
  const long double CaptureMs = std::ceil(static_cast<long double>(SampleCount) * 1000.0L / *Hz);
  if (!(CaptureMs > LogicScopeTimeoutMs))
    return LogicScopeTimeoutMs;
  return static_cast<int32_t>(std::min<long double>(CaptureMs, LogicScopeMaxCaptureMs)) + LogicScopeTimeoutMs;
}
