#pragma once

namespace KilnParticles {

// The engine's exception: a heap copy of a narrow message.
class CKilnException {
public:
  CKilnException();
  explicit CKilnException(char* text);
  CKilnException(const char* format, ...) __attribute__((format(printf, 2, 3)));
  CKilnException(const CKilnException& other);
  CKilnException& operator=(const CKilnException& other);
  ~CKilnException();

  const char* GetExceptionMessage() const { return m_pMessage; }

private:
  void SetMessage(const char* text);

  char* m_pMessage;
};

} // namespace KilnParticles
