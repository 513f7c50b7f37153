#pragma once
// Number texts for the status bar, the log and the tables. The decimal separator is always "."
// and no thousands separator is written, whatever the C or Qt locale says; nothing here reads
// the locale.
//
// Both forms first reduce the value to its most significant decimal digits, correctly rounded
// from the binary value (15 of them unless told otherwise), and build the text from those digits.
// Not-a-number reads "Nan", infinities "+Inf" and "-Inf".

#include <string>

// The general form: up to 15 significant digits, no trailing zeros and no trailing ".".
// Values from 0.00001 up to below 1e15 are written plainly ("2", "0.25", "0.833333333333333",
// "123456789012345"); smaller or larger ones in exponent form with the mantissa's trailing
// zeros dropped and no "+" or leading zeros in the exponent ("1E15", "7.62939453125E-6").
// Zero, negative zero included, reads "0".
std::string FloatToStr(long double Value);

// The fixed form: the value reduced to Precision significant digits (1 to 18), then rounded to
// exactly Digits decimals (0 to 18; no "." when 0) with a decimal half rounded away from zero.
// A result whose printed digits are all zero has no sign ("0.0000000", never "-0.0000000").
// A value whose integer part needs more than Precision digits falls back to the general form's
// exponent notation with Precision significant digits.
// FloatToStrF_Fixed(1000, 15, 7) == "1000.0000000", FloatToStrF_Fixed(1.0005, 15, 7) ==
// "1.0005000", FloatToStrF_Fixed(1, 15, 4) == "1.0000".
std::string FloatToStrF_Fixed(long double Value, int Precision, int Digits);
