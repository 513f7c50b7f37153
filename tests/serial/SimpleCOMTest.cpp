// The serial layer against real pseudo-terminals and the simulated board.

#include "serial/SimpleCOM.h"

#include "tests/support/PtyFixture.h"
#include "tests/support/SimulatedBoard.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Polls as the program does until at least Count bytes wait; gives the last count seen.
int32_t WaitForBytes(int32_t H, int32_t Count)
{
  int32_t n = -1;
  // A five-second limit; on timeout the last count is returned, so the assertion shows how far it
  // got.
  const auto end = std::chrono::steady_clock::now() + 5s;
  while (std::chrono::steady_clock::now() < end) {
    n = COMBytesAvailable(H);
    if (n >= Count)
      break;
    // Sleeps 1 ms between polls.
    std::this_thread::sleep_for(1ms);
  }
  return n;
}

termios SettingsOf(int Fd)
{
  termios t{};
  // EXPECT, not ASSERT, because the helper returns a value; on failure t stays zeroed.
  EXPECT_EQ(tcgetattr(Fd, &t), 0);
  return t;
}

// F_GETFD gives -1 for a descriptor number that is not open.
bool IsOpenDescriptor(int Fd) { return fcntl(Fd, F_GETFD) != -1; }

// True when another open description can take the exclusive lock of the device right now.
bool CanLock(const std::string& Name)
{
  // A separate open gets its own open file description, so its flock conflicts with a lock taken
  // through the port's descriptor.
  int fd = open(("/dev/" + Name).c_str(), O_RDWR | O_NOCTTY);
  if (fd < 0)
    return false;
  // LOCK_NB makes the attempt fail at once instead of waiting; close gives the lock back.
  bool ok = flock(fd, LOCK_EX | LOCK_NB) == 0;
  close(fd);
  return ok;
}

std::vector<std::string> Names()
{
  std::vector<std::string> names;
  // Keeps the order of ComPortInfos, which the tests check.
  for (const TComPortInfo& info : ComPortInfos)
    names.push_back(info.PortName);
  return names;
}

class SimpleCOMTest : public ::testing::Test {
protected:
  // Closes every port after each test so no table entry or lock carries into the next.
  void TearDown() override { COMCloseAll(); }
};

} // namespace

TEST_F(SimpleCOMTest, FailedOpenKeepsEntryWithStepAndErrorAndClosesDescriptor)
{
  struct Case {
    const char* Name;
    int32_t Error;
    const char* Text;
  };
  // Three failures at different steps: a missing name and a directory fail at open, while null
  // opens and locks but has no terminal attributes, so the error text names the step.
  const Case cases[] = {
      {"vantor-no-such-device", ENOENT, "FileOpen"},
      {".", EISDIR, "FileOpen"},          // /dev itself
      {"null", ENOTTY, "TCGetAttr tios"}, // opens and locks, but is no terminal
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The lowest free descriptor is the one the open would get; it must be free again after.
    const int probe = dup(STDERR_FILENO);
    close(probe);

    EXPECT_EQ(COMOpen(c.Name, 115200, 4096, 4096), 0);
    EXPECT_FALSE(IsOpenDescriptor(probe));
    EXPECT_FALSE(COMIsOpen(c.Name));
    ASSERT_GE(COMIndexOf(c.Name), 0);
    // The failed entry stays in the table with handle 0 so its error can still be read.
    EXPECT_EQ(ComPortInfos[COMIndexOf(c.Name)].Handle, 0u);
    EXPECT_EQ(COMGetLastError(c.Name), c.Error);
    EXPECT_EQ(COMGetLastErrorText(c.Name), c.Text);

    COMClose(c.Name);
    // Closing a failed entry removes it together with its error values.
    EXPECT_EQ(COMIndexOf(c.Name), -1);
    EXPECT_EQ(COMGetLastError(c.Name), 0);
    EXPECT_EQ(COMGetLastErrorText(c.Name), "");
  }
}

TEST_F(SimpleCOMTest, LockHeldElsewhereFailsAndRetryReusesTheEntryInPlace)
{
  PtyFixture pty;
  const std::string name = pty.SlaveName();
  // Holding an exclusive flock through another open makes COMOpen's own lock attempt fail.
  int other = open(("/dev/" + name).c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(other, 0);
  ASSERT_EQ(flock(other, LOCK_EX), 0);

  EXPECT_EQ(COMOpen(name, 115200, 4096, 4096), 0);
  EXPECT_EQ(COMGetLastError(name), 11);
  EXPECT_EQ(COMGetLastErrorText(name), "FileOpen");
  // A second failed entry after it, so the retry's place in the table is visible.
  EXPECT_EQ(COMOpen("vantor-no-such-device", 115200, 4096, 4096), 0);

  close(other);
  // The retry reuses the first entry in place instead of appending, so the names stay in their
  // first order and the handle sits at index 0.
  const int32_t h = COMOpen(name, 115200, 4096, 4096);
  EXPECT_GT(h, 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{name, "vantor-no-such-device"}));
  EXPECT_EQ(ComPortInfos[0].Handle, static_cast<uint32_t>(h));
  EXPECT_EQ(COMGetLastError(name), 0);
  EXPECT_EQ(COMGetLastErrorText(name), "1");
  // Now we hold the lock; closing gives it back.
  EXPECT_FALSE(CanLock(name));
  COMClose(name);
  EXPECT_TRUE(CanLock(name));
}

TEST_F(SimpleCOMTest, ReopenReturnsSameDescriptorAndTouchesNothing)
{
  PtyFixture pty;
  const int32_t h = COMOpen(pty.SlaveName(), 9600, 4096, 4096);
  ASSERT_GT(h, 0);
  // Sets an error code directly on the entry.
  ComPortInfos[0].ErrorCode = EIO; // as a failed transfer leaves it

  // Opening again at 115200 returns the same handle, adds no entry, leaves the line at 9600 and
  // keeps the error code.
  EXPECT_EQ(COMOpen(pty.SlaveName(), 115200, 4096, 4096), h);
  EXPECT_EQ(ComPortInfos.size(), 1u);
  const termios now = SettingsOf(pty.SlaveFd());
  EXPECT_EQ(cfgetospeed(&now), static_cast<speed_t>(B9600));
  EXPECT_EQ(COMGetLastError(pty.SlaveName()), EIO);
  EXPECT_EQ(COMGetLastErrorText(pty.SlaveName()), "1");
}

TEST_F(SimpleCOMTest, OpenSetsLineAndRawModeAndKeepsOtherFlags)
{
  struct Case {
    int32_t Baud;
    speed_t Speed;
  };
  // Baud 0 gives B0; 12345 is not a listed rate and becomes B230400.
  const Case cases[] = {{0, B0}, {115200, B115200}, {12345, B230400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Baud);
    PtyFixture pty;
    // A device as it might come up: cooked, 7 bits with parity, one stop bit, modem bits set.
    termios before = SettingsOf(pty.SlaveFd());
    // Starts from B50, 7 bits with parity and cooked flags, so every change COMOpen makes shows.
    before.c_cflag = B50 | CS7 | PARENB | CREAD | CLOCAL | HUPCL | CRTSCTS;
    before.c_iflag = ICRNL | IXON | BRKINT | IUTF8 | IXOFF;
    before.c_oflag = OPOST | ONLCR;
    before.c_lflag = ECHO | ICANON | ISIG | IEXTEN | ECHOE | ECHOK;
    before.c_cc[VMIN] = 0;
    before.c_cc[VTIME] = 5;
    before.c_cc[VINTR] = 3;
    ASSERT_EQ(tcsetattr(pty.SlaveFd(), TCSANOW, &before), 0);

    ASSERT_GT(COMOpen(pty.SlaveName(), c.Baud, 4096, 4096), 0);
    const termios after = SettingsOf(pty.SlaveFd());
    // The speed is replaced, the size becomes 8 bits, parity goes and CSTOPB is set, while CREAD,
    // CLOCAL, HUPCL and CRTSCTS stay.
    EXPECT_EQ(after.c_cflag, c.Speed | CS8 | CSTOPB | CREAD | CLOCAL | HUPCL | CRTSCTS);
    EXPECT_EQ(cfgetospeed(&after), c.Speed);
    EXPECT_EQ(cfgetispeed(&after), c.Speed);
    // Raw processing: only the flags raw mode leaves alone survive.
    EXPECT_EQ(after.c_iflag, static_cast<tcflag_t>(IUTF8 | IXOFF));
    EXPECT_EQ(after.c_oflag, static_cast<tcflag_t>(ONLCR));
    EXPECT_EQ(after.c_lflag, static_cast<tcflag_t>(ECHOE | ECHOK));
    // VMIN 1 and VTIME 0: a read waits for at least one byte with no timer; VINTR is left alone.
    EXPECT_EQ(after.c_cc[VMIN], 1);
    EXPECT_EQ(after.c_cc[VTIME], 0);
    EXPECT_EQ(after.c_cc[VINTR], 3);
    // Closes inside the loop so each case's port is released before its pseudo-terminal goes away.
    COMCloseAll();
  }
}

TEST_F(SimpleCOMTest, OpenNeverMakesTheDeviceTheControllingTerminal)
{
  PtyFixture pty;
  // Runs in a child because setsid and a possible controlling terminal would change the test
  // process itself.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A session leader without a terminal takes the first terminal it opens, unless told not to.
    setsid();
    const bool opened = COMOpen(pty.SlaveName(), 115200, 4096, 4096) > 0;
    // Opening /dev/tty succeeds only with a controlling terminal, so success here would mean
    // COMOpen gave the child one.
    const bool hasTerminal = open("/dev/tty", O_RDWR) >= 0;
    // _exit ends the child without running the copied process's exit handlers.
    _exit(opened && !hasTerminal ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(SimpleCOMTest, BaudToSpeedTable)
{
  const std::pair<int32_t, uint32_t> cases[] = {
      {0, 0x0},
      {50, 0x1},
      {75, 0x2},
      {110, 0x3},
      {134, 0x4},
      {150, 0x5},
      {200, 0x6},
      {300, 0x7},
      {600, 0x8},
      {1200, 0x9},
      {1800, 0xA},
      {2400, 0xB},
      {4800, 0xC},
      {9600, 0xD},
      {19200, 0xE},
      {38400, 0xF},
      {57600, 0x1001},
      {115200, 0x1002},
      {230400, 0x1003},
      {460800, 0x1004},
      {500000, 0x1005},
      {576000, 0x1006},
      {921600, 0x1007},
      {1000000, 0x1008},
      {1152000, 0x1009},
      {1500000, 0x100A},
      {2000000, 0x100B},
      {2500000, 0x100C},
      {3000000, 0x100D},
      {3500000, 0x100E},
      {4000000, 0x100F},
      // Anything else is 230400.
      {1, 0x1003},
      {-9600, 0x1003},
      {14400, 0x1003},
      {INT32_MIN, 0x1003},
      {INT32_MAX, 0x1003},
  };
  for (const auto& [baud, code] : cases)
    EXPECT_EQ(COMBaudToSpeed(baud), code) << baud;
}

TEST_F(SimpleCOMTest, HandleLookups)
{
  PtyFixture pty;
  // A failed entry first, with handle 0, so the real port sits at index 1.
  EXPECT_EQ(COMOpen("vantor-no-such-device", 115200, 4096, 4096), 0);
  const int32_t h = COMOpen(pty.SlaveName(), 115200, 4096, 4096);
  ASSERT_GT(h, 0);

  EXPECT_TRUE(COMIsHandleOpen(h));
  EXPECT_EQ(COMIndexOfHandle(h), 1);
  EXPECT_TRUE(COMIsOpen(pty.SlaveName()));
  // 0 finds the failed entry, yet no port is open under it.
  EXPECT_EQ(COMIndexOfHandle(0), 0);
  EXPECT_FALSE(COMIsHandleOpen(0));
  // Negative handles, -h included, match no entry and no open port.
  for (int32_t negative : {-1, -h, INT32_MIN}) {
    EXPECT_EQ(COMIndexOfHandle(negative), -1) << negative;
    EXPECT_FALSE(COMIsHandleOpen(negative)) << negative;
  }
  EXPECT_FALSE(COMIsOpen("vantor-no-such-device"));
  EXPECT_FALSE(COMIsOpen("never-opened"));
  EXPECT_EQ(COMIndexOf("never-opened"), -1);
  EXPECT_EQ(COMGetLastError("never-opened"), 0);
  EXPECT_EQ(COMGetLastErrorText("never-opened"), "");
}

TEST_F(SimpleCOMTest, ClosingTheMiddleOfThreeKeepsTheOthersInOrder)
{
  PtyFixture a, b, c;
  const int32_t ha = COMOpen(a.SlaveName(), 115200, 4096, 4096);
  const int32_t hb = COMOpen(b.SlaveName(), 115200, 4096, 4096);
  const int32_t hc = COMOpen(c.SlaveName(), 115200, 4096, 4096);
  ASSERT_TRUE(ha > 0 && hb > 0 && hc > 0);

  // Closing a name not in the table changes nothing.
  COMClose("vantor-not-in-table");
  EXPECT_EQ(ComPortInfos.size(), 3u);

  // Removing the middle entry keeps a then c, closes its descriptor, frees its lock, and c moves
  // to index 1.
  COMClose(b.SlaveName());
  EXPECT_EQ(Names(), (std::vector<std::string>{a.SlaveName(), c.SlaveName()}));
  EXPECT_FALSE(IsOpenDescriptor(hb));
  EXPECT_TRUE(CanLock(b.SlaveName()));
  EXPECT_EQ(COMIndexOfHandle(hc), 1);

  COMCloseAll();
  EXPECT_TRUE(ComPortInfos.empty());
  EXPECT_FALSE(IsOpenDescriptor(ha));
  EXPECT_FALSE(IsOpenDescriptor(hc));
}

TEST_F(SimpleCOMTest, EveryReceivedByteCountsAndArrivesUnchanged)
{
  SimulatedBoard board;
  const int32_t h = COMOpen(board.SlaveName(), 115200, 4096, 4096);
  ASSERT_GT(h, 0);
  // No line end at all, and bytes a cooked terminal would translate, swallow or act on.
  const std::string bytes("BIN\r\x13\x11\x03\x04\x00\x7f\xff\n\rX", 14);
  board.Send({bytes});

  // All 14 bytes must count, the embedded NUL and control bytes included; the explicit length
  // keeps the NUL in the string.
  EXPECT_EQ(WaitForBytes(h, static_cast<int32_t>(bytes.size())), static_cast<int32_t>(bytes.size()));
  std::string got(bytes.size(), '\0');
  EXPECT_EQ(COMRead(h, got.data(), static_cast<int32_t>(got.size())), static_cast<int32_t>(bytes.size()));
  EXPECT_EQ(got, bytes);
  // After reading everything nothing remains.
  EXPECT_EQ(COMBytesAvailable(h), 0);
  // Nothing was echoed back to the board: an echo would reach it before this command.
  ASSERT_EQ(COMWrite(h, "X;", 2), 2);
  ASSERT_TRUE(board.WaitForCommands(1));
  EXPECT_EQ(board.Received(), "X;");
}

TEST_F(SimpleCOMTest, RoundTripWithTheBoardAnsweringInChunks)
{
  const std::string product = "{\"product\":\"Vantor board\",\"version\":\"1.0\"}\r\n";
  // The board answers only GET PRODUCT, with a reply it sends in chunks.
  SimulatedBoard board([&](const std::string& cmd) -> std::optional<BoardReply> {
    if (cmd != "GET PRODUCT")
      return std::nullopt;
    return BoardReply{product, 20ms, 5, 3ms};
  });
  const int32_t h = COMOpen(board.SlaveName(), 115200, 4096, 4096);
  ASSERT_GT(h, 0);

  const std::string cmds = "SET OUTPUT JSON;GET PRODUCT;";
  // Both commands go in one write; the board must see them as two commands while its raw record
  // equals the bytes sent.
  EXPECT_EQ(COMWrite(h, cmds.data(), static_cast<int32_t>(cmds.size())), static_cast<int32_t>(cmds.size()));
  ASSERT_TRUE(board.WaitForCommands(2));
  EXPECT_EQ(board.Commands(), (std::vector<std::string>{"SET OUTPUT JSON", "GET PRODUCT"}));

  const int32_t total = static_cast<int32_t>(product.size());
  // Waits for the whole length before reading, since the reply comes in pieces.
  ASSERT_EQ(WaitForBytes(h, total), total);
  std::string reply(product.size(), '\0');
  EXPECT_EQ(COMRead(h, reply.data(), total), total);
  EXPECT_EQ(reply, product);
  EXPECT_EQ(board.Received(), cmds);
}

TEST_F(SimpleCOMTest, ReadWithCountZeroReturnsAtOnce)
{
  PtyFixture pty;
  const int32_t h = COMOpen(pty.SlaveName(), 115200, 4096, 4096);
  ASSERT_GT(h, 0);
  char buf[1];
  // Nothing was sent, so a read that waited for a byte would hang here.
  EXPECT_EQ(COMRead(h, buf, 0), 0);
}

TEST_F(SimpleCOMTest, TransferErrorIsRecordedByDescriptorAndStepTextKept)
{
  struct Case {
    const char* What;
    // Each case runs one transfer on a handle and gives back its result.
    int32_t (*Transfer)(int32_t);
  };
  const Case cases[] = {
      {"write", [](int32_t h) { return COMWrite(h, "LED RED=1;", 10); }},
      {"bytes available", [](int32_t h) { return COMBytesAvailable(h); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // A second open port whose error must stay 0, showing the error goes to the entry holding the
    // failing descriptor.
    PtyFixture bystander;
    SimulatedBoard board;
    ASSERT_GT(COMOpen(bystander.SlaveName(), 115200, 4096, 4096), 0);
    const int32_t h = COMOpen(board.SlaveName(), 115200, 4096, 4096);
    ASSERT_GT(h, 0);

    // After Vanish the transfer must fail with -1 and EIO on the board's entry.
    board.Vanish();
    EXPECT_EQ(c.Transfer(h), -1);
    EXPECT_EQ(COMGetLastError(board.SlaveName()), EIO);
    EXPECT_EQ(COMGetLastErrorText(board.SlaveName()), "1");
    EXPECT_TRUE(COMIsHandleOpen(h)); // the table still says open; the program asks the board
    EXPECT_EQ(COMGetLastError(bystander.SlaveName()), 0);

    // Once closed, the descriptor belongs to no entry: the failure is recorded nowhere.
    COMClose(board.SlaveName());
    EXPECT_EQ(c.Transfer(h), -1);
    EXPECT_EQ(COMGetLastError(bystander.SlaveName()), 0);
    COMCloseAll();
  }
}

TEST_F(SimpleCOMTest, ShowAllGivesTheNinetySixCandidates)
{
  // The stale entry must be replaced: 96 is 32 names each for ttyUSB, ttyACM and ttyS, numbered 0
  // to 31.
  std::vector<std::string> list = {"stale"};
  COMGetPortNames(list, true);
  ASSERT_EQ(list.size(), 96u);
  const std::pair<size_t, const char*> spots[] = {
      {0, "ttyUSB0"},   {10, "ttyUSB10"}, {31, "ttyUSB31"}, {32, "ttyACM0"},
      {63, "ttyACM31"}, {64, "ttyS0"},    {95, "ttyS31"},
  };
  for (const auto& [index, name] : spots)
    EXPECT_EQ(list[index], name) << index;
}

TEST_F(SimpleCOMTest, PresentDevicesComeInPrefixGroups)
{
  std::vector<std::string> list = {"stale"};
  // The stale entry matches none of the prefixes, so it would fail the group check if it stayed.
  COMGetPortNames(list, false);
  // Whatever this machine has: ttyUSB names, then ttyACM, then ttyS, nothing else.
  const std::vector<std::string> prefixes = {"ttyUSB", "ttyACM", "ttyS"};
  size_t group = 0;
  for (const std::string& name : list) {
    // Steps forward through the prefixes; a name that goes back to an earlier prefix or matches
    // none pushes group past the end.
    while (group < prefixes.size() && name.rfind(prefixes[group], 0) != 0)
      ++group;
    EXPECT_LT(group, prefixes.size()) << name << " out of place";
  }
}

TEST_F(SimpleCOMTest, ListDevicesFollowsTheDirectoryOrderAndAppends)
{
  char templ[] = "/tmp/vantor-devs-XXXXXX";
  ASSERT_NE(mkdtemp(templ), nullptr);
  const std::filesystem::path dir = templ;
  // Plain files stand for devices here; "other" lacks the prefix and the dot-named one does not
  // start with it.
  for (const char* file : {"ttyUSB1", "ttyUSB10", "ttyUSB2", "ttyACM0", "other", ".ttyUSB9"})
    std::ofstream(dir / file) << "";
  // A directory and a dangling symlink with the prefix are expected in the list as well.
  std::filesystem::create_directory(dir / "ttyUSBdir");
  std::filesystem::create_symlink("/nonexistent", dir / "ttyUSB7");

  std::vector<std::string> expected = {"kept"};
  // The expected order is whatever directory_iterator yields, not sorted, so ttyUSB10 may come
  // before ttyUSB2.
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("ttyUSB", 0) == 0)
      expected.push_back(name);
  }
  ASSERT_EQ(expected.size(), 6u);

  std::vector<std::string> list = {"kept"};
  // Appends after "kept" rather than replacing, unlike COMGetPortNames.
  COMListDevices(list, dir.string() + "/", "ttyUSB");
  EXPECT_EQ(list, expected);

  // A missing directory adds nothing and leaves the list as it was.
  COMListDevices(list, dir.string() + "/missing/", "ttyUSB");
  EXPECT_EQ(list, expected);
  std::filesystem::remove_all(dir);
}
