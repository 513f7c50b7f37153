#pragma once
// A German locale ("," as the decimal separator) in force for the life of the object, for tests
// that show numbers are read and written the same whatever the locale. It takes the system's
// de_DE.UTF-8 when that is generated, and otherwise builds one with localedef into a private
// directory, so the tests do not depend on which locales the machine has.

#include <filesystem>

class GermanLocale {
public:
  GermanLocale();
  // Back to the "C" locale; the private directory, if any, is removed.
  ~GermanLocale();
  GermanLocale(const GermanLocale&) = delete;
  GermanLocale& operator=(const GermanLocale&) = delete;

  // False when no German locale could be set up (localedef or its sources missing): skip then.
  bool Active() const { return FActive; }

private:
  std::filesystem::path FDir;
  bool FActive = false;
};
