// Hex dump and log text of reply bytes.
#include "board/ReplyText.h"

#include <cstdint>

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

void AppendHexByte(std::string& Out, uint8_t B)
{
  Out.push_back(HexDigits[B >> 4]);
  Out.push_back(HexDigits[B & 15]);
}

// The length of the valid UTF-8 sequence at Pos (2 to 4) with its code point, or 0 when the byte
// at Pos does not start one. Ascii bytes are handled by the caller.
std::size_t DecodeSequence(std::string_view S, std::size_t Pos, uint32_t& C)
{
  const auto At = [&](std::size_t I) { return static_cast<uint8_t>(S[Pos + I]); };
  const uint8_t B0 = At(0);
  std::size_t Len;
  uint32_t Min;
  if (B0 >= 0xC2 && B0 <= 0xDF) {
    Len = 2, Min = 0x80, C = B0 & 0x1Fu;
  } else if (B0 >= 0xE0 && B0 <= 0xEF) {
    Len = 3, Min = 0x800, C = B0 & 0x0Fu;
  } else if (B0 >= 0xF0 && B0 <= 0xF4) {
    Len = 4, Min = 0x10000, C = B0 & 0x07u;
  } else {
    return 0;
  }
  if (S.size() - Pos < Len)
    return 0;
  for (std::size_t I = 1; I < Len; ++I) {
    const uint8_t B = At(I);
    if ((B & 0xC0) != 0x80)
      return 0;
    C = (C << 6) | (B & 0x3Fu);
  }
  if (C < Min || C > 0x10FFFF || (C >= 0xD800 && C <= 0xDFFF))
    return 0;
  return Len;
}

} // namespace

std::string BytesToHexStr(std::string_view S)
{
  std::string Out;
  Out.reserve(S.size() * 3);
  for (char Ch : S) {
    AppendHexByte(Out, static_cast<uint8_t>(Ch));
    Out.push_back(' ');
  }
  return Out;
}

std::string ReplyToLogText(std::string_view Bytes)
{
  std::string Out;
  Out.reserve(Bytes.size());
  std::size_t I = 0;
  while (I < Bytes.size()) {
    const uint8_t B = static_cast<uint8_t>(Bytes[I]);
    if (B < 0x20 || B == 0x7F) {
      // Escapes in plain ASCII: every font shows them.
      if (B == '\r')
        Out += "\\r";
      else if (B == '\n')
        Out += "\\n";
      else if (B == '\t')
        Out += "\\t";
      else {
        Out += "\\x";
        AppendHexByte(Out, B);
      }
      ++I;
    } else if (B < 0x80) {
      Out.push_back(static_cast<char>(B));
      ++I;
    } else {
      uint32_t C = 0;
      const std::size_t Len = DecodeSequence(Bytes, I, C);
      if (Len == 0) {
        Out += "\\x";
        AppendHexByte(Out, B);
        ++I;
      } else if (C <= 0x9F || C == 0x2028 || C == 0x2029) {
        Out += "\\u";
        AppendHexByte(Out, static_cast<uint8_t>(C >> 8));
        AppendHexByte(Out, static_cast<uint8_t>(C & 0xFF));
        I += Len;
      } else {
        Out.append(Bytes.substr(I, Len));
        I += Len;
      }
    }
  }
  return Out;
}
