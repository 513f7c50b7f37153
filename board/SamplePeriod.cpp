// Reading a frequency text into a frequency, a sample period and a capture time.
#include "board/SamplePeriod.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <string_view>
#include <system_error>

#include "board/BoardCommands.h"

namespace {

// The decimal number that Text is, blanks around it ignored; 1 when it is none.
long double NumberOrOne(std::string_view Text)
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
    return 1.0L;
  return Value;
}

} // namespace

long double GetSampleFrequencyHz(const std::string& FreqText)
{
  const std::string_view Text = FreqText;
  long double Hz;
  if (const std::size_t KPos = Text.find('K'); KPos != std::string_view::npos)
    Hz = NumberOrOne(Text.substr(0, KPos)) * 1000.0L;
  else if (const std::size_t MPos = Text.find('M'); MPos != std::string_view::npos)
    Hz = NumberOrOne(Text.substr(0, MPos)) * 1000000.0L;
  else
    Hz = NumberOrOne(Text);
  if (!(Hz > 0.0L) || !std::isfinite(Hz))
    Hz = 1.0L;
  return Hz;
}

long double GetSamplePeriodNs(const std::string& FreqText) { return 1e9L / GetSampleFrequencyHz(FreqText); }

int32_t CaptureTimeoutMs(const std::string& FreqText, int32_t SampleCount)
{
  const long double CaptureMs =
      std::ceil(static_cast<long double>(SampleCount) * 1000.0L / GetSampleFrequencyHz(FreqText));
  if (!(CaptureMs > LogicScopeTimeoutMs))
    return LogicScopeTimeoutMs;
  const long double Total = CaptureMs + LogicScopeTimeoutMs;
  return Total >= static_cast<long double>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(Total);
}
