/*
 * Runs the built tsrpak program end to end over one temporary folder: it packs two files, checks
 * the header bytes, lists the archive, then unpacks it and compares the results with the
 * originals. Each later step needs the archive from the first, so these runs use ASSERT and stop
 * the test on failure. The exit status tells the refusals apart: 1 for a file that is no archive,
 * 2 for a bad command line.
 */
#include "Support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

std::string ToolPath() {
  return mwtest::BuiltPath("tsrpak");
}

// Runs the tool; the exit status, or -1.
int RunTool(std::vector<std::string> args, const std::string& output) {
  args.insert(args.begin(), ToolPath());
  return mwtest::RunProgram(args, output);
}

TEST(TsrPakToolTest, PacksListsAndUnpacks) {
  if (!mwtest::FileExists(ToolPath()))
    GTEST_FAIL() << "tsrpak not built";
  mwtest::TempDir dir;
  mkdir(dir.File("in").c_str(), 0700);
  mkdir(dir.File("in/gfx").c_str(), 0700);
  mwtest::WriteFile(dir.File("in/gfx/logo.png"),
                    std::string("\x89PNG\r\n\x1a\n", 8) + std::string(100, '\0'));
  mwtest::WriteFile(dir.File("in/readme.txt"), std::string(1000, 'r'));
  const std::string log = dir.File("log.txt");

  ASSERT_EQ(
      RunTool({"pack", dir.File("in"), dir.File("x.pak"), "--key", "0x01020304", "--resource-version", "9"},
              log),
      0);
  const std::string pak = mwtest::ReadFile(dir.File("x.pak"));
  ASSERT_GE(pak.size(), 14u);
  // Key and version are stored low byte first: 0x01020304 reads 04 03 02 01. The explicit length 8
  // keeps the literal's zero bytes.
  EXPECT_EQ(pak.substr(6, 8), std::string("\x04\x03\x02\x01\x09\x00\x00\x00", 8));

  ASSERT_EQ(RunTool({"list", dir.File("x.pak")}, log), 0);
  const std::string listing = mwtest::ReadFile(log);
  EXPECT_NE(listing.find("resource version 9, 2 records"), std::string::npos) << listing;
  EXPECT_NE(listing.find("store"), std::string::npos);
  EXPECT_NE(listing.find("gfx/logo.png"), std::string::npos);

  ASSERT_EQ(RunTool({"unpack", dir.File("x.pak"), dir.File("out")}, log), 0);
  EXPECT_EQ(mwtest::ReadFile(dir.File("out/gfx/logo.png")), mwtest::ReadFile(dir.File("in/gfx/logo.png")));
  EXPECT_EQ(mwtest::ReadFile(dir.File("out/readme.txt")), mwtest::ReadFile(dir.File("in/readme.txt")));

  EXPECT_EQ(RunTool({"list", dir.File("in/readme.txt")}, log), 1);
  EXPECT_EQ(RunTool({"pack", dir.File("in")}, log), 2);
  EXPECT_EQ(RunTool({"pack", dir.File("in"), dir.File("y.pak"), "--key", "-1"}, log), 2);
}

} // namespace
