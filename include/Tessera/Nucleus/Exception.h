#pragma once

#include <sstream>
#include <string>

namespace tsr {

// The one exception type of the framework. Its message is written to the
// debug log when it is constructed.
class Exception {
public:
  explicit Exception(const std::wstring& message);
  virtual void ReportError();
  std::wstring GetText() const { return m_message; }

  [[noreturn]] static void ThrowInvalidCallException(const std::wstring& name);
  [[noreturn]] static void ThrowInvalidArgumentException(const std::wstring& name);
  [[noreturn]] static void ThrowNotImplementedException(const std::wstring& name);
  [[noreturn]] static void ThrowResourceNotFoundException(const std::wstring& name);

private:
  std::wstring m_message;
};

namespace impl {
struct ExceptionStreamEnd {};
} // namespace impl

// Collects a message with << and throws a tsr::Exception when the end marker
// (tsr::ExceptionEnd) is streamed in.
class ExceptionStream {
public:
  ExceptionStream() = default;
  ExceptionStream& operator<<(const wchar_t* text);
  ExceptionStream& operator<<(const std::wstring& text);
  ExceptionStream& operator<<(int value);
  ExceptionStream& operator<<(unsigned value);
  ExceptionStream& operator<<(long value);
  ExceptionStream& operator<<(unsigned long value);
  ExceptionStream& operator<<(long long value);
  ExceptionStream& operator<<(unsigned long long value);
  ExceptionStream& operator<<(double value);
  ExceptionStream& operator<<(wchar_t value);
  ExceptionStream& operator<<(std::ios_base& (*manip)(std::ios_base&));
  [[noreturn]] void operator<<(impl::ExceptionStreamEnd);

private:
  std::wostringstream m_text;
  bool m_ended = false;
};

inline constexpr impl::ExceptionStreamEnd ExceptionEnd{};

} // namespace tsr
