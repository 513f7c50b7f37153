// The exchange's write, waiting rule and read over the serial layer.
#include "board/CommandExchange.h"

#include "board/DVMReply.h"
#include "board/LogicScopeReply.h"
#include "serial/SimpleCOM.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <thread>

#include <fcntl.h>
#include <poll.h>

namespace {

int64_t TickMs()
{
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void Pause1ms() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

// The port the exchange began on. Linux gives a freed descriptor number to the next file or port
// opened, so the number alone does not say that it is still ours: the device name must match too.
class TPortWatch {
public:
  explicit TPortWatch(int32_t Handle) : FHandle(Handle)
  {
    const int32_t i = COMIndexOfHandle(Handle);
    FOpen = i >= 0 && ComPortInfos[i].Handle != 0;
    if (FOpen)
      FName = ComPortInfos[i].PortName;
  }

  // True while the descriptor belongs to the same open port; false from the first check that
  // finds otherwise, for the rest of the exchange.
  bool StillOpen()
  {
    if (FOpen) {
      const int32_t i = COMIndexOfHandle(FHandle);
      FOpen = i >= 0 && ComPortInfos[i].Handle != 0 && ComPortInfos[i].PortName == FName;
    }
    return FOpen;
  }

private:
  int32_t FHandle;
  bool FOpen = false;
  std::string FName;
};

class TExchange {
public:
  TExchange(int32_t Handle, const TExchangeHooks& Hooks, int32_t TimeoutMs)
      : FHandle(Handle), FHooks(Hooks), FTimeoutMs(TimeoutMs), FPort(Handle)
  {
  }

  TExchangeResult Result;

  void Fail(TExchangeStep Step, int Error)
  {
    if (Result.FailedStep == esNone) {
      Result.FailedStep = Step;
      Result.ErrorCode = Error;
    }
  }

  bool PortOpen()
  {
    if (!FPort.StillOpen())
      Result.PortClosed = true;
    return !Result.PortClosed;
  }

  // The count of bytes waiting, or -1 when the port is gone or the query fails.
  int32_t Poll()
  {
    if (!PortOpen())
      return -1;
    const int32_t n = COMBytesAvailable(FHandle);
    if (n < 0)
      Fail(esBytesAvailable, errno);
    return n;
  }

  // Appends at most Count bytes, never more than a fresh poll reports, so the read never blocks.
  void ReadInto(std::string& Bytes, int32_t Count)
  {
    const int32_t Fresh = Poll();
    const int32_t Take = std::min(Count, Fresh);
    if (Take <= 0 || !PortOpen())
      return;
    const std::size_t Old = Bytes.size();
    Bytes.resize(Old + static_cast<std::size_t>(Take));
    const int32_t r = COMRead(FHandle, Bytes.data() + Old, Take);
    if (r < 0)
      Fail(esRead, errno);
    Bytes.resize(Old + static_cast<std::size_t>(std::max(r, 0)));
  }

  bool Cancelled() const { return FHooks.Cancelled && FHooks.Cancelled(); }

  // The end of one turn: pause, events, cancellation, time-out. True when the wait ends.
  bool EndOfTurn(int64_t Start, bool RunEvents)
  {
    Pause1ms();
    if (RunEvents && FHooks.ProcessEvents)
      FHooks.ProcessEvents();
    if (Cancelled()) {
      Result.End = eeCancelled;
      return true;
    }
    if (TickMs() - Start >= static_cast<int64_t>(FTimeoutMs)) {
      Result.End = eeTimeOut;
      return true;
    }
    return false;
  }

  // Writes Cmd without ever blocking: while the device takes nothing (flow control), waits for
  // room in 1 ms turns until the time-out. False when the exchange was cancelled meanwhile.
  bool Write(const std::string& Cmd, bool RunEvents)
  {
    const int64_t Start = TickMs();
    std::size_t Done = 0;
    while (Done < Cmd.size()) {
      if (!PortOpen())
        return true;
      pollfd Fd{FHandle, POLLOUT, 0};
      const int Ready = poll(&Fd, 1, 0);
      if (Ready > 0) {
        const int32_t Count = static_cast<int32_t>(std::min<std::size_t>(Cmd.size() - Done, INT32_MAX));
        int Error = 0;
        const int32_t w = WriteNonBlocking(Cmd.data() + Done, Count, Error);
        if (w > 0) {
          Done += static_cast<std::size_t>(w);
          Result.Written = static_cast<int64_t>(Done);
          continue;
        }
        if (w < 0 && Error != EAGAIN && Error != EWOULDBLOCK) {
          Fail(esWrite, Error);
          return true;
        }
      }
      // No room: the device holds its output.
      if (EndOfTurn(Start, RunEvents))
        return Result.End != eeCancelled;
    }
    return true;
  }

private:
  int32_t WriteNonBlocking(const char* Data, int32_t Count, int& Error)
  {
    const int Flags = fcntl(FHandle, F_GETFL);
    const bool Switch = Flags >= 0 && (Flags & O_NONBLOCK) == 0;
    if (Switch)
      fcntl(FHandle, F_SETFL, Flags | O_NONBLOCK);
    const int32_t w = COMWrite(FHandle, Data, Count);
    Error = w < 0 ? errno : 0;
    if (Switch)
      fcntl(FHandle, F_SETFL, Flags);
    return w;
  }

  int32_t FHandle;
  const TExchangeHooks& FHooks;
  int32_t FTimeoutMs;
  TPortWatch FPort;
};

} // namespace

const char* ExchangeStepName(TExchangeStep Step)
{
  switch (Step) {
  case esWrite:
    return "COMWrite";
  case esBytesAvailable:
    return "COMBytesAvailable";
  case esRead:
    return "COMRead";
  case esNone:
    break;
  }
  return "";
}

TExchangeResult ExchangeCommand(int32_t Handle, const std::string& Cmd, int32_t TimeoutMs, int32_t MinBytes,
                                std::string& Reply, const TExchangeHooks& Hooks, TReplyCompletion Completion)
{
  Reply.clear();
  TExchange X(Handle, Hooks, TimeoutMs);
  const bool TenMsMode = TimeoutMs == 10 && Completion == rcStableCount;

  if (!X.Write(Cmd, !TenMsMode)) {
    X.Result.End = eeCancelled;
    return X.Result;
  }

  if (TenMsMode) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    X.Result.End = eeTenMsMode;
    return X.Result;
  }

  const int64_t Start = TickMs();
  int32_t n = -1;

  if (Completion == rcStableCount) {
    for (;;) {
      const int32_t Previous = n;
      n = X.Poll();
      if (n != -1 && n > MinBytes) {
        X.Result.End = eeMinBytes;
        break;
      }
      if (n == Previous && n > 2) {
        X.Result.End = eeStableCount;
        break;
      }
      if (X.EndOfTurn(Start, true))
        break;
    }
    X.Result.LastCount = n;
    if (n > 0)
      X.ReadInto(Reply, n);
    return X.Result;
  }

  // Reply completion: read what each poll counts until the header and its payload are in.
  int64_t Whole = -1;
  for (;;) {
    n = X.Poll();
    if (n > 0) {
      X.ReadInto(Reply, n);
      if (Whole < 0)
        Whole = Completion == rcLogicScope ? LogicScopeReplyWholeSize(Reply) : DVMReplyWholeSize(Reply);
      if (Whole >= 0 && static_cast<int64_t>(Reply.size()) >= Whole) {
        X.Result.End = eeComplete;
        break;
      }
    }
    if (X.EndOfTurn(Start, true))
      break;
  }
  X.Result.LastCount = n;
  return X.Result;
}
