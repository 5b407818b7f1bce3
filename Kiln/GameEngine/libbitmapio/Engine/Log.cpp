/*
 * Formats messages into a growing heap buffer and writes them to a text file line by line. Init
 * comes first, as Write does nothing while the buffer is null. The print methods differ only in
 * the two flags they hand to Write, and sections change the indent that WritePrefix prints. In
 * reopen mode Write closes the file when it finishes; otherwise it keeps it open and flushes.
 */
#include "Engine/Log.h"

#include <cstdarg>
#include <cstring>
#include <ctime>

#include "Engine/Assert.h"

namespace Engine {

namespace {
const size_t kInitialLogData = 1024;
const size_t kMaxLogData = size_t(1) << 26;
} // namespace

bool CLog::Init(const char* path, bool reopen) {
  Done();
  m_Ident = 0;
  m_bReOpen = reopen;
  if (!path) {
    m_bDisabled = true;
    return true;
  }
  m_bDisabled = false;
  m_Path = path;
  m_pFile = std::fopen(path, "wt");
  if (!m_pFile)
    return false;
  // Opening with "wt" has already emptied the file; later writes reopen it with "at" and add to
  // it.
  if (m_bReOpen) {
    std::fclose(m_pFile);
    m_pFile = nullptr;
  }
  m_pLogData = new char[kInitialLogData];
  m_LogDataSize = kInitialLogData;
  return true;
}

void CLog::Done() {
  m_Sections.clear();
  delete[] m_pLogData;
  m_pLogData = nullptr;
  m_LogDataSize = 0;
  if (m_pFile) {
    std::fclose(m_pFile);
    m_pFile = nullptr;
  }
}

// The old text is dropped, not copied, because Write formats again from the start after each
// resize.
void CLog::LogDataResize() {
  size_t size = m_LogDataSize ? m_LogDataSize * 2 : kInitialLogData;
  delete[] m_pLogData;
  m_pLogData = new char[size];
  m_LogDataSize = size;
}

void CLog::WritePrefix() {
  std::time_t now = std::time(nullptr);
  std::tm local;
  localtime_r(&now, &local);
  std::fprintf(m_pFile, "[%02d:%02d:%02d] ", local.tm_hour, local.tm_min, local.tm_sec);
  for (int i = 0; i < m_Ident; ++i)
    std::fputs("    ", m_pFile);
}

void CLog::WriteLine(const char* text, size_t length, bool timePrefix, bool newline) {
  if (timePrefix)
    WritePrefix();
  std::fwrite(text, 1, length, m_pFile);
  if (newline)
    std::fputc('\n', m_pFile);
}

void CLog::Write(bool timePrefix, bool newline, const char* format, va_list args) {
  if (m_bDisabled || !m_pLogData)
    return;
  // Leaves room for the terminator and for the newline appended below: with 1024 bytes and a
  // newline, at most 1022 characters fit.
  size_t reserve = newline ? 2 : 1;
  for (;;) {
    va_list copy;
    // vsnprintf uses up a va_list, so each pass needs a fresh copy.
    va_copy(copy, args);
    int written = std::vsnprintf(m_pLogData, m_LogDataSize - reserve + 1, format, copy);
    va_end(copy);
    if (written >= 0 && static_cast<size_t>(written) <= m_LogDataSize - reserve)
      break;
    // Once the buffer has reached the cap, the text is cut instead of growing it further.
    if (m_LogDataSize >= kMaxLogData) {
      m_pLogData[m_LogDataSize - reserve] = 0;
      break;
    }
    LogDataResize();
  }
  if (newline)
    std::strcat(m_pLogData, "\n");

  if (m_bReOpen && !m_pFile)
    m_pFile = std::fopen(m_Path.c_str(), "at");
  if (!m_pFile)
    return;

  const char* text = m_pLogData;
  const char* end = text + std::strlen(text);
  // Embedded line breaks split the text so each line can get its own prefix. A break at the very
  // end stays with the last piece, which avoids an extra line holding only a prefix.
  for (const char* nl = std::strchr(text, '\n'); nl && nl + 1 < end; nl = std::strchr(text, '\n')) {
    WriteLine(text, static_cast<size_t>(nl - text), timePrefix, true);
    text = nl + 1;
  }
  WriteLine(text, static_cast<size_t>(end - text), timePrefix, false);

  if (m_bReOpen) {
    std::fclose(m_pFile);
    m_pFile = nullptr;
  } else {
    std::fflush(m_pFile);
  }
}

void CLog::Print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Write(true, false, format, args);
  va_end(args);
}

void CLog::PrintLn(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Write(true, true, format, args);
  va_end(args);
}

void CLog::Append(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Write(false, false, format, args);
  va_end(args);
}

void CLog::AppendLn(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Write(false, true, format, args);
  va_end(args);
}

void CLog::Ident() {
  if (m_pFile)
    WritePrefix();
}

void CLog::BeginSection(const CStringBase<char>& name) {
  if (m_bDisabled)
    return;
  m_Sections.push_back(name);
  // Printed before the indent grows, and EndSection shrinks it before printing, so begin and end
  // lines align.
  Print("[%s begin]\n", name.GetString());
  ++m_Ident;
}

void CLog::EndSection() {
  if (m_bDisabled)
    return;
  ENGINE_ASSERT(m_Ident > 0);
  --m_Ident;
  if (!m_Sections.empty()) {
    Print("[%s end]\n", m_Sections.back().GetString());
    m_Sections.pop_back();
  }
}

} // namespace Engine
