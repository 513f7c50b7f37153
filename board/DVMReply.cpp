// Header search, completeness and decoding of the BIN voltmeter reply.
#include "board/DVMReply.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "base/NumberFormat.h"

namespace {

constexpr char Marker = 0x0E;
// In the fixed layout the 0x0E stands 8 bytes after the "D" of "DV", so the readings begin at
// offset 9.
constexpr int64_t MarkerOffset = 8;
constexpr int64_t HeaderFieldBytes = 6; // L, Vref, ADC bits
constexpr int64_t ReadingBytes = 2 * DVMChannelCount;
// The 3 Vref bytes, the ADC bits byte, the marker and 28 reading bytes add up to 33; the first
// five are why the count check below uses L - 5.
constexpr int64_t FixedLength = 33; // what L says for 14 readings

uint8_t ByteAt(std::string_view R, int64_t Pos) { return static_cast<uint8_t>(R[static_cast<std::size_t>(Pos)]); }

int64_t Size(std::string_view R) { return static_cast<int64_t>(R.size()); }

bool MarkerAtFixedPlace(std::string_view R, int64_t Pos)
{
  // The bounds test comes first, so a header whose marker byte has not arrived yet counts as not
  // fixed instead of reading past the end.
  return Pos + MarkerOffset < Size(R) && ByteAt(R, Pos + MarkerOffset) == Marker;
}

// The first "DV" with its marker at offset 8, else the first "DV"; -1 when there is none.
// Fixed tells which of the two it is.
int64_t FindHeader(std::string_view R, bool& Fixed)
{
  int64_t First = -1;
  // Searching again from P + 1 tests every "DV", overlapping ones too, until one has its marker in
  // place.
  for (std::size_t P = R.find("DV"); P != std::string_view::npos; P = R.find("DV", P + 1)) {
    const int64_t Pos = static_cast<int64_t>(P);
    if (MarkerAtFixedPlace(R, Pos)) {
      Fixed = true;
      return Pos;
    }
    if (First < 0)
      First = Pos;
  }
  Fixed = false;
  return First;
}

// The caller must have checked that Pos + 3 lies inside R.
int64_t LengthAt(std::string_view R, int64_t Pos) { return ByteAt(R, Pos + 2) | (ByteAt(R, Pos + 3) << 8); }

std::string IncompleteLine(int64_t Expected, const char* What, int64_t Arrived)
{
  return "Incomplete reply: " + std::to_string(Expected) + " " + What + " expected, " + std::to_string(Arrived) +
         " arrived.";
}

} // namespace

std::string VoltageToStr(long double Volts) { return FloatToStrF_Fixed(Volts, 15, 7); }

TDVMDecoding ParseDVMReply(std::string_view Reply)
{
  TDVMDecoding D;
  bool Fixed = false;
  const int64_t Pos = FindHeader(Reply, Fixed);
  if (Pos < 0)
    return D;
  D.HeaderPos = Pos;
  // Offsets 2 to 7 hold L, Vref and the ADC bits, so at least six bytes must follow "DV" before
  // any of them is read.
  const int64_t AfterDV = Size(Reply) - Pos - 2;
  if (AfterDV < HeaderFieldBytes) {
    D.Status = dsIncomplete;
    D.LogLines.push_back({true, IncompleteLine(HeaderFieldBytes, "header bytes after \"DV\"", AfterDV)});
    return D;
  }

  D.Length = LengthAt(Reply, Pos);
  // The three bytes fill bits 8 to 31 and the low byte stays 0; for example 00 80 40 gives
  // 0x40800000, which is 4.0f.
  const uint32_t VrefBits = (static_cast<uint32_t>(ByteAt(Reply, Pos + 4)) << 8) |
                            (static_cast<uint32_t>(ByteAt(Reply, Pos + 5)) << 16) |
                            (static_cast<uint32_t>(ByteAt(Reply, Pos + 6)) << 24);
  D.Vref = std::bit_cast<float>(VrefBits);
  D.ADCBits = ByteAt(Reply, Pos + 7);
  // The mask keeps the shift defined. For example 12 bits gives 4096, while 32 bits gives 1 and so
  // a divisor of 0 below.
  D.ADMax = 1u << (D.ADCBits & 31u);
  D.LogLines.push_back({true, "VrefVoltage: " + VoltageToStr(D.Vref) + "V"});
  D.LogLines.push_back(
      {true, "ADMax: " + std::to_string(D.ADMax) + "   ADCBits: " + std::to_string(static_cast<int>(D.ADCBits))});

  if (Fixed) {
    D.ReadingsPos = Pos + MarkerOffset + 1;
  } else {
    // This search starts at offset 2, so a 0x0E among the L or Vref bytes can be taken for the
    // marker.
    const std::size_t M = Reply.find(Marker, static_cast<std::size_t>(Pos + 2));
    D.ReadingsPos = M == std::string_view::npos ? Pos + 2 : static_cast<int64_t>(M) + 1;
  }
  const int64_t Count = Size(Reply) - D.ReadingsPos;
  // A mismatch is only logged; decoding goes on with the 28 bytes from ReadingsPos, and any
  // further bytes are ignored.
  if (Count != D.Length - 5)
    D.LogLines.push_back({true, "Length of samples array does not match length from header: " + std::to_string(Count) +
                                    " vs. " + std::to_string(D.Length - 5)});
  if (Count < ReadingBytes) {
    D.Status = dsIncomplete;
    D.LogLines.push_back({true, IncompleteLine(ReadingBytes, "reading bytes", Count)});
    return D;
  }

  // ADMax - 1 as a whole number: 2^31 - 1 at most, and 0 when the resolution gives no scale.
  const uint32_t Divisor = D.ADMax - 1u;
  const long double Step = Divisor == 0 ? std::numeric_limits<long double>::quiet_NaN()
                                        : static_cast<long double>(D.Vref) / static_cast<long double>(Divisor);
  for (int I = 0; I < DVMChannelCount; ++I) {
    const int64_t At = D.ReadingsPos + 2 * I;
    const uint16_t Raw = static_cast<uint16_t>(ByteAt(Reply, At) | (ByteAt(Reply, At + 1) << 8));
    const auto K = static_cast<std::size_t>(I);
    D.Readings[K] = Raw;
    // For example, with Vref 4.0 and 12 ADC bits, a raw reading of 4095 gives 4.0 V.
    D.Voltages[K] = static_cast<double>(Step * static_cast<long double>(Raw));
    std::string Line =
        "Ch " + std::to_string(I + 1) + ": " + VoltageToStr(D.Voltages[K]) + "V    Num:" + std::to_string(Raw);
    // The flag compares against 4095 whatever ADCBits says.
    if (Raw > 4095)
      Line += "  > 4095";
    D.LogLines.push_back({false, std::move(Line)});
  }
  D.Status = dsDecoded;
  return D;
}

int64_t DVMReplyWholeSize(std::string_view Reply)
{
  bool Fixed = false;
  const int64_t Pos = FindHeader(Reply, Fixed);
  // Without a marker at offset 8 the size stays unknown, and the exchange keeps collecting.
  if (Pos < 0 || !Fixed)
    return -1;
  // The max guarantees all 28 readings; with the header at 0 and L = 33 this gives 37 bytes, which
  // is 9 + 28.
  return Pos + 4 + std::max(LengthAt(Reply, Pos), FixedLength);
}
