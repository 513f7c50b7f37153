// The BIN logic scope decoder: header search, length widths, bit numbers, samples, short replies.
#include "board/LogicScopeReply.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// Gives bit numbers 0 to 13, one per pin, so pin N reads bit N - 1 of each sample.
std::string BitNumbers()
{
  std::string Bits;
  for (char b = 0; b < 14; ++b)
    Bits.push_back(b);
  return Bits;
}

// Samples 0x0000, 0x0001, 0x0001, 0x0003.
const std::string FourSamples = "\x00\x00\x01\x00\x01\x00\x03\x00"s;

// L = 0x17 = 23 counts from the 0x0E marker on: the marker, 14 bit numbers and 8 sample bytes.
// That makes the one-byte form 3 + 23 = 26 bytes long.
std::string OneByteReply() { return "LS\x17\x0E"s + BitNumbers() + FourSamples; }
// Writes the same length in two bytes, low byte first, which moves the marker to offset 4.
std::string TwoByteReply() { return "LS\x17\x00\x0E"s + BitNumbers() + FourSamples; }

// Pins is indexed from zero, while pin numbers start at one.
std::vector<int32_t> Moments(const TLogicScopeDecoding& D, int Pin) { return D.Pins[Pin - 1].Moments; }

// Pin 1 changes at sample 1, pin 2 at sample 3, every other pin stays low.
void ExpectWorkedEvents(const TLogicScopeDecoding& D)
{
  ASSERT_EQ(D.Status, dsDecoded);
  EXPECT_TRUE(D.LogLines.empty());
  EXPECT_EQ(D.SampleCount, 4);
  // Moments starts with sample 0 and adds each sample where the pin's bit changes. Bit 0 goes from
  // 0 to 1 at sample 1, and bit 1 at sample 3.
  EXPECT_EQ(Moments(D, 1), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(D.Pins[0].LevelOf(0), 0);
  EXPECT_EQ(D.Pins[0].LevelOf(1), 1);
  EXPECT_EQ(Moments(D, 2), (std::vector<int32_t>{0, 3}));
  EXPECT_EQ(D.Pins[1].LevelOf(1), 1);
  for (int Pin = 3; Pin <= 14; ++Pin) {
    EXPECT_EQ(Moments(D, Pin), (std::vector<int32_t>{0})) << Pin;
    EXPECT_EQ(D.Pins[Pin - 1].FirstLevel, 0) << Pin;
  }
}

TEST(LogicScopeReplyTest, WorkedReplyWithOneAndWithTwoLengthBytes)
{
  const TLogicScopeDecoding One = ParseLogicScopeReply(OneByteReply());
  ExpectWorkedEvents(One);
  EXPECT_EQ(One.LengthBytes, 1);
  EXPECT_EQ(One.Length, 23);
  const TLogicScopeDecoding Two = ParseLogicScopeReply(TwoByteReply());
  ExpectWorkedEvents(Two);
  EXPECT_EQ(Two.LengthBytes, 2);
  EXPECT_EQ(Two.Length, 23);
}

TEST(LogicScopeReplyTest, MisplacedMarkerIsUnsupportedAndChangesNothing)
{
  // Each of these replies is reported as unsupported with a single flagged line, never as
  // incomplete.
  for (const std::string& Reply : {"LS\x17\x00\x00\x0E"s + BitNumbers() + FourSamples, "LS\x0E\x0E"s + BitNumbers(),
                                   "LS\x17\x00\x00"s, "LSxyz"s}) {
    const TLogicScopeDecoding D = ParseLogicScopeReply(Reply);
    EXPECT_EQ(D.Status, dsUnsupported);
    ASSERT_EQ(D.LogLines.size(), 1u);
    EXPECT_EQ(D.LogLines[0],
              (TLogLine{true, "Unsupported data format. 0x0E is expected either one or two bytes after \"LS\" keyword "
                              "in header."}));
  }
}

TEST(LogicScopeReplyTest, NoHeaderLogsNothing)
{
  // None of these holds the capital pair "LS", so nothing is reported or logged.
  for (const std::string& Reply : {""s, "L"s, "ls\x17\x0E"s, "{\"product\":\"board\"}\r\n"s}) {
    const TLogicScopeDecoding D = ParseLogicScopeReply(Reply);
    EXPECT_EQ(D.Status, dsNoHeader);
    EXPECT_TRUE(D.LogLines.empty());
  }
}

TEST(LogicScopeReplyTest, BitNumbersSixteenToThirtyOneSelectNothingAndThirtyTwoActsAsZero)
{
  std::string Bits = BitNumbers();
  // Pins 1 to 4 get bit numbers 16, 32, 31 and 33. 16 and 31 leave a pin low with no change, while
  // 32 follows bit 0 and 33 follows bit 1.
  Bits[0] = 16;
  Bits[1] = 32;
  Bits[2] = 31;
  Bits[3] = 33; // bit 1
  const TLogicScopeDecoding D = ParseLogicScopeReply("LS\x17\x0E"s + Bits + FourSamples);
  ASSERT_EQ(D.Status, dsDecoded);
  EXPECT_EQ(Moments(D, 1), (std::vector<int32_t>{0}));
  EXPECT_EQ(D.Pins[0].FirstLevel, 0);
  EXPECT_EQ(Moments(D, 2), (std::vector<int32_t>{0, 1})); // bit 0
  EXPECT_EQ(Moments(D, 3), (std::vector<int32_t>{0}));
  EXPECT_EQ(Moments(D, 4), (std::vector<int32_t>{0, 3})); // bit 1
}

TEST(LogicScopeReplyTest, BytesBeforeTheHeaderEvenHoldingLSDoNotHideIt)
{
  // A queued answer before the capture, with the letters "LS" in it.
  for (const std::string& Before : {"{\"led\":\"RED\"}\r\n"s, "FALSE LS\r\n"s, "LS"s, "LSL"s, "LS\x17"s}) {
    SCOPED_TRACE(Before);
    // Each prefix holds "LS" with no 0x0E one or two bytes after it, so the header found is the
    // one at the prefix's end.
    const TLogicScopeDecoding D = ParseLogicScopeReply(Before + OneByteReply());
    ExpectWorkedEvents(D);
    EXPECT_EQ(D.HeaderPos, static_cast<int64_t>(Before.size()));
  }
}

TEST(LogicScopeReplyTest, OddSampleByteAndExtraBytesAreDropped)
{
  // L = 24: nine sample bytes, the ninth dropped; bytes after the samples play no part.
  const TLogicScopeDecoding Odd = ParseLogicScopeReply("LS\x18\x0E"s + BitNumbers() + FourSamples + "\xFF"s);
  ExpectWorkedEvents(Odd);
  const TLogicScopeDecoding Extra =
      ParseLogicScopeReply("LS\x17\x0E"s + BitNumbers() + FourSamples + "\xFF\xFF\xFF\xFF"s);
  ExpectWorkedEvents(Extra);
}

TEST(LogicScopeReplyTest, LengthBelowSeventeenLeavesNoSample)
{
  // The marker and 14 bit numbers take 15 of L, so L of 0, 10, 15 and 16 leaves fewer than the 2
  // bytes one sample needs. Each still decodes with no log line, even when the bit numbers are cut
  // short.
  for (const std::string& Reply : {"LS\x00\x0E"s, "LS\x0A\x0E"s + BitNumbers(), "LS\x0F\x0E"s + BitNumbers(),
                                   "LS\x10\x0E"s + BitNumbers() + "\x01"s}) {
    const TLogicScopeDecoding D = ParseLogicScopeReply(Reply);
    EXPECT_EQ(D.Status, dsDecoded);
    EXPECT_EQ(D.SampleCount, 0);
    EXPECT_TRUE(D.LogLines.empty());
    for (const TPinEvents& Pin : D.Pins)
      EXPECT_TRUE(Pin.Moments.empty());
  }
  // L = 17: one sample, one event per pin at its level.
  const TLogicScopeDecoding One = ParseLogicScopeReply("LS\x11\x0E"s + BitNumbers() + "\x05\x00"s);
  ASSERT_EQ(One.Status, dsDecoded);
  EXPECT_EQ(One.SampleCount, 1);
  EXPECT_EQ(One.Pins[0].Moments, (std::vector<int32_t>{0}));
  EXPECT_EQ(One.Pins[0].FirstLevel, 1);
  EXPECT_EQ(One.Pins[1].FirstLevel, 0);
  EXPECT_EQ(One.Pins[2].FirstLevel, 1);
}

TEST(LogicScopeReplyTest, EveryTruncationDecodesWhatArrivedOrKeepsThePrevious)
{
  for (const std::string& Whole : {OneByteReply(), TwoByteReply()}) {
    // The marker sits at offset 3 in the one-byte form and at offset 4 in the two-byte form.
    const int64_t MarkerPos = Whole[3] == 0x0E ? 3 : 4;
    for (std::size_t Cut = 0; Cut <= Whole.size(); ++Cut) {
      SCOPED_TRACE(Cut);
      const TLogicScopeDecoding D = ParseLogicScopeReply(std::string_view(Whole).substr(0, Cut));
      // Counts the sample bytes that arrived past the marker and its 14 bit numbers. The count is
      // negative while bit numbers are still missing.
      const int64_t Samples = static_cast<int64_t>(Cut) - (MarkerPos + 15);
      if (Cut < 2) {
        EXPECT_EQ(D.Status, dsNoHeader);
        EXPECT_TRUE(D.LogLines.empty());
      } else if (static_cast<int64_t>(Cut) <= MarkerPos) {
        EXPECT_EQ(D.Status, dsIncomplete);
        ASSERT_EQ(D.LogLines.size(), 1u);
        EXPECT_EQ(D.LogLines[0].Text, "Incomplete reply: 0x0E expected one or two bytes after \"LS\", " +
                                          std::to_string(Cut - 2) + " bytes arrived after it.");
      } else if (Samples < 0) {
        EXPECT_EQ(D.Status, dsIncomplete);
        ASSERT_EQ(D.LogLines.size(), 1u);
        EXPECT_EQ(D.LogLines[0].Text, "Incomplete reply: 23 bytes expected from the 0x0E marker on, " +
                                          std::to_string(Cut - MarkerPos) + " arrived.");
      } else if (Cut < Whole.size()) {
        EXPECT_EQ(D.Status, dsDecoded);
        EXPECT_EQ(D.SampleCount, Samples / 2);
        ASSERT_EQ(D.LogLines.size(), 1u);
        EXPECT_EQ(D.LogLines[0].Text, "Incomplete reply: 23 bytes expected from the 0x0E marker on, " +
                                          std::to_string(Cut - MarkerPos) + " arrived.");
      } else {
        ExpectWorkedEvents(D);
      }
    }
  }
}

TEST(LogicScopeReplyTest, WholeSizeCountsFromTheFirstFittingHeader)
{
  EXPECT_EQ(LogicScopeReplyWholeSize(""), -1);
  EXPECT_EQ(LogicScopeReplyWholeSize("LS\x17"s), -1);
  // A 0x0E three bytes after "LS" is not in a marker place, so no size can be given.
  EXPECT_EQ(LogicScopeReplyWholeSize("LS\x17\x00\x00\x0E"s), -1);
  // The size is the marker's offset plus L: 3 + 23.
  EXPECT_EQ(LogicScopeReplyWholeSize("LS\x17\x0E"s), 3 + 23);
  EXPECT_EQ(LogicScopeReplyWholeSize("xxLS\x17\x00\x0E"s), 6 + 23);
  // The first "LS" has no marker one or two bytes on, so the count starts at the second one, whose
  // marker is at offset 9.
  EXPECT_EQ(LogicScopeReplyWholeSize("LS\x17\x00\x00 LS\x17\x0E"s), 9 + 23);
  // The two length bytes FF FF give 65535.
  EXPECT_EQ(LogicScopeReplyWholeSize("LS\xFF\xFF\x0E"s), 4 + 65535);
  // L = 0 still counts the marker byte itself, giving 3 + 1.
  EXPECT_EQ(LogicScopeReplyWholeSize("LS\x00\x0E"s), 3 + 1);
  EXPECT_EQ(LogicScopeReplyWholeSize(OneByteReply()), static_cast<int64_t>(OneByteReply().size()));
}

} // namespace
