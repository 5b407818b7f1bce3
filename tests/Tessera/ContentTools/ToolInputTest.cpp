// The content tools refuse inputs they cannot take, by name and without
// blocking, and leave what they would have written as it was.
#include "Support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Long enough for a sanitizer build; a tool that waits on a FIFO never ends.
constexpr double c_Seconds = 60;

// The use that gives tsrfont "{in}" as its output folder needs a real font at this path, so that
// the refusal concerns the folder and not the font.
const char* const c_Font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// What lies at the input's path.
enum class Input { WrongKind, Fifo, Missing, DanglingLink };

// The words go into the trace of a failed case. WrongKind covers both directions, because the use
// decides which of the two PlaceInput creates.
const char* Describe(Input input) {
  switch (input) {
  case Input::WrongKind:
    return "a folder for a file, a file for a folder";
  case Input::Fifo:
    return "a FIFO";
  case Input::Missing:
    return "nothing";
  case Input::DanglingLink:
    return "a link that leads nowhere";
  }
  // Reached just for a value outside the enumerators; each of the four returns above.
  return "";
}

// A tool's command line; "{in}" is the input's path, "{dir}" the fixture's folder.
struct Use {
  // The first word is the tool's bare name, which RunWith swaps for the built program's path.
  std::vector<std::string> args;
  // Turns WrongKind around: true places a plain file at the input's path, false places a folder.
  bool wantsFolder;
  // Keys may hold subfolders, as "out/keep.txt" does, since MakeFile creates them. Old outputs
  // listed here let a run that overwrites one show up in the comparison.
  std::map<std::string, std::string> fixture; // further files below {dir}
};

// Works on its own copy of the text, so the shared table of uses keeps its placeholders for the
// next case.
std::string Expand(std::string text, const mwtest::TempDir& dir) {
  for (const auto& [key, value] : {std::pair<std::string, std::string>("{in}", dir.File("in")),
                                   std::pair<std::string, std::string>("{dir}", dir.Path())}) {
    // The search resumes behind the inserted value, so a folder whose name contained the key could
    // not loop forever. With the folder "/tmp/x", "{dir}/out.pak" becomes "/tmp/x/out.pak" and the
    // search goes on at index 6.
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
      text.replace(at, key.size(), value);
  }
  return text;
}

// The file with its missing folders.
void MakeFile(const std::string& path, const std::string& bytes) {
  const std::size_t slash = path.rfind('/');
  // Starting at index 1 skips the root slash. For "/t/out/keep.txt" the slashes at 2 and 6 make
  // "/t" and then "/t/out", parents first as mkdir needs. A folder that exists already makes mkdir
  // fail, which is ignored on purpose.
  for (std::size_t at = path.find('/', 1); at != std::string::npos && at <= slash;
       at = path.find('/', at + 1))
    mkdir(path.substr(0, at).c_str(), 0700);
  mwtest::WriteFile(path, bytes);
}

// Expects nothing at the path yet, so the fixture's files must not include "in".
void PlaceInput(Input input, bool wantsFolder, const std::string& path) {
  switch (input) {
  case Input::WrongKind:
    if (wantsFolder)
      mwtest::WriteFile(path, "not a folder");
    else
      mkdir(path.c_str(), 0700);
    break;
  case Input::Fifo:
    // Nobody ever opens the other end, so a tool that opens this for plain reading blocks until
    // the time limit ends the run.
    mkfifo(path.c_str(), 0600);
    break;
  case Input::Missing:
    break;
  case Input::DanglingLink:
    // The relative target is looked up beside the link, in the fixture's folder, where no use
    // places a file called "gone".
    EXPECT_EQ(0, symlink("gone", path.c_str()));
    break;
  }
}

// The table is static because the test's cases keep pointers to its elements while the worker
// threads run. Some uses reach the input indirectly: effect.txt is a good file that names "in" as
// its picture, and the refusal must still name that path.
const std::vector<Use>& Uses() {
  static const std::vector<Use> uses = {
      {{"tsrpak", "pack", "{in}", "{dir}/out.pak"}, true, {{"out.pak", "old package"}}},
      {{"tsrpak", "list", "{in}"}, false, {}},
      {{"tsrpak", "unpack", "{in}", "{dir}/out"}, false, {{"out/keep.txt", "kept"}}},
      {{"kilnmake", "{in}", "{dir}/out.kiln"}, false, {{"out.kiln", "old effect"}}},
      {{"kilnmake", "--dump", "{in}"}, false, {}},
      {{"kilnmake", "{dir}/effect.txt", "{dir}/out.kiln"},
       false,
       {{"effect.txt", "bitmap 1 picture in\n"}, {"out.kiln", "old effect"}}},
      {{"ptcmake", "{in}", "{dir}/out.ptc"}, false, {{"out.ptc", "old effect"}}},
      {{"ptcmake", "--dump", "{in}"}, false, {}},
      {{"ptcmake", "{dir}/effect.txt", "{dir}/out.ptc"},
       false,
       {{"effect.txt", "emitter E\n  type t\n    frame in\n  end\nend\n"}, {"out.ptc", "old effect"}}},
      {{"tsrfont", "{in}", "20", "65", "{dir}", "Made"}, false, {{"Made.txt", "old"}, {"_Made.png", "old"}}},
      {{"tsrfont", c_Font, "20", "65", "{in}", "Made"}, true, {}},
      {{"tsratlas", "{in}", "{dir}/atlas", "16", "base", "a.png"},
       true,
       {{"atlas/gfx_packed/quads.xml", "old"}}},
      {{"tsratlas", "{dir}", "{dir}/atlas", "16", "base", "in"},
       false,
       {{"atlas/gfx_packed/quads.xml", "old"}, {"atlas/gfx_packed/base000.png", "old"}}},
      {{"snopack", "pack", "{in}", "{dir}/out.SNO"}, true, {{"out.SNO", "old archive"}}},
      {{"snopack", "list", "{in}"}, false, {}},
      {{"snopack", "unpack", "{in}", "{dir}/out"}, false, {{"out/keep.txt", "kept"}}},
      {{"locmake", "{in}", "{dir}/data"}, false, {{"data/xml/locations.xml", "old"}}},
      {{"locmake", "{dir}/garden.loc", "{dir}/data", "{in}"},
       false,
       {{"garden.loc", "location 1 \"g\"\n"}, {"data/xml/locations.xml", "old"}}},
      {{"locmake", "--pictures", "{in}", "{dir}/data", "{dir}/shapes.txt"},
       false,
       {{"shapes.txt", ""}, {"data/icon.png", "old"}}},
  };
  return uses;
}

// The placeholders stay unexpanded here, so a trace reads the same on every run, whatever the
// temporary folder is called.
std::string Line(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& arg : args)
    line += (line.empty() ? "" : " ") + arg;
  return line;
}

// What one run left: its status, its message, and the fixture's files before
// and after.
struct Outcome {
  std::string what;
  // The full path of the input, which the tool's message has to contain.
  std::string input;
  int status = 0;
  std::string message;
  std::map<std::string, std::string> before, after;
};

// Called from several threads at once: it works in temporary folders of its own and hands its
// findings back, leaving the checks on the run's result to the caller.
Outcome RunWith(const Use& use, Input input) {
  Outcome outcome;
  outcome.what = Line(use.args) + " with " + Describe(input);
  mwtest::TempDir dir;
  outcome.input = dir.File("in");
  std::vector<std::string> args;
  for (const std::string& arg : use.args)
    args.push_back(Expand(arg, dir));
  // Needs the loop above to have filled args, since it overwrites the first element.
  args[0] = mwtest::BuiltPath(use.args[0]);
  for (const auto& [name, bytes] : use.fixture)
    MakeFile(dir.File(name), bytes);
  PlaceInput(input, use.wantsFolder, outcome.input);
  // Taken after the input is placed, so whatever lies at its path is there in both snapshots and
  // cannot itself make them differ.
  outcome.before = mwtest::FolderFiles(dir.Path());
  // The error output goes to a second folder; inside the fixture it would appear as a new file in
  // the second snapshot.
  mwtest::TempDir logs;
  outcome.status = mwtest::RunProgramWithin(c_Seconds, args, std::string(), logs.File("err.txt"));
  outcome.message = mwtest::ReadFile(logs.File("err.txt"));
  outcome.after = mwtest::FolderFiles(dir.Path());
  return outcome;
}

// Each tool, given each kind of input it cannot take: status 1 within the
// time, the input named, and every file of the fixture as it was. A few runs
// go side by side.
TEST(ToolInputTest, RefusesInputsItCannotTakeByNameAndWritesNothing) {
  std::vector<std::pair<const Use*, Input>> cases;
  for (const Use& use : Uses())
    for (Input input : {Input::WrongKind, Input::Fifo, Input::Missing, Input::DanglingLink})
      cases.emplace_back(&use, input);
  // Sized before the threads start, so each worker writes to its own element and the vector never
  // reallocates under them.
  std::vector<Outcome> outcomes(cases.size());
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> workers;
  for (int worker = 0; worker < 6; ++worker)
    workers.emplace_back([&] {
      // The atomic increment hands each index to one worker. With 19 uses and 4 inputs there are
      // 76 cases; a worker that draws 76 or more stops.
      for (std::size_t i = next++; i < cases.size(); i = next++)
        outcomes[i] = RunWith(*cases[i].first, cases[i].second);
    });
  // The outcomes may be read once every worker has been joined, not before.
  for (std::thread& worker : workers)
    worker.join();
  // The checks run on the test's own thread because SCOPED_TRACE applies just to the thread that
  // sets it.
  for (const Outcome& outcome : outcomes) {
    SCOPED_TRACE(outcome.what);
    EXPECT_EQ(1, outcome.status) << outcome.message;
    EXPECT_NE(std::string::npos, outcome.message.find(outcome.input)) << outcome.message;
    EXPECT_EQ(outcome.before, outcome.after);
  }
}

// A package and an archive whose folder holds something the tool cannot
// take: it is named, and the file made before is there byte for byte.
TEST(ToolInputTest, PackersKeepTheOldFileWhenASourceFails) {
  struct Source {
    const char* what;
    const char* name; // the entry named in the message, below the folder
    // An ASSERT inside one of these functions returns from that function alone, and needs it to
    // return void; the test itself would carry on.
    void (*place)(const std::string& folder);
  };
  const std::vector<Source> sources = {
      {"a FIFO", "sub/pipe", [](const std::string& f) { mkfifo((f + "/sub/pipe").c_str(), 0600); }},
      {"a link that leads nowhere", "sub/gone",
       [](const std::string& f) { ASSERT_EQ(0, symlink("nothing", (f + "/sub/gone").c_str())); }},
      {"a link to a folder", "sub/loop",
       [](const std::string& f) { ASSERT_EQ(0, symlink("..", (f + "/sub/loop").c_str())); }},
      {"an unreadable file", "sub/secret.txt",
       [](const std::string& f) {
         mwtest::WriteFile(f + "/sub/secret.txt", "secret");
         chmod((f + "/sub/secret.txt").c_str(), 0);
       }},
  };
  const bool root = geteuid() == 0;
  for (const char* tool : {"tsrpak", "snopack"}) {
    for (const Source& source : sources) {
      if (root && std::string(source.what) == "an unreadable file")
        continue; // root reads it anyway
      SCOPED_TRACE(std::string(tool) + " with " + source.what);
      mwtest::TempDir dir;
      // The source folder and the output folder are siblings, so the package never becomes part of
      // what is packed.
      const std::string folder = dir.File("src");
      MakeFile(folder + "/sub/a.txt", std::string(3000, 'a'));
      MakeFile(folder + "/b.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(40, 'b'));
      const bool pak = std::string(tool) == "tsrpak";
      const std::string out = dir.File(pak ? "out/x.pak" : "out/x.SNO");
      mkdir(dir.File("out").c_str(), 0700);
      const std::string program = mwtest::BuiltPath(tool);
      // Packs while the folder is still good, so the file to be preserved is a real package that
      // can be listed later.
      ASSERT_EQ(0, mwtest::RunProgramWithin(c_Seconds, {program, "pack", folder, out}));
      const auto made = mwtest::FolderFiles(dir.File("out"));
      ASSERT_EQ(1u, made.size());

      // Must follow the first pack, which would otherwise fail on this entry too.
      source.place(folder);
      const std::string errors = dir.File("err.txt");
      EXPECT_EQ(1,
                mwtest::RunProgramWithin(c_Seconds, {program, "pack", folder, out}, std::string(), errors));
      const std::string message = mwtest::ReadFile(errors);
      EXPECT_NE(std::string::npos, message.find(folder + "/" + source.name)) << message;
      // Compares the whole output folder, so a leftover temporary fails the test just as a changed
      // package does.
      EXPECT_EQ(made, mwtest::FolderFiles(dir.File("out")));
      const std::string listing = dir.File("list.txt");
      EXPECT_EQ(0, mwtest::RunProgramWithin(c_Seconds, {program, "list", out}, listing));
      // The two entries are sub/a.txt and b.png, from the first pack.
      EXPECT_NE(std::string::npos, mwtest::ReadFile(listing).find(pak ? "2 records" : "2 members"))
          << mwtest::ReadFile(listing);
      // Matters for the unreadable file; for the other sources the path does not exist and the
      // call fails harmlessly.
      chmod((folder + "/sub/secret.txt").c_str(), 0600);
    }
  }
}

// tsrpak walks 64 folders deep; a file deeper is refused by its folder's
// name rather than left out.
TEST(ToolInputTest, TsrPakRefusesFoldersNestedTooDeep) {
  mwtest::TempDir dir;
  std::string folder = dir.File("src");
  mkdir(folder.c_str(), 0700);
  mwtest::WriteFile(folder + "/top.txt", "top");
  std::string deep = folder;
  // Builds one level more than the limit, so bottom.txt lies 65 folders below the source while
  // top.txt alone would be acceptable.
  for (int level = 1; level <= 65; ++level) {
    deep += "/d";
    mkdir(deep.c_str(), 0700);
  }
  mwtest::WriteFile(deep + "/bottom.txt", "bottom");
  const std::string out = dir.File("out.pak");
  mwtest::WriteFile(out, "old package");
  const std::string errors = dir.File("err.txt");
  EXPECT_EQ(1, mwtest::RunProgramWithin(c_Seconds, {mwtest::BuiltPath("tsrpak"), "pack", folder, out},
                                        std::string(), errors));
  EXPECT_NE(std::string::npos, mwtest::ReadFile(errors).find(deep)) << mwtest::ReadFile(errors);
  EXPECT_EQ("old package", mwtest::ReadFile(out));

  // 64 levels are packed whole.
  unlink((deep + "/bottom.txt").c_str());
  // rmdir removes empty folders only, so bottom.txt has to go first.
  rmdir(deep.c_str());
  // Cuts the last "/d", two characters, which leaves deep at level 64, the deepest that is
  // accepted.
  deep.resize(deep.size() - 2);
  mwtest::WriteFile(deep + "/bottom.txt", "bottom");
  const std::string listing = dir.File("list.txt");
  ASSERT_EQ(0, mwtest::RunProgramWithin(c_Seconds, {mwtest::BuiltPath("tsrpak"), "pack", folder, out}));
  ASSERT_EQ(0, mwtest::RunProgramWithin(c_Seconds, {mwtest::BuiltPath("tsrpak"), "list", out}, listing));
  // The package lists names relative to the source, so the source path and its slash are cut off:
  // 64 times "d", joined by slashes, then "/bottom.txt".
  EXPECT_NE(std::string::npos, mwtest::ReadFile(listing).find(deep.substr(folder.size() + 1) + "/bottom.txt"))
      << mwtest::ReadFile(listing);
}

// Every tool answers --help with its usage on standard output and status 0.
TEST(ToolInputTest, EveryToolAnswersHelp) {
  mwtest::TempDir dir;
  for (const char* tool :
       {"tsrpak", "kilnmake", "ptcmake", "tsrfont", "tsratlas", "tsrvideo", "snopack", "locmake"}) {
    SCOPED_TRACE(tool);
    const std::string out = dir.File(std::string(tool) + ".txt");
    EXPECT_EQ(0, mwtest::RunProgramWithin(c_Seconds, {mwtest::BuiltPath(tool), "--help"}, out));
    // Position 0 means the output begins with the usage line; a banner or warning ahead of it
    // would fail.
    EXPECT_EQ(0u, mwtest::ReadFile(out).find(std::string("usage: ") + tool)) << mwtest::ReadFile(out);
  }
}

// tsrpak names an output folder that does not exist, and makes none.
TEST(ToolInputTest, TsrPakNamesAMissingOutputFolder) {
  mwtest::TempDir dir;
  mkdir(dir.File("src").c_str(), 0700);
  // The source can be packed, which leaves the missing output folder as the reason for the
  // failure.
  mwtest::WriteFile(dir.File("src/a.txt"), "a");
  const std::string errors = dir.File("err.txt");
  EXPECT_EQ(1,
            mwtest::RunProgramWithin(
                c_Seconds, {mwtest::BuiltPath("tsrpak"), "pack", dir.File("src"), dir.File("nowhere/x.pak")},
                std::string(), errors));
  EXPECT_NE(std::string::npos,
            mwtest::ReadFile(errors).find("the folder " + dir.File("nowhere") + " does not exist"))
      << mwtest::ReadFile(errors);
  EXPECT_FALSE(mwtest::FileExists(dir.File("nowhere")));
}

} // namespace
