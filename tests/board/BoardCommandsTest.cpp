// The board's command texts and the reply-format words.
#include "board/BoardCommands.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Command builders check nothing: an empty frequency or a zero count still gives a command text,
// and the output word keeps its case.
TEST(BoardCommandsTest, CommandTexts)
{
  EXPECT_EQ(GetProductCommand(), "GET PRODUCT;");
  EXPECT_EQ(LEDCommand("YELLOW", 0), "LED YELLOW=0;");
  EXPECT_EQ(LEDCommand("RED", 14), "LED RED=14;");
  EXPECT_EQ(LEDCommand("ORANGE", 5), "LED ORANGE=5;");
  EXPECT_EQ(LogicScopeCommand("10K", 100), "LS FREQ=10K NUMSMP=100;");
  EXPECT_EQ(LogicScopeCommand("1.5M", 255), "LS FREQ=1.5M NUMSMP=255;");
  EXPECT_EQ(LogicScopeCommand("", 0), "LS FREQ= NUMSMP=0;");
  EXPECT_EQ(DVMCommand(), "DVM;");
  EXPECT_EQ(SetOutputCommand("BIN"), "SET OUTPUT BIN;");
  EXPECT_EQ(SetOutputCommand("bin"), "SET OUTPUT bin;");
}

TEST(BoardCommandsTest, FormatWords)
{
  EXPECT_EQ(ResponseFormatOfWord("JSON"), rfJSON);
  EXPECT_EQ(ResponseFormatOfWord("BIN"), rfBIN);
  EXPECT_EQ(ResponseFormatOfWord("XTERM"), rfXTERM);
  EXPECT_EQ(ResponseFormatOfWord("ANSI"), rfANSI);
  // Format words match case-sensitively, so "Bin" and the empty word give no format.
  EXPECT_EQ(ResponseFormatOfWord("Bin"), std::nullopt);
  EXPECT_EQ(ResponseFormatOfWord(""), std::nullopt);
}

// Only the four exact command texts map to a format; the expected values are the plain numbers 0
// to 3 for JSON, BIN, XTERM and ANSI.
TEST(BoardCommandsTest, TypedFormatCommandsMatchByteForByte)
{
  EXPECT_EQ(ResponseFormatOfCommand("SET OUTPUT BIN;"), 1);
  EXPECT_EQ(ResponseFormatOfCommand("SET OUTPUT JSON;"), 0);
  EXPECT_EQ(ResponseFormatOfCommand("SET OUTPUT XTERM;"), 2);
  EXPECT_EQ(ResponseFormatOfCommand("SET OUTPUT ANSI;"), 3);
  // Any change of case, spacing, terminator or word, or an empty text, gives no format.
  for (const char* Other : {"set output bin;", "SET OUTPUT BIN", "SET OUTPUT BIN; ", " SET OUTPUT BIN;",
                            "SET OUTPUT  BIN;", "SET OUTPUT BINARY;", ""})
    EXPECT_EQ(ResponseFormatOfCommand(Other), std::nullopt) << Other;
}

} // namespace
