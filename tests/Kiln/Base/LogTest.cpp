/*
 * Checks what the log leaves on disk by writing entries, calling Done and reading the file back.
 * Stamped separates the variable clock time from the expected text, so indentation and wording are
 * compared exactly while the time is only checked for its shape. The last test covers logs with no
 * usable file, where calls must simply return.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Log.h"
#include "Support/TestSupport.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    lines.push_back(line);
  return lines;
}

// "[hh:mm:ss] " followed by the expected text.
bool Stamped(const std::string& line, const std::string& text) {
  // The size test comes first because the later ones index up to position 10; shorter lines stop
  // here.
  if (line.size() < 11 || line[0] != '[' || line[3] != ':' || line[6] != ':' || line[9] != ']' ||
      line[10] != ' ')
    return false;
  for (int i : {1, 2, 4, 5, 7, 8})
    if (!std::isdigit(static_cast<unsigned char>(line[i])))
      return false;
  return line.substr(11) == text;
}

} // namespace

TEST(EngineLog, SectionsIndentEveryLine) {
  for (bool reopen : {false, true}) {
    mwtest::TempDir dir;
    std::string path = dir.File("engine.log");
    Engine::CLog log;
    ASSERT_TRUE(log.Init(path.c_str(), reopen));
    log.BeginSection("load");
    log.BeginSection("emitter");
    log.PrintLn("first\nsecond");
    // Passing the text as an argument keeps its percent sign from being read as a conversion. Its
    // own newline ends the line, so the next entry starts a fresh one.
    log.Print("%s", "100% done\n");
    // AppendLn adds neither stamp nor indentation, even inside two open sections.
    log.AppendLn("plain");
    log.EndSection();
    log.EndSection();
    log.Done();

    std::vector<std::string> lines = Lines(mwtest::ReadFile(path));
    // Two begin lines, two from the split entry, two single entries and two end lines make eight.
    ASSERT_EQ(8u, lines.size()) << reopen;
    EXPECT_TRUE(Stamped(lines[0], "[load begin]")) << lines[0];
    EXPECT_TRUE(Stamped(lines[1], "    [emitter begin]")) << lines[1];
    EXPECT_TRUE(Stamped(lines[2], "        first")) << lines[2];
    EXPECT_TRUE(Stamped(lines[3], "        second")) << lines[3];
    EXPECT_TRUE(Stamped(lines[4], "        100% done")) << lines[4];
    EXPECT_EQ("plain", lines[5]);
    EXPECT_TRUE(Stamped(lines[6], "    [emitter end]")) << lines[6];
    EXPECT_TRUE(Stamped(lines[7], "[load end]")) << lines[7];
  }
}

TEST(EngineLog, LongEntriesAreWrittenWhole) {
  mwtest::TempDir dir;
  std::string path = dir.File("engine.log");
  Engine::CLog log;
  ASSERT_TRUE(log.Init(path.c_str(), false));
  std::string text(5000, 'w');
  log.AppendLn("%s", text.c_str());
  log.Done();
  EXPECT_EQ(text + "\n", mwtest::ReadFile(path));
}

TEST(EngineLog, DisabledOrUnopenedLogsDropEntries) {
  Engine::CLog disabled;
  // A null path counts as success, unlike the missing folder below, which makes Init return false.
  EXPECT_TRUE(disabled.Init(nullptr, false));
  disabled.PrintLn("dropped");
  disabled.BeginSection("x");
  disabled.EndSection();

  mwtest::TempDir dir;
  Engine::CLog broken;
  EXPECT_FALSE(broken.Init(dir.File("no/such/folder/log.txt").c_str(), false));
  broken.PrintLn("dropped");

  Engine::CLog never;
  never.PrintLn("dropped");
}
