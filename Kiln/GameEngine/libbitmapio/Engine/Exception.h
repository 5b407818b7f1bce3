#pragma once
#include "Engine/StringBase.h"

namespace Engine {

// The engine's exception: a printf-formatted message and nothing else.
class CException {
public:
  CException(const char* format, ...) __attribute__((format(printf, 2, 3)));
  const char* GetMessage() const { return m_Message.GetString(); }

  CStringBase<char> m_Message;
};

} // namespace Engine
