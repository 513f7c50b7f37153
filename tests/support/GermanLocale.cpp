// Setting up and leaving a German locale for one test.
#include "tests/support/GermanLocale.h"

#include <clocale>
#include <cstdlib>
#include <string>

#include <unistd.h>

GermanLocale::GermanLocale()
{
  // The system's locale is tried first; when it is present FDir stays empty, so the destructor
  // touches neither LOCPATH nor any directory.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr) {
    FActive = true;
    return;
  }
  // The process id in the name keeps test processes that run at once from sharing one directory.
  FDir = std::filesystem::temp_directory_path() / ("vantor-locale-" + std::to_string(::getpid()));
  std::error_code Error;
  std::filesystem::create_directories(FDir, Error);
  const std::string Command = "localedef -i de_DE -f UTF-8 '" + FDir.string() + "/de_DE.UTF-8' >/dev/null 2>&1";
  // On failure FActive stays false and LOCPATH unset, but FDir is already set, so the destructor
  // still removes it.
  if (Error || std::system(Command.c_str()) != 0)
    return;
  ::setenv("LOCPATH", FDir.c_str(), 1);
  FActive = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

GermanLocale::~GermanLocale()
{
  std::setlocale(LC_ALL, "C");
  if (FDir.empty())
    return;
  ::unsetenv("LOCPATH");
  std::error_code Error;
  std::filesystem::remove_all(FDir, Error);
}
