// Connecting to the simulated board and disconnecting: the handshake's log lines and commands,
// the three connection states with their labels, failed connects and their messages.

#include <gtest/gtest.h>

#include <initializer_list>

#include <fcntl.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <QPushButton>

#include "platform/Buttons.h"
#include "platform/Label.h"
#include "tests/app/BoardWindowHarness.h"

namespace {

using namespace std::chrono_literals;

constexpr TColor Maroon = 0x000080;
constexpr TColor ConnectedGreen = 0x006800;
const std::string StatusHint = "Status is updated on connect/disconnect.";
const std::string ProductJSON = "{\"product\":\"Vantor test board\",\"firmware\":\"1.0\"}\u240D\u240A";

std::vector<QWidget*> CommandControls(TfrmVantorMain& F)
{
  return {F.btnSetResponseFormatToJSON, F.btnSetResponseFormatToBIN,
          F.bitbtnSetLED_YELLOW,        F.bitbtnSetLED_ORANGE,
          F.bitbtnSetLED_GREEN,         F.bitbtnSetLED_RED,
          F.btnReadLogicScope,          F.btnSendManualCommand,
          F.btnFlushInputBuffer,        F.btnReadDVM};
}

std::string Hint(const QWidget* W) { return W->toolTip().toStdString(); }

TEST(ConnectionTest, ConnectInJSONLogsTheDrainAndTheProductQuery)
{
  TBoardWindowHarness B;
  TfrmVantorMain& F = B.F();
  ASSERT_TRUE(B.Connect());
  EXPECT_EQ(B.H.LogLines(),
            (std::vector<std::string>{"(hh:mm:ss)  Previously used COM port: ", "(hh:mm:ss)  ", "(hh:mm:ss)  "}));
  ASSERT_TRUE(B.Board.WaitForCommands(1));
  EXPECT_EQ(B.Board.Commands(), (std::vector<std::string>{"GET PRODUCT"}));
  EXPECT_EQ(TAccess::COMPortName(F), B.Board.SlaveName());

  // Connected: the status in green, the port controls switched, the ten command controls on.
  EXPECT_EQ(F.lblCOMStatus->Caption(), "Status: Connected");
  EXPECT_EQ(F.lblCOMStatus->FontColor(), ConnectedGreen);
  EXPECT_TRUE(F.lblCOMStatus->FontBold());
  EXPECT_EQ(Hint(F.lblCOMStatus), StatusHint);
  EXPECT_EQ(F.lblStatusMsg->Caption(), "Msg");
  EXPECT_FALSE(F.lblStatusMsg->FontBold());
  EXPECT_FALSE(F.btnConnect->isEnabled());
  EXPECT_TRUE(F.btnDisconnect->isEnabled());
  EXPECT_FALSE(F.cmbCOMPort->isEnabled());
  for (QWidget* W : CommandControls(F))
    EXPECT_TRUE(W->isEnabled()) << W->objectName().toStdString();
  EXPECT_TRUE(B.H.Boxes.empty());
}

TEST(ConnectionTest, ConnectInBINRepeatsTheFormatAndLogsItsReply)
{
  TBoardWindowHarness B;
  TfrmVantorMain& F = B.F();
  TAccess::ResponseFormat(F) = 1;
  // Something the board said before the open is drained and logged as text (the terminal raw
  // already, so it is not echoed back).
  termios Raw{};
  ASSERT_EQ(tcgetattr(B.Board.SlaveFd(), &Raw), 0);
  cfmakeraw(&Raw);
  ASSERT_EQ(tcsetattr(B.Board.SlaveFd(), TCSANOW, &Raw), 0);
  B.Board.Send({"HELLO\r\n"});
  // The format's own answer comes late, so the queued product answer is the whole reply.
  const BoardHandler Answers = B.Commands.Handler();
  B.Board.SetHandler([Answers](const std::string& Command) {
    std::optional<BoardReply> Reply = Answers(Command);
    if (Reply && Command == "SET OUTPUT BIN")
      Reply->Delay = 1500ms;
    return Reply;
  });
  ASSERT_TRUE(B.Connect());
  EXPECT_EQ(B.H.LogLines(),
            (std::vector<std::string>{"(hh:mm:ss)  Previously used COM port: ", "(hh:mm:ss)  HELLO\u240D\u240A",
                                      "(hh:mm:ss)  ", "(hh:mm:ss)  " + ProductJSON}));
  ASSERT_TRUE(B.Board.WaitForCommands(2));
  EXPECT_EQ(B.Board.Commands(), (std::vector<std::string>{"GET PRODUCT", "SET OUTPUT BIN"}));
  EXPECT_EQ(B.Commands.Format(), 1);
  // The repeat leaves the controls as they are.
  EXPECT_EQ(F.lblResponseFormat->Caption(), "Response Format: JSON");
  for (QWidget* W : CommandControls(F))
    EXPECT_TRUE(W->isEnabled()) << W->objectName().toStdString();
}

} // namespace
