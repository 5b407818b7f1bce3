// A tool that makes several files read as one leaves, after a kill at any
// moment, the old set or the new one: its next run finishes what the kill
// left before anything else. Ctrl-C and SIGTERM take its temporaries with it.
#include "Support/StopAtFileOperation.h"
#include "ToolOutputFixture.h"

#include <FileSafety/AtomicWrite.h>
#include <TsrAtlas.h>
#include <TsrFont.h>

#include <csignal>
#include <filesystem>

namespace {

using tooltest::Expand;

struct MultiFileTool {
  const char* tool;
  int (*run)(int argc, char** argv);
  const char* outputFolder; // below the fixture
  std::vector<std::string> oldArgs, newArgs;
  // A run that fails at one of its inputs, after it finished what a kill left.
  std::vector<std::string> failingArgs;
};

const std::vector<MultiFileTool>& Tools() {
  static const std::vector<MultiFileTool> tools = {
      {"tsrfont",
       tsrfont::Run,
       "font",
       {tooltest::c_Font, "12", "65-70", "{dir}/font", "Made"},
       {tooltest::c_Font, "14", "65-75", "{dir}/font", "Made"},
       {"{dir}/in/missing.ttf", "14", "65-75", "{dir}/font", "Made"}},
      {"tsratlas",
       tsratlas::Run,
       "atlas/gfx_packed",
       {"{dir}/in", "{dir}/atlas", "64", "base", "sparkle.png", "copy.png"},
       {"{dir}/in", "{dir}/atlas", "16", "base", "sparkle.png", "copy.png"},
       {"{dir}/in", "{dir}/atlas", "16", "base", "sparkle.png", "missing.png"}},
  };
  return tools;
}

int RunBuilt(const MultiFileTool& tool, const std::vector<std::string>& args, const std::string& dir) {
  std::vector<std::string> line{mwtest::BuiltPath(tool.tool)};
  for (const std::string& arg : args)
    line.push_back(Expand(arg, dir));
  return mwtest::RunProgramWithin(tooltest::c_Seconds, line);
}

// The tool's run in this process, as its program would run.
int RunHere(const MultiFileTool& tool, const std::vector<std::string>& args, const std::string& dir) {
  std::vector<std::string> words{tool.tool};
  for (const std::string& arg : args)
    words.push_back(Expand(arg, dir));
  std::vector<char*> argv;
  for (std::string& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);
  return tool.run(static_cast<int>(words.size()), argv.data());
}

// The set's files, the temporaries of unfinished writes left aside.
std::map<std::string, std::string> SetFiles(const std::string& folder) {
  std::map<std::string, std::string> files = mwtest::FolderFiles(folder);
  for (auto it = files.begin(); it != files.end();)
    it = filesafety::IsTemporaryName(std::filesystem::path(it->first).filename().string()) ? files.erase(it)
                                                                                           : std::next(it);
  return files;
}

// The old set, and the new one the run being killed makes.
void Versions(const MultiFileTool& tool, std::map<std::string, std::string>& before,
              std::map<std::string, std::string>& after) {
  mwtest::TempDir dir;
  tooltest::PlaceInputs(dir.Path());
  ASSERT_EQ(0, RunBuilt(tool, tool.oldArgs, dir.Path()));
  before = mwtest::FolderFiles(dir.File(tool.outputFolder));
  ASSERT_EQ(0, RunBuilt(tool, tool.newArgs, dir.Path()));
  after = mwtest::FolderFiles(dir.File(tool.outputFolder));
  ASSERT_NE(before, after);
}

// A kill before each call that changes the disk, in turn, of a run that
// replaces the old set: the next run (which fails at an input) leaves the
// old set or the new one whole, and a run after it the new one alone.
TEST(KilledToolTest, AKillBeforeAnyFileOperationLeavesTheOldSetOrTheNew) {
  for (const MultiFileTool& tool : Tools()) {
    SCOPED_TRACE(tool.tool);
    std::map<std::string, std::string> before, after;
    Versions(tool, before, after);
    long calls = 0;
    int mixed = 0;
    for (long call = 1; call < 200 && calls == 0; ++call) {
      SCOPED_TRACE("killed before call " + std::to_string(call));
      mwtest::TempDir dir;
      tooltest::PlaceInputs(dir.Path());
      ASSERT_EQ(0, RunBuilt(tool, tool.oldArgs, dir.Path()));
      const std::string folder = dir.File(tool.outputFolder);
      const int status = mwtest::StatusInChild([&] {
        const mwtest::StopAtFileOperation stop(call, SIGKILL);
        return RunHere(tool, tool.newArgs, dir.Path());
      });
      if (WIFEXITED(status)) {
        ASSERT_EQ(0, WEXITSTATUS(status));
        calls = call - 1;
        break;
      }
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
      const std::map<std::string, std::string> killed = SetFiles(folder);
      mixed += killed != before && killed != after;
      EXPECT_EQ(1, RunBuilt(tool, tool.failingArgs, dir.Path()));
      const std::map<std::string, std::string> finished = SetFiles(folder);
      EXPECT_TRUE(finished == before || finished == after);
      EXPECT_EQ(0, RunBuilt(tool, tool.newArgs, dir.Path()));
      EXPECT_EQ(after, mwtest::FolderFiles(folder)) << "a temporary or another file stayed";
    }
    EXPECT_GE(calls, 10);
    EXPECT_GT(mixed, 0) << "no kill fell between two renames";
  }
}

// Ctrl-C or SIGTERM while a set's files are written removes each temporary
// made so far and ends the tool by that signal; the old set stays as it was.
TEST(KilledToolTest, AStopRemovesTheTemporariesOfTheSet) {
  for (const MultiFileTool& tool : Tools()) {
    for (const int signal : {SIGINT, SIGTERM}) {
      for (const long call : {2, 5}) {
        SCOPED_TRACE(std::string(tool.tool) + ", signal " + std::to_string(signal) + " before call " +
                     std::to_string(call));
        mwtest::TempDir dir;
        tooltest::PlaceInputs(dir.Path());
        ASSERT_EQ(0, RunBuilt(tool, tool.oldArgs, dir.Path()));
        const std::map<std::string, std::string> before = mwtest::FolderFiles(dir.File(tool.outputFolder));
        const int status = mwtest::StatusInChild([&] {
          const mwtest::StopAtFileOperation stop(call, signal);
          return RunHere(tool, tool.newArgs, dir.Path());
        });
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(before, mwtest::FolderFiles(dir.File(tool.outputFolder)));
      }
    }
  }
}

} // namespace
