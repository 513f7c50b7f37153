#include "platform/IniFile.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>
#include <utility>

namespace {

bool IsBlank(char C) { return C == ' ' || C == '\t' || C == '\r'; }

std::string Trim(const std::string& S)
{
  size_t First = 0;
  size_t Last = S.size();
  while (First < Last && IsBlank(S[First]))
    ++First;
  while (Last > First && IsBlank(S[Last - 1]))
    --Last;
  return S.substr(First, Last - First);
}

char LowerAscii(char C) { return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C; }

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
  return What + " \"" + FileName + "\": " + std::strerror(Err);
}

// Reads the whole file; false when it does not exist. Any other failure throws.
bool ReadWholeFile(const std::string& FileName, std::string& Text)
{
  const int Fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR)
      return false;
    throw std::runtime_error(ErrorText("Cannot open", FileName, errno));
  }
  char Buffer[4096];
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
  TIniSection* Current = nullptr;
  size_t Start = 0;
  while (Start < Text.size()) {
    size_t End = Text.find('\n', Start);
    if (End == std::string::npos)
      End = Text.size();
    const std::string Line = Trim(Text.substr(Start, End - Start));
    Start = End + 1;
    if (Line.empty())
      continue;

    if (Line.front() == '[' && Line.back() == ']' && Line.size() >= 2) {
      const std::string Name = Trim(Line.substr(1, Line.size() - 2));
      Current = FindSection(Name);
      if (Current == nullptr) {
        FSections.push_back({Name, true, {}});
        Current = &FSections.back();
      }
      continue;
    }

    if (Current == nullptr) {
      // Lines ahead of the first section are kept in a section without a header line.
      FSections.push_back({"", false, {}});
      Current = &FSections.back();
    }

    TIniLine Entry;
    const size_t Eq = Line.find('=');
    const bool IsComment = Line.front() == ';' || Line.front() == '#';
    if (!IsComment && Eq != std::string::npos) {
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
}

const IniFile::TIniSection* IniFile::FindSection(const std::string& Section) const
{
  for (const TIniSection& S : FSections)
    if (S.HasHeader && SameName(S.Name, Section))
      return &S;
  return nullptr;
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
  if (S == nullptr) {
    FSections.push_back({Section, true, {}});
    S = &FSections.back();
  }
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
  bool First = true;
  for (const TIniSection& S : FSections) {
    if (!S.HasHeader && S.Lines.empty())
      continue;
    if (!First)
      Text += '\n';
    First = false;
    if (S.HasHeader)
      Text += '[' + S.Name + "]\n";
    for (const TIniLine& L : S.Lines) {
      if (L.IsKey)
        Text += L.Key + '=' + L.Value;
      else
        Text += L.Value;
      Text += '\n';
    }
  }
  return Text;
}

void IniFile::UpdateFile()
{
  const std::filesystem::path Dir = std::filesystem::path(FFileName).parent_path();
  if (!Dir.empty()) {
    std::error_code Ec;
    std::filesystem::create_directories(Dir, Ec);
    if (Ec)
      throw std::runtime_error("Cannot create directory \"" + Dir.string() + "\": " + Ec.message());
  }

  const std::string Text = ToText();
  std::FILE* F = std::fopen(FFileName.c_str(), "wb");
  if (F == nullptr)
    throw std::runtime_error(ErrorText("Cannot write", FFileName, errno));
  const bool Written = std::fwrite(Text.data(), 1, Text.size(), F) == Text.size();
  int Err = Written ? 0 : errno;
  if (std::fclose(F) != 0 && Err == 0)
    Err = errno;
  if (!Written || Err != 0)
    throw std::runtime_error(ErrorText("Cannot write", FFileName, Err != 0 ? Err : EIO));
}
