/*
 * Builds the exception's message from printf-style arguments during construction.
 */
#include "Engine/Exception.h"

namespace Engine {

CException::CException(const char* format, ...) {
  va_list args;
  va_start(args, format);
  m_Message.Format(format, args);
  va_end(args);
}

} // namespace Engine
