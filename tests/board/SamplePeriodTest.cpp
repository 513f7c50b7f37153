// Sample periods and capture time-outs from frequency texts, also under a German locale.
#include "board/SamplePeriod.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

#include "tests/support/GermanLocale.h"

namespace {

struct TPeriodCase {
  const char* Text;
  long double PeriodNs;
};

const TPeriodCase PeriodCases[] = {
    {"10K", 100000.0L}, {"4M", 250.0L},       {"100", 10000000.0L},  {"1.5M", 1e9L / 1500000.0L},
    {"10k", 1e9L},      {"", 1e9L},           {"0", 1e9L},           {"-5", 1e9L},
    {"abc", 1e9L},      {"10KHz", 100000.0L}, {"1K5", 1000000.0L},   {"1M5K", 1000000.0L},
    {"K", 1000000.0L},  {" 2 K", 500000.0L},  {"1,5M", 1e9L / 1e6L}, {"1e3", 1000000.0L},
    {"+20K", 50000.0L}, {"0.5", 2e9L},        {"inf", 1e9L},         {"nan", 1e9L},
    {"1e4930M", 1e9L},  {"1e5000M", 1000.0L}, {"100 Hz", 1e9L},      {"m", 1e9L},
    {"2m", 1e9L},
};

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
  if (!German.Active())
    GTEST_SKIP() << "no German locale could be set up (localedef or its sources missing)";
  char Buffer[32];
  std::snprintf(Buffer, sizeof Buffer, "%.1f", 1.5);
  EXPECT_STREQ(Buffer, "1,5"); // the locale really is in force
  ExpectPeriods();
}

TEST(SamplePeriodTest, CaptureTimeOut)
{
  EXPECT_EQ(CaptureTimeoutMs("10K", 255), 5000);
  EXPECT_EQ(CaptureTimeoutMs("100", 255), 5000);   // 2550 ms
  EXPECT_EQ(CaptureTimeoutMs("100", 500), 5000);   // exactly 5000 ms: no more
  EXPECT_EQ(CaptureTimeoutMs("100", 501), 10010);  // 5010 ms + 5000
  EXPECT_EQ(CaptureTimeoutMs("abc", 255), 260000); // 1 Hz
  EXPECT_EQ(CaptureTimeoutMs("3", 100), 38334);    // 33333.3 ms, rounded up
  EXPECT_EQ(CaptureTimeoutMs("1e-30", 1000), INT32_MAX);
  EXPECT_EQ(CaptureTimeoutMs("10K", 0), 5000);
}

} // namespace
