// The in-memory ini file: reading the text form, the typed reads and writes, writing it back.

#include "platform/IniFile.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

#include "base/ScopeGuard.h"
#include "base/SysErrorMessage.h"

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char C) { return C == ' ' || C == '\t'; }

std::string_view Trim(std::string_view S)
{
  while (!S.empty() && IsBlank(S.front()))
    S.remove_prefix(1);
  while (!S.empty() && IsBlank(S.back()))
    S.remove_suffix(1);
  return S;
}

char LowerAscii(char C) { return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C; }

std::string Lower(std::string_view S)
{
  std::string Out(S);
  for (char& C : Out)
    C = LowerAscii(C);
  return Out;
}

bool SameName(const std::string& A, const std::string& B)
{
  if (A.size() != B.size())
    return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (LowerAscii(A[i]) != LowerAscii(B[i]))
      return false;
  return true;
}

// The failure of What ("Cannot write") on FileName for Reason, the system's text.
EIniFileError FileError(const std::string& What, const std::string& FileName, const std::string& Reason)
{
  return EIniFileError(What + " \"" + FileName + "\": " + Reason, FileName, Reason);
}

// The failure of What on FileName for the error number Err.
EIniFileError FileError(const std::string& What, const std::string& FileName, int Err)
{
  return FileError(What, FileName, SysErrorMessage(Err));
}

constexpr char NotRegularFile[] = "not a regular file";

// Throws unless Fd (open on FileName) is a regular file.
void RequireRegularFile(int Fd, const std::string& What, const std::string& FileName)
{
  struct stat Info {};
  if (::fstat(Fd, &Info) != 0) {
    const int Err = errno;
    ::close(Fd);
    throw FileError(What, FileName, Err);
  }
  if (!S_ISREG(Info.st_mode)) {
    ::close(Fd);
    throw FileError(What, FileName, NotRegularFile);
  }
}

// Reads the whole file; false when it does not exist. Any other failure throws. The open does
// not wait for a FIFO's writer, and anything but a regular file is refused before a read.
bool ReadWholeFile(const std::string& FileName, std::string& Text)
{
  const int Fd = ::open(FileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (Fd < 0) {
    const int Err = errno;
    if (Err == ENOENT || Err == ENOTDIR)
      return false;
    throw FileError("Cannot open", FileName, Err);
  }
  RequireRegularFile(Fd, "Cannot read", FileName);
  char Buffer[65536];
  for (;;) {
    const ssize_t N = ::read(Fd, Buffer, sizeof Buffer);
    if (N == 0)
      break;
    if (N < 0) {
      if (errno == EINTR)
        continue;
      const int Err = errno;
      ::close(Fd);
      throw FileError("Cannot read", FileName, Err);
    }
    Text.append(Buffer, static_cast<size_t>(N));
  }
  ::close(Fd);
  return true;
}

int32_t StrToIntDef(const std::string& Text, int32_t Default)
{
  const char* First = Text.data();
  const char* Last = First + Text.size();
  // from_chars takes a leading '-' but not a '+'.
  if (First != Last && *First == '+' && Last - First > 1 && First[1] != '-')
    ++First;
  int32_t Value = 0;
  const auto [Ptr, Ec] = std::from_chars(First, Last, Value, 10);
  if (Ec != std::errc() || Ptr != Last || First == Last)
    return Default;
  return Value;
}

// The name of a save's new file is the target's name, this infix, the process id, "-" and a
// counter.
constexpr char TempInfix[] = ".tmp-";
// As many links as the system follows in one path before it gives up with ELOOP.
constexpr int32_t MaxLinkHops = 40;
// How long a save in place waits for another copy of the program to finish its own: a save
// runs in the user interface's thread, and a lock held longer than this is not a save's.
constexpr auto LockWait = std::chrono::seconds(1);
constexpr auto LockWaitStep = std::chrono::milliseconds(10);

// The path a save writes to: FileName with the symbolic links at its end followed, up to the
// first name that is not a link, whether that exists or not. A relative link target counts from
// the link's own directory. Throws after MaxLinkHops links, as a loop of links never ends.
std::string FollowLinks(const std::string& FileName)
{
  std::filesystem::path Current = FileName;
  for (int32_t Hops = 0;; ++Hops) {
    struct stat Info {};
    if (::lstat(Current.c_str(), &Info) != 0 || !S_ISLNK(Info.st_mode))
      return Current.string();
    if (Hops == MaxLinkHops)
      throw FileError("Cannot write", FileName, ELOOP);
    std::error_code Ec;
    const std::filesystem::path LinkTarget = std::filesystem::read_symlink(Current, Ec);
    if (Ec)
      throw FileError("Cannot write", FileName, Ec.value());
    Current = LinkTarget.is_absolute() ? LinkTarget : Current.parent_path() / LinkTarget;
  }
}

// Reads a number written by to_chars: digits only, no leading zero unless it is "0".
bool ReadPlainNumber(std::string_view Text, uint64_t& Value)
{
  if (Text.empty() || (Text.size() > 1 && Text.front() == '0'))
    return false;
  for (const char C : Text)
    if (C < '0' || C > '9')
      return false;
  const auto [Ptr, Ec] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  return Ec == std::errc() && Ptr == Text.data() + Text.size();
}

// Whether Name in the directory DirFd still is the file open on Fd: not removed, not replaced.
bool IsStillNamed(int Fd, int DirFd, const char* Name)
{
  struct stat Open {};
  struct stat Named {};
  return ::fstat(Fd, &Open) == 0 && Open.st_nlink > 0 && ::fstatat(DirFd, Name, &Named, AT_SYMLINK_NOFOLLOW) == 0 &&
         Named.st_dev == Open.st_dev && Named.st_ino == Open.st_ino;
}

// Takes the lock that marks the new file open on Fd, just made as Name, as a save under way.
// False when another copy's clean-up came between the file's creation and the lock: it holds
// the lock or has removed the file, and Name is no longer ours. A file system without locks
// leaves the file unlocked, and then no clean-up can take it either.
bool LockNewTempFile(int Fd, const std::string& Name)
{
  int Result = 0;
  do
    Result = ::flock(Fd, LOCK_EX | LOCK_NB);
  while (Result != 0 && errno == EINTR);
  if (Result != 0 && errno == EWOULDBLOCK)
    return false;
  return IsStillNamed(Fd, AT_FDCWD, Name.c_str());
}

// Removes the new files that saves of Dir/Name left behind when they were killed: regular files
// named exactly Name + ".tmp-<pid>-<n>" whose lock can be taken at once. A save under way holds
// the lock on its file; a process id would not tell, as a save in a container with process ids
// of its own looks like a process that no longer exists. A file that cannot be opened or
// locked, and every other file, stays. Failures are ignored: a file left here harms nothing but
// the space it takes.
void RemoveStaleTempFiles(const std::string& Dir, const std::string& Name)
{
  DIR* Folder = ::opendir(Dir.c_str());
  if (Folder == nullptr)
    return;
  const TScopeGuard CloseFolder([Folder] { ::closedir(Folder); });
  const int DirFd = ::dirfd(Folder);
  const std::string Prefix = Name + TempInfix;
  while (const dirent* Entry = ::readdir(Folder)) {
    std::string_view Rest = Entry->d_name;
    if (!Rest.starts_with(Prefix))
      continue;
    Rest.remove_prefix(Prefix.size());
    const size_t Dash = Rest.find('-');
    uint64_t Pid = 0;
    uint64_t Counter = 0;
    if (Dash == std::string_view::npos || !ReadPlainNumber(Rest.substr(0, Dash), Pid) ||
        !ReadPlainNumber(Rest.substr(Dash + 1), Counter))
      continue;
    // No save is named after a process id no process can have.
    if (Pid == 0 || Pid > static_cast<uint64_t>(std::numeric_limits<pid_t>::max()))
      continue;
    // Looked at before it is opened: opening a device or a FIFO can have effects of its own.
    struct stat Info {};
    if (::fstatat(DirFd, Entry->d_name, &Info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(Info.st_mode))
      continue;
    const int Fd = ::openat(DirFd, Entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (Fd < 0)
      continue;
    // Closed only after the removal, so that the lock covers it.
    const TScopeGuard CloseFile([Fd] { ::close(Fd); });
    if (::flock(Fd, LOCK_EX | LOCK_NB) != 0)
      continue;
    // The name may have gone to another file since it was looked at.
    struct stat Locked {};
    if (::fstat(Fd, &Locked) != 0 || !S_ISREG(Locked.st_mode) || !IsStillNamed(Fd, DirFd, Entry->d_name))
      continue;
    static_cast<void>(::unlinkat(DirFd, Entry->d_name, 0));
  }
}

// Writes Text to Fd from Offset on; 0, or the error number of the write that failed.
int WriteAllAt(int Fd, std::string_view Text, off_t Offset)
{
  size_t Done = 0;
  while (Done < Text.size()) {
    const ssize_t N = ::pwrite(Fd, Text.data() + Done, Text.size() - Done, Offset + static_cast<off_t>(Done));
    if (N < 0 && errno == EINTR)
      continue;
    if (N <= 0)
      return N < 0 ? errno : EIO;
    Done += static_cast<size_t>(N);
  }
  return 0;
}

// Reads the whole of Fd from its start; 0, or the error number of the read that failed.
int ReadAll(int Fd, std::string& Text)
{
  char Buffer[65536];
  for (;;) {
    const ssize_t N = ::pread(Fd, Buffer, sizeof Buffer, static_cast<off_t>(Text.size()));
    if (N == 0)
      return 0;
    if (N < 0 && errno == EINTR)
      continue;
    if (N < 0)
      return errno;
    Text.append(Buffer, static_cast<size_t>(N));
  }
}

// Takes the file for writing: a second copy of the program saving in place at the same moment
// would mix its bytes with ours. Waits a bounded time for the other copy; 0, or the error.
// A file system without locks is written unlocked.
int LockForWriting(int Fd)
{
  const auto Deadline = std::chrono::steady_clock::now() + LockWait;
  for (;;) {
    if (::flock(Fd, LOCK_EX | LOCK_NB) == 0)
      return 0;
    if (errno == EINTR)
      continue;
    if (errno != EWOULDBLOCK)
      return 0;
    if (std::chrono::steady_clock::now() >= Deadline)
      return EWOULDBLOCK;
    std::this_thread::sleep_for(LockWaitStep);
  }
}

// Overwrites the existing regular file TargetName with Text where it stands, for a folder in
// which no new file can be made: from offset 0, flushed, then cut to Text's length. This gives
// up the all-or-nothing of a rename; when a write fails, the content the file held is written
// back as far as that goes. Throws EIniFileError naming FileName.
void WriteInPlace(const std::string& TargetName, const std::string& Text, const std::string& FileName)
{
  // Read access lets a failed save put the old content back; a file the user may only write is
  // still written.
  bool CanRestore = true;
  int Fd = ::open(TargetName.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (Fd < 0 && errno == EACCES) {
    CanRestore = false;
    Fd = ::open(TargetName.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  }
  if (Fd < 0) {
    const int Err = errno;
    throw FileError("Cannot write", FileName, Err);
  }
  RequireRegularFile(Fd, "Cannot write", FileName);
  const TScopeGuard CloseFile([Fd] { ::close(Fd); });

  if (const int Err = LockForWriting(Fd); Err != 0)
    throw FileError("Cannot write", FileName, Err);
  std::string OldText;
  if (CanRestore)
    if (const int Err = ReadAll(Fd, OldText); Err != 0)
      throw FileError("Cannot write", FileName, Err);

  int Err = WriteAllAt(Fd, Text, 0);
  if (Err == 0 && ::fsync(Fd) != 0)
    Err = errno;
  if (Err == 0 && ::ftruncate(Fd, static_cast<off_t>(Text.size())) != 0)
    Err = errno;
  // The cut is flushed too, or a crash could bring back the old file's tail.
  if (Err == 0 && OldText.size() > Text.size() && ::fsync(Fd) != 0)
    Err = errno;
  if (Err == 0)
    return;
  if (CanRestore && WriteAllAt(Fd, OldText, 0) == 0 && ::ftruncate(Fd, static_cast<off_t>(OldText.size())) == 0)
    static_cast<void>(::fsync(Fd));
  throw FileError("Cannot write", FileName, Err);
}

} // namespace

IniFile::IniFile(const std::string& FileName) : FFileName(FileName)
{
  std::string Text;
  if (ReadWholeFile(FFileName, Text))
    Parse(Text);
}

void IniFile::Parse(const std::string& Text)
{
  std::string_view Rest(Text);
  if (Rest.starts_with(ByteOrderMark)) {
    FHasByteOrderMark = true;
    Rest.remove_prefix(ByteOrderMark.size());
  }
  TIniSection* Current = nullptr;
  bool LineBreakSeen = false;
  while (!Rest.empty()) {
    const size_t End = Rest.find_first_of("\r\n");
    AddLine(Rest.substr(0, End), Current);
    if (End == std::string_view::npos)
      break;
    // CR LF is one line end; a lone CR or LF is one too.
    const size_t BreakLength = Rest[End] == '\r' && End + 1 < Rest.size() && Rest[End + 1] == '\n' ? 2 : 1;
    if (!LineBreakSeen) {
      FLineBreak = std::string(Rest.substr(End, BreakLength));
      LineBreakSeen = true;
    }
    Rest.remove_prefix(End + BreakLength);
  }
}

void IniFile::AddLine(std::string_view Text, TIniSection*& Current)
{
  const std::string_view Line = Trim(Text);
  if (Line.empty())
    return;

  if (Line.front() == '[' && Line.back() == ']' && Line.size() >= 2) {
    const std::string Name(Trim(Line.substr(1, Line.size() - 2)));
    Current = FindSection(Name);
    if (Current == nullptr)
      Current = &AddSection(Name);
    return;
  }

  if (Current == nullptr) {
    // Lines ahead of the first section are kept in a section without a header line.
    FSections.push_back({"", false, {}});
    Current = &FSections.back();
  }

  TIniLine Entry;
  const size_t Eq = Line.find('=');
  const bool IsComment = Line.front() == ';' || Line.front() == '#';
  if (!IsComment && Eq != std::string_view::npos) {
    Entry.Key = Trim(Line.substr(0, Eq));
    Entry.Value = Trim(Line.substr(Eq + 1));
    Entry.IsKey = !Entry.Key.empty();
  }
  if (!Entry.IsKey) {
    Entry.Key.clear();
    Entry.Value = Line;
  }
  Current->Lines.push_back(std::move(Entry));
}

IniFile::TIniSection& IniFile::AddSection(const std::string& Name)
{
  FSectionIndex.emplace(Lower(Name), FSections.size());
  FSections.push_back({Name, true, {}});
  return FSections.back();
}

const IniFile::TIniSection* IniFile::FindSection(const std::string& Section) const
{
  const auto Found = FSectionIndex.find(Lower(Section));
  return Found != FSectionIndex.end() ? &FSections[Found->second] : nullptr;
}

IniFile::TIniSection* IniFile::FindSection(const std::string& Section)
{
  return const_cast<TIniSection*>(std::as_const(*this).FindSection(Section));
}

const IniFile::TIniLine* IniFile::FindKey(const std::string& Section, const std::string& Ident) const
{
  const TIniSection* S = FindSection(Section);
  if (S == nullptr)
    return nullptr;
  for (const TIniLine& L : S->Lines)
    if (L.IsKey && SameName(L.Key, Ident))
      return &L;
  return nullptr;
}

std::string IniFile::ReadString(const std::string& Section, const std::string& Ident, const std::string& Default) const
{
  const TIniLine* L = FindKey(Section, Ident);
  return L != nullptr ? L->Value : Default;
}

int32_t IniFile::ReadInteger(const std::string& Section, const std::string& Ident, int32_t Default) const
{
  const TIniLine* L = FindKey(Section, Ident);
  return L != nullptr ? StrToIntDef(L->Value, Default) : Default;
}

bool IniFile::ReadBool(const std::string& Section, const std::string& Ident, bool Default) const
{
  const TIniLine* L = FindKey(Section, Ident);
  if (L == nullptr || L->Value.empty())
    return Default;
  return L->Value.front() == '1';
}

void IniFile::WriteString(const std::string& Section, const std::string& Ident, const std::string& Value)
{
  TIniSection* S = FindSection(Section);
  if (S == nullptr)
    S = &AddSection(Section);
  for (TIniLine& L : S->Lines)
    if (L.IsKey && SameName(L.Key, Ident)) {
      L.Value = Value;
      return;
    }
  S->Lines.push_back({true, Ident, Value});
}

void IniFile::WriteInteger(const std::string& Section, const std::string& Ident, int32_t Value)
{
  WriteString(Section, Ident, std::to_string(Value));
}

void IniFile::WriteBool(const std::string& Section, const std::string& Ident, bool Value)
{
  WriteString(Section, Ident, Value ? "1" : "0");
}

std::string IniFile::ToText() const
{
  std::string Text;
  if (FHasByteOrderMark)
    Text += ByteOrderMark;
  bool First = true;
  for (const TIniSection& S : FSections) {
    if (!S.HasHeader && S.Lines.empty())
      continue;
    if (!First)
      Text += FLineBreak;
    First = false;
    if (S.HasHeader)
      Text += '[' + S.Name + ']' + FLineBreak;
    for (const TIniLine& L : S.Lines) {
      if (L.IsKey)
        Text += L.Key + '=' + L.Value;
      else
        Text += L.Value;
      Text += FLineBreak;
    }
  }
  return Text;
}

void IniFile::UpdateFile()
{
  namespace fs = std::filesystem;
  // A link is followed: the file it leads to gets the new content, the link stays; so does a
  // link to a file that is not there yet.
  const std::string TargetName = FollowLinks(FFileName);
  const fs::path Target = TargetName;

  const fs::path Dir = Target.parent_path();
  std::error_code Ec;
  if (!Dir.empty()) {
    fs::create_directories(Dir, Ec);
    if (Ec) {
      // The system's English text, as in every other message here, not the locale's.
      const std::string Reason = SysErrorMessage(Ec.value());
      throw EIniFileError("Cannot create directory \"" + Dir.string() + "\": " + Reason, FFileName, Reason);
    }
  }

  // Only a regular file the user may write is replaced; a read-only file stays as it is.
  struct stat Old {};
  const bool Exists = ::stat(TargetName.c_str(), &Old) == 0;
  if (Exists && !S_ISREG(Old.st_mode))
    throw FileError("Cannot write", FFileName, NotRegularFile);
  if (Exists && ::access(TargetName.c_str(), W_OK) != 0) {
    const int Err = errno;
    throw FileError("Cannot write", FFileName, Err);
  }

  RemoveStaleTempFiles(Dir.empty() ? "." : Dir.string(), Target.filename().string());

  // The content goes to a new file beside the old one, which replaces it only once it is
  // written whole: a full disk or an I/O error leaves the old file as it was.
  const std::string Text = ToText();
  std::string TempName;
  int Fd = -1;
  for (int32_t Attempt = 0; Fd < 0; ++Attempt) {
    TempName = TargetName + TempInfix + std::to_string(::getpid()) + "-" + std::to_string(Attempt);
    Fd = ::open(TempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    int Err = Fd < 0 ? errno : 0;
    if (Fd >= 0 && !LockNewTempFile(Fd, TempName)) {
      // Another copy's clean-up took it for a killed save's file: the name is as good as taken.
      ::close(Fd);
      Fd = -1;
      Err = EEXIST;
    }
    if (Fd >= 0 || (Err == EEXIST && Attempt < 100))
      continue;
    // A folder the user may not write, holding a file the user may: the file itself is all
    // there is to write to.
    if (Exists && (Err == EACCES || Err == EPERM || Err == EROFS)) {
      WriteInPlace(TargetName, Text, FFileName);
      return;
    }
    throw FileError("Cannot write", FFileName, Err);
  }
  // The file stays open, and locked, until it has its name or is gone: a clean-up would take a
  // file without its lock for a killed save's. The fsync reports what a close could report.
  const TScopeGuard CloseFile([Fd] { ::close(Fd); });
  const auto Fail = [&](int Err) {
    ::unlink(TempName.c_str());
    throw FileError("Cannot write", FFileName, Err);
  };
  if (Exists)
    static_cast<void>(::fchmod(Fd, Old.st_mode & 07777));

  if (const int Err = WriteAllAt(Fd, Text, 0); Err != 0)
    Fail(Err);
  if (::fsync(Fd) != 0)
    Fail(errno);
  if (::rename(TempName.c_str(), TargetName.c_str()) != 0)
    Fail(errno);
}
