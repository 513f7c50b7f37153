#pragma once
// The BIN logic scope reply: finding its header, knowing when it is whole, and decoding it into
// the events of the 14 pin signals. Bytes in, a result out; nothing here touches a window.
//
// The reply, from the "L" of its header on:
//   "LS" | L (1 or 2 bytes, little-endian) | 0x0E | 14 bit numbers, pin 1 first | samples
// L counts the bytes from the 0x0E marker to the end of the samples (15 + 2N for N samples); the
// width of L follows from where the marker stands. Each sample is a little-endian 16-bit word;
// pin i's level is the sample's bit (bit number i modulo 32; 16 to 31 are never set).
//
// The header is the first "LS" whose first 0x0E after it is the second or third byte after it.
// When no "LS" has that, the first "LS" of the reply is the header (and then reads as
// unsupported or incomplete). So stale text before a capture that holds the letters "LS" does not
// hide the capture behind it. Bytes before the header and after the samples play no part.
//
// Every length is signed 64-bit: no L - 15 can wrap, and nothing is read beyond the reply.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "board/DecodedReply.h"

constexpr int PinCount = 14;

// The largest whole reply a header can announce, from its "L" on: "LS", two length bytes, and L
// up to 65535 bytes from the marker on.
constexpr int64_t LogicScopeMaxReplyBytes = 2 + 2 + 65535;

// One pin's events: one at sample 0 and one at every sample whose level differs from the sample
// before it. Moments[k] is the sample index of event k (Moments[0] is 0); the level of event k is
// FirstLevel for even k and 1 - FirstLevel for odd k. Empty when the capture has no sample.
struct TPinEvents {
  uint8_t FirstLevel = 0;
  std::vector<int32_t> Moments;

  uint8_t LevelOf(std::size_t Event) const { return static_cast<uint8_t>(FirstLevel ^ (Event & 1u)); }
};

struct TLogicScopeDecoding {
  // dsNoHeader: no "LS"; no line. dsUnsupported: the marker is not one or two bytes after "LS";
  // the line 'Unsupported data format. 0x0E is expected either one or two bytes after "LS"
  // keyword in header.' dsIncomplete: the reply ends before the marker, or before the 14 bit
  // numbers of a capture that has samples; one line says what was expected and what arrived.
  // In those three cases the pin signals and the sample period stay as they were.
  // dsDecoded: Pins replace the events of all 14 pin signals (pin i + 1 is Pins[i]). When the
  // reply ends before the L - 15 sample bytes its header announces, the whole samples that did
  // arrive are decoded and one line says what was expected and what arrived.
  TDecodeStatus Status = dsNoHeader;
  std::vector<TLogLine> LogLines; // all time-stamped

  int64_t HeaderPos = -1;  // offset of the header's "L" in the reply
  int32_t LengthBytes = 0; // width of L: 1 or 2, 0 when not read
  int64_t Length = 0;      // L
  int32_t SampleCount = 0; // N decoded: (L - 15) div 2 or fewer, never below 0
  std::array<TPinEvents, PinCount> Pins;
};

// Decodes a BIN "LS" reply. Never throws for any bytes (only std::bad_alloc).
TLogicScopeDecoding ParseLogicScopeReply(std::string_view Reply);

// The size Reply must reach to hold its whole capture: from the start of Reply to the end of the
// samples that the header announces (at least up to the marker). -1 while Reply holds no "LS"
// whose marker stands one or two bytes after it. Used by the exchange to collect a scope reply.
int64_t LogicScopeReplyWholeSize(std::string_view Reply);
