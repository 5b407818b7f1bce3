/*
 * Declares a log that owns its file handle, its format buffer and a stack of open section names,
 * and so cannot be copied. Init prepares it; Done releases everything, may be called repeatedly
 * and is also run by the destructor.
 */
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "Engine/Singleton.h"
#include "Engine/StringBase.h"

namespace Engine {

// Text log with a time prefix and indented sections.
class CLog {
public:
  CLog() = default;
  ~CLog() { Done(); }
  CLog(const CLog&) = delete;
  CLog& operator=(const CLog&) = delete;

  static CLog& GetSingleton() { return CSingleton<CLog>::GetSingleton(); }

  bool Init(const char* path, bool reopen);
  void Done();

  // The attribute lets the compiler check arguments against the format, which is parameter 2
  // because this is parameter 1.
  void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void PrintLn(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void Append(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void AppendLn(const char* format, ...) __attribute__((format(printf, 2, 3)));

  void Ident();
  void BeginSection(const CStringBase<char>& name);
  void EndSection();

  void SetAppendMode() { m_bReOpen = false; }
  void SetReOpenMode() { m_bReOpen = true; }
  void LogDataResize();

private:
  void Write(bool timePrefix, bool newline, const char* format, va_list args);
  void WritePrefix();
  void WriteLine(const char* text, size_t length, bool timePrefix, bool newline);

  bool m_bReOpen = false;
  FILE* m_pFile = nullptr;
  std::string m_Path;
  int m_Ident = 0;
  bool m_bDisabled = false;
  char* m_pLogData = nullptr;
  size_t m_LogDataSize = 0;
  // Holds the names of open sections, innermost last, so EndSection can print the matching one.
  std::vector<CStringBase<char>> m_Sections;
};

} // namespace Engine
