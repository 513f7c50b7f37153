// Header search, completeness and decoding of the BIN logic scope reply.
#include "board/LogicScopeReply.h"

#include <algorithm>
#include <string>

namespace {

constexpr char Marker = 0x0E;
constexpr int64_t BitNumberCount = PinCount;

const char* const UnsupportedLine =
    "Unsupported data format. 0x0E is expected either one or two bytes after \"LS\" keyword in header.";

uint8_t ByteAt(std::string_view R, int64_t Pos) { return static_cast<uint8_t>(R[static_cast<std::size_t>(Pos)]); }

int64_t Size(std::string_view R) { return static_cast<int64_t>(R.size()); }

enum TMarkerFit { mfFits, mfMisplaced, mfNotYet };

// Where the first 0x0E after the "LS" at Pos stands. It fits when it is the second byte after
// "LS" (one length byte) or the third (two); not yet when the reply ends before a marker could
// show where it stands.
TMarkerFit FitMarker(std::string_view R, int64_t Pos, int32_t& LengthBytes)
{
  const int64_t T = Pos + 2;
  const int64_t Available = Size(R) - T;
  for (int64_t K = 0; K < std::min<int64_t>(Available, 3); ++K) {
    if (ByteAt(R, T + K) != Marker)
      continue;
    if (K == 0)
      return mfMisplaced;
    LengthBytes = static_cast<int32_t>(K);
    return mfFits;
  }
  return Available < 3 ? mfNotYet : mfMisplaced;
}

struct THeader {
  int64_t Pos = -1;
  int32_t LengthBytes = 0;
  TMarkerFit Fit = mfMisplaced;
};

// The first "LS" whose marker fits; otherwise the first "LS" with how its marker stands.
THeader FindHeader(std::string_view R)
{
  THeader First;
  for (std::size_t P = R.find("LS"); P != std::string_view::npos; P = R.find("LS", P + 1)) {
    THeader H;
    H.Pos = static_cast<int64_t>(P);
    H.Fit = FitMarker(R, H.Pos, H.LengthBytes);
    if (H.Fit == mfFits)
      return H;
    if (First.Pos < 0)
      First = H;
  }
  return First;
}

int64_t LengthAt(std::string_view R, const THeader& H)
{
  const int64_t T = H.Pos + 2;
  int64_t L = ByteAt(R, T);
  if (H.LengthBytes == 2)
    L += 256 * static_cast<int64_t>(ByteAt(R, T + 1));
  return L;
}

// Pin events from the sample words: one at sample 0, one wherever the masked bit changes.
void FillPin(TPinEvents& Pin, const std::vector<uint16_t>& Words, uint16_t Mask)
{
  // Counted first, so each list holds exactly its events and no spare room.
  std::size_t Events = 1;
  for (std::size_t K = 1; K < Words.size(); ++K)
    Events += ((Words[K] ^ Words[K - 1]) & Mask) != 0;
  Pin.FirstLevel = (Words[0] & Mask) != 0 ? 1 : 0;
  Pin.Moments.resize(Events);
  int32_t* Out = Pin.Moments.data();
  *Out++ = 0;
  for (std::size_t K = 1; K < Words.size(); ++K)
    if (((Words[K] ^ Words[K - 1]) & Mask) != 0)
      *Out++ = static_cast<int32_t>(K);
}

std::string IncompleteLine(int64_t Expected, int64_t Arrived)
{
  return "Incomplete reply: " + std::to_string(Expected) + " bytes expected from the 0x0E marker on, " +
         std::to_string(Arrived) + " arrived.";
}

} // namespace

TLogicScopeDecoding ParseLogicScopeReply(std::string_view Reply)
{
  TLogicScopeDecoding D;
  const THeader H = FindHeader(Reply);
  if (H.Pos < 0)
    return D;
  D.HeaderPos = H.Pos;
  if (H.Fit == mfMisplaced) {
    D.Status = dsUnsupported;
    D.LogLines.push_back({true, UnsupportedLine});
    return D;
  }
  if (H.Fit == mfNotYet) {
    D.Status = dsIncomplete;
    D.LogLines.push_back({true, "Incomplete reply: 0x0E expected one or two bytes after \"LS\", " +
                                    std::to_string(Size(Reply) - H.Pos - 2) + " bytes arrived after it."});
    return D;
  }

  D.LengthBytes = H.LengthBytes;
  D.Length = LengthAt(Reply, H);
  const int64_t MarkerPos = H.Pos + 2 + H.LengthBytes;
  const int64_t FromMarker = Size(Reply) - MarkerPos;
  const int64_t SampleBytes = std::max<int64_t>(D.Length - 15, 0);

  if (SampleBytes / 2 == 0) {
    // No sample: every pin is left without events; the bit numbers play no part.
    D.Status = dsDecoded;
    return D;
  }
  if (FromMarker < 1 + BitNumberCount) {
    D.Status = dsIncomplete;
    D.LogLines.push_back({true, IncompleteLine(D.Length, FromMarker)});
    return D;
  }

  const int64_t SamplesPos = MarkerPos + 1 + BitNumberCount;
  const int64_t Arrived = Size(Reply) - SamplesPos;
  if (Arrived < SampleBytes)
    D.LogLines.push_back({true, IncompleteLine(D.Length, FromMarker)});
  const int64_t Usable = std::min(Arrived, SampleBytes);
  D.SampleCount = static_cast<int32_t>(Usable / 2);
  D.Status = dsDecoded;
  if (D.SampleCount == 0)
    return D;

  std::vector<uint16_t> Words(static_cast<std::size_t>(D.SampleCount));
  for (std::size_t K = 0; K < Words.size(); ++K) {
    const int64_t At = SamplesPos + 2 * static_cast<int64_t>(K);
    Words[K] = static_cast<uint16_t>(ByteAt(Reply, At) | (ByteAt(Reply, At + 1) << 8));
  }
  for (int I = 0; I < PinCount; ++I) {
    // Bit number modulo 32, low 16 bits of the mask: bits 16 to 31 select nothing.
    const uint32_t Bit = ByteAt(Reply, MarkerPos + 1 + I) & 31u;
    const uint16_t Mask = static_cast<uint16_t>((1u << Bit) & 0xFFFFu);
    FillPin(D.Pins[static_cast<std::size_t>(I)], Words, Mask);
  }
  return D;
}

int64_t LogicScopeReplyWholeSize(std::string_view Reply)
{
  const THeader H = FindHeader(Reply);
  if (H.Pos < 0 || H.Fit != mfFits)
    return -1;
  const int64_t MarkerPos = H.Pos + 2 + H.LengthBytes;
  return MarkerPos + std::max<int64_t>(LengthAt(Reply, H), 1);
}
