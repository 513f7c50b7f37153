#pragma once
// A board for tests on a pseudo-terminal: it answers commands through a handler, with timing a
// test can set, and can send garbage, stream without end or vanish.

#include "tests/support/PtyFixture.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// What the board sends back, and how: after a delay, in one write or in chunks with pauses
// between them (a split or trickled reply), optionally vanishing once the bytes are out.
struct BoardReply {
  std::string Bytes;
  std::chrono::milliseconds Delay{0};    // before the first byte
  std::size_t ChunkSize = 0;             // bytes per write; 0 writes the reply at once
  std::chrono::milliseconds ChunkGap{0}; // pause between two chunks
  bool VanishAfter = false;              // close the board's side after the last byte
  bool StreamAfter = false;              // start the endless stream after the last byte
};

// Maps one command (the text before its ";", the ";" not included) to the reply, or to
// nothing when the board stays silent.
using BoardHandler = std::function<std::optional<BoardReply>(const std::string& Command)>;

// A board on the master side of a pseudo-terminal, run on a thread of its own so a test can
// poll and read the slave from its own thread. It collects bytes up to each ";", passes the
// command to the handler and sends the handler's reply. Replies go out in order: a later
// reply never overtakes the bytes of an earlier one.
//
// It can also stream: send a fixed printable pattern without pause and without any header, as a
// board that streams continuous data or line noise at the wrong baud rate, as fast as the far
// end reads. The pattern holds none of the letters D, L, S and V, so no "LS" or "DV" ever forms
// in it, nor where it meets a reply. Replies go on during a stream, in order: each reply (each
// chunk of a split one) goes out whole between two stream writes once it is due. The thread never
// blocks on a full pseudo-terminal: it writes only what the terminal takes and keeps taking
// commands meanwhile.
class SimulatedBoard {
public:
  explicit SimulatedBoard(BoardHandler Handler = {});
  ~SimulatedBoard();
  SimulatedBoard(const SimulatedBoard&) = delete;
  SimulatedBoard& operator=(const SimulatedBoard&) = delete;

  // The name the program opens ("pts/N") and a descriptor of the same terminal for tests
  // that look at or preset its settings.
  const std::string& SlaveName() const { return FPty.SlaveName(); }
  int SlaveFd() const { return FPty.SlaveFd(); }

  void SetHandler(BoardHandler Handler);
  // Sends bytes nobody asked for: garbage, or a late part of an earlier answer.
  void Send(BoardReply Reply);
  // Closes the board's side at once, as an unplugged board; returns when it is closed. Ends a
  // stream.
  void Vanish();
  // Ends the board's thread, also in the middle of a stream; the destructor does it too.
  void Stop();

  // Starts the endless stream (nothing when it runs already or the side is closed). It runs
  // until StopStream, Vanish or Stop.
  void StartStream();
  // Ends the stream: once it returns, the board writes no further stream bytes (those already
  // written stay in the terminal for the far end to read).
  void StopStream();
  bool Streaming() const;

  // Waits until Count commands have arrived or Limit has passed; true when they arrived.
  bool WaitForCommands(std::size_t Count, std::chrono::milliseconds Limit = std::chrono::seconds(5));
  std::vector<std::string> Commands() const;
  // Every byte received, commands and whatever else arrived.
  std::string Received() const;
  // When the board's last write of reply bytes returned: from then on they are the far end's to
  // read (stream writes do not count). The epoch of the clock before the first write.
  std::chrono::steady_clock::time_point LastWrite() const;

  // Bytes of no meaning for the protocol, the same for the same seed.
  static std::string Garbage(std::size_t Count, unsigned Seed = 1);

private:
  struct Pending {
    std::chrono::steady_clock::time_point Due;
    std::string Bytes;
    bool VanishAfter = false;
    bool StreamAfter = false;
  };

  void Run();
  void Wake();
  void Enqueue(const BoardReply& Reply); // FMutex held
  void TakeInput(const char* Data, std::size_t Size);
  void WriteDue();    // FMutex held
  void WriteStream(); // FMutex held
  void CloseSide();   // FMutex held

  PtyFixture FPty;
  int FWake[2] = {-1, -1};
  mutable std::mutex FMutex;
  std::condition_variable FChanged;
  BoardHandler FHandler;
  std::deque<Pending> FPending;
  std::string FPartial;
  std::string FReceived;
  std::vector<std::string> FCommands;
  bool FStopping = false;
  bool FVanishRequested = false;
  bool FVanished = false;
  bool FStreaming = false;
  std::size_t FStreamOffset = 0; // where in the pattern the next stream write begins
  std::chrono::steady_clock::time_point FLastWrite;
  std::thread FThread;
};
