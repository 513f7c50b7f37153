#pragma once
// The main window talking to the simulated board: the board runs on a pseudo-terminal, its
// "pts/N" name is the one entry of the window's port list, and Connect() selects it and clicks
// "Connect". The port the window opened is closed again when the harness goes (the program
// itself leaves that to the end of the process).

#include <algorithm>
#include <chrono>
#include <string>

#include <QPushButton>

#include "board/BoardCommands.h"
#include "platform/ComboBox.h"
#include "serial/SimpleCOM.h"
#include "tests/app/MainWindowHarness.h"
#include "tests/support/BoardCommandSet.h"
#include "tests/support/SimulatedBoard.h"

class TBoardWindowHarness {
public:
  // Show: as TMainWindowHarness (false leaves the window unshown, before its start-up tick).
  explicit TBoardWindowHarness(bool Show = true) : Board(Commands.Handler()), H(Show, {Board.SlaveName()}) {}
  ~TBoardWindowHarness()
  {
    H.Form.reset();
    COMCloseAll();
  }

  // Selects the board in the port list and clicks "Connect"; true when the port is open then.
  bool Connect()
  {
    TfrmVantorMain& F = H.F();
    F.cmbCOMPort->SetItemIndex(F.cmbCOMPort->IndexOfText(Board.SlaveName()));
    F.btnConnect->click();
    return COMIsHandleOpen(TAccess::COMPortHandle(F));
  }

  // Connect() followed by a wait until the board has seen the commands of the handshake, so a
  // test starts from a quiet line: the product answer is then the only thing queued.
  bool ConnectAndSettle()
  {
    if (!Connect())
      return false;
    const std::size_t Expected = TAccess::ResponseFormat(H.F()) == rfBIN ? 2 : 1;
    return Board.WaitForCommands(Expected, std::chrono::seconds(10));
  }

  // Reads away what the board has queued (the handshake's answers) through the window's port, so
  // the next exchange starts on a quiet line.
  void Drain()
  {
    QTest::qWait(100);
    const int32_t Handle = TAccess::COMPortHandle(H.F());
    char Buffer[4096];
    for (int32_t N; (N = COMBytesAvailable(Handle)) > 0;)
      COMRead(Handle, Buffer, std::min<int32_t>(N, sizeof Buffer));
  }

  // ConnectAndSettle(), a click on "Set BIN Format" and Drain(); true when both ends are in BIN.
  bool ConnectInBIN()
  {
    if (!ConnectAndSettle())
      return false;
    H.F().btnSetResponseFormatToBIN->click();
    Drain();
    return TAccess::ResponseFormat(H.F()) == rfBIN && Commands.Format() == rfBIN;
  }

  TfrmVantorMain& F() const { return H.F(); }

  BoardCommandSet Commands;
  SimulatedBoard Board;
  TMainWindowHarness H;
};
