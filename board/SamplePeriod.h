#pragma once
// The logic scope's sample period and capture time from the frequency text sent with the
// command. The text is read the same way whatever the locale.

#include <cstdint>
#include <optional>
#include <string>

// The sample frequency in hertz that a frequency text names:
// - when the text holds an upper-case "K", the number before the first "K" times 1000;
//   otherwise, when it holds an upper-case "M", the number before the first "M" times 1000000;
//   otherwise the number of the whole text. Whatever follows the "K" or "M" is ignored; lower-case
//   "k" and "m" are no suffixes ("10k" reads as no number).
// - a number is a decimal floating-point value with "." as its decimal point (an exponent such as
//   "1E3" allowed), blanks around it ignored. A text that does not read as a number (empty, "abc",
//   "1,5", "1M5") counts as 1 and is then multiplied, so "K" alone is 1000 Hz and "1M5K" too.
// - a frequency that is not positive or not finite counts as 1 Hz.
long double GetSampleFrequencyHz(const std::string& FreqText);

// The sample period in nanoseconds: 1e9 / GetSampleFrequencyHz(FreqText), in extended precision.
// "10K" gives 100000, "4M" 250, "100" 10000000, and "", "0", "-5", "abc", "10k" 1e9.
// The window's own GetSamplePeriodNs method hides this name: call it as ::GetSamplePeriodNs.
long double GetSamplePeriodNs(const std::string& FreqText);

// The frequency in hertz that FreqText really names: as GetSampleFrequencyHz, but only when the
// number (before the "K" or "M", when there is one) reads as a number and the frequency after
// the scaling is positive and finite; nothing for every text that falls back to 1 Hz there
// ("", "abc", "10k", "0", "-5", "K" alone, "1M5K", "inf", "1e4930M").
std::optional<long double> ReadSampleFrequencyHz(const std::string& FreqText);

// The time-out of a scope exchange for SampleCount samples at FreqText: 5000 ms, or, when
// FreqText really names a frequency (ReadSampleFrequencyHz) and the capture itself takes longer
// than 5000 ms (samples over frequency, rounded up to a whole ms), that capture time, at most
// LogicScopeMaxCaptureMs (10 minutes), plus 5000 ms. A text that falls back to 1 Hz never
// lengthens the wait; the longest time-out is 605,000 ms.
int32_t CaptureTimeoutMs(const std::string& FreqText, int32_t SampleCount);
