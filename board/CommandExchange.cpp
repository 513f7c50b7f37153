// The exchange's write, waiting rule and read over the serial layer.
#include "board/CommandExchange.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <poll.h>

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

  // Asks the caller; a true answer ends the exchange as cancelled.
  bool Cancelled()
  {
    if (!FHooks.Cancelled || !FHooks.Cancelled())
      return false;
    Result.End = eeCancelled;
    return true;
  }

  // The end of one turn: pause, events, cancellation, time-out. True when the exchange ends.
  bool EndOfTurn(bool RunEvents)
  {
    Pause1ms();
    if (RunEvents && FHooks.ProcessEvents)
      FHooks.ProcessEvents();
    if (Cancelled())
      return true;
    if (TickMs() - FStart >= static_cast<int64_t>(FTimeoutMs)) {
      Result.End = eeTimeOut;
      return true;
    }
    return false;
  }

  // Writes Cmd without ever blocking: while the device takes nothing (flow control), waits for
  // room in 1 ms turns until the exchange's time-out. False when the exchange was cancelled
  // meanwhile.
  bool Write(const std::string& Cmd, bool RunEvents)
  {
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
      if (EndOfTurn(RunEvents))
        return Result.End != eeCancelled;
    }
    return true;
  }

  // The 10 ms mode's pause: it ends 10 ms after the exchange began, a held write included.
  void PauseUntilTenMsPassed() const { std::this_thread::sleep_until(FStartPoint + std::chrono::milliseconds(10)); }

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
  // The exchange's one start, taken before the write: the write's wait and the reply's wait
  // share the time-out from here.
  std::chrono::steady_clock::time_point FStartPoint = std::chrono::steady_clock::now();
  int64_t FStart = std::chrono::duration_cast<std::chrono::milliseconds>(FStartPoint.time_since_epoch()).count();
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

TReplyCompletion WholeReplyCompletion(std::function<int64_t(std::string_view Bytes)> WholeSize, int64_t LargestReply)
{
  return {std::move(WholeSize), LargestReply + ExchangeReadBytes};
}

TExchangeResult ExchangeCommand(int32_t Handle, const std::string& Cmd, int32_t TimeoutMs, int32_t MinBytes,
                                std::string& Reply, const TExchangeHooks& Hooks, const TReplyCompletion& Completion)
{
  Reply.clear();
  TExchange X(Handle, Hooks, TimeoutMs);
  const bool TenMsMode = TimeoutMs == 10 && !Completion.Collects();

  if (X.Cancelled() || !X.Write(Cmd, !TenMsMode))
    return X.Result;

  if (TenMsMode) {
    X.PauseUntilTenMsPassed();
    X.Result.End = eeTenMsMode;
    return X.Result;
  }

  int32_t N = -1;

  if (!Completion.Collects()) {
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
      if (X.EndOfTurn(true))
        break;
    }
    X.Result.LastCount = N;
    if (N > 0 && X.Result.End != eeCancelled)
      X.ReadInto(Reply, N);
    return X.Result;
  }

  // Collecting: read what each poll counts until the whole reply is in, never past its known
  // size and never more than MaxBytes.
  int64_t Whole = -1;
  for (;;) {
    N = X.Poll();
    if (N > 0) {
      const int64_t Limit = Whole >= 0 ? std::min(Whole, Completion.MaxBytes) : Completion.MaxBytes;
      const int64_t Room = Limit - static_cast<int64_t>(Reply.size());
      X.ReadInto(Reply, static_cast<int32_t>(std::min<int64_t>({N, ExchangeReadBytes, Room})));
      const auto Held = static_cast<int64_t>(Reply.size());
      if (Whole < 0)
        Whole = Completion.WholeSize(Reply);
      if (Whole >= 0 && Held >= Whole) {
        X.Result.End = eeComplete;
        break;
      }
      if (Held >= Completion.MaxBytes) {
        X.Result.End = eeReplyLimit;
        break;
      }
    }
    if (X.EndOfTurn(true))
      break;
  }
  X.Result.LastCount = N;
  if (X.Result.End == eeCancelled)
    Reply.clear();
  return X.Result;
}
