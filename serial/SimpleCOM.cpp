// The serial layer over POSIX termios: the port table, opening with line settings and lock, listing,
// transfers and error texts.

#include "serial/SimpleCOM.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

TComPortInfoArr ComPortInfos;

namespace {

// Linux releases the descriptor even when close reports EINTR, so the close is never repeated:
// a second close could hit a descriptor that another thread has been given in the meantime.
void CloseDescriptor(int Fd) { close(Fd); }

// Opens the device for reading and writing and takes an exclusive advisory lock on it, so two
// programs (or two opens in this one) never talk to the same board at once. Returns the
// descriptor, or -1 with errno telling why.
int OpenLocked(const std::string& Path)
{
  // O_NOCTTY: a board must never become our controlling terminal, or unplugging it would
  // send SIGHUP to a session-leading process.
  int fd;
  do {
    fd = open(Path.c_str(), O_RDWR | O_LARGEFILE | O_NOCTTY, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0)
    return -1;

  struct stat st {};
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    int err = errno != 0 ? errno : EISDIR;
    CloseDescriptor(fd);
    errno = err;
    return -1;
  }

  int r;
  do {
    r = flock(fd, LOCK_EX | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  if (r != 0 && (errno == EWOULDBLOCK || errno == EDEADLK)) {
    int err = errno;
    CloseDescriptor(fd);
    errno = err;
    return -1;
  }
  // Any other lock failure means the file system has no locks; the open stands.
  return fd;
}

// Records a failed settings step in entry Index and gives the device back.
int32_t FailOpen(int32_t Index, const char* StepText)
{
  TComPortInfo& info = ComPortInfos[Index];
  info.ErrorCode = errno;
  info.ErrorText = StepText;
  CloseDescriptor(static_cast<int>(info.Handle));
  info.Handle = 0;
  return 0;
}

void RecordTransferError(int32_t H)
{
  int32_t i = COMIndexOfHandle(H);
  if (i >= 0)
    ComPortInfos[i].ErrorCode = errno;
}

} // namespace

int32_t COMIndexOf(const std::string& Name)
{
  for (size_t i = 0; i < ComPortInfos.size(); ++i)
    if (ComPortInfos[i].PortName == Name)
      return static_cast<int32_t>(i);
  return -1;
}

int32_t COMIndexOfHandle(int32_t H)
{
  // Compared as 64-bit values so that a negative H never meets a large unsigned handle.
  for (size_t i = 0; i < ComPortInfos.size(); ++i)
    if (static_cast<int64_t>(ComPortInfos[i].Handle) == static_cast<int64_t>(H))
      return static_cast<int32_t>(i);
  return -1;
}

uint32_t COMBaudToSpeed(int32_t Baud)
{
  switch (Baud) {
  case 0:
    return B0;
  case 50:
    return B50;
  case 75:
    return B75;
  case 110:
    return B110;
  case 134:
    return B134;
  case 150:
    return B150;
  case 200:
    return B200;
  case 300:
    return B300;
  case 600:
    return B600;
  case 1200:
    return B1200;
  case 1800:
    return B1800;
  case 2400:
    return B2400;
  case 4800:
    return B4800;
  case 9600:
    return B9600;
  case 19200:
    return B19200;
  case 38400:
    return B38400;
  case 57600:
    return B57600;
  case 115200:
    return B115200;
  case 230400:
    return B230400;
  case 460800:
    return B460800;
  case 500000:
    return B500000;
  case 576000:
    return B576000;
  case 921600:
    return B921600;
  case 1000000:
    return B1000000;
  case 1152000:
    return B1152000;
  case 1500000:
    return B1500000;
  case 2000000:
    return B2000000;
  case 2500000:
    return B2500000;
  case 3000000:
    return B3000000;
  case 3500000:
    return B3500000;
  case 4000000:
    return B4000000;
  default:
    return B230400;
  }
}

int32_t COMOpen(const std::string& Name, int32_t Baud, int32_t /*InQueueSize*/, int32_t /*OutQueueSize*/)
{
  int32_t i = COMIndexOf(Name);
  if (i >= 0 && ComPortInfos[i].Handle != 0)
    return static_cast<int32_t>(ComPortInfos[i].Handle);
  if (i < 0) {
    ComPortInfos.push_back(TComPortInfo{});
    i = static_cast<int32_t>(ComPortInfos.size()) - 1;
  }

  TComPortInfo& info = ComPortInfos[i];
  info.PortName = Name;
  errno = 0;
  info.ErrorText = "_";

  int fd = OpenLocked("/dev/" + info.PortName);
  if (fd < 0) {
    info.Handle = 0;
    info.ErrorCode = errno;
    info.ErrorText = "FileOpen";
    return 0;
  }
  info.Handle = static_cast<uint32_t>(fd);
  info.ErrorCode = 0;
  info.ErrorText = "1";

  termios tios{};
  if (tcgetattr(fd, &tios) != 0)
    return FailOpen(i, "TCGetAttr tios");

  // The line: requested speed (on Linux input and output share these bits), 8 data bits,
  // no parity, two stop bits. Modem and flow-control bits stay as the device had them.
  tios.c_cflag = (tios.c_cflag & ~static_cast<tcflag_t>(CBAUD)) | COMBaudToSpeed(Baud);
  tios.c_cflag |= CS8;
  tios.c_cflag &= ~static_cast<tcflag_t>(PARENB);
  tios.c_cflag |= CSTOPB;

  // Replies are binary: no line editing, echo, CR/LF translation or XON/XOFF, and every byte
  // counts as readable the moment it arrives. Only the processing flags are taken from the
  // raw template; the line itself stays as set above.
  termios raw = tios;
  cfmakeraw(&raw);
  tios.c_iflag = raw.c_iflag;
  tios.c_oflag = raw.c_oflag;
  tios.c_lflag = raw.c_lflag;
  tios.c_cc[VMIN] = 1;
  tios.c_cc[VTIME] = 0;

  if (tcsetattr(fd, TCSANOW, &tios) != 0)
    return FailOpen(i, "TCSetAttr tios");
  return fd;
}

void COMDeleteInfo(int32_t Index) { ComPortInfos.erase(ComPortInfos.begin() + Index); }

void COMCloseByIndex(int32_t Index)
{
  if (ComPortInfos[Index].Handle != 0)
    CloseDescriptor(static_cast<int>(ComPortInfos[Index].Handle));
  COMDeleteInfo(Index);
}

void COMClose(const std::string& Name)
{
  int32_t i = COMIndexOf(Name);
  if (i >= 0)
    COMCloseByIndex(i);
}

void COMCloseAll()
{
  for (int32_t i = static_cast<int32_t>(ComPortInfos.size()) - 1; i >= 0; --i)
    COMCloseByIndex(i);
}

bool COMIsOpen(const std::string& Name)
{
  int32_t i = COMIndexOf(Name);
  return i >= 0 && ComPortInfos[i].Handle != 0;
}

bool COMIsHandleOpen(int32_t H)
{
  int32_t i = COMIndexOfHandle(H);
  return i >= 0 && ComPortInfos[i].Handle != 0;
}

void COMListDevices(std::vector<std::string>& List, const std::string& Dir, const std::string& Prefix)
{
  // Dir + Prefix + "*": the part up to the last "/" names the directory, the rest is the
  // start every listed name must have.
  const std::string pattern = Dir + Prefix;
  const size_t slash = pattern.rfind('/');
  const std::string dirPath = slash == std::string::npos ? "." : pattern.substr(0, slash + 1);
  const std::string namePrefix = slash == std::string::npos ? pattern : pattern.substr(slash + 1);

  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(dirPath.c_str()), closedir);
  if (!dir)
    return;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..")
      continue;
    if (name.compare(0, namePrefix.size(), namePrefix) == 0)
      List.push_back(name);
  }
}

void COMListAllNames(std::vector<std::string>& List)
{
  for (const char* prefix : {"ttyUSB", "ttyACM", "ttyS"})
    for (int n = 0; n <= 31; ++n)
      List.push_back(prefix + std::to_string(n));
}

void COMGetPortNames(std::vector<std::string>& List, bool ShowAll)
{
  List.clear();
  if (ShowAll) {
    COMListAllNames(List);
    return;
  }
  COMListDevices(List, "/dev/", "ttyUSB");
  COMListDevices(List, "/dev/", "ttyACM");
  COMListDevices(List, "/dev/", "ttyS");
}

int32_t COMWrite(int32_t H, const void* Buffer, int32_t Count)
{
  ssize_t r;
  do {
    r = write(H, Buffer, static_cast<size_t>(Count));
  } while (r < 0 && errno == EINTR);
  if (r < 0) {
    RecordTransferError(H);
    return -1;
  }
  return static_cast<int32_t>(r);
}

int32_t COMRead(int32_t H, void* Buffer, int32_t Count)
{
  ssize_t r;
  do {
    r = read(H, Buffer, static_cast<size_t>(Count));
  } while (r < 0 && errno == EINTR);
  if (r < 0) {
    RecordTransferError(H);
    return -1;
  }
  return static_cast<int32_t>(r);
}

int32_t COMBytesAvailable(int32_t H)
{
  int n = 0;
  if (ioctl(H, FIONREAD, &n) != 0) {
    RecordTransferError(H);
    return -1;
  }
  return n;
}

int32_t COMGetLastError(const std::string& Name)
{
  int32_t i = COMIndexOf(Name);
  return i >= 0 ? ComPortInfos[i].ErrorCode : 0;
}

std::string COMGetLastErrorText(const std::string& Name)
{
  int32_t i = COMIndexOf(Name);
  return i >= 0 ? ComPortInfos[i].ErrorText : std::string();
}
