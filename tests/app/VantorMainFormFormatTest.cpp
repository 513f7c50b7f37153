// The reply format buttons, the format label and the sample count's range and label, against the
// simulated board.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QSlider>

#include "board/BoardCommands.h"
#include "platform/Label.h"
#include "tests/app/BoardWindowHarness.h"

namespace {

enum TStep { stBIN, stJSON, stMove };

struct TFormatCase {
  TStep Step;
  int32_t MoveTo; // stMove only
  // After the step:
  std::string Caption;
  int32_t Maximum;
  int32_t Position;
  int32_t BinSampleCount;
};

TEST(FormatTest, TheSampleCountFollowsTheFormatAndComesBackInBIN)
{
  TBoardWindowHarness B;
  TfrmVantorMain& F = B.F();
  ASSERT_TRUE(B.ConnectAndSettle());
  const std::string JSON = "Response Format: JSON", BIN = "Response Format: BIN";
  const std::vector<TFormatCase> Steps = {
      // Fresh start, then BIN: the remembered 255 comes back.
      {stBIN, 0, BIN, 255, 255, 255},
      // BIN at 200, JSON holds it to 100, BIN brings 200 back.
      {stMove, 200, BIN, 255, 200, 200},
      {stJSON, 0, JSON, 100, 100, 200},
      {stBIN, 0, BIN, 255, 200, 200},
      // BIN at 80: it stays 80 both ways.
      {stMove, 80, BIN, 255, 80, 80},
      {stJSON, 0, JSON, 100, 80, 80},
      {stBIN, 0, BIN, 255, 80, 80},
      // BIN at exactly 100: the remembered count is 100, not above it.
      {stMove, 100, BIN, 255, 100, 100},
      {stJSON, 0, JSON, 100, 100, 100},
      {stBIN, 0, BIN, 255, 100, 100},
      // Moving in JSON never changes the remembered count; JSON at 60, then BIN, stays 60.
      {stJSON, 0, JSON, 100, 100, 100},
      {stMove, 60, JSON, 100, 60, 100},
      {stBIN, 0, BIN, 255, 60, 100},
  };
  for (size_t I = 0; I < Steps.size(); ++I) {
    const TFormatCase& Case = Steps[I];
    SCOPED_TRACE(I);
    const std::size_t LogLines = B.H.LogLines().size();
    if (Case.Step == stMove)
      F.trbSampleCount->setValue(Case.MoveTo);
    else
      (Case.Step == stBIN ? F.btnSetResponseFormatToBIN : F.btnSetResponseFormatToJSON)->click();
    EXPECT_EQ(F.lblResponseFormat->Caption(), Case.Caption);
    EXPECT_EQ(F.trbSampleCount->maximum(), Case.Maximum);
    EXPECT_EQ(F.trbSampleCount->value(), Case.Position);
    EXPECT_EQ(F.lblLSSampleCount->Caption(), "Sample count: " + std::to_string(Case.Position));
    EXPECT_EQ(TAccess::BinSampleCount(F), Case.BinSampleCount);
    // A format exchange logs its reply as text, one line.
    EXPECT_EQ(B.H.LogLines().size(), LogLines + (Case.Step == stMove ? 0 : 1));
  }
  EXPECT_EQ(B.H.LogLines().back(), "(hh:mm:ss)  OUTPUT: BIN\\r\\n");

  // XTERM and ANSI leave the range alone and never change the remembered count either.
  for (int32_t Format : {2, 3}) {
    TAccess::ResponseFormat(F) = Format;
    F.trbSampleCount->setValue(30);
    F.trbSampleCount->setValue(40);
    EXPECT_EQ(TAccess::BinSampleCount(F), 100);
  }
}

TEST(FormatTest, AFormatButtonWithThePortClosedShowsTheBoxAndReappliesTheFormat)
{
  TMainWindowHarness H;
  TfrmVantorMain& F = H.F();
  F.trbSampleCount->setMaximum(30);
  F.lblResponseFormat->SetCaption("changed");
  F.btnSetResponseFormatToBIN->setEnabled(true);
  F.btnSetResponseFormatToBIN->click();
  ASSERT_EQ(H.Boxes.size(), 1u);
  EXPECT_EQ(H.Boxes[0].Text, "Please open the COM port first.");
  EXPECT_EQ(TAccess::ResponseFormat(F), rfJSON);
  EXPECT_EQ(F.lblResponseFormat->Caption(), "Response Format: JSON");
  EXPECT_EQ(F.trbSampleCount->maximum(), 100);
  EXPECT_EQ(H.LogLines().size(), 1u);
}

} // namespace
