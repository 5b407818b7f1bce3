/*
 * Runs the built snopack program as a child process and judges it by its exit code, its captured
 * output and the files it leaves behind. The round trip packs a small project folder, reads the
 * archive back through the library itself, and then has the tool list, unpack and repack it. The
 * other test feeds the tool archives broken in known places and output names with the wrong
 * extension. Both work inside a temporary folder of their own.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Hash.h"
#include "Persist.h"
#include "SONO/Support/SonoFixtures.h"
#include "SnoFile.h"
#include "Support/TestSupport.h"
#include "Variant.h"

namespace {

std::string ToolPath() {
  return mwtest::BuiltPath("snopack");
}

int RunTool(const std::vector<std::string>& args, const std::string& outFile) {
  return mwtest::RunProgram(args, outFile);
}

// An absent member yields a marker text and not an empty string, so a comparison with "" passes
// only for a member that exists and has no bytes, as empty.ogg does.
std::string ReadMember(Loom::cSnoFile& archive, uint32_t hash) {
  Loom::cIReader* raw = nullptr;
  if (archive.CreateReader(hash, &raw) != 0)
    return "<missing>";
  std::unique_ptr<Loom::cIReader> reader(raw);
  reader->OpenReader();
  std::string out;
  char chunk[4096];
  // got starts at 1 merely to enter the loop; the read that delivers 0 bytes ends it, after
  // appending nothing.
  for (uint32_t got = 1; got;) {
    reader->Read(chunk, sizeof chunk, got);
    out.append(chunk, got);
  }
  return out;
}

TEST(SnoPackTool, PackListUnpackRoundTrip) {
  const std::string tool = ToolPath();
  if (tool.empty() || !mwtest::FileExists(tool))
    GTEST_FAIL() << "snopack not built";
  mwtest::TempDir dir;
  const std::string src = dir.File("src"), data = dir.File("data"), log = dir.File("out.txt");
  mkdir(src.c_str(), 0755);
  mkdir((src + "/Resources").c_str(), 0755);
  mkdir(data.c_str(), 0755);
  const std::string ogg = sonotest::EncodeOggTone(1, 44100, 2000, 500.0);
  mwtest::WriteFile(src + "/project.xml", "<Project><Name>Forest</Name></Project>");
  mwtest::WriteFile(src + "/Resources/step.ogg", ogg);
  mwtest::WriteFile(src + "/Resources/empty.ogg", "");

  ASSERT_EQ(RunTool({tool, "pack", src, data + "/Forest.SNO"}, log), 0);
  Loom::cSnoFile archive{Loom::cString(data + "/Forest.SNO")};
  ASSERT_EQ(archive.Entries().size(), 3u);
  // project.xml is stored under the archive's own base name, so Forest.SNO holds Forest.xml; the
  // repacked Again.SNO below holds the same text as Again.xml.
  EXPECT_EQ(ReadMember(archive, Loom::Hash("Forest.xml")), "<Project><Name>Forest</Name></Project>");
  EXPECT_TRUE(ReadMember(archive, Loom::Hash("Resources/step.ogg")) == ogg);
  EXPECT_EQ(ReadMember(archive, Loom::Hash("Resources/empty.ogg")), "");

  // The library finds members of the data folder's archive by name.
  Loom::cPersist::Init(data.c_str());
  Loom::cIReader* raw = nullptr;
  ASSERT_EQ(Loom::cPersist::CreateReader(Loom::tVariant("Resources/step.ogg"), &raw), 0);
  std::unique_ptr<Loom::cIReader> reader(raw);
  uint32_t length = 0;
  ASSERT_NE(dynamic_cast<Loom::cISeek*>(reader.get()), nullptr);
  dynamic_cast<Loom::cISeek*>(reader.get())->GetDataLength(length);
  EXPECT_EQ(length, ogg.size());
  // The reader goes before Shutdown; left to its unique_ptr it would outlive the library's
  // shutdown until the end of the test.
  reader.reset();
  Loom::cPersist::Shutdown();

  ASSERT_EQ(RunTool({tool, "list", data + "/Forest.SNO"}, log), 0);
  const std::string listing = mwtest::ReadFile(log);
  EXPECT_NE(listing.find("3 members"), std::string::npos) << listing;
  EXPECT_NE(listing.find("Forest.xml"), std::string::npos) << listing;

  // Unpacked members keep their hashes, so packing them again gives the same members.
  ASSERT_EQ(RunTool({tool, "unpack", data + "/Forest.SNO", dir.File("unpacked")}, log), 0);
  EXPECT_EQ(mwtest::ReadFile(dir.File("unpacked/Forest.xml")), "<Project><Name>Forest</Name></Project>");
  ASSERT_EQ(RunTool({tool, "pack", dir.File("unpacked"), dir.File("Again.SNO")}, log), 0);
  Loom::cSnoFile again{Loom::cString(dir.File("Again.SNO"))};
  EXPECT_EQ(again.Entries().size(), 3u);
  EXPECT_TRUE(ReadMember(again, Loom::Hash("Resources/step.ogg")) == ogg);
  EXPECT_EQ(ReadMember(again, Loom::Hash("Again.xml")), "<Project><Name>Forest</Name></Project>");

  // Bad calls fail.
  EXPECT_NE(RunTool({tool, "list", dir.File("missing.SNO")}, log), 0);
  EXPECT_NE(RunTool({tool, "pack", dir.File("nofolder"), dir.File("x.SNO")}, log), 0);
  EXPECT_NE(RunTool({tool, "frobnicate"}, log), 0);
}

TEST(SnoPackTool, DamagedArchivesAndWrongExtensionsAreRefusedWithAReason) {
  const std::string tool = ToolPath();
  ASSERT_TRUE(!tool.empty() && mwtest::FileExists(tool)) << "snopack not built";
  mwtest::TempDir dir;
  const std::string out = dir.File("out.txt"), err = dir.File("err.txt");
  const std::string whole = sonotest::BuildSno({{1u, "first member"}, {2u, "second member"}});
  std::string overrun = whole;
  // 32 bytes come before the directory and each entry takes 16, so byte 56 lies 8 bytes into the
  // second entry. The cut at 40 below ends 8 bytes into the first entry.
  overrun[32 + 16 + 8] = 100; // the second member's length runs past the end
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {{"cut in the directory", whole.substr(0, 40)},
                        {"cut in a member", whole.substr(0, whole.size() - 3)},
                        {"member past the end", overrun}};
  for (const Case& c : cases) {
    const std::string archive = dir.File("Damaged.SNO");
    mwtest::WriteFile(archive, c.bytes);
    for (const char* command : {"list", "unpack"}) {
      std::vector<std::string> args = {tool, command, archive};
      if (std::string(command) == "unpack")
        args.push_back(dir.File("unpacked"));
      EXPECT_NE(mwtest::RunProgram(args, out, err), 0) << c.name << " " << command;
      // An exit code alone could come from a crash or a bad argument; the word in the error text
      // shows that the tool recognised the damage.
      EXPECT_NE(mwtest::ReadFile(err).find("damaged"), std::string::npos) << c.name << " " << command;
    }
  }
  const std::string src = dir.File("src");
  mkdir(src.c_str(), 0755);
  mwtest::WriteFile(src + "/project.xml", "<Project/>");
  // The extension must match .SNO exactly: other case, extra letters and no extension at all are
  // each refused, and no output file may remain.
  for (const char* name : {"Forest.sno", "Forest.Sno", "Forest.SNOX", "Forest"}) {
    EXPECT_NE(mwtest::RunProgram({tool, "pack", src, dir.File(name)}, out, err), 0) << name;
    EXPECT_NE(mwtest::ReadFile(err).find(".SNO"), std::string::npos) << name;
    EXPECT_FALSE(mwtest::FileExists(dir.File(name))) << name;
  }
}

} // namespace
