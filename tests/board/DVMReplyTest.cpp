// The BIN voltmeter decoder: the worked reading's exact lines, resolutions, markers, lengths,
// short replies and the voltage number form.
#include "board/DVMReply.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// L = 33, Vref bytes 33 53 40 (3.29998779296875 V), the given ADC bits, the marker, pin 1's
// reading and 26 zero bytes.
std::string Reply(uint16_t Pin1 = 2048, char ADCBits = 12, std::string Vref = "\x33\x53\x40"s)
{
  // The 0x21 0x00 pair is L = 33, low byte first. After "DV" come those two bytes, three Vref
  // bytes and the bits byte, so the 0x0E marker lands at offset 8 and the readings start at offset
  // 9.
  std::string R = "DV\x21\x00"s + Vref + ADCBits + "\x0E"s;
  // Pin 1's reading goes in low byte first, the order in which every two-byte reading is read.
  R.push_back(static_cast<char>(Pin1 & 0xFF));
  R.push_back(static_cast<char>(Pin1 >> 8));
  // The 26 zero bytes are channels 2 to 14. That gives 28 reading bytes, which is L - 5 = 33 - 5,
  // and 37 bytes in all.
  return R + std::string(26, '\0');
}

// Builds the expected lines for channels From to 14 when their readings are zero, in the decoder's
// exact spacing.
std::vector<TLogLine> ZeroChannels(int From)
{
  std::vector<TLogLine> Lines;
  for (int i = From; i <= 14; ++i)
    Lines.push_back({false, "Ch " + std::to_string(i) + ": 0.0000000V    Num:0"});
  return Lines;
}

std::vector<TLogLine> Join(std::vector<TLogLine> A, const std::vector<TLogLine>& B)
{
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

TEST(DVMReplyTest, WorkedReadingWritesItsExactLines)
{
  const TDVMDecoding D = ParseDVMReply(Reply());
  ASSERT_EQ(D.Status, dsDecoded);
  EXPECT_EQ(D.Vref, 3.29998779296875f);
  EXPECT_EQ(D.ADMax, 4096u);
  EXPECT_EQ(D.Readings[0], 2048);
  // The voltage is Vref times the reading over ADMax - 1: 3.29998779296875 × 2048 / 4095 =
  // 1.6503968. A divisor of 4096 would give 1.6499939 instead.
  EXPECT_EQ(VoltageToStr(D.Voltages[0]), "1.6503968");
  const std::vector<TLogLine> Expected = Join(
      {{true, "VrefVoltage: 3.2999878V"}, {true, "ADMax: 4096   ADCBits: 12"}, {false, "Ch 1: 1.6503968V    Num:2048"}},
      ZeroChannels(2));
  EXPECT_EQ(D.LogLines, Expected);
}

TEST(DVMReplyTest, ReadingAboveFourThousandNinetyFiveIsMarked)
{
  const TDVMDecoding D = ParseDVMReply(Reply(5000));
  ASSERT_EQ(D.Status, dsDecoded);
  // 5000 is over 4095, so the line gets the trailing mark, and 3.29998779296875 × 5000 / 4095 =
  // 4.0292891. A reading of exactly 4095 is left unmarked.
  EXPECT_EQ(D.LogLines[2].Text, "Ch 1: 4.0292891V    Num:5000  > 4095");
  EXPECT_EQ(ParseDVMReply(Reply(4095)).LogLines[2].Text.find('>'), std::string::npos);
}

TEST(DVMReplyTest, Resolutions)
{
  struct TCase {
    char Bits;
    const char* ADMaxLine;
    const char* Pin1Volts;
  };
  // With ADMax 2 the divisor is 1, so pin 1 shows Vref × 2048 = 6758.375. With ADMax 1 the divisor
  // is zero and the voltage is written as Nan.
  const TCase Cases[] = {
      // A 14-bit converter: its bits byte is 0x0E too, yet the readings start after the marker.
      {14, "ADMax: 16384   ADCBits: 14", "0.4125237"},
      {33, "ADMax: 2   ADCBits: 33", "6758.3750000"},
      {31, "ADMax: 2147483648   ADCBits: 31", "0.0000031"},
      // No scale: no voltage can be computed, and the decoding goes on.
      {0, "ADMax: 1   ADCBits: 0", "Nan"},
      {32, "ADMax: 1   ADCBits: 32", "Nan"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.ADMaxLine);
    const TDVMDecoding D = ParseDVMReply(Reply(2048, C.Bits));
    ASSERT_EQ(D.Status, dsDecoded);
    ASSERT_EQ(D.LogLines.size(), 16u); // no length line
    EXPECT_EQ(D.LogLines[1].Text, C.ADMaxLine);
    EXPECT_EQ(D.LogLines[2].Text, "Ch 1: "s + C.Pin1Volts + "V    Num:2048");
    EXPECT_EQ(D.Readings[0], 2048);
  }
  // With 0 bits, even a zero reading divides zero by zero, so channel 2's voltage is NaN as well.
  EXPECT_TRUE(std::isnan(ParseDVMReply(Reply(0, 0)).Voltages[1]));
}

TEST(DVMReplyTest, VrefByteOfFourteenDoesNotShiftTheReadings)
{
  // A 0x0E in Vref's first byte, at offset 4, is passed over because the marker at offset 8 is in
  // place.
  const TDVMDecoding D = ParseDVMReply(Reply(2048, 12, "\x0E\x53\x40"s));
  ASSERT_EQ(D.Status, dsDecoded);
  EXPECT_EQ(D.LogLines.size(), 16u);
  EXPECT_EQ(D.Readings[0], 2048);
  EXPECT_EQ(D.Readings[1], 0);
}

TEST(DVMReplyTest, WithoutItsFixedMarkerTheFirstFourteenLeadsTheReadings)
{
  // The marker's place holds another byte; a 14-bit converter's bits byte is then the first 0x0E.
  std::string R = Reply(2048, 14);
  // With the marker overwritten, the bits byte at offset 7 is the first 0x0E, so readings start at
  // 8. Bytes FF 00 give 0x00FF and bytes 00 08 give 0x0008, and 37 - 8 = 29 bytes arrive against
  // the 28 of L - 5.
  R[8] = '\xFF';
  TDVMDecoding D = ParseDVMReply(R);
  ASSERT_EQ(D.Status, dsDecoded);
  EXPECT_EQ(D.ReadingsPos, 8);
  EXPECT_EQ(D.LogLines[2].Text, "Length of samples array does not match length from header: 29 vs. 28");
  EXPECT_EQ(D.Readings[0], 0x00FF);
  EXPECT_EQ(D.Readings[1], 0x0008);
  // No 0x0E after "DV" at all: the readings begin at offset 2.
  R = "DV\x21\x00\x33\x53\x40\x0C"s + std::string(26, '\x01');
  D = ParseDVMReply(R);
  ASSERT_EQ(D.Status, dsDecoded);
  // The length bytes 21 00 become reading 0x0021, and 34 - 2 = 32 reading bytes are counted.
  EXPECT_EQ(D.ReadingsPos, 2);
  EXPECT_EQ(D.Readings[0], 0x0021);
  EXPECT_EQ(D.LogLines[2].Text, "Length of samples array does not match length from header: 32 vs. 28");
}

TEST(DVMReplyTest, ExtraBytesAndShortLengthsAreReportedAndTheFirstReadingsUsed)
{
  TDVMDecoding D = ParseDVMReply(Reply() + "\x01\x02"s);
  ASSERT_EQ(D.Status, dsDecoded);
  // Two extra bytes make 39 - 9 = 30. The length line comes before the channel lines, which still
  // use the first 28 bytes, giving 17 lines.
  EXPECT_EQ(D.LogLines[2], (TLogLine{true, "Length of samples array does not match length from header: 30 vs. 28"}));
  EXPECT_EQ(D.LogLines[3].Text, "Ch 1: 1.6503968V    Num:2048");
  EXPECT_EQ(D.LogLines.size(), 17u);
  // L below 5: L - 5 is negative, never wrapped.
  std::string R = Reply();
  R[2] = 3;
  D = ParseDVMReply(R);
  ASSERT_EQ(D.Status, dsDecoded);
  EXPECT_EQ(D.LogLines[2].Text, "Length of samples array does not match length from header: 28 vs. -2");
}

TEST(DVMReplyTest, BytesBeforeTheHeaderEvenHoldingDVDoNotHideIt)
{
  // Every prefix, even one holding "DV" or a whole header start, leaves HeaderPos at the prefix's
  // end.
  for (const std::string& Before : {"{\"led\":\"RED\"}\r\n"s, "DVM;"s, "DV"s, "DV\x21\x00"s}) {
    SCOPED_TRACE(Before);
    const TDVMDecoding D = ParseDVMReply(Before + Reply());
    ASSERT_EQ(D.Status, dsDecoded);
    EXPECT_EQ(D.HeaderPos, static_cast<int64_t>(Before.size()));
    EXPECT_EQ(D.LogLines.size(), 16u);
    EXPECT_EQ(D.Readings[0], 2048);
  }
}

TEST(DVMReplyTest, EveryTruncationKeepsThePreviousVoltages)
{
  const std::string Whole = Reply();
  for (std::size_t Cut = 0; Cut < Whole.size(); ++Cut) {
    SCOPED_TRACE(Cut);
    const TDVMDecoding D = ParseDVMReply(std::string_view(Whole).substr(0, Cut));
    // Under two bytes no "DV" can be present. From 2 to 7 bytes the six header bytes are short,
    // and from 8 on the reading bytes are short.
    if (Cut < 2) {
      EXPECT_EQ(D.Status, dsNoHeader);
      EXPECT_TRUE(D.LogLines.empty());
      continue;
    }
    EXPECT_EQ(D.Status, dsIncomplete);
    if (Cut < 8) {
      ASSERT_EQ(D.LogLines.size(), 1u);
      EXPECT_EQ(D.LogLines[0].Text,
                "Incomplete reply: 6 header bytes after \"DV\" expected, " + std::to_string(Cut - 2) + " arrived.");
    } else {
      ASSERT_FALSE(D.LogLines.empty());
      // ReadingsPos is read from the decoding because where the readings start depends on whether
      // the marker has arrived yet.
      EXPECT_EQ(D.LogLines.back().Text, "Incomplete reply: 28 reading bytes expected, " +
                                            std::to_string(static_cast<int64_t>(Cut) - D.ReadingsPos) + " arrived.");
    }
  }
  // Only the full 37 bytes decode.
  EXPECT_EQ(ParseDVMReply(Whole).Status, dsDecoded);
}

TEST(DVMReplyTest, WholeSizeNeedsTheReadingsOrTheAnnouncedLength)
{
  EXPECT_EQ(DVMReplyWholeSize(""), -1);
  // Without a 0x0E the size cannot be known, so -1 comes back.
  EXPECT_EQ(DVMReplyWholeSize("DV\x21\x00\x33\x53\x40\x0C"s), -1);
  // The size is the header position plus the larger of 4 + L and 9 + 28, the end of the readings.
  // Here both give 37.
  EXPECT_EQ(DVMReplyWholeSize("DV\x21\x00\x33\x53\x40\x0C\x0E"s), 37);
  // L = 0x30 = 48 gives 2 + 4 + 48 = 54, which is above the 2 + 37 the readings need.
  EXPECT_EQ(DVMReplyWholeSize("abDV\x30\x00\x33\x53\x40\x0C\x0E"s), 2 + 4 + 48);
  // L = 3 announces only 7 bytes, so the 37 the readings need wins.
  EXPECT_EQ(DVMReplyWholeSize("DV\x03\x00\x33\x53\x40\x0C\x0E"s), 37);
  EXPECT_EQ(DVMReplyWholeSize(Reply()), static_cast<int64_t>(Reply().size()));
}

TEST(DVMReplyTest, VoltageForm)
{
  EXPECT_EQ(VoltageToStr(3.29998779296875f), "3.2999878");
  // Voltages are written with seven decimals. A negative zero, or a negative value that rounds to
  // zero, is written without a minus sign.
  EXPECT_EQ(VoltageToStr(-0.0), "0.0000000");
  EXPECT_EQ(VoltageToStr(-0.00000004), "0.0000000");
  EXPECT_EQ(VoltageToStr(12.5), "12.5000000");
}

} // namespace
