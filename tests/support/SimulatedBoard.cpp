// The simulated board's thread: commands in, replies and the endless stream out, on the master side of
// a pseudo-terminal.

#include "tests/support/SimulatedBoard.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <stdexcept>
#include <unistd.h>

using Clock = std::chrono::steady_clock;

namespace {

// Bytes of one stream write: about what the terminal hands the far end per read.
constexpr std::size_t StreamWriteBytes = 4096;

// The printable characters but D, L, S and V: no "LS" or "DV" can form in the stream, nor where
// a stream write meets a reply.
const std::string& StreamPattern()
{
  static const std::string Pattern = [] {
    std::string P;
    for (char C = ' '; C <= '~'; ++C)
      if (C != 'D' && C != 'L' && C != 'S' && C != 'V')
        P.push_back(C);
    return P;
  }();
  return Pattern;
}

// The pattern repeated, long enough that one write can start anywhere in its first copy.
const std::string& StreamText()
{
  static const std::string Text = [] {
    std::string T;
    while (T.size() < StreamWriteBytes + StreamPattern().size())
      T += StreamPattern();
    return T;
  }();
  return Text;
}

} // namespace

SimulatedBoard::SimulatedBoard(BoardHandler Handler) : FHandler(std::move(Handler))
{
  if (pipe2(FWake, O_CLOEXEC | O_NONBLOCK) != 0)
    throw std::runtime_error("cannot create the board's wake-up pipe");
  // Non-blocking, so a slave that reads nothing can never keep the board from stopping.
  int flags = fcntl(FPty.MasterFd(), F_GETFL);
  fcntl(FPty.MasterFd(), F_SETFL, flags | O_NONBLOCK);
  FThread = std::thread(&SimulatedBoard::Run, this);
}

SimulatedBoard::~SimulatedBoard()
{
  Stop();
  close(FWake[0]);
  close(FWake[1]);
}

void SimulatedBoard::SetHandler(BoardHandler Handler)
{
  std::lock_guard lock(FMutex);
  FHandler = std::move(Handler);
}

void SimulatedBoard::Send(BoardReply Reply)
{
  {
    std::lock_guard lock(FMutex);
    Enqueue(Reply);
  }
  Wake();
}

void SimulatedBoard::Vanish()
{
  std::unique_lock lock(FMutex);
  FVanishRequested = true;
  Wake();
  FChanged.wait(lock, [this] { return FVanished || FStopping; });
}

void SimulatedBoard::StartStream()
{
  {
    std::lock_guard lock(FMutex);
    if (FVanished || FStopping)
      return;
    FStreaming = true;
  }
  Wake();
}

void SimulatedBoard::StopStream()
{
  // Stream bytes are written with the lock held, so none follow once this has taken it.
  std::lock_guard lock(FMutex);
  FStreaming = false;
}

bool SimulatedBoard::Streaming() const
{
  std::lock_guard lock(FMutex);
  return FStreaming;
}

void SimulatedBoard::Stop()
{
  {
    std::lock_guard lock(FMutex);
    FStopping = true;
  }
  Wake();
  if (FThread.joinable())
    FThread.join();
}

bool SimulatedBoard::WaitForCommands(std::size_t Count, std::chrono::milliseconds Limit)
{
  std::unique_lock lock(FMutex);
  return FChanged.wait_for(lock, Limit, [&] { return FCommands.size() >= Count; });
}

std::vector<std::string> SimulatedBoard::Commands() const
{
  std::lock_guard lock(FMutex);
  return FCommands;
}

std::string SimulatedBoard::Received() const
{
  std::lock_guard lock(FMutex);
  return FReceived;
}

std::chrono::steady_clock::time_point SimulatedBoard::LastWrite() const
{
  std::lock_guard lock(FMutex);
  return FLastWrite;
}

std::string SimulatedBoard::Garbage(std::size_t Count, unsigned Seed)
{
  std::mt19937 gen(Seed);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string out(Count, '\0');
  for (char& c : out)
    c = static_cast<char>(byte(gen));
  return out;
}

void SimulatedBoard::Wake()
{
  const char b = 1;
  // A full pipe already holds a wake-up; nothing is lost by dropping this one.
  [[maybe_unused]] ssize_t r = write(FWake[1], &b, 1);
}

void SimulatedBoard::Enqueue(const BoardReply& Reply)
{
  const auto start = Clock::now() + Reply.Delay;
  const std::size_t chunk = Reply.ChunkSize == 0 ? std::max<std::size_t>(Reply.Bytes.size(), 1) : Reply.ChunkSize;
  std::size_t n = 0;
  for (std::size_t pos = 0; pos < Reply.Bytes.size() || pos == 0; pos += chunk, ++n) {
    Pending p;
    p.Due = start + n * Reply.ChunkGap;
    p.Bytes = Reply.Bytes.substr(pos, chunk);
    p.VanishAfter = Reply.VanishAfter && pos + chunk >= Reply.Bytes.size();
    p.StreamAfter = Reply.StreamAfter && pos + chunk >= Reply.Bytes.size();
    FPending.push_back(std::move(p));
  }
}

void SimulatedBoard::TakeInput(const char* Data, std::size_t Size)
{
  std::vector<std::string> complete;
  BoardHandler handler;
  {
    std::lock_guard lock(FMutex);
    FReceived.append(Data, Size);
    for (std::size_t i = 0; i < Size; ++i) {
      if (Data[i] == ';') {
        complete.push_back(FPartial);
        FPartial.clear();
      } else {
        FPartial.push_back(Data[i]);
      }
    }
    handler = FHandler;
  }
  // The handler runs without the lock, so it may be as slow or as odd as a test wants.
  for (const std::string& cmd : complete) {
    std::optional<BoardReply> reply = handler ? handler(cmd) : std::nullopt;
    std::lock_guard lock(FMutex);
    if (reply)
      Enqueue(*reply);
    FCommands.push_back(cmd);
    FChanged.notify_all();
  }
}

void SimulatedBoard::CloseSide()
{
  FPty.CloseMaster();
  FPending.clear();
  FStreaming = false;
  FVanished = true;
  FChanged.notify_all();
}

void SimulatedBoard::WriteDue()
{
  while (!FPending.empty() && !FVanished && FPending.front().Due <= Clock::now()) {
    Pending& p = FPending.front();
    if (!p.Bytes.empty()) {
      ssize_t w = write(FPty.MasterFd(), p.Bytes.data(), p.Bytes.size());
      if (w < 0)
        return; // full (EAGAIN) or gone: poll tells when to try again
      FLastWrite = Clock::now();
      p.Bytes.erase(0, static_cast<std::size_t>(w));
      if (!p.Bytes.empty())
        return;
    }
    const bool vanish = p.VanishAfter;
    if (p.StreamAfter)
      FStreaming = true;
    FPending.pop_front();
    if (vanish)
      CloseSide();
  }
}

void SimulatedBoard::WriteStream()
{
  // A reply that is due goes out whole first; the stream waits for the next turn.
  if (!FStreaming || FVanished || (!FPending.empty() && FPending.front().Due <= Clock::now()))
    return;
  const std::string& text = StreamText();
  const ssize_t w = write(FPty.MasterFd(), text.data() + FStreamOffset, StreamWriteBytes);
  if (w > 0)
    FStreamOffset = (FStreamOffset + static_cast<std::size_t>(w)) % StreamPattern().size();
}

void SimulatedBoard::Run()
{
  char buf[4096];
  for (;;) {
    int timeout = -1;
    bool wantOut = false;
    int master = -1;
    {
      std::lock_guard lock(FMutex);
      if (FStopping)
        break;
      if (FVanishRequested && !FVanished)
        CloseSide();
      WriteDue();
      // One stream write a turn, so commands are still taken between them.
      WriteStream();
      if (!FVanished) {
        master = FPty.MasterFd();
        wantOut = FStreaming;
        if (!FPending.empty()) {
          const auto wait = FPending.front().Due - Clock::now();
          if (wait <= Clock::duration::zero())
            wantOut = true;
          else
            timeout = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wait).count());
        }
      }
    }

    pollfd fds[2] = {{FWake[0], POLLIN, 0}, {master, static_cast<short>(POLLIN | (wantOut ? POLLOUT : 0)), 0}};
    if (poll(fds, master >= 0 ? 2 : 1, timeout) < 0 && errno != EINTR)
      break;
    if (fds[0].revents & POLLIN)
      while (read(FWake[0], buf, sizeof buf) > 0) {
      }
    if (master >= 0 && (fds[1].revents & POLLIN)) {
      ssize_t r = read(master, buf, sizeof buf);
      if (r > 0)
        TakeInput(buf, static_cast<std::size_t>(r));
    }
  }
  std::lock_guard lock(FMutex);
  FStopping = true;
  FStreaming = false;
  FChanged.notify_all();
}
