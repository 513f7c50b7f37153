// Loading an ini file of many sections, and of one section with many keys, at growing sizes:
// the load should grow in step with the file. Saving the window's settings into a folder that
// holds 0 or 1,000 other files: the save looks through the folder for files of killed saves.
// Run by hand.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/IniFile.h"

namespace {

// Zero-padded, so that names of one kind have the same length and differ only at their end.
std::string Numbered(size_t I)
{
  char Text[24];
  std::snprintf(Text, sizeof Text, "%07zu", I);
  return Text;
}

// A file of about Bytes bytes: either sections of one key each, or one section of keys.
std::string WriteIniFile(size_t Bytes, bool ManySections)
{
  const std::string Path =
      (std::filesystem::temp_directory_path() /
       ("vantor-ini-bench-" + std::to_string(::getpid()) + (ManySections ? "-s" : "-k") + std::to_string(Bytes)))
          .string();
  std::ofstream Out(Path, std::ios::binary);
  size_t Written = 0;
  if (!ManySections)
    Written += (Out << "[Signals]\n", 10);
  for (size_t I = 0; Written < Bytes; ++I) {
    const std::string Text = ManySections ? "[S" + Numbered(I) + "]\nK=1\n" : "NodeHeight_Pin" + Numbered(I) + "=19\n";
    Out << Text;
    Written += Text.size();
  }
  return Path;
}

void LoadIniFile(benchmark::State& State, bool ManySections)
{
  const std::string Path = WriteIniFile(static_cast<size_t>(State.range(0)), ManySections);
  for (auto _ : State) {
    IniFile Ini(Path);
    benchmark::DoNotOptimize(Ini.ReadInteger("S" + Numbered(1), "K", 0));
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * State.range(0));
  std::remove(Path.c_str());
}

void BM_IniLoad_ManySections(benchmark::State& S) { LoadIniFile(S, true); }
void BM_IniLoad_ManyKeys(benchmark::State& S) { LoadIniFile(S, false); }

// One save of about the window's settings into a folder beside range(0) unrelated files.
void BM_IniSave_FolderWithOtherFiles(benchmark::State& State)
{
  namespace fs = std::filesystem;
  const fs::path Dir = fs::temp_directory_path() / ("vantor-ini-bench-save-" + std::to_string(::getpid()));
  fs::remove_all(Dir);
  fs::create_directories(Dir);
  for (int64_t I = 0; I < State.range(0); ++I)
    std::ofstream(Dir / ("other-" + Numbered(static_cast<size_t>(I)) + ".dat")) << "x";
  IniFile Ini((Dir / "Vantor.ini").string());
  for (const char* Key : {"Left", "Top", "Width", "Height", "Page"})
    Ini.WriteInteger("Window", Key, 600);
  for (const char* Key : {"COM", "YellowLED", "OrangeLED", "GreenLED", "RedLED", "LimitMaxTo255", "ResponseFormat",
                          "LSSampleCount", "LSFreq"})
    Ini.WriteString("Settings", Key, "1");
  for (size_t I = 0; I < 14; ++I)
    Ini.WriteInteger("Signals", "NodeHeight_Pin" + Numbered(I), 19);
  for (auto _ : State)
    Ini.UpdateFile();
  fs::remove_all(Dir);
}

BENCHMARK(BM_IniLoad_ManySections)->RangeMultiplier(4)->Range(64 << 10, 1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniLoad_ManyKeys)->RangeMultiplier(4)->Range(64 << 10, 1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniSave_FolderWithOtherFiles)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
