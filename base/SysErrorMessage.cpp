// The system's error texts in English.

#include "base/SysErrorMessage.h"

#include <cstring>

std::string SysErrorMessage(int32_t ErrorCode)
{
  // strerrordesc_np ignores the locale, unlike strerror.
  if (const char* Text = strerrordesc_np(ErrorCode))
    return Text;
  return "Unknown error " + std::to_string(ErrorCode);
}
