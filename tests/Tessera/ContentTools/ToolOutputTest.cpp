// The content tools write only regular files of their own: an output place
// that holds anything else is refused by name at once and kept, and a run
// that fails replaces none of its files.
#include "Support/OutputPlaces.h"
#include "ToolOutputFixture.h"

#include <FileSafety/AtomicWrite.h>
#include <FileSafety/RegularFile.h>

#include <atomic>
#include <functional>
#include <thread>
#include <unistd.h>

namespace {

using tooltest::Outcome;
using tooltest::Writing;

using mwtest::OutputPlace;

// Runs the cases side by side, a few at a time.
void RunAll(std::size_t count, const std::function<void(std::size_t)>& run) {
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> workers;
  for (int worker = 0; worker < 6; ++worker)
    workers.emplace_back([&] {
      for (std::size_t i = next++; i < count; i = next++)
        run(i);
    });
  for (std::thread& worker : workers)
    worker.join();
}

// Every tool, at each of its outputs, meets a FIFO, a device, a folder and a
// symbolic link: status 1 within the time, the output and the reason named,
// the thing there as it was, no other file changed and no temporary left.
TEST(ToolOutputTest, RefusesAnOutputThatIsNoRegularFileAtOnce) {
  struct Case {
    const Writing* writing;
    std::size_t output;
    OutputPlace kind;
  };
  // The outputs of each use, from a first run.
  std::vector<std::vector<std::string>> outputs(tooltest::Writings().size());
  RunAll(outputs.size(), [&](std::size_t i) {
    mwtest::TempDir dir;
    outputs[i] = tooltest::MadeOnce(tooltest::Writings()[i], dir.Path());
  });
  std::vector<Case> cases;
  for (std::size_t i = 0; i < outputs.size(); ++i)
    for (std::size_t output = 0; output < outputs[i].size(); ++output)
      for (const OutputPlace kind : mwtest::c_OutputPlaces)
        cases.push_back({&tooltest::Writings()[i], output, kind});
  ASSERT_GE(cases.size(), 80u);
  struct Result {
    std::string what, path;
    OutputPlace kind;
    mode_t left;
    Outcome outcome;
    std::map<std::string, std::string> before;
  };
  std::vector<Result> results(cases.size());
  RunAll(cases.size(), [&](std::size_t i) {
    const Case& c = cases[i];
    Result& result = results[i];
    mwtest::TempDir dir;
    const std::vector<std::string> made = tooltest::MadeOnce(*c.writing, dir.Path());
    if (c.output >= made.size())
      return;
    result.kind = c.kind;
    result.path = dir.File(made[c.output]);
    result.what = tooltest::Line(c.writing->tool, c.writing->args) + " with " + mwtest::Describe(c.kind) +
                  " at " + made[c.output];
    mwtest::PutOutputPlace(c.kind, result.path);
    result.before = mwtest::FolderFiles(dir.Path());
    result.outcome = tooltest::Run(*c.writing, dir.Path());
    result.left = mwtest::TypeAt(result.path);
  });
  for (const Result& result : results) {
    SCOPED_TRACE(result.what);
    ASSERT_FALSE(result.path.empty()) << "a first run made fewer outputs";
    EXPECT_EQ(1, result.outcome.status) << result.outcome.message;
    const std::string words = result.kind == OutputPlace::Link
                                  ? filesafety::Words(filesafety::e_SymbolicLink)
                                  : filesafety::Words(filesafety::e_ThereNotRegular);
    // A file the tool also reads to extend it (locmake's location tree and
    // texts) is refused as the input it first is.
    const std::string read = result.kind == OutputPlace::Fifo ? filesafety::KindWords(filesafety::e_Fifo)
                             : result.kind == OutputPlace::Device
                                 ? filesafety::KindWords(filesafety::e_Device)
                                 : filesafety::KindWords(EISDIR);
    EXPECT_TRUE(tooltest::Contains(result.outcome.message, result.path + ": " + words) ||
                tooltest::Contains(result.outcome.message, "cannot read " + result.path + ": " + read))
        << result.outcome.message;
    EXPECT_EQ(mwtest::TypeOf(result.kind), result.left);
    EXPECT_EQ(result.before, result.outcome.files);
  }
}

// A tool that makes several files checks every input and every output place
// before it writes the first: whatever fails, each of its files keeps its
// bytes and nothing else is left.
TEST(ToolOutputTest, AFailingRunReplacesNoneOfItsFiles) {
  const auto writing = [](const std::string& tool, std::size_t index) {
    std::size_t seen = 0;
    for (const Writing& w : tooltest::Writings())
      if (w.tool == tool && seen++ == index)
        return &w;
    return static_cast<const Writing*>(nullptr);
  };
  const struct {
    const Writing* writing;
    const char* failing; // the named path, below the fixture
    std::function<void(const std::string& dir)> spoil;
  } cases[] = {
      {writing("tsrfont", 0), "font/_Made.png",
       [](const std::string& d) { mwtest::PutOutputPlace(OutputPlace::Folder, d + "/font/_Made.png"); }},
      {writing("tsrfont", 0), "font/_Made.png",
       [](const std::string& d) { mwtest::PutOutputPlace(OutputPlace::Fifo, d + "/font/_Made.png"); }},
      {writing("tsratlas", 0), "atlas/gfx_packed/quads.xml",
       [](const std::string& d) {
         mwtest::PutOutputPlace(OutputPlace::Fifo, d + "/atlas/gfx_packed/quads.xml");
       }},
      {writing("tsratlas", 0), "in/copy.png",
       [](const std::string& d) { mwtest::WriteFile(d + "/in/copy.png", "not a picture"); }},
      {writing("locmake", 0), "data/xml/locations.xml",
       [](const std::string& d) {
         mwtest::PutOutputPlace(OutputPlace::Folder, d + "/data/xml/locations.xml");
       }},
      {writing("locmake", 0), "data/xml/locations.xml",
       [](const std::string& d) {
         unlink((d + "/data/xml/locations.xml").c_str());
         ASSERT_EQ(0, symlink("gone.xml", (d + "/data/xml/locations.xml").c_str()));
       }},
      {writing("locmake", 0), "data/xml/text_objects.xml",
       [](const std::string& d) {
         mwtest::PutOutputPlace(OutputPlace::Device, d + "/data/xml/text_objects.xml");
       }},
      {writing("locmake", 0), "\"../x\"",
       [](const std::string& d) {
         std::string text = mwtest::ReadFile(d + "/in/g.loc");
         text.replace(text.find("\"g\""), 3, "\"../x\"");
         mwtest::WriteFile(d + "/in/g.loc", text);
       }},
      {writing("locmake", 1), "data/icons/cup.png",
       [](const std::string& d) { mwtest::PutOutputPlace(OutputPlace::Fifo, d + "/data/icons/cup.png"); }},
  };
  for (const auto& c : cases) {
    ASSERT_NE(nullptr, c.writing);
    SCOPED_TRACE(tooltest::Line(c.writing->tool, c.writing->args) + " failing at " + c.failing);
    mwtest::TempDir dir;
    tooltest::MadeOnce(*c.writing, dir.Path());
    c.spoil(dir.Path());
    const std::map<std::string, std::string> before = mwtest::FolderFiles(dir.Path());
    const Outcome outcome = tooltest::Run(*c.writing, dir.Path());
    EXPECT_EQ(1, outcome.status) << outcome.message;
    EXPECT_TRUE(tooltest::Contains(outcome.message, c.failing)) << outcome.message;
    EXPECT_EQ(before, outcome.files);
  }
}

// A package never holds the temporaries of unfinished writes: tsrpak leaves
// each out and names it; other hidden files stay out as before.
TEST(ToolOutputTest, PackersLeaveTemporariesOutAndNameThem) {
  struct Packer {
    const char* tool;
    const char* archive;
  };
  for (const Packer& packer : {Packer{"tsrpak", "out.pak"}, Packer{"snopack", "out.SNO"}}) {
    SCOPED_TRACE(packer.tool);
    mwtest::TempDir dir;
    tooltest::PlaceInputs(dir.Path());
    const std::vector<std::string> temporaries = {"src/.a.txt.tmp-AbC123", "src/sub/.b.png.tmp-set",
                                                  "src/sub/..b.png.tmp-set.tmp-zz09ZZ"};
    for (const std::string& name : temporaries)
      mwtest::WriteFile(dir.File(name), "torn");
    mwtest::WriteFile(dir.File("src/.hidden"), "hidden");
    const std::string out = dir.File(packer.archive), errors = dir.File("err.txt"),
                      listing = dir.File("list.txt");
    ASSERT_EQ(0, mwtest::RunProgramWithin(tooltest::c_Seconds,
                                          {mwtest::BuiltPath(packer.tool), "pack", dir.File("src"), out},
                                          std::string(), errors));
    const std::string told = mwtest::ReadFile(errors);
    for (const std::string& name : temporaries)
      EXPECT_TRUE(tooltest::Contains(told, "left out " + dir.File(name))) << told;
    EXPECT_FALSE(tooltest::Contains(told, ".hidden")) << told;
    ASSERT_EQ(0, mwtest::RunProgramWithin(tooltest::c_Seconds, {mwtest::BuiltPath(packer.tool), "list", out},
                                          listing));
    const std::string list = mwtest::ReadFile(listing);
    if (std::string(packer.tool) == "tsrpak") {
      EXPECT_TRUE(tooltest::Contains(list, "2 records")) << list;
    }
    EXPECT_FALSE(tooltest::Contains(list, "tmp-")) << list;
  }
}

} // namespace
