// The in-memory ini file against real files: text form, reading rules, what a save keeps, line
// ends, byte-order mark, the files it refuses and the errors it throws, the save in place in a
// read-only folder and its bounded wait, the clean-up of killed saves' files by their lock and
// links to files not there yet.

#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <optional>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "base/ScopeGuard.h"
#include "tests/support/FileSizeLimit.h"

namespace fs = std::filesystem;

namespace {

class IniFileTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    Dir = fs::temp_directory_path() / ("vantor-ini-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    Path = (Dir / "Vantor.ini").string();
  }
  void TearDown() override { fs::remove_all(Dir); }

  void WriteText(const std::string& Text) const { std::ofstream(Path, std::ios::binary) << Text; }
  std::string ReadText() const
  {
    std::ifstream In(Path, std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
  }

  fs::path Dir;
  std::string Path;
};

TEST_F(IniFileTest, FirstSaveWritesSectionsAndKeysInWriteOrder)
{
  IniFile Ini(Path);
  Ini.WriteInteger("Window", "Left", 630);
  Ini.WriteInteger("Window", "Top", -27);
  Ini.WriteInteger("Window", "Page", 1);
  Ini.WriteString("Settings", "COM", "");
  Ini.WriteBool("Settings", "LimitMaxTo255", true);
  Ini.WriteBool("Settings", "Other", false);
  Ini.WriteString("Settings", "LSFreq", "10K");
  Ini.WriteInteger("Signals", "NodeHeight_Pin1:  AN", 19);
  Ini.WriteInteger("Signals", "NodeHeight_Pin10: SCL", 25);
  Ini.UpdateFile();

  EXPECT_EQ(ReadText(), "[Window]\nLeft=630\nTop=-27\nPage=1\n"
                        "\n"
                        "[Settings]\nCOM=\nLimitMaxTo255=1\nOther=0\nLSFreq=10K\n"
                        "\n"
                        "[Signals]\nNodeHeight_Pin1:  AN=19\nNodeHeight_Pin10: SCL=25\n");

  const IniFile Back(Path);
  EXPECT_EQ(Back.ReadInteger("Window", "Left", 0), 630);
  EXPECT_EQ(Back.ReadInteger("Window", "Top", 0), -27);
  EXPECT_EQ(Back.ReadString("Settings", "COM", "x"), "");
  EXPECT_TRUE(Back.ReadBool("Settings", "LimitMaxTo255", false));
  EXPECT_FALSE(Back.ReadBool("Settings", "Other", true));
  EXPECT_EQ(Back.ReadString("Settings", "LSFreq", ""), "10K");
  EXPECT_EQ(Back.ReadInteger("Signals", "NodeHeight_Pin1:  AN", 0), 19);
  EXPECT_EQ(Back.ReadInteger("Signals", "NodeHeight_Pin10: SCL", 0), 25);
  // The inner blanks belong to the key.
  EXPECT_EQ(Back.ReadInteger("Signals", "NodeHeight_Pin1: AN", -1), -1);
  EXPECT_EQ(Back.FileName(), Path);
}

TEST_F(IniFileTest, MissingFileReadsDefaults)
{
  const IniFile Ini(Path);
  EXPECT_EQ(Ini.ReadInteger("Window", "Left", 630), 630);
  EXPECT_EQ(Ini.ReadString("Settings", "COM", "dflt"), "dflt");
  EXPECT_TRUE(Ini.ReadBool("Settings", "LimitMaxTo255", true));
  EXPECT_FALSE(fs::exists(Path));
}

struct TReadCase {
  const char* Key;
  char Kind; // 'i' integer, 'b' boolean, 's' string
  const char* Default;
  const char* Expected;
};

TEST_F(IniFileTest, ReadingRules)
{
  WriteText("[Values]\r\n"
            "Int=123\r\n"
            "Neg=-2147483648\n"
            "Max=2147483647\n"
            "Over=2147483648\n"
            "Plus=+5\n"
            "Trail=12abc\n"
            "Float=1.5\n"
            "Hex=0x10\n"
            "EmptyInt=\n"
            "  Padded  =  42  \n"
            "One=1\n"
            "OneAbc=1abc\n"
            "True=true\n"
            "Yes=yes\n"
            "Zero=0\n"
            "EmptyBool=\n"
            "Str=Pin1:  AN\n"
            "EmptyStr=\n"
            "Eq=a=b\n");
  const IniFile Ini(Path);

  const TReadCase Cases[] = {
      {"Int", 'i', "7", "123"},   {"Neg", 'i', "7", "-2147483648"}, {"Max", 'i', "7", "2147483647"},
      {"Over", 'i', "7", "7"},    {"Plus", 'i', "7", "5"},          {"Trail", 'i', "7", "7"},
      {"Float", 'i', "7", "7"},   {"Hex", 'i', "7", "7"},           {"EmptyInt", 'i', "7", "7"},
      {"Padded", 'i', "7", "42"}, {"Missing", 'i', "7", "7"},       {"One", 'b', "0", "1"},
      {"OneAbc", 'b', "0", "1"},  {"True", 'b', "1", "0"},          {"Yes", 'b', "1", "0"},
      {"Zero", 'b', "1", "0"},    {"EmptyBool", 'b', "1", "1"},     {"EmptyBool", 'b', "0", "0"},
      {"Missing", 'b', "1", "1"}, {"Str", 's', "d", "Pin1:  AN"},   {"EmptyStr", 's', "d", ""},
      {"Missing", 's', "d", "d"}, {"Eq", 's', "d", "a=b"},          {"int", 'i', "7", "123"},
  };
  for (const TReadCase& C : Cases) {
    SCOPED_TRACE(C.Key);
    switch (C.Kind) {
    case 'i':
      EXPECT_EQ(Ini.ReadInteger("Values", C.Key, std::stoi(C.Default)), std::stoi(C.Expected));
      break;
    case 'b':
      EXPECT_EQ(Ini.ReadBool("Values", C.Key, C.Default[0] == '1'), C.Expected[0] == '1');
      break;
    default:
      EXPECT_EQ(Ini.ReadString("Values", C.Key, C.Default), C.Expected);
    }
  }
  EXPECT_EQ(Ini.ReadInteger("Nowhere", "Int", 9), 9);
}

TEST_F(IniFileTest, SaveKeepsUnknownContentAndAppendsNewKeys)
{
  WriteText("; written by hand\n"
            "[Window]\n"
            "Left=10\n"
            "Extra=keep me\n"
            "# a comment\n"
            "not a key line\n"
            "\n\n"
            "[Signals]\n"
            "NodeHeight_Old signal=30\n");
  IniFile Ini(Path);
  Ini.WriteInteger("Window", "Left", 630);
  Ini.WriteInteger("Window", "Top", 227);
  Ini.WriteString("Settings", "COM", "ttyUSB0");
  Ini.WriteInteger("Signals", "NodeHeight_Pin1:  AN", 19);
  Ini.UpdateFile();

  EXPECT_EQ(ReadText(), "; written by hand\n"
                        "\n"
                        "[Window]\nLeft=630\nExtra=keep me\n# a comment\nnot a key line\nTop=227\n"
                        "\n"
                        "[Signals]\nNodeHeight_Old signal=30\nNodeHeight_Pin1:  AN=19\n"
                        "\n"
                        "[Settings]\nCOM=ttyUSB0\n");
}

TEST_F(IniFileTest, NamesIgnoreLetterCaseAndKeepTheFilesSpelling)
{
  WriteText("[window]\nleft=3\n");
  IniFile Ini(Path);
  EXPECT_EQ(Ini.ReadInteger("Window", "Left", 0), 3);
  Ini.WriteInteger("WINDOW", "LEFT", 4);
  EXPECT_EQ(Ini.ReadInteger("Window", "left", 0), 4);
  Ini.UpdateFile();
  EXPECT_EQ(ReadText(), "[window]\nleft=4\n");
}

TEST_F(IniFileTest, UnwritablePathThrows)
{
  // A regular file where the directory should be: neither the directory nor the file can be made.
  WriteText("x");
  IniFile Ini((fs::path(Path) / "Vantor.ini").string());
  Ini.WriteInteger("Window", "Left", 1);
  EXPECT_THROW(Ini.UpdateFile(), std::runtime_error);
  EXPECT_EQ(ReadText(), "x");
}

TEST_F(IniFileTest, MissingDirectoryIsCreatedOnSave)
{
  const std::string Nested = (Dir / "a" / "b" / "Vantor.ini").string();
  IniFile Ini(Nested);
  Ini.WriteBool("Settings", "LimitMaxTo255", false);
  Ini.UpdateFile();
  EXPECT_EQ(IniFile(Nested).ReadString("Settings", "LimitMaxTo255", ""), "0");
}

TEST_F(IniFileTest, UnreadableFileThrowsOnCreation) { EXPECT_THROW(IniFile{Dir.string()}, std::runtime_error); }

TEST_F(IniFileTest, ByteOrderMarkIsReadPastAndKeptOnSave)
{
  const std::string Mark = "\xEF\xBB\xBF";
  WriteText(Mark + "[Window]\nLeft=10\n\n[Settings]\nCOM=ttyS0\n");
  IniFile Ini(Path);
  EXPECT_EQ(Ini.ReadInteger("Window", "Left", 630), 10);
  Ini.WriteInteger("Window", "Left", 20);
  Ini.UpdateFile();
  EXPECT_EQ(ReadText(), Mark + "[Window]\nLeft=20\n\n[Settings]\nCOM=ttyS0\n");
  // Only at the very start: further on the bytes are part of the text.
  WriteText("[A]\nK=" + Mark + "\n");
  EXPECT_EQ(IniFile(Path).ReadString("A", "K", ""), Mark);
}

TEST_F(IniFileTest, CrLfAndLoneCrEndLinesAndASaveKeepsTheFilesLineEnd)
{
  const struct {
    const char* Name;
    std::string Text;
    std::string Break; // the line end of the saved file
  } Cases[] = {
      {"LF", "[Window]\nLeft=10\n\n[Settings]\nCOM=a\n", "\n"},
      {"CR LF", "[Window]\r\nLeft=10\r\n\r\n[Settings]\r\nCOM=a\r\n", "\r\n"},
      {"CR", "[Window]\rLeft=10\r\r[Settings]\rCOM=a\r", "\r"},
      {"mixed: the first line end decides", "[Window]\r\nLeft=10\n\r[Settings]\rCOM=a", "\r\n"},
      {"no line end at all", "[Window]", "\n"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    WriteText(C.Text);
    IniFile Ini(Path);
    const bool OneLine = C.Text == "[Window]";
    EXPECT_EQ(Ini.ReadInteger("Window", "Left", 7), OneLine ? 7 : 10);
    EXPECT_EQ(Ini.ReadString("Settings", "COM", "d"), OneLine ? "d" : "a");
    Ini.WriteInteger("Window", "Top", 5);
    Ini.UpdateFile();
    const std::string& B = C.Break;
    EXPECT_EQ(ReadText(), OneLine ? "[Window]" + B + "Top=5" + B
                                  : "[Window]" + B + "Left=10" + B + "Top=5" + B + B + "[Settings]" + B + "COM=a" + B);
  }
}

TEST_F(IniFileTest, RepeatedSectionHeadersAmongManyJoinTheFirst)
{
  std::string Text;
  for (int I = 0; I < 5000; ++I)
    Text += "[S" + std::to_string(I) + "]\nK=" + std::to_string(I) + "\n";
  Text += "[s17]\nLate=1\n";
  WriteText(Text);
  IniFile Ini(Path);
  EXPECT_EQ(Ini.ReadInteger("S4999", "K", -1), 4999);
  EXPECT_EQ(Ini.ReadInteger("S17", "Late", -1), 1);
  Ini.WriteInteger("S5000", "K", 5000);
  Ini.UpdateFile();
  const std::string Saved = ReadText();
  EXPECT_NE(Saved.find("[S17]\nK=17\nLate=1\n\n[S18]"), std::string::npos);
  EXPECT_EQ(Saved.find("[s17]"), std::string::npos);
  EXPECT_EQ(Saved.substr(Saved.size() - 23), "K=4999\n\n[S5000]\nK=5000\n");
}

TEST_F(IniFileTest, NonRegularFilesAreRefusedWithoutWaiting)
{
  // Nobody opens the FIFO's other end: an open that waited for one would never return.
  ASSERT_EQ(::mkfifo(Path.c_str(), 0600), 0);
  try {
    IniFile Ini(Path);
    ADD_FAILURE() << "a FIFO was read";
  } catch (const std::runtime_error& E) {
    EXPECT_NE(std::string(E.what()).find("not a regular file"), std::string::npos) << E.what();
  }
  EXPECT_THROW(IniFile{"/dev/null"}, std::runtime_error);

  const std::string Later = (Dir / "Later.ini").string();
  IniFile Ini(Later);
  Ini.WriteInteger("Window", "Left", 1);
  ASSERT_EQ(::mkfifo(Later.c_str(), 0600), 0);
  EXPECT_THROW(Ini.UpdateFile(), std::runtime_error);
}

TEST_F(IniFileTest, AFailedWriteLeavesTheOldFileWhole)
{
  const std::string Old = "[Window]\nLeft=1\n\n[Keep]\nMe=1\n";
  WriteText(Old);
  IniFile Ini(Path);
  Ini.WriteString("Settings", "LSFreq", std::string(4096, '9'));
  {
    // As on a full disk: the new content cannot be written whole.
    FileSizeLimit Limit(1024);
    ASSERT_TRUE(Limit.Active());
    EXPECT_THROW(Ini.UpdateFile(), std::runtime_error);
  }
  EXPECT_EQ(ReadText(), Old);
  // Nothing is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);
}

TEST_F(IniFileTest, FailuresTellTheFileAndTheSystemsReasonInEnglish)
{
  // Made before what they fail on, as reading would already refuse some.
  const std::string Loop = (Dir / "Loop.ini").string();
  const std::string Fifo = (Dir / "Fifo.ini").string();
  const std::string Big = (Dir / "Big.ini").string();
  const std::string UnderAFile = (fs::path(Path) / "sub" / "Vantor.ini").string();
  IniFile LoopIni(Loop);
  IniFile FifoIni(Fifo);
  IniFile BigIni(Big);
  IniFile UnderAFileIni(UnderAFile);
  for (IniFile* Ini : {&LoopIni, &FifoIni, &BigIni, &UnderAFileIni})
    Ini->WriteString("Settings", "LSFreq", std::string(4096, '9'));
  fs::create_symlink("Loop.ini", Loop);
  ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
  WriteText("x");

  // The system's messages in German where the translations are installed: a reason stays the
  // same English text all the same.
  const std::string OldLocale = std::setlocale(LC_ALL, nullptr);
  ASSERT_EQ(::setenv("LANGUAGE", "de", 1), 0);
  const TScopeGuard Restore([&OldLocale] {
    ::unsetenv("LANGUAGE");
    std::setlocale(LC_ALL, OldLocale.c_str());
  });
  ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);

  const struct {
    const char* Name;
    std::function<void()> Fail;
    std::string FileName;
    std::string What; // the message up to the reason
    std::string Reason;
  } Cases[] = {
      {"reading a folder", [&] { IniFile{Dir.string()}; }, Dir.string(), "Cannot read \"" + Dir.string() + "\"",
       "not a regular file"},
      {"reading a loop of links", [&] { IniFile{Loop}; }, Loop, "Cannot open \"" + Loop + "\"",
       "Too many levels of symbolic links"},
      {"saving through a loop of links", [&] { LoopIni.UpdateFile(); }, Loop, "Cannot write \"" + Loop + "\"",
       "Too many levels of symbolic links"},
      {"saving over a FIFO", [&] { FifoIni.UpdateFile(); }, Fifo, "Cannot write \"" + Fifo + "\"",
       "not a regular file"},
      {"saving on a full disk",
       [&] {
         FileSizeLimit Limit(1024);
         BigIni.UpdateFile();
       },
       Big, "Cannot write \"" + Big + "\"", "File too large"},
      {"saving below a file", [&] { UnderAFileIni.UpdateFile(); }, UnderAFile,
       "Cannot create directory \"" + (fs::path(Path) / "sub").string() + "\"", "Not a directory"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    try {
      C.Fail();
      ADD_FAILURE() << "no failure";
    } catch (const EIniFileError& E) {
      EXPECT_EQ(E.what(), C.What + ": " + C.Reason);
      EXPECT_EQ(E.FileName(), C.FileName);
      EXPECT_EQ(E.Reason(), C.Reason);
    }
  }
  EXPECT_EQ(ReadText(), "x");
}

TEST_F(IniFileTest, ASaveKeepsTheFilesPermissionsAndFollowsALink)
{
  const fs::path Real = Dir / "real" / "Vantor.ini";
  fs::create_directories(Real.parent_path());
  std::ofstream(Real) << "[Window]\nLeft=1\n";
  ASSERT_EQ(::chmod(Real.c_str(), 0640), 0);
  fs::create_symlink(Real, Path);
  IniFile Ini(Path);
  Ini.WriteInteger("Window", "Left", 2);
  Ini.UpdateFile();
  EXPECT_TRUE(fs::is_symlink(Path));
  EXPECT_EQ(IniFile(Real.string()).ReadInteger("Window", "Left", 0), 2);
  EXPECT_EQ(fs::status(Real).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// How a save run in a child process ended (its exit status).
enum TChildEnd : int {
  ceSaved = 0,
  ceThrew = 1,
  ceOtherException = 2,
  ceNoOtherUser = 3,      // root could not become another user
  ceNotEnforced = 4,      // the user may create files in the read-only folder after all
  ceFileNotReachable = 5, // the user cannot reach the test's file at all
};

// The user a test running as root saves as: folder permissions do not bind root.
constexpr uid_t NobodyId = 65534;

std::string SkipReason(int End)
{
  switch (End) {
  case ceNoOtherUser:
    return "running as root and cannot switch to another user, so folder permissions cannot be tested";
  case ceNotEnforced:
    return "folder permissions are not enforced for this user";
  case ceFileNotReachable:
    return "the test folder cannot be reached by the user the save runs as";
  default:
    return "";
  }
}

// Starts Save in a child process as a user for whom the folder ReadOnlyDir (mode 0555) really
// is read-only: the test's own user, or nobody when the test runs as root. The child first checks
// that the folder is read-only for it and that it can reach File; it ends with a TChildEnd.
pid_t StartSaveInChild(const fs::path& ReadOnlyDir, const std::string& File, const std::function<void()>& Save)
{
  const pid_t Child = ::fork();
  if (Child != 0)
    return Child;
  if (::getuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(NobodyId) != 0 || ::setuid(NobodyId) != 0))
    ::_exit(ceNoOtherUser);
  const std::string Probe = (ReadOnlyDir / "probe").string();
  const int Fd = ::open(Probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (Fd >= 0) {
    ::close(Fd);
    ::unlink(Probe.c_str());
    ::_exit(ceNotEnforced);
  }
  if (errno != EACCES || ::access(ReadOnlyDir.c_str(), X_OK) != 0 ||
      (::access(File.c_str(), F_OK) == 0 && ::access(File.c_str(), R_OK) != 0))
    ::_exit(ceFileNotReachable);
  try {
    Save();
  } catch (const std::runtime_error&) {
    ::_exit(ceThrew);
  } catch (...) {
    ::_exit(ceOtherException);
  }
  ::_exit(ceSaved);
}

// The TChildEnd of a child process, -1 when it did not exit by itself.
int WaitForChild(pid_t Child)
{
  int Status = 0;
  if (Child < 0)
    return -1;
  while (::waitpid(Child, &Status, 0) < 0)
    if (errno != EINTR)
      return -1;
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

bool IsSkip(int End) { return End == ceNoOtherUser || End == ceNotEnforced || End == ceFileNotReachable; }

// A folder the save's user may not write, holding Vantor.ini; writable again when the test ends
// so that it can be removed.
class ReadOnlyFolderTest : public IniFileTest {
protected:
  void SetUp() override
  {
    IniFileTest::SetUp();
    Folder = Dir / "ro";
    fs::create_directories(Folder);
    File = (Folder / "Vantor.ini").string();
  }
  void TearDown() override
  {
    ::chmod(Folder.c_str(), 0755);
    IniFileTest::TearDown();
  }

  // Gives the folder and the file to the user the child saves as, then makes the folder read-only.
  void Prepare(const std::optional<std::string>& OldText, mode_t FileMode) const
  {
    if (OldText) {
      std::ofstream(File, std::ios::binary) << *OldText;
      ASSERT_EQ(::chmod(File.c_str(), FileMode), 0);
    }
    if (::getuid() == 0) {
      ASSERT_EQ(::chown(Folder.c_str(), NobodyId, NobodyId), 0);
      if (OldText) {
        ASSERT_EQ(::chown(File.c_str(), NobodyId, NobodyId), 0);
      }
    }
    ASSERT_EQ(::chmod(Folder.c_str(), 0555), 0);
  }
  std::string FileText() const
  {
    std::ifstream In(File, std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
  }

  fs::path Folder;
  std::string File;
};

TEST_F(ReadOnlyFolderTest, AWritableFileIsSavedInPlace)
{
  const std::string Short = "[Window]\nLeft=1\n";
  const std::string Long = "[Window]\nLeft=1\n\n\n\n[Settings]\nLSFreq=" + std::string(300, '9') + "\n; the end\n";
  const struct {
    const char* Name;
    std::optional<std::string> Old;
    mode_t Mode;
    std::string Freq;
    rlim_t SizeLimit; // 0: none
    int End;
    std::optional<std::string> Expected; // the file afterwards; none: no file
  } Cases[] = {
      {"longer text", Short, 0644, "10K", 0, ceSaved, "[Window]\nLeft=2\n\n[Settings]\nLSFreq=10K\n"},
      {"shorter text: the old tail is cut", Long, 0600, "10K", 0, ceSaved,
       "[Window]\nLeft=2\n\n[Settings]\nLSFreq=10K\n; the end\n"},
      {"a failed write puts the old text back", Short, 0644, std::string(4096, '9'), 1024, ceThrew, Short},
      {"a read-only file is refused", Short, 0444, "10K", 0, ceThrew, Short},
      {"no file to write into", std::nullopt, 0, "10K", 0, ceThrew, std::nullopt},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    ::chmod(Folder.c_str(), 0755);
    fs::remove(File);
    ASSERT_NO_FATAL_FAILURE(Prepare(C.Old, C.Mode));
    struct stat Before {};
    const bool Existed = ::stat(File.c_str(), &Before) == 0;

    const int End = WaitForChild(StartSaveInChild(Folder, File, [&] {
      IniFile Ini(File);
      Ini.WriteInteger("Window", "Left", 2);
      Ini.WriteString("Settings", "LSFreq", C.Freq);
      std::optional<FileSizeLimit> Limit;
      if (C.SizeLimit != 0)
        Limit.emplace(C.SizeLimit);
      Ini.UpdateFile();
    }));
    if (IsSkip(End))
      GTEST_SKIP() << SkipReason(End);

    EXPECT_EQ(End, C.End);
    if (C.Expected) {
      EXPECT_EQ(FileText(), *C.Expected);
      // The same file, written where it stands, with its mode.
      struct stat After {};
      ASSERT_EQ(::stat(File.c_str(), &After), 0);
      EXPECT_TRUE(Existed);
      EXPECT_EQ(After.st_ino, Before.st_ino);
      EXPECT_EQ(After.st_mode & 07777, C.Mode);
    } else {
      EXPECT_FALSE(fs::exists(File));
    }
    // Nothing beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder), fs::directory_iterator()), C.Expected ? 1 : 0);
  }
}

TEST_F(ReadOnlyFolderTest, ASaveInPlaceWaitsABoundedTimeForAnotherOneOnTheSameFile)
{
  const std::string Old = "[Window]\nLeft=1\n";
  const struct {
    const char* Name;
    std::chrono::milliseconds HeldFor; // from the start of the save on
    int End;
    std::string Expected; // the file afterwards
    std::string Message;  // the save's EIniFileError
  } Cases[] = {
      {"released well within the wait: saved then", std::chrono::milliseconds(200), ceSaved, "[Window]\nLeft=2\n", ""},
      {"held longer than the wait: refused, the file keeps its text", std::chrono::milliseconds(3000), ceThrew, Old,
       "Cannot write \"" + File + "\": Resource temporarily unavailable"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    ::chmod(Folder.c_str(), 0755);
    fs::remove(File);
    ASSERT_NO_FATAL_FAILURE(Prepare(Old, 0644));
    // Another copy of the program writing the file in place holds it.
    const int Held = ::open(File.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(Held, 0);
    ASSERT_EQ(::flock(Held, LOCK_EX), 0);
    // From the child: a byte when its save begins, then the message of its error.
    int News[2] = {-1, -1};
    ASSERT_EQ(::pipe(News), 0);

    const pid_t Saver = StartSaveInChild(Folder, File, [&] {
      // The child's copy of the descriptor would hold the lock for it.
      ::close(Held);
      ::close(News[0]);
      IniFile Ini(File);
      Ini.WriteInteger("Window", "Left", 2);
      static_cast<void>(::write(News[1], "s", 1));
      try {
        Ini.UpdateFile();
      } catch (const EIniFileError& E) {
        static_cast<void>(::write(News[1], E.what(), std::strlen(E.what())));
        throw;
      }
    });
    ::close(News[1]);
    char Began = 0;
    const bool Started = ::read(News[0], &Began, 1) == 1;
    if (Started) {
      // Held until the time is up or the save gives up; the file is not touched meanwhile.
      pollfd Done{News[0], POLLIN, 0};
      static_cast<void>(::poll(&Done, 1, static_cast<int>(C.HeldFor.count())));
      EXPECT_EQ(FileText(), Old);
    }
    ::close(Held);
    const int End = WaitForChild(Saver);
    std::string Message;
    char Buffer[512];
    for (ssize_t N = 0; (N = ::read(News[0], Buffer, sizeof Buffer)) > 0;)
      Message.append(Buffer, static_cast<size_t>(N));
    ::close(News[0]);
    if (IsSkip(End))
      GTEST_SKIP() << SkipReason(End);

    EXPECT_TRUE(Started);
    EXPECT_EQ(End, C.End);
    EXPECT_EQ(FileText(), C.Expected);
    EXPECT_EQ(Message, C.Message);
  }
}

// A process id that no process has: a child's, after it has ended.
pid_t GonePid()
{
  const pid_t Child = ::fork();
  if (Child == 0)
    ::_exit(0);
  int Status = 0;
  ::waitpid(Child, &Status, 0);
  return Child;
}

TEST_F(IniFileTest, ASaveRemovesTheFilesOfKilledSavesOnly)
{
  const pid_t Gone = GonePid();
  ASSERT_GT(Gone, 0);
  ASSERT_NE(::kill(Gone, 0), 0);
  ASSERT_EQ(errno, ESRCH);
  const std::string G = std::to_string(Gone);
  const std::string Live = std::to_string(::getpid());

  // Nobody holds their lock, whether a process has their number now or not (a save killed in
  // a container with process ids of its own).
  const std::vector<std::string> Stale = {"Vantor.ini.tmp-" + G + "-0", "Vantor.ini.tmp-" + G + "-17",
                                          "Vantor.ini.tmp-" + Live + "-5"};
  // Saves under way hold their lock, also one whose process id is no process's here.
  const std::vector<std::string> Locked = {"Vantor.ini.tmp-" + G + "-3", "Vantor.ini.tmp-" + Live + "-0"};
  const std::vector<std::string> Kept = {
      "Vantor.ini.tmp-" + G + "-x",     // not a counter
      "Vantor.ini.tmp-" + G,            // no counter
      "Vantor.ini.tmp-" + G + "-0.bak", // more after it
      "Vantor.ini.tmp-0" + G + "-0",    // not a number this program writes
      "Vantor.ini.tmp--" + G + "-0",    // a sign
      "Vantor.ini.tmp-0-0",             // no process has id 0
      "Other.ini.tmp-" + G + "-0",      // another file's
      "vantor.ini.tmp-" + G + "-0",     // another file's, by letter case
      "Vantor.ini.bak",
  };
  for (const std::string& Name : Stale)
    std::ofstream(Dir / Name) << "[Window]\nLeft=";
  for (const std::string& Name : Kept)
    std::ofstream(Dir / Name) << "keep";
  std::vector<int> Holders;
  const TScopeGuard Release([&Holders] {
    for (const int Fd : Holders)
      ::close(Fd);
  });
  for (const std::string& Name : Locked) {
    Holders.push_back(::open((Dir / Name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    ASSERT_GE(Holders.back(), 0) << Name;
    ASSERT_EQ(::flock(Holders.back(), LOCK_EX), 0) << Name;
  }
  // Named like a killed save's file but not a regular file.
  fs::create_directory(Dir / ("Vantor.ini.tmp-" + G + "-1"));
  fs::create_symlink(Dir / "Vantor.ini.bak", Dir / ("Vantor.ini.tmp-" + G + "-2"));

  IniFile Ini(Path);
  Ini.WriteInteger("Window", "Left", 5);
  Ini.UpdateFile();

  EXPECT_EQ(ReadText(), "[Window]\nLeft=5\n");
  for (const std::string& Name : Stale)
    EXPECT_FALSE(fs::exists(fs::symlink_status(Dir / Name))) << Name;
  for (const std::string& Name : Locked)
    EXPECT_TRUE(fs::is_regular_file(Dir / Name)) << Name;
  for (const std::string& Name : Kept)
    EXPECT_TRUE(fs::is_regular_file(Dir / Name)) << Name;
  EXPECT_TRUE(fs::is_directory(Dir / ("Vantor.ini.tmp-" + G + "-1")));
  EXPECT_TRUE(fs::is_symlink(Dir / ("Vantor.ini.tmp-" + G + "-2")));
  // The save did not take the name of a file under way, and left nothing of its own.
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()),
            static_cast<std::ptrdiff_t>(Kept.size() + Locked.size() + 3));
}

TEST_F(IniFileTest, SavesAtTheSameTimeLeaveEachOthersNewFilesAlone)
{
  // Each save's clean-up looks at the other's new file while that is being written; only its
  // lock tells it from a killed save's. The two writers share a process id, as saves in two
  // containers can.
  constexpr int SavesEach = 100;
  const auto SaveRepeatedly = [this](int Value, std::string& Error) {
    IniFile Ini(Path);
    Ini.WriteString("Settings", "LSFreq", std::string(8192, static_cast<char>('0' + Value)));
    for (int I = 0; I < SavesEach && Error.empty(); ++I) {
      try {
        Ini.UpdateFile();
      } catch (const EIniFileError& E) {
        Error = E.what();
      }
    }
  };
  std::string Errors[2];
  {
    std::jthread First(SaveRepeatedly, 1, std::ref(Errors[0]));
    std::jthread Second(SaveRepeatedly, 2, std::ref(Errors[1]));
  }
  EXPECT_EQ(Errors[0], "");
  EXPECT_EQ(Errors[1], "");
  const std::string Freq = IniFile(Path).ReadString("Settings", "LSFreq", "");
  EXPECT_TRUE(Freq == std::string(8192, '1') || Freq == std::string(8192, '2'));
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);
}

TEST_F(IniFileTest, ALinkToAFileNotThereYetIsFollowedAndStays)
{
  const fs::path Real = Dir / "real";
  const struct {
    const char* Name;
    std::vector<std::pair<std::string, std::string>> Links; // link name in Dir, its target
    fs::path File;                                          // where the content must land
  } Cases[] = {
      {"relative target", {{"Vantor.ini", "real/Settings.ini"}}, Real / "Settings.ini"},
      {"absolute target", {{"Vantor.ini", (Real / "Settings.ini").string()}}, Real / "Settings.ini"},
      {"relative target in a folder not there yet",
       {{"Vantor.ini", "new/sub/Settings.ini"}},
       Dir / "new" / "sub" / "Settings.ini"},
      {"two links, the second relative to its own folder",
       {{"Vantor.ini", (Real / "link2").string()}, {"real/link2", "../real/Settings.ini"}},
       Real / "Settings.ini"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    fs::remove_all(Real);
    fs::remove_all(Dir / "new");
    fs::remove(Path);
    fs::create_directories(Real);
    for (const auto& [Link, Target] : C.Links)
      fs::create_symlink(Target, Dir / Link);
    // A killed save's file of the file the chain ends at: the clean-up follows the links too.
    // Nobody holds its lock, though its process id is a live process's (this one's).
    fs::create_directories(C.File.parent_path());
    const fs::path Stale =
        C.File.parent_path() / (C.File.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-9");
    std::ofstream(Stale) << "x";

    IniFile Ini(Path);
    Ini.WriteInteger("Window", "Left", 3);
    Ini.WriteString("Settings", "COM", "ttyUSB0");
    Ini.UpdateFile();

    for (const auto& [Link, Target] : C.Links) {
      EXPECT_TRUE(fs::is_symlink(Dir / Link)) << Link;
      EXPECT_EQ(fs::read_symlink(Dir / Link), fs::path(Target));
    }
    EXPECT_FALSE(fs::exists(Stale));
    ASSERT_TRUE(fs::is_regular_file(C.File));
    const IniFile Back(Path);
    EXPECT_EQ(Back.ReadInteger("Window", "Left", 0), 3);
    EXPECT_EQ(Back.ReadString("Settings", "COM", ""), "ttyUSB0");
    EXPECT_EQ(IniFile(C.File.string()).ReadInteger("Window", "Left", 0), 3);
  }
}

TEST_F(IniFileTest, ALoopOfLinksIsRefusedAndStays)
{
  // Made before the loop, which reading would already refuse.
  IniFile Ini(Path);
  Ini.WriteInteger("Window", "Left", 1);
  fs::create_symlink("Other.ini", Path);
  fs::create_symlink("Vantor.ini", Dir / "Other.ini");
  try {
    Ini.UpdateFile();
    ADD_FAILURE() << "a loop of links was saved through";
  } catch (const std::runtime_error& E) {
    EXPECT_NE(std::string(E.what()).find("Too many levels of symbolic links"), std::string::npos) << E.what();
  }
  EXPECT_TRUE(fs::is_symlink(Path));
  EXPECT_TRUE(fs::is_symlink(Dir / "Other.ini"));
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 2);
}

TEST_F(IniFileTest, ALongChainOfLinksIsFollowedUpToTheSystemsLimit)
{
  // 40 links in a row are followed, as the system follows them; one more counts as a loop.
  fs::create_directories(Dir / "chain");
  const auto LinkName = [&](int I) { return Dir / "chain" / ("L" + std::to_string(I)); };
  IniFile Forty(LinkName(2).string());
  IniFile FortyOne(LinkName(1).string());
  Forty.WriteInteger("Window", "Left", 1);
  FortyOne.WriteInteger("Window", "Left", 2);
  for (int I = 1; I < 41; ++I)
    fs::create_symlink(LinkName(I + 1).filename(), LinkName(I));
  fs::create_symlink("../Vantor.ini", LinkName(41));

  Forty.UpdateFile();
  EXPECT_EQ(ReadText(), "[Window]\nLeft=1\n");
  EXPECT_THROW(FortyOne.UpdateFile(), std::runtime_error);
  EXPECT_EQ(ReadText(), "[Window]\nLeft=1\n");
  EXPECT_TRUE(fs::is_symlink(LinkName(1)));
}

} // namespace
