// The in-memory ini file against real files: text form, reading rules, what a save keeps, line
// ends, byte-order mark and the files it refuses.

#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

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

} // namespace
