// Voltmeter reading in the real main window: a BIN reading writes its log lines and fills the
// voltage table; replies that are not decoded keep the voltages. Decoding through the window's own
// entry, then whole readings against the simulated board.

#include <gtest/gtest.h>

#include <atomic>

#include <QCheckBox>
#include <QPushButton>

#include "board/DVMReply.h"
#include "board/ReplyText.h"
#include "platform/Buttons.h"
#include "tests/app/BoardWindowHarness.h"
#include "tests/support/BoardCommandSet.h"

namespace {

using namespace std::chrono_literals;

// Held exactly by a float, so the double arithmetic in the expectations gives the same number the
// window computes, for example 3.29998779296875 / 4095 * 2048 = 1.6503968.
constexpr float WorkedVref = 3.29998779296875f;

// An initializer with fewer than fourteen values leaves the remaining readings zero, which is why
// the worked reading logs pins 2 to 14 as 0.0000000V.
std::string Reading(const std::array<uint16_t, 14>& Readings, uint8_t ADCBits = 12)
{
  return BoardCommandSet::DVMBinReply(WorkedVref, ADCBits, Readings);
}

// The five cell texts of a table row.
std::vector<std::string> Row(TMainWindowHarness& H, uint32_t Index)
{
  // Calls the table's text handler directly for columns 0 to 4. Text starts as "as passed", so a
  // column the handler leaves alone shows through unchanged.
  TVirtualStringTree& Table = TAccess::DVMTable(H.F());
  std::vector<std::string> Cells;
  for (TColumnIndex Column = 0; Column < 5; ++Column) {
    std::string Text = "as passed";
    Table.OnGetText(&Table, FindNodeByIndex(Table, Index), Column, ttNormal, Text);
    Cells.push_back(Text);
  }
  return Cells;
}

// A fresh window already shows all seven rows with zero voltages on both sides.
TEST(VoltmeterDecodingTest, TheWorkedReadingWritesItsLinesAndFillsTheTable)
{
  TMainWindowHarness H;
  for (uint32_t R = 0; R < 7; ++R)
    EXPECT_EQ(Row(H, R)[1] + Row(H, R)[3], "0.00000000.0000000") << R;

  const std::size_t LogBefore = H.LogLines().size();
  // 2048 from a 12-bit converter: ADMax is 4096 and the scale divides by ADMax - 1, so 3.2999878 /
  // 4095 * 2048 = 1.6503968.
  TAccess::DecodeDVMReply(H.F(), Reading({2048}));
  std::vector<std::string> Expected = {"(hh:mm:ss)  VrefVoltage: 3.2999878V", "(hh:mm:ss)  ADMax: 4096   ADCBits: 12",
                                       "Ch 1: 1.6503968V    Num:2048"};
  for (int Pin = 2; Pin <= 14; ++Pin)
    Expected.push_back("Ch " + std::to_string(Pin) + ": 0.0000000V    Num:0");
  EXPECT_EQ(LinesSince(H, LogBefore), Expected);
  // Row 0 pairs pin 1 on the left with pin 14 on the right, and the middle column is empty.
  EXPECT_EQ(Row(H, 0), (std::vector<std::string>{"Pin1:  AN", "1.6503968", "", "0.0000000", "Pin14: PWM"}));
  EXPECT_DOUBLE_EQ(TAccess::DVMVoltages(H.F())[0], 3.29998779296875 / 4095 * 2048);
}

TEST(VoltmeterDecodingTest, PinsOneToSevenRunDownTheLeftAndFourteenToEightDownTheRight)
{
  TMainWindowHarness H;
  std::array<uint16_t, 14> Readings{};
  for (std::size_t I = 0; I < 14; ++I)
    Readings[I] = static_cast<uint16_t>(100 * (I + 1));
  TAccess::DecodeDVMReply(H.F(), Reading(Readings));
  // Pin P reads 100 * P here, so pin 4 reads 400 and gives 3.29998779296875 / 4095 * 400 =
  // 0.3223431.
  const auto Volts = [](int Pin) { return VoltageToStr(static_cast<double>(WorkedVref / 4095.0L * (100 * Pin))); };
  // Row r holds pin r + 1 on the left and pin 14 - r on the right: row 3 pairs pins 4 and 11, and
  // row 6 pairs pins 7 and 8.
  EXPECT_EQ(Row(H, 3), (std::vector<std::string>{"Pin4:  SCK", Volts(4), "", Volts(11), "Pin11: RX"}));
  EXPECT_EQ(Row(H, 6), (std::vector<std::string>{"Pin7:  3V3", Volts(7), "", Volts(8), "Pin8:  5V"}));
  EXPECT_EQ(Volts(4), "0.3223431");

  // Any other column keeps the text it was given; a missing row gives the empty text.
  TVirtualStringTree& Table = TAccess::DVMTable(H.F());
  std::string Text = "as passed";
  // Column 5 lies past the table's five columns.
  Table.OnGetText(&Table, Table.GetFirst(), 5, ttNormal, Text);
  EXPECT_EQ(Text, "as passed");
  Table.OnGetText(&Table, nullptr, 1, ttNormal, Text);
  EXPECT_EQ(Text, "");
}

TEST(VoltmeterDecodingTest, HighReadingsAndResolutionsWithoutAScale)
{
  TMainWindowHarness H;
  std::size_t LogBefore = H.LogLines().size();
  // 5000 is above the 12-bit top of 4095, so the line gets the "> 4095" mark, but the voltage is
  // still scaled: 3.2999878 / 4095 * 5000 = 4.0292891.
  TAccess::DecodeDVMReply(H.F(), Reading({5000}));
  EXPECT_EQ(LinesSince(H, LogBefore).at(2), "Ch 1: 4.0292891V    Num:5000  > 4095");

  // ADC bits of 0 or 32 leave ADMax - 1 zero: the reading goes on and shows no number.
  for (const uint8_t Bits : {uint8_t(0), uint8_t(32)}) {
    LogBefore = H.LogLines().size();
    TAccess::DecodeDVMReply(H.F(), Reading({2048}, Bits));
    const std::vector<std::string> Lines = LinesSince(H, LogBefore);
    // Sixteen lines: the Vref line, the ADMax line and one line for each of the 14 channels.
    ASSERT_EQ(Lines.size(), 16u);
    EXPECT_EQ(Lines[1], "(hh:mm:ss)  ADMax: 1   ADCBits: " + std::to_string(Bits));
    EXPECT_EQ(Lines[2], "Ch 1: NanV    Num:2048");
    EXPECT_EQ(Row(H, 0)[1], "Nan");
  }
}

TEST(VoltmeterDecodingTest, RepliesThatAreNotDecodedKeepTheVoltages)
{
  // Decoding the worked reading first puts 1.6503968 in row 0, and every case below must leave it
  // there.
  const std::string Worked = Reading({2048});
  const struct {
    const char* Name;
    std::string Reply;
    std::vector<std::string> Lines;
  } Cases[] = {
      {"empty", "", {}},
      {"no header", "{\"dvm\":1}\r\n", {}},
      {"cut in the header",
       Worked.substr(0, 6),
       {"(hh:mm:ss)  Incomplete reply: 6 header bytes after \"DV\" expected, 4 arrived."}},
      {"cut in the readings",
       Worked.substr(0, 20),
       {"(hh:mm:ss)  VrefVoltage: 3.2999878V", "(hh:mm:ss)  ADMax: 4096   ADCBits: 12",
        "(hh:mm:ss)  Length of samples array does not match length from header: 11 vs. 28",
        "(hh:mm:ss)  Incomplete reply: 28 reading bytes expected, 11 arrived."}},
  };
  TMainWindowHarness H;
  TAccess::DecodeDVMReply(H.F(), Worked);
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::size_t LogBefore = H.LogLines().size();
    TAccess::DecodeDVMReply(H.F(), C.Reply);
    EXPECT_EQ(LinesSince(H, LogBefore), C.Lines);
    EXPECT_EQ(Row(H, 0)[1], "1.6503968");
  }
}

TEST(VoltmeterReadingTest, ReadDVMInBINLogsTheReadingAndFillsTheTable)
{
  // Connecting in BIN makes the button's reading binary, so its reply is decoded into the table.
  TBoardWindowHarness B;
  ASSERT_TRUE(B.ConnectInBIN());
  TfrmVantorMain& F = B.F();
  std::array<uint16_t, 14> Readings{};
  for (std::size_t I = 0; I < 14; ++I)
    Readings[I] = static_cast<uint16_t>(100 * (I + 1));
  B.Commands.SetDVM(WorkedVref, 12, Readings);
  const std::size_t LogBefore = B.H.LogLines().size();
  F.btnReadDVM->click();

  EXPECT_TRUE(F.btnReadDVM->isEnabled());
  // The button sends the DVM command terminated by a semicolon.
  EXPECT_TRUE(B.Board.Received().ends_with(";DVM;"));
  const std::vector<std::string> Lines = LinesSince(B.H, LogBefore);
  // Eighteen lines: the hex dump, a blank line, the Vref and ADMax lines, then the 14 channel
  // lines.
  ASSERT_EQ(Lines.size(), 18u);
  EXPECT_EQ(Lines[0], "(hh:mm:ss)  " + BytesToHexStr(Reading(Readings)));
  EXPECT_EQ(Lines[1], "");
  EXPECT_EQ(Lines[2], "(hh:mm:ss)  VrefVoltage: 3.2999878V");
  EXPECT_EQ(Lines[3], "(hh:mm:ss)  ADMax: 4096   ADCBits: 12");
  // 100 gives 3.2999878 / 4095 * 100 = 0.0805858, and pin 14 at 1400 gives 1.1282010.
  EXPECT_EQ(Lines[4], "Ch 1: 0.0805858V    Num:100");
  EXPECT_EQ(Lines[17], "Ch 14: 1.1282010V    Num:1400");
  EXPECT_EQ(Row(B.H, 0), (std::vector<std::string>{"Pin1:  AN", "0.0805858", "", "1.1282010", "Pin14: PWM"}));
}

TEST(VoltmeterReadingTest, AReadingInJSONIsOnlyLogged)
{
  TBoardWindowHarness B;
  ASSERT_TRUE(B.ConnectAndSettle());
  // Drain removes the product answer the connect left queued, so the logged reply is the DVM
  // answer alone.
  B.Drain();
  const std::string Answer = B.Commands.Answer("DVM");
  const std::size_t LogBefore = B.H.LogLines().size();
  B.F().btnReadDVM->click();
  // In JSON the reply is logged as text followed by a blank line, and the table keeps its zeros.
  EXPECT_EQ(LinesSince(B.H, LogBefore), (std::vector<std::string>{"(hh:mm:ss)  " + ReplyToLogText(Answer), ""}));
  EXPECT_EQ(Row(B.H, 0)[1], "0.0000000");
}

TEST(VoltmeterReadingTest, AnLEDClickDuringTheLoopLeavesEveryReadingCurrent)
{
  TBoardWindowHarness B;
  ASSERT_TRUE(B.ConnectInBIN());
  TfrmVantorMain& F = B.F();
  // Reading k of the board shows pin 1 at 100 + k; every answer takes the board 30 ms.
  B.Commands.SetTiming({.Delay = 30ms});
  std::atomic<int> Answered = 0;
  const BoardHandler Answers = B.Commands.Handler();
  BoardCommandSet& Commands = B.Commands;
  // Each DVM command updates the board's reading before it is answered, so the k-th answer carries
  // 100 + k on pin 1.
  B.Board.SetHandler([&Answered, &Commands, Answers](const std::string& Command) {
    if (Command == "DVM")
      Commands.SetDVM(WorkedVref, 12, {static_cast<uint16_t>(100 + ++Answered)});
    return Answers(Command);
  });
  const std::size_t LogBefore = B.H.LogLines().size();

  F.chkReadDVMInLoop->setChecked(true);
  // Waiting for two answers puts the click in the middle of a running loop rather than before it
  // starts.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Answered >= 2; }, 20000));
  // The LED's answer is left queued (its command does not wait for it) and heads the next reading.
  F.bitbtnSetLED_YELLOW->click();
  const int AtClick = Answered;
  ASSERT_TRUE(QTest::qWaitFor([&] { return Answered >= AtClick + 3; }, 20000));
  F.chkReadDVMInLoop->setChecked(false);
  // Waiting until the gate is no longer busy lets the last reading be decoded before the log is
  // checked.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !TAccess::ExchangeGate(F).Busy(); }, 20000));

  const std::vector<std::string> Sent = B.Board.Commands();
  EXPECT_NE(std::find_if(Sent.begin(), Sent.end(), [](const std::string& C) { return C.starts_with("LED YELLOW="); }),
            Sent.end());
  // Every reading the board answered was decoded, in order, by the exchange that asked for it.
  std::vector<std::string> Pin1, Expected;
  for (const std::string& Line : LinesSince(B.H, LogBefore))
    if (Line.starts_with("Ch 1: "))
      Pin1.push_back(Line.substr(Line.find("Num:")));
  // The expected values run 101 to 100 + Answered with no gap or repeat. A reading that was lost,
  // decoded twice, or taken over by the LED answer would break the sequence.
  for (int K = 1; K <= Answered; ++K)
    Expected.push_back("Num:" + std::to_string(100 + K));
  EXPECT_EQ(Pin1, Expected);
}

} // namespace
