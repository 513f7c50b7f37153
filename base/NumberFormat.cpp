// Locale-free number texts: the general and the fixed float forms.

#include "base/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int MaxPrecision = 18;
constexpr int MaxDigits = 18;

// The value's leading Precision significant decimal digits and the decimal exponent of the
// first of them: Value ~ 0.D1D2D3... x 10^(Exponent + 1), that is D1.D2D3... x 10^Exponent.
struct TDecimal {
  bool Negative = false;
  std::string Digits; // exactly Precision digits; all zeros for a zero value
  int Exponent = 0;
};

TDecimal Decompose(long double Value, int Precision)
{
  char Buffer[64];
  // std::to_chars never consults the locale and rounds correctly from the binary value.
  const auto Result =
      std::to_chars(Buffer, Buffer + sizeof Buffer, Value, std::chars_format::scientific, Precision - 1);
  const std::string Text(Buffer, Result.ptr);

  TDecimal D;
  size_t i = 0;
  if (i < Text.size() && Text[i] == '-') {
    D.Negative = true;
    ++i;
  }
  const size_t E = Text.find('e', i);
  for (; i < E; ++i)
    if (Text[i] != '.')
      D.Digits += Text[i];
  D.Exponent = std::atoi(Text.c_str() + E + 1);
  return D;
}

bool AllZeros(const std::string& S)
{
  return std::all_of(S.begin(), S.end(), [](char C) { return C == '0'; });
}

bool NonFiniteText(long double Value, std::string& Text)
{
  if (std::isnan(Value))
    Text = "Nan";
  else if (std::isinf(Value))
    Text = Value > 0 ? "+Inf" : "-Inf";
  else
    return false;
  return true;
}

std::string GeneralForm(long double Value, int Precision)
{
  std::string Text;
  if (NonFiniteText(Value, Text))
    return Text;

  TDecimal D = Decompose(Value, Precision);
  if (AllZeros(D.Digits))
    return "0";
  const size_t LastNonZero = D.Digits.find_last_not_of('0');
  D.Digits.erase(LastNonZero + 1);

  if (D.Negative)
    Text += '-';
  if (D.Exponent >= Precision || D.Exponent < -5) {
    Text += D.Digits[0];
    if (D.Digits.size() > 1)
      Text += '.' + D.Digits.substr(1);
    Text += 'E';
    if (D.Exponent < 0)
      Text += '-';
    Text += std::to_string(std::abs(D.Exponent));
    return Text;
  }

  if (D.Exponent >= 0) {
    const size_t IntDigits = static_cast<size_t>(D.Exponent) + 1;
    if (D.Digits.size() <= IntDigits)
      return Text + D.Digits + std::string(IntDigits - D.Digits.size(), '0');
    return Text + D.Digits.substr(0, IntDigits) + '.' + D.Digits.substr(IntDigits);
  }
  return Text + "0." + std::string(static_cast<size_t>(-D.Exponent - 1), '0') + D.Digits;
}

// Adds one to a string of decimal digits, growing it by a digit on a carry out of the top.
void IncrementDigits(std::string& S)
{
  for (size_t i = S.size(); i-- > 0;) {
    if (S[i] != '9') {
      ++S[i];
      return;
    }
    S[i] = '0';
  }
  S.insert(S.begin(), '1');
}

} // namespace

std::string FloatToStr(long double Value) { return GeneralForm(Value, 15); }

std::string FloatToStrF_Fixed(long double Value, int Precision, int Digits)
{
  Precision = std::clamp(Precision, 1, MaxPrecision);
  Digits = std::clamp(Digits, 0, MaxDigits);

  std::string Text;
  if (NonFiniteText(Value, Text))
    return Text;

  const TDecimal D = Decompose(Value, Precision);
  if (D.Exponent >= Precision && !AllZeros(D.Digits))
    return GeneralForm(Value, Precision);

  // Scaled holds the value times 10^Digits as a whole number, rounded half away from zero on the
  // reduced digits.
  const int Keep = D.Exponent + 1 + Digits; // how many of the reduced digits reach the last decimal
  std::string Scaled;
  if (Keep < 0) {
    Scaled = "0";
  } else if (Keep == 0) {
    Scaled = D.Digits[0] >= '5' ? "1" : "0";
  } else if (static_cast<size_t>(Keep) >= D.Digits.size()) {
    Scaled = D.Digits + std::string(static_cast<size_t>(Keep) - D.Digits.size(), '0');
  } else {
    Scaled = D.Digits.substr(0, static_cast<size_t>(Keep));
    if (D.Digits[static_cast<size_t>(Keep)] >= '5')
      IncrementDigits(Scaled);
  }

  // At least one digit before the point.
  if (Scaled.size() < static_cast<size_t>(Digits) + 1)
    Scaled.insert(0, static_cast<size_t>(Digits) + 1 - Scaled.size(), '0');
  const size_t IntDigits = Scaled.size() - static_cast<size_t>(Digits);
  // Drop leading zeros of the integer part that the padding of reduced digits may have left.
  size_t Lead = 0;
  while (Lead + 1 < IntDigits && Scaled[Lead] == '0')
    ++Lead;

  if (D.Negative && !AllZeros(Scaled))
    Text += '-';
  Text += Scaled.substr(Lead, IntDigits - Lead);
  if (Digits > 0)
    Text += '.' + Scaled.substr(IntDigits);
  return Text;
}
