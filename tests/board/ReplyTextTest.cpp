// Hex dumps and the log text of reply bytes.
#include "board/ReplyText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(ReplyTextTest, HexDump)
{
  EXPECT_EQ(BytesToHexStr(""), "");
  EXPECT_EQ(BytesToHexStr("\n"), "0A ");
  EXPECT_EQ(BytesToHexStr("LS\x0E"), "4C 53 0E ");
  EXPECT_EQ(BytesToHexStr("\x00\xFF\xab"s), "00 FF AB ");
}

TEST(ReplyTextTest, LogTextMapping)
{
  struct TCase {
    std::string Bytes;
    std::string Text;
  };
  const TCase Cases[] = {
      {"", ""},
      {"{\"product\":\"Vantor\"}", "{\"product\":\"Vantor\"}"},
      {"OK\r\n", "OK\\r\\n"},
      {"a\0b"s, "a\\x00b"},
      {"\t\x1F\x7F", "\\t\\x1F\\x7F"},
      {"\x1B[1;32mOK\x1B[0m", "\\x1B[1;32mOK\\x1B[0m"},
      // Valid UTF-8 passes; separators and C1 controls would break or hide the line.
      {"Grüße 3,3 V \u2126", "Grüße 3,3 V \u2126"},
      {"a\u2028b\u2029c\u0085d", "a\\u2028b\\u2029c\\u0085d"},
      // Invalid bytes, one escape each.
      {"\xFF\xFE", "\\xFF\\xFE"},
      {"\x80x", "\\x80x"},
      {"\xC3", "\\xC3"},                            // cut-off sequence
      {"\xC3(", "\\xC3("},                          // continuation missing
      {"\xC0\xAF", "\\xC0\\xAF"},                   // overlong
      {"\xE0\x80\xAF", "\\xE0\\x80\\xAF"},          // overlong
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},          // surrogate
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"}, // above U+10FFFF
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},     // U+1F600 passes
      {"LS\x17\x0E\x00"s, "LS\\x17\\x0E\\x00"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(BytesToHexStr(C.Bytes));
    EXPECT_EQ(ReplyToLogText(C.Bytes), C.Text);
  }
}

TEST(ReplyTextTest, EveryByteValueGivesOneLineOfValidText)
{
  std::string All;
  for (int b = 0; b < 256; ++b)
    All.push_back(static_cast<char>(b));
  const std::string Text = ReplyToLogText(All + All);
  EXPECT_EQ(Text.find('\n'), std::string::npos);
  EXPECT_EQ(Text.find('\r'), std::string::npos);
  EXPECT_EQ(Text.find('\0'), std::string::npos);
  // Valid UTF-8 by the mapping's own rule: mapping it again changes nothing.
  EXPECT_EQ(ReplyToLogText(Text), Text);
}

} // namespace
