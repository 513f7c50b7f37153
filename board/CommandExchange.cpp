// The exchange's write, waiting rule and read over the serial layer.
#include "board/CommandExchange.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <thread>

#include <fcntl.h>
#include <poll.h>

#include "board/DVMReply.h"
#include "board/LogicScopeReply.h"
#include "serial/SimpleCOM.h"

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
    const int32_t I = COMIndexOfHandle(Handle);
    FOpen = I >= 0 && ComPortInfos[I].Handle != 0;
    if (FOpen)
      FName = ComPortInfos[I].PortName;
  }

  // True while the descriptor belongs to the same open port; false from the first check that
  // finds otherwise, for the rest of the exchange.
  bool StillOpen()
  {
    if (FOpen) {
      const int32_t I = COMIndexOfHandle(FHandle);
      FOpen = I >= 0 && ComPortInfos[I].Handle != 0 && ComPortInfos[I].PortName == FName;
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
    const int32_t N = COMBytesAvailable(FHandle);
    if (N < 0)
      Fail(esBytesAvailable, errno);
    return N;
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
    const int32_t Got = COMRead(FHandle, Bytes.data() + Old, Take);
    if (Got < 0)
      Fail(esRead, errno);
    Bytes.resize(Old + static_cast<std::size_t>(std::max(Got, 0)));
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
        const int32_t Put = WriteNonBlocking(Cmd.data() + Done, Count, Error);
        if (Put > 0) {
          Done += static_cast<std::size_t>(Put);
          Result.Written = static_cast<int64_t>(Done);
          continue;
        }
        if (Put < 0 && Error != EAGAIN && Error != EWOULDBLOCK) {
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
    const int32_t Put = COMWrite(FHandle, Data, Count);
    Error = Put < 0 ? errno : 0;
    if (Switch)
      fcntl(FHandle, F_SETFL, Flags);
    return Put;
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
  int32_t N = -1;

  if (Completion == rcStableCount) {
    for (;;) {
      const int32_t Previous = N;
      N = X.Poll();
      if (N != -1 && N > MinBytes) {
        X.Result.End = eeMinBytes;
        break;
      }
      if (N == Previous && N > 2) {
        X.Result.End = eeStableCount;
        break;
      }
      if (X.EndOfTurn(Start, true))
        break;
    }
    X.Result.LastCount = N;
    if (N > 0)
      X.ReadInto(Reply, N);
    return X.Result;
  }

  // Reply completion: read what each poll counts until the header and its payload are in.
  int64_t Whole = -1;
  for (;;) {
    N = X.Poll();
    if (N > 0) {
      X.ReadInto(Reply, N);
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
  X.Result.LastCount = N;
  return X.Result;
}
