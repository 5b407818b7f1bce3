#pragma once

#include "Support/TestSupport.h"

#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mwtest {

// Every framework service is fresh, and the application data root is a
// folder "root" (not yet created) in a temporary folder.
class RuntimeFixture : public ::testing::Test {
protected:
  void SetUp() override {
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
    tsr::ApplicationDataStorage::Instance().SetCustomLocation(RootW());
  }
  void TearDown() override { tsr::FrameworkSingletonFactory::DeleteAllObjects(); }

  std::string Root() const { return m_temp.File("root"); }
  std::wstring RootW() const { return m_temp.WPath() + L"/root"; }
  std::string MainLog(const std::string& generation = "Current") const {
    return Root() + "/ProgramLog/" + generation + "/tsr1-debug.log";
  }

  TempDir m_temp;
};

inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos)
      return lines;
    start = end + 1;
  }
}

// Whether a log line is a record with the given tag and text: the "%c" date
// of the C locale, a blank, seconds with 6 decimals, a blank, then tagAndText.
inline bool IsRecord(const std::string& line, const std::string& tagAndText) {
  static const std::string date = "Aaa Aaa _9 99:99:99 9999 ";
  if (line.size() < date.size())
    return false;
  for (std::size_t i = 0; i < date.size(); ++i) {
    const char c = line[i];
    const bool digit = c >= '0' && c <= '9';
    const bool ok = date[i] == 'A'   ? (c >= 'A' && c <= 'Z')
                    : date[i] == 'a' ? (c >= 'a' && c <= 'z')
                    : date[i] == '9' ? digit
                    : date[i] == '_' ? (digit || c == ' ')
                                     : c == date[i];
    if (!ok)
      return false;
  }
  std::size_t pos = date.size();
  const std::size_t start = pos;
  while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9')
    ++pos;
  if (pos == start || pos >= line.size() || line[pos] != '.')
    return false;
  for (int i = 0; i < 6; ++i)
    if (++pos >= line.size() || line[pos] < '0' || line[pos] > '9')
      return false;
  return line.compare(pos + 1, std::string::npos, " " + tagAndText) == 0;
}

inline bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

} // namespace mwtest
