// Connecting to the simulated board and disconnecting: the handshake's log lines and commands,
// the three connection states with their labels, failed connects and their messages.

#include <gtest/gtest.h>

#include <initializer_list>

#include <fcntl.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <QEvent>
#include <QPushButton>

#include "board/BoardCommands.h"
#include "platform/Buttons.h"
#include "platform/Label.h"
#include "tests/app/BoardWindowHarness.h"
#include "tests/support/GermanLocale.h"

namespace {

using namespace std::chrono_literals;

constexpr TColor Maroon = 0x000080;
constexpr TColor ConnectedGreen = 0x006800;
const std::string StatusHint = "Status is updated on connect/disconnect.";
const std::string ProductJSON = "{\"product\":\"Vantor test board\",\"firmware\":\"1.0\"}\\r\\n";

std::vector<QWidget*> CommandControls(TfrmVantorMain& F)
{
  return {F.btnSetResponseFormatToJSON, F.btnSetResponseFormatToBIN,
          F.bitbtnSetLED_YELLOW,        F.bitbtnSetLED_ORANGE,
          F.bitbtnSetLED_GREEN,         F.bitbtnSetLED_RED,
          F.btnReadLogicScope,          F.btnSendManualCommand,
          F.btnFlushInputBuffer,        F.btnReadDVM};
}

std::string Hint(const QWidget* W) { return W->toolTip().toStdString(); }

// Records how many log lines there were each time a widget painted itself showing a caption.
class TPaintWatch : public QObject {
public:
  TPaintWatch(TLabel* Label, std::string Caption, const TMainWindowHarness& H)
      : FLabel(Label), FCaption(std::move(Caption)), FH(H)
  {
    Label->installEventFilter(this);
  }
  std::vector<std::size_t> LogLinesAtPaint;

protected:
  bool eventFilter(QObject* /*Watched*/, QEvent* Event) override
  {
    if (Event->type() == QEvent::Paint && FLabel->Caption() == FCaption)
      LogLinesAtPaint.push_back(FH.LogLines().size());
    return false;
  }

private:
  TLabel* FLabel;
  std::string FCaption;
  const TMainWindowHarness& FH;
};

TEST(ConnectionTest, ConnectInJSONLogsTheDrainAndTheProductQuery)
{
  TBoardWindowHarness B;
  TfrmVantorMain& F = B.F();
  TPaintWatch Watch(F.lblCOMStatus, "Status: Connected", B.H);
  ASSERT_TRUE(B.Connect());
  // The new status was on screen before the handshake's pauses: before the drain was logged.
  ASSERT_FALSE(Watch.LogLinesAtPaint.empty());
  EXPECT_EQ(Watch.LogLinesAtPaint.front(), 1u);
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
  TAccess::ResponseFormat(F) = rfBIN;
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
            (std::vector<std::string>{"(hh:mm:ss)  Previously used COM port: ", "(hh:mm:ss)  HELLO\\r\\n",
                                      "(hh:mm:ss)  ", "(hh:mm:ss)  " + ProductJSON}));
  ASSERT_TRUE(B.Board.WaitForCommands(2));
  EXPECT_EQ(B.Board.Commands(), (std::vector<std::string>{"GET PRODUCT", "SET OUTPUT BIN"}));
  EXPECT_EQ(B.Commands.Format(), rfBIN);
  // The repeat leaves the controls as they are.
  EXPECT_EQ(F.lblResponseFormat->Caption(), "Response Format: JSON");
  for (QWidget* W : CommandControls(F))
    EXPECT_TRUE(W->isEnabled()) << W->objectName().toStdString();
}

} // namespace

namespace {

TEST(ConnectionTest, AFailedConnectShowsItsMessageAndChangesNoState)
{
  struct TCase {
    std::string Port; // "" selects nothing
    bool Lock;
    std::string Caption;
    std::string Hint;
  };
  // The system's texts stay English under a German locale.
  GermanLocale German;
  EXPECT_TRUE(German.Active());
  TBoardWindowHarness B;
  TfrmVantorMain& F = B.F();
  std::string Missing = "pts/9";
  while (::access(("/dev/" + Missing).c_str(), F_OK) == 0)
    Missing += "9";
  B.H.Ports = {B.Board.SlaveName(), Missing};
  TAccess::RefreshCOMPortList(F);

  for (const TCase& Case : {TCase{"", false, "Msg: No COM is selected.", ""},
                            TCase{Missing, false, "Msg: No such file or directory", "FileOpen"},
                            TCase{B.Board.SlaveName(), true, "Msg: Resource temporarily unavailable", "FileOpen"}}) {
    SCOPED_TRACE(Case.Caption);
    // Another program holds the device's lock.
    int LockFd = -1;
    if (Case.Lock) {
      LockFd = ::open(("/dev/" + Case.Port).c_str(), O_RDWR | O_NOCTTY);
      ASSERT_GE(LockFd, 0);
      ASSERT_EQ(::flock(LockFd, LOCK_EX | LOCK_NB), 0);
    }
    F.cmbCOMPort->SetItemIndex(F.cmbCOMPort->IndexOfText(Case.Port));
    F.btnConnect->click();
    if (LockFd >= 0)
      ::close(LockFd);
    EXPECT_EQ(F.lblStatusMsg->Caption(), Case.Caption);
    EXPECT_EQ(Hint(F.lblStatusMsg), Case.Hint);
    EXPECT_EQ(F.lblStatusMsg->FontColor(), Maroon);
    EXPECT_TRUE(F.lblStatusMsg->FontBold());
    EXPECT_EQ(TAccess::COMPortName(F), Case.Port);
    EXPECT_EQ(TAccess::COMPortHandle(F), 0);
    EXPECT_EQ(F.lblCOMStatus->Caption(), "Status: Disconnected");
    EXPECT_TRUE(F.btnConnect->isEnabled());
    EXPECT_FALSE(F.btnDisconnect->isEnabled());
    for (QWidget* W : CommandControls(F))
      EXPECT_FALSE(W->isEnabled()) << W->objectName().toStdString();
  }
  EXPECT_EQ(B.H.LogLines().size(), 1u);
  EXPECT_TRUE(B.Board.Received().empty());
}

TEST(ConnectionTest, PermissionDeniedAddsTheAdviceLinesToTheHint)
{
  TMainWindowHarness H;
  TfrmVantorMain& F = H.F();
  TAccess::ShowStatusMsg(F, "Permission denied", "FileOpen");
  EXPECT_EQ(F.lblStatusMsg->Caption(), "Msg: Permission denied");
  EXPECT_EQ(Hint(F.lblStatusMsg),
            "FileOpen\r\nType this into a terminal, then relogin: \r\nsudo usermod -a -G dialout $USER");
  // Any other text, also one that only starts the same, keeps the hint as given.
  TAccess::ShowStatusMsg(F, "Permission denied ", "FileOpen");
  EXPECT_EQ(Hint(F.lblStatusMsg), "FileOpen");
}

TEST(ConnectionTest, DisconnectClosesThePortAndLeavesNineControlsLeadingToTheBox)
{
  GermanLocale German;
  TBoardWindowHarness B;
  TfrmVantorMain& F = B.F();
  ASSERT_TRUE(B.ConnectAndSettle());
  const std::size_t LogLines = B.H.LogLines().size();
  F.btnDisconnect->click();
  EXPECT_FALSE(TAccess::CheckCOMPortOpen(F));
  B.H.Boxes.clear();

  EXPECT_EQ(F.lblCOMStatus->Caption(), "Status: Disconnected");
  EXPECT_EQ(F.lblCOMStatus->FontColor(), Maroon);
  EXPECT_EQ(Hint(F.lblCOMStatus), "Success");
  EXPECT_EQ(F.lblStatusMsg->Caption(), "Msg");
  EXPECT_TRUE(F.btnConnect->isEnabled());
  EXPECT_FALSE(F.btnDisconnect->isEnabled());
  EXPECT_TRUE(F.cmbCOMPort->isEnabled());
  for (QWidget* W : CommandControls(F))
    EXPECT_EQ(W->isEnabled(), W != F.btnReadLogicScope) << W->objectName().toStdString();

  // Every sender of this window meets the port test; Flush does nothing at all.
  const std::vector<QAbstractButton*> Senders = {
      F.btnSendManualCommand, F.bitbtnSetLED_YELLOW,        F.bitbtnSetLED_ORANGE,       F.bitbtnSetLED_GREEN,
      F.bitbtnSetLED_RED,     F.btnSetResponseFormatToJSON, F.btnSetResponseFormatToBIN, F.btnFlushInputBuffer};
  for (QAbstractButton* Button : Senders)
    Button->click();
  ASSERT_EQ(B.H.Boxes.size(), Senders.size() - 1);
  for (const TShownBox& Box : B.H.Boxes) {
    EXPECT_EQ(Box.Text, "Please open the COM port first.");
    EXPECT_EQ(Box.Caption, "Vantor");
    EXPECT_EQ(Box.Flags, 0x10);
  }
  EXPECT_EQ(B.H.LogLines().size(), LogLines);
  EXPECT_EQ(B.Board.Commands(), (std::vector<std::string>{"GET PRODUCT"}));

  // Connect again: the same device opens afresh.
  ASSERT_TRUE(B.Connect());
  EXPECT_EQ(F.lblCOMStatus->Caption(), "Status: Connected");
  ASSERT_TRUE(B.Board.WaitForCommands(2));
}

} // namespace
