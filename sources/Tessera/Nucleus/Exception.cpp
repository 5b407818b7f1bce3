/*
 * Builds error messages piece by piece and throws them. ExceptionStream gathers the text until
 * ExceptionEnd arrives, whose operator throws an Exception with the whole message. The constructor
 * logs that message, so even an exception that is caught and dropped can be found in the log. The
 * Throw helpers put fixed wording through the same stream and do not return.
 */
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/MessageBox.h>

namespace tsr {

Exception::Exception(const std::wstring& message) : m_message(message) {
  LogStream(e_LogRecord_Exception) << m_message;
}

// Shows the message to the user; the log has had it since construction.
void Exception::ReportError() {
  MessageBox::Show(L"TSR1 Exception", m_message, e_MessageBoxIcon_Error, e_MessageBoxButtons_Ok);
}

void Exception::ThrowInvalidCallException(const std::wstring& name) {
  ExceptionStream() << L"Invalid call. Function " << name << L"." << ExceptionEnd;
}

void Exception::ThrowInvalidArgumentException(const std::wstring& name) {
  ExceptionStream() << L"Invalid argument. Function " << name << L"." << ExceptionEnd;
}

void Exception::ThrowNotImplementedException(const std::wstring& name) {
  ExceptionStream() << L"Function " << name << L" is not implemented." << ExceptionEnd;
}

void Exception::ThrowResourceNotFoundException(const std::wstring& name) {
  ExceptionStream() << L"Resource is not found or invalid \"" << name << L"\"." << ExceptionEnd;
}

// This and the following operators return the ExceptionStream itself rather than m_text, so that a
// closing ExceptionEnd still finds its operator.
ExceptionStream& ExceptionStream::operator<<(const wchar_t* text) {
  m_text << text;
  return *this;
}
ExceptionStream& ExceptionStream::operator<<(const std::wstring& text) {
  m_text << text;
  return *this;
}
ExceptionStream& ExceptionStream::operator<<(int value) {
  m_text << value;
  return *this;
}
ExceptionStream& ExceptionStream::operator<<(unsigned value) {
  m_text << value;
  return *this;
}
ExceptionStream& ExceptionStream::operator<<(long value) {
  m_text << value;
  return *this;
}
ExceptionStream& ExceptionStream::operator<<(unsigned long value) {
  m_text << value;
  return *this;
}
ExceptionStream& ExceptionStream::operator<<(long long value) {
  m_text << value;
  return *this;
}
ExceptionStream& ExceptionStream::operator<<(unsigned long long value) {
  m_text << value;
  return *this;
}
ExceptionStream& ExceptionStream::operator<<(double value) {
  m_text << value;
  return *this;
}
ExceptionStream& ExceptionStream::operator<<(wchar_t value) {
  m_text << value;
  return *this;
}
// Lets manipulators such as std::hex through; they also affect the numbers that follow.
ExceptionStream& ExceptionStream::operator<<(std::ios_base& (*manip)(std::ios_base&)) {
  m_text << manip;
  return *this;
}

void ExceptionStream::operator<<(impl::ExceptionStreamEnd) {
  // Set before the throw, as nothing after it runs and unwinding destroys a temporary stream.
  m_ended = true;
  throw Exception(m_text.str());
}

} // namespace tsr
