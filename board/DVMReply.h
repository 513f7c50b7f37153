#pragma once
// The BIN voltmeter reply: finding its header, knowing when it is whole, decoding it into 14
// voltages with the log lines of one reading, and the number form of every voltage shown.
// Bytes in, a result out; nothing here touches a window.
//
// The reply, from the "D" of its header on (offsets):
//   0 "DV" | 2 L, 16-bit little-endian, the bytes after this field (33) | 4 Vref: bits 8-15,
//   16-23, 24-31 of a single-precision value whose low 8 bits are 0 | 7 ADC bits | 8 0x0E |
//   9 14 readings, 16-bit little-endian, pin 1 first
//
// The header is the first "DV" with 0x0E at offset 8; the readings then start at offset 9, also
// when the ADC bits or a Vref byte are 0x0E themselves. When no "DV" has that, the first "DV" is
// the header and the readings start right after the first 0x0E from offset 2 on, or at offset 2
// when there is none. Bytes before the header play no part.
//
// Every length is signed 64-bit: no L - 5 can wrap, and nothing is read beyond the reply.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "board/DecodedReply.h"

constexpr int DVMChannelCount = 14;

// The largest whole reply a header can announce, from its "D" on: "DV", the two length bytes,
// and L up to 65535 bytes after them.
constexpr int64_t DVMMaxReplyBytes = 2 + 2 + 65535;

struct TDVMDecoding {
  // dsNoHeader: no "DV"; no line, the voltages stay. dsIncomplete: the reply ends before the six
  // bytes of L, Vref and ADC bits, or before the 28 bytes of the readings; the lines of the steps
  // that could be made are logged, then one line saying what was expected and what arrived, and
  // the voltages stay as they were. dsDecoded: Voltages replace the shown ones.
  TDecodeStatus Status = dsNoHeader;
  // In order: "VrefVoltage: <Vref>V", "ADMax: <ADMax>   ADCBits: <bits>" (both time-stamped);
  // when the bytes from the readings' start to the end of the reply are not L - 5, "Length of
  // samples array does not match length from header: <count> vs. <L - 5>" (time-stamped); then
  // the 14 lines "Ch <i>: <voltage>V    Num:<reading>", with "  > 4095" after a reading above
  // 4095 (not time-stamped).
  std::vector<TLogLine> LogLines;

  int64_t HeaderPos = -1;
  int64_t Length = 0;  // L
  float Vref = 0.0f;   // volts
  uint8_t ADCBits = 0; // resolution in bits
  uint32_t ADMax = 0;  // 2 to the power of ADCBits modulo 32
  int64_t ReadingsPos = -1;
  std::array<uint16_t, DVMChannelCount> Readings{};
  // Vref / (ADMax - 1) * reading, computed in extended precision, stored as double. When
  // ADMax - 1 is 0 (ADC bits a multiple of 32) there is no scale and every voltage is NaN
  // (shown as "Nan").
  std::array<double, DVMChannelCount> Voltages{};
};

// Decodes a BIN "DV" reply. Never throws for any bytes (only std::bad_alloc).
TDVMDecoding ParseDVMReply(std::string_view Reply);

// The size Reply must reach to hold its whole reading: up to the end of the 14 readings, or of
// the L bytes the header announces when that is further. -1 while Reply holds no "DV" with 0x0E
// at offset 8. Used by the exchange to collect a voltmeter reply.
int64_t DVMReplyWholeSize(std::string_view Reply);

// A voltage as the log and the table show it: fixed, exactly 7 decimals, "." whatever the
// locale, reduced to 15 significant digits first, never "-0.0000000"; "Nan", "+Inf", "-Inf".
// Pass a float Vref as float (it is widened exactly) and a voltage as double.
std::string VoltageToStr(long double Volts);
