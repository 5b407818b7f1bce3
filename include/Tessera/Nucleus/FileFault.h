#pragma once

#include <Tessera/Nucleus/Exception.h>

#include <sstream>
#include <string>

namespace tsr {

// The file or folder a failure concerns and what the system said of it: the
// data a player is shown, beside the message that goes to the log.
struct FileFault {
  std::wstring path; // whole path; empty: the failure concerns no file
  bool folder = false;
  std::wstring error; // the system's words ("Permission denied"); may be empty

  bool IsNone() const { return path.empty(); }
};

// A failure on a file or folder: the message with the fault beside it. It is
// thrown and caught as a tsr::Exception.
class FileException : public Exception {
public:
  FileException(const std::wstring& message, const FileFault& fault) : Exception(message), m_fault(fault) {}
  const FileFault& GetFault() const { return m_fault; }

  // The fault of any exception; none when it is no FileException.
  static FileFault FaultOf(const Exception& e);
  [[noreturn]] static void Throw(const std::wstring& message, const FileFault& fault);

private:
  FileFault m_fault;
};

// Collects a message as tsr::ExceptionStream does and throws a FileException
// with the fault when tsr::ExceptionEnd is streamed in.
class FileExceptionStream {
public:
  explicit FileExceptionStream(const FileFault& fault) : m_fault(fault) {}
  template <class T> FileExceptionStream& operator<<(const T& value) {
    m_text << value;
    return *this;
  }
  [[noreturn]] void operator<<(impl::ExceptionStreamEnd) { FileException::Throw(m_text.str(), m_fault); }

private:
  std::wostringstream m_text;
  FileFault m_fault;
};

} // namespace tsr
