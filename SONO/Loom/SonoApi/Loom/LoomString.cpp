/*
 * Formats printf-style text into one static buffer and copies it into the string; a formatting
 * error leaves it empty.
 */
#include "LoomString.h"

#include <cstdarg>
#include <cstdio>

namespace Loom {

cString& cString::Sprintf(const char* format, ...) {
  static char buffer[2048];
  va_list args;
  va_start(args, format);
  int n = vsnprintf(buffer, sizeof(buffer), format, args);
  va_end(args);
  if (n < 0)
    buffer[0] = 0;
  mString = buffer;
  return *this;
}

} // namespace Loom
