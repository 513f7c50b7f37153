// The simulated board's command set: its state and its answers in the four reply formats.
#include "tests/support/BoardCommandSet.h"

#include <bit>
#include <charconv>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>

namespace {

// With N at its maximum, L = 15 + 2 × 32760 = 65535, the largest value a two-byte length field
// holds. LogicScope refuses any larger NUMSMP, which leaves the unknown-command reply.
constexpr int32_t MaxSamples = 32760; // L = 15 + 2N still fits two bytes
// Indexed by the format number, so SET OUTPUT XTERM stores 2, and Wrap switches on that same
// number.
const char* const FormatWords[] = {"JSON", "BIN", "XTERM", "ANSI"};
// Same order as the LEDs array: index 0 is yellow and index 3 is red.
const char* const LEDColours[] = {"YELLOW", "ORANGE", "GREEN", "RED"};
const char* const InfoTopics[] = {"COMMANDS", "BLDR", "LS", "LED", "DVM", "GET", "SET"};
// The COMMANDS answer lists these in this order, joined with ", " in the text line.
const char* const CommandList[] = {"GET PRODUCT", "SET OUTPUT",    "LED",           "LS", "DVM", "COMMANDS", "GET",
                                   "SET REPEAT",  "SET NO REPEAT", "GOTOBOOTLOADER"};

std::string JsonString(const std::string& S)
{
  std::string Out = "\"";
  for (char C : S) {
    // Taken as unsigned so that bytes from 0x80 up are not negative and do not fall into the
    // control-character case.
    const auto B = static_cast<unsigned char>(C);
    if (C == '"' || C == '\\') {
      Out += '\\';
      Out += C;
    } else if (B < 0x20) {
      static const char Hex[] = "0123456789abcdef";
      Out += "\\u00";
      Out += Hex[B >> 4];
      Out += Hex[B & 15];
    } else {
      Out += C;
    }
  }
  return Out + "\"";
}

// Gives the shortest text that reads back as the same float, which std::to_chars produces without
// a format argument; DVM uses it for Vref in both JSON and text.
std::string FloatText(float V)
{
  char Buffer[32];
  const auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, V);
  return std::string(Buffer, Result.ptr);
}

// Parses the whole string as a decimal: "12" gives 12, while "", "12x", " 12", "+12" and values
// beyond int64_t give nothing. A leading "-" is accepted, so each caller checks the range itself.
std::optional<int64_t> Integer(const std::string& S)
{
  int64_t V = 0;
  const auto [Ptr, Error] = std::from_chars(S.data(), S.data() + S.size(), V);
  if (S.empty() || Error != std::errc() || Ptr != S.data() + S.size())
    return std::nullopt;
  return V;
}

// Splits on any run of whitespace, so "LED   RED=3" gives two words and a blank command gives
// none.
std::vector<std::string> Words(const std::string& S)
{
  std::vector<std::string> Out;
  std::istringstream In(S);
  for (std::string W; In >> W;)
    Out.push_back(W);
  return Out;
}

// "KEY=VALUE" words; nothing when a word has no "=" or a key repeats.
std::optional<std::map<std::string, std::string>> Arguments(const std::vector<std::string>& Words, std::size_t From)
{
  std::map<std::string, std::string> Args;
  for (std::size_t i = From; i < Words.size(); ++i) {
    const std::size_t Eq = Words[i].find('=');
    // emplace reports false when the key is already present, which turns "A=1 A=2" into a refusal.
    // "=5" and "A=" are accepted, with an empty key or an empty value.
    if (Eq == std::string::npos || !Args.emplace(Words[i].substr(0, Eq), Words[i].substr(Eq + 1)).second)
      return std::nullopt;
  }
  return Args;
}

} // namespace

// All of the board's state, guarded by one mutex that every public method and the handler lock
// before they touch any field.
struct BoardCommandSet::State {
  mutable std::mutex Mutex;
  BoardTiming Timing;
  // 0 JSON, 1 BIN, 2 XTERM, 3 ANSI. SetFormat stores any number, and Wrap treats any value other
  // than 0, 2 and 3 as plain text.
  int32_t Format = 0;
  // The pin assigned to each LED, indexed like LEDColours; all start at 0.
  std::array<int, 4> LEDs{};
  bool Repeat = false;
  // The default capture is a 14-bit counter, so index 16384 wraps back to 0.
  SampleSource Samples = [](int32_t Index) { return static_cast<uint16_t>(Index & 0x3FFF); };
  std::array<uint8_t, Pins> Bits{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  // 0 lets LogicScopeBinReply pick the width from L.
  int LengthBytes = 0;
  float Vref = 3.29998779296875f;
  uint8_t ADCBits = 12;
  // Only the first reading is 2048; the other thirteen are value-initialised to 0.
  std::array<uint16_t, Pins> Readings{2048};
  bool ErrorAnswers = false;          // captures and readings
  bool VoltmeterErrorAnswers = false; // readings only
  bool StreamOnCapture = false;

  // The answer to one command; Mutex held. Stream is set when the answer is the endless stream
  // (the bytes are then empty).
  std::string Answer(const std::string& Command, bool& Stream);

private:
  // One answer in both shapes. Wrap picks Json or Text by format, and Error turns the text red.
  struct Reply {
    std::string Json;
    std::string Text;
    bool Error = false;
  };

  std::string Wrap(const Reply& R) const;
  Reply Unknown(const std::string& Command) const;
  Reply BadArgument(const std::string& Command) const;
  std::optional<std::string> LogicScope(const std::map<std::string, std::string>& Args, Reply& R) const;
  std::string Voltmeter(Reply& R) const;
};

std::string BoardCommandSet::State::Wrap(const Reply& R) const
{
  // Format 1 (BIN) and any out-of-range format fall to the default plain text line, and JSON never
  // shows Error.
  switch (Format) {
  case 0:
    return R.Json + "\r\n";
  case 2:
    return (R.Error ? "\x1B[1;31m" : "\x1B[1;32m") + R.Text + "\x1B[0m\r\n";
  case 3:
    return (R.Error ? "\x1B[31m" : "\x1B[32m") + R.Text + "\x1B[0m\r\n";
  default:
    return R.Text + "\r\n";
  }
}

// Also the fallback: Answer starts from this reply, so a branch that recognises nothing leaves it
// in place.
BoardCommandSet::State::Reply BoardCommandSet::State::Unknown(const std::string& Command) const
{
  return {"{\"error\":\"unknown command\",\"command\":" + JsonString(Command) + "}",
          "ERROR: unknown command " + Command, true};
}

BoardCommandSet::State::Reply BoardCommandSet::State::BadArgument(const std::string& Command) const
{
  return {"{\"error\":\"bad argument\",\"command\":" + JsonString(Command) + "}", "ERROR: bad argument", true};
}

// Returns nothing unless the arguments are exactly a non-empty FREQ and a NUMSMP from 0 to 32760;
// R then stays the unknown-command reply. For example, NUMSMP=4 with the default counter gives
// JSON samples [0,1,2,3] and the text " 0000 0001 0002 0003".
std::optional<std::string> BoardCommandSet::State::LogicScope(const std::map<std::string, std::string>& Args,
                                                              Reply& R) const
{
  const auto Freq = Args.find("FREQ");
  const auto Count = Args.find("NUMSMP");
  if (Args.size() != 2 || Freq == Args.end() || Freq->second.empty() || Count == Args.end())
    return std::nullopt;
  const std::optional<int64_t> N = Integer(Count->second);
  if (!N || *N < 0 || *N > MaxSamples)
    return std::nullopt;

  std::vector<uint16_t> Words;
  for (int32_t i = 0; i < *N; ++i)
    Words.push_back(Samples(i));
  // BIN goes out as raw bytes, with no CR LF and with R untouched.
  if (Format == 1)
    return LogicScopeBinReply(Bits, Words, LengthBytes);

  std::string Json =
      "{\"ls\":{\"freq\":" + JsonString(Freq->second) + ",\"numsmp\":" + std::to_string(*N) + ",\"samples\":[";
  std::string Text = "LS FREQ=" + Freq->second + " NUMSMP=" + std::to_string(*N) + ":";
  for (std::size_t i = 0; i < Words.size(); ++i) {
    Json += (i ? "," : "") + std::to_string(Words[i]);
    // Eight bytes hold " %04X" of a 16-bit word: a blank, four digits and the terminator.
    char Hex[8];
    std::snprintf(Hex, sizeof Hex, " %04X", Words[i]);
    Text += Hex;
  }
  // R's Error stays false, so XTERM and ANSI colour this answer green.
  R = {Json + "]}}", Text};
  return Wrap(R);
}

std::string BoardCommandSet::State::Voltmeter(Reply& R) const
{
  // As in LogicScope, BIN returns the raw bytes with no line end.
  if (Format == 1)
    return DVMBinReply(Vref, ADCBits, Readings);
  std::string Json =
      "{\"dvm\":{\"vref\":" + FloatText(Vref) + ",\"adcbits\":" + std::to_string(ADCBits) + ",\"readings\":[";
  std::string Text = "DVM VREF=" + FloatText(Vref) + " ADCBITS=" + std::to_string(ADCBits) + ":";
  // All Pins readings are listed, in pin order.
  for (int i = 0; i < Pins; ++i) {
    Json += (i ? "," : "") + std::to_string(Readings[i]);
    Text += " " + std::to_string(Readings[i]);
  }
  R = {Json + "]}}", Text};
  return Wrap(R);
}

// The first matching branch replaces the unknown reply. Refusals, streaming and the LS and DVM
// bodies return early; every other branch falls through to the final Wrap, in the format current
// at that point.
std::string BoardCommandSet::State::Answer(const std::string& Command, bool& Stream)
{
  const std::vector<std::string> W = Words(Command);
  Reply R = Unknown(Command);
  Stream = false;
  // True only when the word list matches Expected exactly, count included, so "GET PRODUCT NOW" is
  // not GET PRODUCT.
  const auto Is = [&](std::initializer_list<const char*> Expected) {
    if (W.size() != Expected.size())
      return false;
    std::size_t i = 0;
    for (const char* E : Expected)
      if (W[i++] != E)
        return false;
    return true;
  };

  if (Is({"GET", "PRODUCT"})) {
    R = {"{\"product\":\"Vantor test board\",\"firmware\":\"1.0\"}", "PRODUCT: Vantor test board, firmware 1.0"};
  } else if (W.size() == 3 && W[0] == "SET" && W[1] == "OUTPUT") {
    for (int f = 0; f < 4; ++f)
      if (W[2] == FormatWords[f]) {
        // The format is set before Wrap runs, so "SET OUTPUT BIN" is already answered as the plain
        // line "OUTPUT: BIN". An unlisted word leaves both the format and the unknown reply.
        Format = f;
        R = {"{\"output\":\"" + W[2] + "\"}", "OUTPUT: " + W[2]};
      }
  } else if (Is({"LED"})) {
    std::string Json = "{\"leds\":{", Text = "LED";
    for (int i = 0; i < 4; ++i) {
      Json += std::string(i ? "," : "") + "\"" + LEDColours[i] + "\":" + std::to_string(LEDs[i]);
      Text += std::string(" ") + LEDColours[i] + "=" + std::to_string(LEDs[i]);
    }
    R = {Json + "}}", Text};
  } else if (W.size() == 2 && W[0] == "LED") {
    const std::size_t Eq = W[1].find('=');
    const std::string Colour = W[1].substr(0, Eq);
    // A word with no "=", or with no number after it, becomes -1, which the pin check below
    // rejects. So does 15, which leaves "LED RED=15" unknown.
    const int64_t Pin = Eq == std::string::npos ? -1 : Integer(W[1].substr(Eq + 1)).value_or(-1);
    for (int i = 0; i < 4; ++i)
      if (Colour == LEDColours[i] && Pin >= 0 && Pin <= 14) {
        LEDs[i] = static_cast<int>(Pin);
        R = {"{\"led\":\"" + Colour + "\",\"pin\":" + std::to_string(Pin) + "}", "LED " + W[1]};
      }
  } else if (!W.empty() && W[0] == "LS") {
    // A refusing board refuses before it would stream.
    if (ErrorAnswers)
      return Wrap(BadArgument(Command));
    // Streaming ignores the arguments: any "LS ..." word list, even a malformed one, starts the
    // stream and yields empty bytes.
    if (StreamOnCapture) {
      Stream = true;
      return {};
    }
    // Arguments that are malformed or not accepted fall through to the final Wrap with the
    // unknown-command reply.
    if (const auto Args = Arguments(W, 1))
      if (std::optional<std::string> Out = LogicScope(*Args, R))
        return *Out;
  } else if (Is({"DVM"})) {
    // Either switch refuses DVM, while only ErrorAnswers also refuses LS.
    if (ErrorAnswers || VoltmeterErrorAnswers)
      return Wrap(BadArgument(Command));
    return Voltmeter(R);
  } else if (Is({"COMMANDS"})) {
    std::string Json = "{\"commands\":[", Text = "COMMANDS:";
    for (std::size_t i = 0; i < std::size(CommandList); ++i) {
      Json += (i ? "," : "") + JsonString(CommandList[i]);
      Text += std::string(i ? ", " : " ") + CommandList[i];
    }
    R = {Json + "]}", Text};
  } else if (W.size() == 2 && W[0] == "GET") {
    for (const char* Topic : InfoTopics)
      if (W[1] == std::string(Topic) + "_INFO") {
        const std::string About = std::string("commands of the ") + Topic + " group";
        R = {"{\"info\":\"" + std::string(Topic) + "\",\"text\":" + JsonString(About) + "}", W[1] + ": " + About};
      }
  } else if (Is({"GOTOBOOTLOADER"})) {
    R = {"{\"bootloader\":\"not available\"}", "BOOTLOADER: not available"};
  } else if (Is({"SET", "REPEAT"}) || Is({"SET", "NO", "REPEAT"})) {
    // Two words means SET REPEAT and three means SET NO REPEAT; the flag is only stored and
    // echoed.
    Repeat = W.size() == 2;
    R = {std::string("{\"repeat\":") + (Repeat ? "true" : "false") + "}", Repeat ? "REPEAT: ON" : "REPEAT: OFF"};
  }
  return Wrap(R);
}

BoardCommandSet::BoardCommandSet() : FState(std::make_shared<State>()) {}

BoardHandler BoardCommandSet::Handler() const
{
  // The lambda keeps its own shared_ptr copy, so the state stays alive as long as either the
  // handler or this object does.
  std::shared_ptr<State> S = FState;
  return [S](const std::string& Command) -> std::optional<BoardReply> {
    std::lock_guard Lock(S->Mutex);
    bool Stream = false;
    // The answer is computed before the Silent check, so a silent board still changes its state,
    // for example on SET OUTPUT.
    const std::string Bytes = S->Answer(Command, Stream);
    const BoardTiming& T = S->Timing;
    if (T.Silent)
      return std::nullopt;
    BoardReply R;
    R.StreamAfter = Stream;
    // CutAfter of 0, or of at least the answer's length, sends everything. CutAfter 5 on a 40-byte
    // answer sends its first 5 bytes.
    R.Bytes = T.CutAfter > 0 && T.CutAfter < Bytes.size() ? Bytes.substr(0, T.CutAfter) : Bytes;
    R.Delay = T.Delay;
    R.ChunkSize = T.ChunkSize;
    R.ChunkGap = T.ChunkGap;
    R.VanishAfter = T.Vanish;
    return R;
  };
}

// The Stream flag is dropped here, so a capture that would stream returns an empty string.
std::string BoardCommandSet::Answer(const std::string& Command)
{
  std::lock_guard Lock(FState->Mutex);
  bool Stream = false;
  return FState->Answer(Command, Stream);
}

void BoardCommandSet::SetErrorAnswers(bool On)
{
  std::lock_guard Lock(FState->Mutex);
  FState->ErrorAnswers = On;
}

void BoardCommandSet::SetVoltmeterErrorAnswers(bool On)
{
  std::lock_guard Lock(FState->Mutex);
  FState->VoltmeterErrorAnswers = On;
}

void BoardCommandSet::SetStreamOnCapture(bool On)
{
  std::lock_guard Lock(FState->Mutex);
  FState->StreamOnCapture = On;
}

void BoardCommandSet::SetTiming(const BoardTiming& Timing)
{
  std::lock_guard Lock(FState->Mutex);
  FState->Timing = Timing;
}

void BoardCommandSet::SetFormat(int32_t Format)
{
  std::lock_guard Lock(FState->Mutex);
  FState->Format = Format;
}

int32_t BoardCommandSet::Format() const
{
  std::lock_guard Lock(FState->Mutex);
  return FState->Format;
}

std::array<int, 4> BoardCommandSet::LEDs() const
{
  std::lock_guard Lock(FState->Mutex);
  return FState->LEDs;
}

void BoardCommandSet::SetScopeSamples(SampleSource Samples)
{
  std::lock_guard Lock(FState->Mutex);
  FState->Samples = std::move(Samples);
}

void BoardCommandSet::SetScopeBitNumbers(const std::array<uint8_t, Pins>& Bits)
{
  std::lock_guard Lock(FState->Mutex);
  FState->Bits = Bits;
}

// The value is not checked; LogicScopeBinReply writes a second length byte only for exactly 2.
void BoardCommandSet::SetScopeLengthBytes(int Bytes)
{
  std::lock_guard Lock(FState->Mutex);
  FState->LengthBytes = Bytes;
}

// All three values are set under one lock, so a DVM answer never mixes old and new values.
void BoardCommandSet::SetDVM(float Vref, uint8_t ADCBits, const std::array<uint16_t, Pins>& Readings)
{
  std::lock_guard Lock(FState->Mutex);
  FState->Vref = Vref;
  FState->ADCBits = ADCBits;
  FState->Readings = Readings;
}

// L counts 15 bytes plus two per sample. With LengthBytes 0, N=4 gives L=23 and a one-byte field,
// while N=200 gives L=415 and the two bytes 0x9F 0x01, low byte first. A forced width of 1 writes
// only L's low byte.
std::string BoardCommandSet::LogicScopeBinReply(const std::array<uint8_t, Pins>& Bits,
                                                const std::vector<uint16_t>& Samples, int LengthBytes)
{
  const std::size_t L = 15 + 2 * Samples.size();
  const int Width = LengthBytes != 0 ? LengthBytes : (L <= 255 ? 1 : 2);
  std::string R = "LS";
  R.push_back(static_cast<char>(L & 0xFF));
  if (Width == 2)
    R.push_back(static_cast<char>((L >> 8) & 0xFF));
  R.push_back('\x0E');
  // Each bit number goes out as one byte, in pin order.
  for (uint8_t B : Bits)
    R.push_back(static_cast<char>(B));
  // Each sample is written low byte first.
  for (uint16_t S : Samples) {
    R.push_back(static_cast<char>(S & 0xFF));
    R.push_back(static_cast<char>(S >> 8));
  }
  return R;
}

std::string BoardCommandSet::DVMBinReply(float Vref, uint8_t ADCBits, const std::array<uint16_t, Pins>& Readings)
{
  // bit_cast copies the float's bit pattern into an integer, so its bytes can be taken by
  // shifting.
  const uint32_t VrefBits = std::bit_cast<uint32_t>(Vref);
  std::string R = "DV";
  R.push_back(33);
  R.push_back(0);
  R.push_back(static_cast<char>((VrefBits >> 8) & 0xFF));
  R.push_back(static_cast<char>((VrefBits >> 16) & 0xFF));
  R.push_back(static_cast<char>((VrefBits >> 24) & 0xFF));
  R.push_back(static_cast<char>(ADCBits));
  R.push_back('\x0E');
  // Each reading goes out low byte first, in pin order.
  for (uint16_t V : Readings) {
    R.push_back(static_cast<char>(V & 0xFF));
    R.push_back(static_cast<char>(V >> 8));
  }
  return R;
}
