// Locale-free number texts, fixed and general forms, also under a German locale.

#include "base/NumberFormat.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>

#include "tests/support/GermanLocale.h"

namespace {

struct TFixedCase {
  long double Value;
  int Digits;
  const char* Expected;
};

TEST(NumberFormatTest, FixedForm)
{
  const TFixedCase Cases[] = {
      // Status-bar times after scaling: 1000 ns stays in ns, 1000.5 ns and 2e9 ns are scaled.
      {1000.0L, 7, "1000.0000000"},
      {1000.5L / 1e3L, 7, "1.0005000"},
      {2e9L / 1e9L, 7, "2.0000000"},
      {100.0L * 1000.0L / 1e3L, 7, "100.0000000"},
      {0.0L, 7, "0.0000000"},
      // The zoom panel at start-up.
      {1.0L, 4, "1.0000"},
      {0.5L, 4, "0.5000"},
      // No sign on a result that prints as zero.
      {-0.0L, 7, "0.0000000"},
      {-0.00000004L, 7, "0.0000000"},
      {-0.00000005L, 7, "-0.0000001"},
      {-1.25L, 4, "-1.2500"},
      // Reduced to 15 significant digits before the decimals are rounded: the first value is
      // below ...675 in binary, but its 15-digit form ends in 5 and rounds up.
      {0.12345674999999999L, 7, "0.1234568"},
      {1.23456789012345678L, 7, "1.2345679"},
      {123456789012345.67L, 2, "123456789012346.00"},
      {999.99999999L, 4, "1000.0000"},
      {2.5L, 0, "3"},
      {-2.5L, 0, "-3"},
      {0.05L, 1, "0.1"},
      {0.004L, 2, "0.00"},
      // Voltages: a single-precision reference and doubles computed from it.
      {static_cast<long double>(3.29998779296875f), 7, "3.2999878"},
      {static_cast<double>(3.29998779296875L / 4095.0L * 2048.0L), 7, "1.6503968"},
      {static_cast<double>(3.29998779296875L / 4095.0L * 5000.0L), 7, "4.0292891"},
      // An integer part longer than the precision falls back to exponent form.
      {1e15L, 4, "1E15"},
      {-123456789012345678.0L, 7, "-1.23456789012346E17"},
      {std::numeric_limits<long double>::quiet_NaN(), 7, "Nan"},
      {std::numeric_limits<long double>::infinity(), 7, "+Inf"},
      {-std::numeric_limits<long double>::infinity(), 7, "-Inf"},
  };
  for (const TFixedCase& C : Cases) {
    SCOPED_TRACE(C.Expected);
    EXPECT_EQ(FloatToStrF_Fixed(C.Value, 15, C.Digits), C.Expected);
  }
}

struct TGeneralCase {
  long double Value;
  const char* Expected;
};

TEST(NumberFormatTest, GeneralForm)
{
  const TGeneralCase Cases[] = {
      {1.0L, "1"},
      {2.0L, "2"},
      {0.5L, "0.5"},
      {0.125L, "0.125"},
      {1.2L, "1.2"},
      {1.0L / 1.2L, "0.833333333333333"},
      {2.0L / 3.0L, "0.666666666666667"},
      // Wheel steps x5 then x0.2 come back to a factor that shows as 1.
      {1.0L * 5.0L * (1.0L / 5.0L), "1"},
      {0.2L, "0.2"},
      {-1.5L, "-1.5"},
      {100.0L, "100"},
      {-0.0L, "0"},
      {0.0L, "0"},
      {123456789012345.0L, "123456789012345"},
      {1234567890123456.0L, "1.23456789012346E15"},
      {1e15L, "1E15"},
      {0.00001L, "0.00001"},
      {0.000001L, "1E-6"},
      {0.0000015L, "1.5E-6"},
      // Seventeen halvings of the zoom.
      {0x1p-17L, "7.62939453125E-6"},
      {0x1p60L, "1.15292150460685E18"},
      {std::numeric_limits<long double>::quiet_NaN(), "Nan"},
  };
  for (const TGeneralCase& C : Cases) {
    SCOPED_TRACE(C.Expected);
    EXPECT_EQ(FloatToStr(C.Value), C.Expected);
  }
}

TEST(NumberFormatTest, GermanLocaleStillWritesAPoint)
{
  std::string LocaleText, Fixed, General;
  {
    const GermanLocale German;
    if (!German.Active())
      GTEST_SKIP() << "no German locale could be set up (localedef or its sources missing)";
    char Buffer[32];
    std::snprintf(Buffer, sizeof Buffer, "%.1f", 1.5);
    LocaleText = Buffer;
    Fixed = FloatToStrF_Fixed(1000.5L, 15, 7);
    General = FloatToStr(0.25L);
  }
  EXPECT_EQ(LocaleText, "1,5"); // the locale really was in force
  EXPECT_EQ(Fixed, "1000.5000000");
  EXPECT_EQ(General, "0.25");
}

} // namespace
