#pragma once
// One command exchange with the board: write a command, wait for the reply by the timing rule
// below, read it. The protocol frames no replies, so which bytes answer which command is decided
// only by this rule; bytes that arrive after the exchange has read stay queued in the port and
// head the next exchange's reply.
//
// Runs on the caller's thread. It lets the caller's pending events run while it waits (through
// TExchangeHooks::ProcessEvents), so the caller must keep other exchanges off the port meanwhile
// (board/ExchangeGate.h). Nothing here throws except what the hooks throw, which passes through
// unchanged (the wait ends there; nothing is read).

#include <cstdint>
#include <functional>
#include <string>

// What the caller lends the wait. Both may be empty.
struct TExchangeHooks {
  // Runs the caller's pending events once; called on every turn of the wait, after the 1 ms
  // pause (the window passes QCoreApplication::processEvents). Never called in the 10 ms mode.
  std::function<void()> ProcessEvents;
  // True ends the wait at its next turn as a time-out would (the last poll's count is read).
  // Asked right after ProcessEvents, and before each turn of a write held by flow control.
  std::function<bool()> Cancelled;
};

// How the wait decides that the reply is whole.
enum TReplyCompletion {
  // The stable-count rule, for every command: the wait ends when more than MinBytes bytes
  // wait, when two polls in a row see the same count of at least 3, or at the time-out; then
  // one read of the last poll's count.
  rcStableCount,
  // BIN scope and voltmeter replies: keep reading what each poll counts, within the same
  // time-out, until the bytes hold a whole "LS" (or "DV") header and the payload it announces
  // (board/LogicScopeReply.h, board/DVMReply.h). Bytes before the header stay in the reply;
  // MinBytes and the stable count play no part.
  rcLogicScope,
  rcDVM,
};

// How the exchange ended.
enum TExchangeEnd {
  eeTenMsMode,   // TimeoutMs was exactly 10: 10 ms passed without events, nothing was read
  eeMinBytes,    // a poll saw more than MinBytes bytes
  eeStableCount, // two polls in a row saw the same count of at least 3
  eeComplete,    // rcLogicScope / rcDVM: the reply is whole
  eeTimeOut,     // TimeoutMs passed (also when the write alone used it up)
  eeCancelled,   // TExchangeHooks::Cancelled said so
};

// The step of the first serial call that failed on a port that was still open (a lost device:
// the board unplugged, a driver error). Not set for a port closed by the program: that shows in
// PortClosed.
enum TExchangeStep { esNone, esWrite, esBytesAvailable, esRead };

struct TExchangeResult {
  TExchangeEnd End = eeTimeOut;
  // The count of the last poll; -1 when none was made (10 ms mode) or the last one failed.
  int32_t LastCount = -1;
  // Bytes of the command handed to the port. Below the command's length when a write failed,
  // the port closed, or the device did not take them within the time-out (flow control).
  int64_t Written = 0;
  // A check found that the descriptor no longer belongs to an open port; from then on every
  // poll counted as failed and nothing was read.
  bool PortClosed = false;
  TExchangeStep FailedStep = esNone;
  int32_t ErrorCode = 0; // errno of FailedStep's failure; 0 when none failed
};

// The step's name, for a hint that says where an exchange failed: "COMWrite",
// "COMBytesAvailable", "COMRead", or "" for esNone.
const char* ExchangeStepName(TExchangeStep Step);

// One exchange on the port whose descriptor is Handle (as COMOpen returned it). The caller has
// made the port test first; Reply is replaced by the bytes read.
//
// 1. Write. The command's bytes are written unchanged. A write never holds the caller longer
//    than TimeoutMs: while the device takes no more bytes (flow control), the write waits for
//    room in 1 ms turns, running events as the wait below does (not in the 10 ms mode), and
//    gives up at the time-out or on cancellation. A failed write is recorded in the result and
//    the exchange goes on, as if the bytes had been sent.
// 2. The 10 ms mode (TimeoutMs exactly 10, stable-count rule only): 10 ms pass without events,
//    nothing is polled or read, Reply is empty; the answer stays queued for the next exchange.
// 3. Otherwise, from a monotonic start time taken after the write, turn by turn: poll the count
//    of bytes waiting (-1 when the query fails or the port is gone); the early ends of the
//    completion rule; sleep 1 ms; ProcessEvents; Cancelled; the time-out (elapsed >= TimeoutMs,
//    compared in signed 64-bit). At least one poll is always made.
// 4. Read (stable-count rule): when the last count n > 0, one read of at most min(n, a fresh
//    count) bytes, so it never blocks; Reply is cut to what the read returned (empty on
//    failure). With rcLogicScope / rcDVM the bytes were read turn by turn already.
//
// Before every poll and every read the exchange checks that Handle still belongs to the open
// port it had when the exchange began (same descriptor, same device name): a port closed during
// the wait, or a descriptor number the system has since given to another file or port, is
// never touched again. Such a poll counts as failed (-1), so the wait runs to its time-out and
// Reply holds what was read before.
TExchangeResult ExchangeCommand(int32_t Handle, const std::string& Cmd, int32_t TimeoutMs, int32_t MinBytes,
                                std::string& Reply, const TExchangeHooks& Hooks = {},
                                TReplyCompletion Completion = rcStableCount);
