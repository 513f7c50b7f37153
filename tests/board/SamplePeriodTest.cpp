// Sample periods, frequencies really read and capture time-outs from frequency texts, also under
// a German locale.
#include "board/SamplePeriod.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/GermanLocale.h"

namespace {

// One row of the period table: a frequency text and the exact period in nanoseconds expected back.
// EXPECT_EQ compares the long double results exactly, with no tolerance.
struct TPeriodCase {
  const char* Text;
  long double PeriodNs;
};

// "10K" gives 1e9 / 10000 = 100000 ns. Texts that are not read as a frequency fall back to 1e9 ns,
// as 1 Hz would: "", "0", "-5", "abc", "inf", "nan", "100 Hz", lower-case "10k" and "m". Others,
// such as "1K5" and "K", still give a period.
const TPeriodCase PeriodCases[] = {
    {"10K", 100000.0L}, {"4M", 250.0L},       {"100", 10000000.0L},  {"1.5M", 1e9L / 1500000.0L},
    {"10k", 1e9L},      {"", 1e9L},           {"0", 1e9L},           {"-5", 1e9L},
    {"abc", 1e9L},      {"10KHz", 100000.0L}, {"1K5", 1000000.0L},   {"1M5K", 1000000.0L},
    {"K", 1000000.0L},  {" 2 K", 500000.0L},  {"1,5M", 1e9L / 1e6L}, {"1e3", 1000000.0L},
    {"+20K", 50000.0L}, {"0.5", 2e9L},        {"inf", 1e9L},         {"nan", 1e9L},
    {"1e4930M", 1e9L},  {"1e5000M", 1000.0L}, {"100 Hz", 1e9L},      {"m", 1e9L},
    {"2m", 1e9L},
};

// Shared by the two tests below, so the same table is checked once under the default locale and
// once under a German one.
void ExpectPeriods()
{
  for (const TPeriodCase& C : PeriodCases) {
    SCOPED_TRACE(C.Text);
    EXPECT_EQ(GetSamplePeriodNs(C.Text), C.PeriodNs);
  }
}

TEST(SamplePeriodTest, FrequencyTexts) { ExpectPeriods(); }

TEST(SamplePeriodTest, GermanLocaleStillReadsAPoint)
{
  const GermanLocale German;
  // Not every machine can set up the locale. Skipping reports that, where a pass would claim a
  // check that never ran.
  if (!German.Active())
    GTEST_SKIP() << "no German locale could be set up (localedef or its sources missing)";
  char Buffer[32];
  // Under a German locale printf writes a decimal comma. This proves the locale is in force, so a
  // passing table shows that "1.5M" is still read with a point.
  std::snprintf(Buffer, sizeof Buffer, "%.1f", 1.5);
  EXPECT_STREQ(Buffer, "1,5"); // the locale really is in force
  ExpectPeriods();
}

// A frequency text and a sample count, with the time-out in milliseconds that CaptureTimeoutMs
// must return.
struct TTimeoutCase {
  const char* Text;
  int32_t SampleCount;
  int32_t TimeoutMs;
};

TEST(SamplePeriodTest, CaptureTimeOut)
{
  // The wait is a 5000 ms base, or the capture time plus 5000 when that is longer. For "100" and
  // 501 samples: 501 / 100 Hz = 5010 ms, giving 5010 + 5000 = 10010. For "3" and 100 samples:
  // 33333.3 ms rounds up to 33334, giving 38334. The capture time is capped at 600000 ms, so the
  // result is at most 605000.
  const TTimeoutCase Cases[] = {
      {"10K", 255, 5000},
      {"100", 255, 5000},  // 2550 ms
      {"100", 500, 5000},  // exactly 5000 ms: no more
      {"100", 501, 10010}, // 5010 ms + 5000
      {"3", 100, 38334},   // 33333.3 ms, rounded up
      {"10K", 0, 5000},
      {"0.5K", 5000, 15000}, // 500 Hz
      {"2M", 32760, 5000},
      {"+1", 30, 35000},
      {" 1 ", 30, 35000},
      // A capture time counts 10 minutes at most.
      {"0.001", 255, 605000},
      {"1e-300", 1000, 605000},
      {"1", 600, 605000},
      {"1", 601, 605000},
      {"1", 599, 604000},
      // A text that falls back to 1 Hz never lengthens the wait.
      {"", 255, 5000},
      {"abc", 255, 5000},
      {"10k", 255, 5000},
      {"0", 255, 5000},
      {"-5", 255, 5000},
      {"K", 32760, 5000},
      {"M", 32760, 5000},
      {"1M5K", 32760, 5000},
      {"1,5", 32760, 5000},
      {"inf", 32760, 5000},
      {"nan", 32760, 5000},
      {"1e4930M", 32760, 5000},
      {"-0.001", 32760, 5000},
  };
  for (const TTimeoutCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Text) + " / " + std::to_string(C.SampleCount));
    EXPECT_EQ(CaptureTimeoutMs(C.Text, C.SampleCount), C.TimeoutMs);
  }
}

TEST(SamplePeriodTest, OnlyAFrequencyReallyReadIsOne)
{
  // An optional is empty for a text not read as a frequency. A unit suffix such as "Hz" after the
  // multiplier is accepted.
  EXPECT_EQ(ReadSampleFrequencyHz("10K"), 10000.0L);
  EXPECT_EQ(ReadSampleFrequencyHz("10KHz"), 10000.0L);
  EXPECT_EQ(ReadSampleFrequencyHz("1.5M"), 1500000.0L);
  EXPECT_EQ(ReadSampleFrequencyHz("0.25"), 0.25L);
  // Some of these still get a period from GetSamplePeriodNs: "K" gives 1000000 ns in the table
  // above, yet here it has no frequency.
  for (const char* Text : {"", "abc", "10k", "0", "-5", "K", "1M5K", "inf", "1e4930M"}) {
    SCOPED_TRACE(Text);
    EXPECT_FALSE(ReadSampleFrequencyHz(Text).has_value());
  }
}

} // namespace
