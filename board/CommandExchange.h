#pragma once
// One command exchange with the board: write a command, wait for the reply by the timing rule
// below, read it. The protocol frames no replies, so which bytes answer which command is decided
// only by this rule; bytes that arrive after the exchange has read stay queued in the port and
// head the next exchange's reply.
//
// Runs on the caller's thread. It lets the caller's pending events run while it waits (through
// TExchangeHooks::ProcessEvents), so the caller must keep other exchanges off the port meanwhile
// (board/ExchangeGate.h). Nothing here throws except what the hooks and the completion's
// WholeSize throw, which passes through unchanged (the exchange ends there).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// What the caller lends the wait. Both may be empty.
struct TExchangeHooks {
  // Runs the caller's pending events once; called on every turn of the wait, after the 1 ms
  // pause (the window passes QCoreApplication::processEvents). Never called in the 10 ms mode.
  std::function<void()> ProcessEvents;
  // True cancels the exchange: asked before the write (then nothing is written), before each
  // turn of a write held by flow control, and right after every ProcessEvents. A cancelled
  // exchange reads nothing more and returns an empty Reply.
  std::function<bool()> Cancelled;
};

// The most bytes one read takes; a collecting exchange (TReplyCompletion) reads in pieces of at
// most this many.
constexpr int32_t ExchangeReadBytes = 4096;

// How the wait decides that the reply is whole. Empty WholeSize: the stable-count rule, for every
// command: the wait ends when more than MinBytes bytes wait, when two polls in a row see the same
// count of at least 3, or at the time-out; then one read of the last poll's count.
//
// With WholeSize (BIN scope and voltmeter replies): the exchange reads what each poll counts,
// within the same time-out, and asks WholeSize of the bytes collected so far how long the whole
// reply is (-1 while it cannot tell yet, e.g. before a whole header has arrived). The wait ends
// once that many bytes are in; from the moment the size is known nothing past it is read, so a
// later answer stays queued for the next exchange. Without a known size the exchange collects at
// most MaxBytes bytes and then ends (eeReplyLimit), leaving the rest queued, so an endless stream
// never grows the reply without bound; a size beyond MaxBytes is cut there too. MinBytes and the
// stable count play no part. Bytes before the header stay in the reply.
struct TReplyCompletion {
  std::function<int64_t(std::string_view Bytes)> WholeSize;
  int64_t MaxBytes = 0; // at least 1 when WholeSize is set

  bool Collects() const { return static_cast<bool>(WholeSize); }
};

// A collecting completion for replies whose header announces at most LargestReply bytes (from
// its first byte on): MaxBytes is LargestReply plus one read's worth of bytes before the header.
TReplyCompletion WholeReplyCompletion(std::function<int64_t(std::string_view Bytes)> WholeSize, int64_t LargestReply);

// How the exchange ended.
enum TExchangeEnd {
  eeTenMsMode,   // TimeoutMs was exactly 10: 10 ms passed without events, nothing was read
  eeMinBytes,    // a poll saw more than MinBytes bytes
  eeStableCount, // two polls in a row saw the same count of at least 3
  eeComplete,    // a collecting exchange holds the whole reply
  eeReplyLimit,  // a collecting exchange holds MaxBytes bytes without a whole reply
  eeTimeOut,     // TimeoutMs passed (also when the write alone used it up)
  eeCancelled,   // TExchangeHooks::Cancelled said so; Reply is empty
};

// The step of the first serial call that failed on a port that was still open (a lost device:
// the board unplugged, a driver error). Not set for a port closed by the program: that shows in
// PortClosed.
enum TExchangeStep { esNone, esWrite, esBytesAvailable, esRead };

struct TExchangeResult {
  TExchangeEnd End = eeTimeOut;
  // The count of the last poll; -1 when none was made (10 ms mode, cancelled before the wait) or
  // the last one failed.
  int32_t LastCount = -1;
  // Bytes of the command handed to the port. Below the command's length when a write failed,
  // the port closed, the exchange was cancelled, or the device did not take them within the
  // time-out (flow control).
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
// One time-out covers the whole exchange: its monotonic start time is taken before the write,
// and the write's wait for room and the wait for the reply share TimeoutMs.
//
// 0. Cancelled before the write: nothing is written, polled or read; Reply is empty.
// 1. Write. The command's bytes are written unchanged. While the device takes no more bytes
//    (flow control), the write waits for room in 1 ms turns, running events as the wait below
//    does (not in the 10 ms mode), and gives up at the time-out or on cancellation. A failed
//    write is recorded in the result and the exchange goes on, as if the bytes had been sent.
// 2. The 10 ms mode (TimeoutMs exactly 10, stable-count rule only): no events run; a held write
//    gives up within the 10 ms, and the pause ends 10 ms after the exchange began; nothing is
//    polled or read, Reply is empty; the answer stays queued for the next exchange.
// 3. Otherwise, turn by turn: poll the count of bytes waiting (-1 when the query fails or the
//    port is gone); the early ends of the completion rule; sleep 1 ms; ProcessEvents;
//    Cancelled; the time-out (elapsed since the start >= TimeoutMs, compared in signed 64-bit).
//    At least one poll is always made, also when the write used up the time-out.
// 4. Read (stable-count rule): when the last count n > 0, one read of at most min(n, a fresh
//    count) bytes, so it never blocks; Reply is cut to what the read returned (empty on
//    failure). A collecting exchange read its bytes turn by turn already.
//
// Before every poll and every read the exchange checks that Handle still belongs to the open
// port it had when the exchange began (same descriptor, same device name): a port closed during
// the wait, or a descriptor number the system has since given to another file or port, is
// never touched again. Such a poll counts as failed (-1), so the wait runs to its time-out and
// Reply holds what was read before.
TExchangeResult ExchangeCommand(int32_t Handle, const std::string& Cmd, int32_t TimeoutMs, int32_t MinBytes,
                                std::string& Reply, const TExchangeHooks& Hooks = {},
                                const TReplyCompletion& Completion = {});
