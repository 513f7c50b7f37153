// A standalone fuzz driver: random and mutated replies through the scope and voltmeter decoders,
// their completion rule (as the exchange is given it) and the log text mapping. Each decoding is
// checked against a plain re-reading of the bytes; the completion rule must agree with the
// decoders, never change its answer once it has one, and never name more than the largest reply
// from the header on (so the exchange's limit holds every whole reply behind one read of bytes). Run as: BoardReplyFuzz [seed] [count]. Exits 1 at the first broken rule,
// printing the reply as a hex dump; the sanitizer build turns any bad access into a failure too.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "board/CommandExchange.h"
#include "board/DVMReply.h"
#include "board/LogicScopeReply.h"
#include "board/ReplyText.h"

namespace {

using TGen = std::mt19937_64;

// Each rule pairs a whole-size function with its reply limit; the checks below hold these rules
// against the decoders.
const TReplyCompletion ScopeCompletion = WholeReplyCompletion(LogicScopeReplyWholeSize, LogicScopeMaxReplyBytes);
const TReplyCompletion DVMCompletion = WholeReplyCompletion(DVMReplyWholeSize, DVMMaxReplyBytes);

// Uniform in 0..N-1; N == 0 returns 0 instead of building a range whose upper end N - 1 would wrap
// to the largest size_t.
std::size_t Below(TGen& Gen, std::size_t N)
{
  return N == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, N - 1)(Gen);
}

std::string RandomBytes(TGen& Gen, std::size_t Count)
{
  std::string Out(Count, '\0');
  for (char& C : Out)
    C = static_cast<char>(Below(Gen, 256));
  return Out;
}

std::string ScopeReply(TGen& Gen)
{
  // A quarter of the replies get up to 299 samples, so two-byte lengths occur; the rest stay
  // short, up to 11.
  const std::size_t N = Below(Gen, 4) == 0 ? Below(Gen, 300) : Below(Gen, 12);
  // The length counts the 15 bytes from after the length field to the samples, plus two per
  // sample: 5 samples give 25.
  const std::size_t L = 15 + 2 * N;
  std::string R = "LS";
  R.push_back(static_cast<char>(L & 0xFF));
  // Lengths above 255 need the high byte; smaller ones get it half the time, so both one- and
  // two-byte widths reach the decoder.
  if (L > 255 || Below(Gen, 2) == 0)
    R.push_back(static_cast<char>(L >> 8));
  R.push_back('\x0E');
  for (int I = 0; I < PinCount; ++I)
    R.push_back(static_cast<char>(Below(Gen, 3) == 0 ? Below(Gen, 40) : I));
  return R + RandomBytes(Gen, 2 * N);
}

// A voltmeter reply in the shape the decoder reads, with 28 random reading bytes and one byte that
// is 12 only half the time.
std::string DVMReply(TGen& Gen)
{
  std::string R = "DV\x21";
  R.push_back('\0');
  R += RandomBytes(Gen, 3);
  R.push_back(static_cast<char>(Below(Gen, 2) == 0 ? 12 : Below(Gen, 70)));
  R.push_back('\x0E');
  return R + RandomBytes(Gen, 28);
}

// Applies one of seven edits: bit flip, marker byte, inserted noise, erased run, truncation,
// inserted header or duplicated slice; each index is drawn within the current size, and erase and
// substr clamp a count that runs past the end.
void Mutate(TGen& Gen, std::string& R)
{
  static const char Interesting[] = {'\x0E', 'L', 'S', 'D', 'V', '\0', '\xFF', '\x01', '\x11', '\x21'};
  switch (Below(Gen, 7)) {
  case 0:
    if (!R.empty())
      R[Below(Gen, R.size())] ^= static_cast<char>(1u << Below(Gen, 8));
    break;
  case 1:
    if (!R.empty())
      R[Below(Gen, R.size())] = Interesting[Below(Gen, sizeof Interesting)];
    break;
  case 2:
    R.insert(Below(Gen, R.size() + 1), RandomBytes(Gen, 1 + Below(Gen, 8)));
    break;
  case 3:
    if (!R.empty()) {
      const std::size_t At = Below(Gen, R.size());
      R.erase(At, 1 + Below(Gen, 8));
    }
    break;
  case 4:
    R.resize(Below(Gen, R.size() + 1));
    break;
  case 5:
    R.insert(Below(Gen, R.size() + 1), Below(Gen, 2) == 0 ? "LS" : "DV");
    break;
  default:
    if (!R.empty()) {
      const std::size_t At = Below(Gen, R.size());
      R.insert(Below(Gen, R.size() + 1), R.substr(At, 1 + Below(Gen, 16)));
    }
    break;
  }
}

// Mixes pure noise, bare scope and voltmeter replies, and replies behind up to seven noise bytes
// so the header is not always at 0; two thirds then get one to six mutations.
std::string MakeReply(TGen& Gen)
{
  std::string R;
  switch (Below(Gen, 6)) {
  case 0:
    R = RandomBytes(Gen, Below(Gen, 64));
    break;
  case 1:
  case 2:
    R = ScopeReply(Gen);
    break;
  case 3:
  case 4:
    R = DVMReply(Gen);
    break;
  default:
    R = RandomBytes(Gen, Below(Gen, 8)) + (Below(Gen, 2) == 0 ? ScopeReply(Gen) : DVMReply(Gen));
    break;
  }
  const std::size_t Mutations = Below(Gen, 3) == 0 ? 0 : 1 + Below(Gen, 6);
  for (std::size_t I = 0; I < Mutations; ++I)
    Mutate(Gen, R);
  return R;
}

// Pos must lie inside R; no bounds check is made here.
uint8_t At(std::string_view R, int64_t Pos) { return static_cast<uint8_t>(R[static_cast<std::size_t>(Pos)]); }

int64_t Size(std::string_view R) { return static_cast<int64_t>(R.size()); }

// How often each outcome came up, so a run shows that it reached every path.
std::array<long, 4> ScopeOutcomes{}, DVMOutcomes{};

// Returns the first broken rule, or nullptr.
const char* CheckScope(std::string_view R)
{
  const TLogicScopeDecoding D = ParseLogicScopeReply(R);
  ++ScopeOutcomes[D.Status];
  const int64_t Whole = ScopeCompletion.WholeSize(R);
  // A reply the rule calls whole must decode with no log lines; otherwise the exchange would stop
  // on bytes the decoder rejects.
  if (Whole >= 0 && Size(R) >= Whole && (D.Status != dsDecoded || !D.LogLines.empty()))
    return "scope: whole by the completion rule, yet not decoded cleanly";
  // Measured from the header, the whole size must lie past it and within the limit, so one
  // collection under the limit holds any whole reply.
  if (Whole >= 0 && (Whole - D.HeaderPos > LogicScopeMaxReplyBytes || Whole <= D.HeaderPos))
    return "scope: completion size beyond the largest reply";
  // No header is right only when no "LS" appears anywhere and nothing was logged.
  if (D.Status == dsNoHeader)
    return R.find("LS") == std::string_view::npos && D.LogLines.empty() ? nullptr : "scope: header missed";
  if (D.Status != dsDecoded) {
    // Any other failed decoding must log exactly one line.
    if (D.LogLines.size() != 1)
      return "scope: not decoded without exactly one line";
    return nullptr;
  }
  if (D.LengthBytes != 1 && D.LengthBytes != 2)
    return "scope: length width";
  // Samples start after the two header letters, the length field and the 15 fixed bytes.
  const int64_t SamplesPos = D.HeaderPos + 2 + D.LengthBytes + 15;
  // The samples must fit both the bytes present and the declared length less its 15 fixed bytes,
  // taken as 0 when the length is smaller.
  if (D.SampleCount < 0 || (D.SampleCount > 0 && SamplesPos + 2 * int64_t{D.SampleCount} > Size(R)) ||
      2 * int64_t{D.SampleCount} > std::max<int64_t>(D.Length - 15, 0))
    return "scope: samples beyond the reply or the length";
  for (int Pin = 0; Pin < PinCount; ++Pin) {
    const TPinEvents& E = D.Pins[static_cast<std::size_t>(Pin)];
    if (D.SampleCount == 0) {
      if (!E.Moments.empty())
        return "scope: events without samples";
      continue;
    }
    // The plain re-reading: the pin's level at every sample, an event at 0 and at each change.
    const uint32_t Mask = (1u << (At(R, D.HeaderPos + 2 + D.LengthBytes + 1 + Pin) & 31u)) & 0xFFFFu;
    std::vector<int32_t> Moments;
    // -1 matches no level, so the first sample always records an event at 0.
    int Previous = -1;
    for (int32_t K = 0; K < D.SampleCount; ++K) {
      // Sample words are little-endian.
      const uint32_t Word = At(R, SamplesPos + 2 * K) | (At(R, SamplesPos + 2 * K + 1) << 8);
      const int Level = (Word & Mask) != 0;
      if (K == 0 && E.FirstLevel != Level)
        return "scope: first level";
      if (Level != Previous)
        Moments.push_back(K);
      Previous = Level;
    }
    if (Moments != E.Moments)
      return "scope: events differ from the re-reading";
  }
  return nullptr;
}

const char* CheckDVM(std::string_view R)
{
  const TDVMDecoding D = ParseDVMReply(R);
  ++DVMOutcomes[D.Status];
  const int64_t Whole = DVMCompletion.WholeSize(R);
  // A whole voltmeter reply must decode; its log lines are checked below, since a decoded reply
  // logs 16 or 17.
  if (Whole >= 0 && Size(R) >= Whole && D.Status != dsDecoded)
    return "dvm: whole by the completion rule, yet not decoded";
  if (Whole >= 0 && (Whole - D.HeaderPos > DVMMaxReplyBytes || Whole <= D.HeaderPos))
    return "dvm: completion size beyond the largest reply";
  if (D.Status == dsNoHeader)
    return R.find("DV") == std::string_view::npos && D.LogLines.empty() ? nullptr : "dvm: header missed";
  // A failed voltmeter decoding may only be incomplete, and it must log why.
  if (D.Status != dsDecoded)
    return D.Status == dsIncomplete && !D.LogLines.empty() ? nullptr : "dvm: bad status";
  // The 28 reading bytes, two per channel, must start past the header letters and end inside the
  // reply.
  if (D.ReadingsPos < D.HeaderPos + 2 || D.ReadingsPos + 28 > Size(R))
    return "dvm: readings beyond the reply";
  if (D.LogLines.size() != 16 && D.LogLines.size() != 17)
    return "dvm: line count";
  for (int I = 0; I < DVMChannelCount; ++I) {
    const uint16_t Raw = static_cast<uint16_t>(At(R, D.ReadingsPos + 2 * I) | (At(R, D.ReadingsPos + 2 * I + 1) << 8));
    if (D.Readings[static_cast<std::size_t>(I)] != Raw)
      return "dvm: reading differs from the re-reading";
    // An ADMax of 1 must leave every voltage NaN.
    if (D.ADMax == 1 && !std::isnan(D.Voltages[static_cast<std::size_t>(I)]))
      return "dvm: a voltage without scale";
  }
  return nullptr;
}

// Once the completion rule names a size for a prefix, every longer prefix gets the same size.
const char* CheckCompletionIsStable(TGen& Gen, std::string_view R)
{
  // Draws 0 <= Short <= Long <= size; Long may equal Short, which checks the rule against itself.
  const std::size_t Short = Below(Gen, R.size() + 1);
  const std::size_t Long = Short + Below(Gen, R.size() - Short + 1);
  const int64_t ScopeShort = ScopeCompletion.WholeSize(R.substr(0, Short));
  if (ScopeShort >= 0 && ScopeCompletion.WholeSize(R.substr(0, Long)) != ScopeShort)
    return "scope: completion size changed as bytes arrived";
  const int64_t DVMShort = DVMCompletion.WholeSize(R.substr(0, Short));
  if (DVMShort >= 0 && DVMCompletion.WholeSize(R.substr(0, Long)) != DVMShort)
    return "dvm: completion size changed as bytes arrived";
  return nullptr;
}

const char* CheckLogText(std::string_view R)
{
  const std::string Text = ReplyToLogText(R);
  // The mapped text must hold no CR, LF or NUL, and mapping it again must leave it unchanged.
  if (Text.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
    return "log text: a line break or NUL";
  return ReplyToLogText(Text) == Text ? nullptr : "log text: not valid text";
}

} // namespace

int main(int argc, char** argv)
{
  // The seed defaults to 1 and the count to 100000; every draw comes from the one generator, so
  // the same seed replays the same replies.
  const uint64_t Seed = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1;
  const long Count = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 100000;
  TGen Gen(Seed);
  for (long I = 0; I < Count; ++I) {
    const std::string R = MakeReply(Gen);
    // The checks run in order and stop at the first broken rule.
    const char* Broken = CheckScope(R);
    if (Broken == nullptr)
      Broken = CheckDVM(R);
    if (Broken == nullptr)
      Broken = CheckCompletionIsStable(Gen, R);
    if (Broken == nullptr)
      Broken = CheckLogText(R);
    if (Broken != nullptr) {
      // The seed and reply index identify the failing reply for a rerun.
      std::printf("seed %llu, reply %ld: %s\n%s\n", static_cast<unsigned long long>(Seed), I, Broken,
                  BytesToHexStr(R).c_str());
      return 1;
    }
  }
  std::printf("%ld replies, seed %llu: every rule held\n", Count, static_cast<unsigned long long>(Seed));
  // These counts show whether each decoding outcome was reached.
  std::printf("scope: %ld without header, %ld unsupported, %ld incomplete, %ld decoded\n", ScopeOutcomes[dsNoHeader],
              ScopeOutcomes[dsUnsupported], ScopeOutcomes[dsIncomplete], ScopeOutcomes[dsDecoded]);
  std::printf("voltmeter: %ld without header, %ld incomplete, %ld decoded\n", DVMOutcomes[dsNoHeader],
              DVMOutcomes[dsIncomplete], DVMOutcomes[dsDecoded]);
  return 0;
}
