/*
 * Keeps an exception's message as its own heap copy, so it does not depend on the caller's buffer.
 * SetMessage makes the copy and does not free an earlier one, so m_pMessage must be null before it
 * is called.
 */
#include "KilnParticles/KilnException.h"

#include <cstdarg>
#include <cstring>

#include "Engine/StringBase.h"

namespace KilnParticles {

CKilnException::CKilnException() : m_pMessage(nullptr) {}

CKilnException::CKilnException(char* text) : m_pMessage(nullptr) {
  SetMessage(text);
}

CKilnException::CKilnException(const char* format, ...) : m_pMessage(nullptr) {
  Engine::CStringBase<char> text;
  va_list args;
  va_start(args, format);
  text.Format(format, args);
  va_end(args);
  SetMessage(text.GetString());
}

CKilnException::CKilnException(const CKilnException& other) : m_pMessage(nullptr) {
  SetMessage(other.m_pMessage);
}

CKilnException& CKilnException::operator=(const CKilnException& other) {
  if (this != &other) {
    delete[] m_pMessage;
    // SetMessage returns early on null text; without this line the freed pointer would remain and
    // be deleted twice.
    m_pMessage = nullptr;
    SetMessage(other.m_pMessage);
  }
  return *this;
}

CKilnException::~CKilnException() {
  delete[] m_pMessage;
}

void CKilnException::SetMessage(const char* text) {
  if (!text)
    return;
  size_t length = std::strlen(text);
  m_pMessage = new char[length + 1];
  std::memcpy(m_pMessage, text, length + 1);
}

} // namespace KilnParticles
