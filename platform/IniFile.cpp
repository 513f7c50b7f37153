// The in-memory ini file: reading the text form, the typed reads and writes, writing it back.

#include "platform/IniFile.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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

std::string ErrorText(const std::string& What, const std::string& FileName, int Err)
{
  return What + " \"" + FileName + "\": " + SysErrorMessage(Err);
}

// Throws unless Fd (open on FileName) is a regular file.
void RequireRegularFile(int Fd, const std::string& What, const std::string& FileName)
{
  struct stat Info {};
  if (::fstat(Fd, &Info) != 0) {
    const int Err = errno;
    ::close(Fd);
    throw std::runtime_error(ErrorText(What, FileName, Err));
  }
  if (!S_ISREG(Info.st_mode)) {
    ::close(Fd);
    throw std::runtime_error(What + " \"" + FileName + "\": not a regular file");
  }
}

// Reads the whole file; false when it does not exist. Any other failure throws. The open does
// not wait for a FIFO's writer, and anything but a regular file is refused before a read.
bool ReadWholeFile(const std::string& FileName, std::string& Text)
{
  const int Fd = ::open(FileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (Fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR)
      return false;
    throw std::runtime_error(ErrorText("Cannot open", FileName, errno));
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
      throw std::runtime_error(ErrorText("Cannot read", FileName, Err));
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
  // A link is followed: the file it leads to gets the new content, the link stays.
  fs::path Target = FFileName;
  std::error_code Ec;
  if (fs::is_symlink(Target, Ec)) {
    const fs::path Resolved = fs::weakly_canonical(Target, Ec);
    if (!Ec)
      Target = Resolved;
  }
  const std::string TargetName = Target.string();

  const fs::path Dir = Target.parent_path();
  if (!Dir.empty()) {
    fs::create_directories(Dir, Ec);
    if (Ec)
      throw std::runtime_error("Cannot create directory \"" + Dir.string() + "\": " + Ec.message());
  }

  // Only a regular file the user may write is replaced; a read-only file stays as it is.
  struct stat Old {};
  const bool Exists = ::stat(TargetName.c_str(), &Old) == 0;
  if (Exists && !S_ISREG(Old.st_mode))
    throw std::runtime_error("Cannot write \"" + FFileName + "\": not a regular file");
  if (Exists && ::access(TargetName.c_str(), W_OK) != 0)
    throw std::runtime_error(ErrorText("Cannot write", FFileName, errno));

  // The content goes to a new file beside the old one, which replaces it only once it is
  // written whole: a full disk or an I/O error leaves the old file as it was.
  std::string TempName;
  int Fd = -1;
  for (int32_t Attempt = 0; Fd < 0; ++Attempt) {
    TempName = TargetName + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(Attempt);
    Fd = ::open(TempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (Fd < 0 && (errno != EEXIST || Attempt >= 100))
      throw std::runtime_error(ErrorText("Cannot write", FFileName, errno));
  }
  const auto Fail = [&](int Err) {
    ::close(Fd);
    ::unlink(TempName.c_str());
    throw std::runtime_error(ErrorText("Cannot write", FFileName, Err));
  };
  if (Exists)
    static_cast<void>(::fchmod(Fd, Old.st_mode & 07777));

  const std::string Text = ToText();
  size_t Done = 0;
  while (Done < Text.size()) {
    const ssize_t N = ::write(Fd, Text.data() + Done, Text.size() - Done);
    if (N < 0 && errno == EINTR)
      continue;
    if (N <= 0)
      Fail(N < 0 ? errno : EIO);
    Done += static_cast<size_t>(N);
  }
  if (::fsync(Fd) != 0)
    Fail(errno);
  if (::close(Fd) != 0 && errno != EINTR) {
    const int Err = errno;
    ::unlink(TempName.c_str());
    throw std::runtime_error(ErrorText("Cannot write", FFileName, Err));
  }
  if (::rename(TempName.c_str(), TargetName.c_str()) != 0) {
    const int Err = errno;
    ::unlink(TempName.c_str());
    throw std::runtime_error(ErrorText("Cannot write", FFileName, Err));
  }
}
