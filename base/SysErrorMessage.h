#pragma once
// The operating system's text for an error number, as the user sees it in messages and hints.

#include <cstdint>
#include <string>

// The English text of ErrorCode whatever the locale ("Success" for 0, "Permission denied" for
// 13, "No such file or directory" for 2): Qt switches the C library to the user's locale, and a
// translated text would no longer match the texts the program compares with. A number the
// system has no text for gives "Unknown error " and the number. Never throws except
// std::bad_alloc.
std::string SysErrorMessage(int32_t ErrorCode);
