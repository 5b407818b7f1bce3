/*
 * Passes log text to a file as UTF-8, or swallows it if the stream was made without a path.
 */
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DebugLog.h>

namespace tsr {

DebugLogStream::DebugLogStream() : m_disabled(true) {}

DebugLogStream::DebugLogStream(const std::wstring& path) : m_disabled(false) {
  m_file.open(CharConv::WToU8(path), std::ios::out | std::ios::trunc);
  // Flushes after each output, so that what was logged before a crash is in the file.
  m_file.setf(std::ios::unitbuf);
}

DebugLogStream& DebugLogStream::operator<<(const std::wstring& text) {
  if (!m_disabled)
    m_file << CharConv::WToU8(text);
  return *this;
}

DebugLogStream& DebugLogStream::operator<<(const wchar_t* text) {
  if (!m_disabled && text)
    m_file << CharConv::WToU8(text);
  return *this;
}

DebugLogStream& DebugLogStream::operator<<(std::ostream& (*manip)(std::ostream&)) {
  if (!m_disabled)
    m_file << manip;
  return *this;
}

// Manipulators such as std::fixed have another type than std::endl and need their own overload.
DebugLogStream& DebugLogStream::operator<<(std::ios_base& (*manip)(std::ios_base&)) {
  if (!m_disabled)
    m_file << manip;
  return *this;
}

} // namespace tsr
