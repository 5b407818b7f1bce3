/*
 * Drives the sound library through its game-facing functions: start on a folder of archives, send
 * events by name, pause, shut down. The library's state is global, so the fixture shuts it down
 * after each test, and a test that needs sounds first writes archives into a temporary folder and
 * calls Init on it. Results are read back from the engine's globals, from Probe sounds and from
 * the log of reports. A last test, without the fixture, compares the symbols exported by the built
 * shared library with a fixed list.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <set>
#include <string>

#include "GameInterface.h"
#include "LoomOpenAlSound.h"
#include "LoomStatus.h"
#include "LoopBox.h"
#include "Persist.h"
#include "SONO/Mixing/SampleData.h"
#include "SONO/Support/SonoFixtures.h"
#include "Support/NotRegularFiles.h"
#include "SystemSupport.h"
#include "Unhasher.h"

namespace systest {
namespace {
// A global of this file, so it is constructed before the tests run, and with them the first Init.
WaveOutput gOutput; // before any device opens
} // namespace
// Gives other test files the one object that knows where the device's output goes.
WaveOutput& Output() {
  return gOutput;
}
} // namespace systest

namespace {

using Loom::Hash;
namespace gi = Loom::GameInterface;

// Turns a plain argument list into the va_list that EventVa takes. Write the numbers as floating
// point: a float is promoted to double on the way, but an int stays an int.
int EventWith(const char* name, ...) {
  va_list arguments;
  va_start(arguments, name);
  const int status = gi::EventVa(name, arguments);
  va_end(arguments);
  return status;
}

// "Two" lists Second before First, while their indexes run the other way, so a test can tell index
// order from list order. The dot inside "A.B" makes sure that just the ending is cut from an
// archive's name.
const char kProject[] =
    "<Project><Name>A.B</Name>"
    "<PropertySet><Name>Master Bus</Name><PlayerType>MixerChannel</PlayerType>"
    "<ChildName>Master Bus Bus</ChildName></PropertySet>"
    "<PropertySet><Name>Master Bus Bus</Name><PlayerType>Bus</PlayerType></PropertySet>"
    "<PropertySet><Name>Pause2</Name><PlayerType>Probe</PlayerType></PropertySet>"
    "<PropertySet><Name>Two</Name><PlayerType>Arrangement</PlayerType>"
    "<ParameterList><StringList><String>Second</String><String>First</String></StringList></ParameterList>"
    "</PropertySet>"
    "<PropertySet><Name>First</Name><PlayerType>Parameter</PlayerType><Index>0</Index></PropertySet>"
    "<PropertySet><Name>Second</Name><PlayerType>Parameter</PlayerType><Index>1</Index></PropertySet>"
    "</Project>";

class GameInterface : public testing::Test {
protected:
  // The "Probe" player type must be known before Init reads a project that uses it.
  GameInterface() { systest::RegisterTestKinds(); }
  // Also runs after a failed assertion, so the next test finds the library down. If the test has
  // shut down already, this call just returns kNotFound.
  ~GameInterface() override { gi::Shutdown(); }
  // A data folder with the archive "A.B.SNO" holding "A.B.xml".
  std::string FolderWithProject() {
    mwtest::WriteFile(folder.File("A.B.SNO"), sonotest::BuildSno({{Hash("A.B.xml"), kProject}}));
    return folder.Path();
  }
  // Asking for a sound creates it if it does not exist yet. The result is null when the library is
  // down, when the name gives no sound, or when the sound is of another type than T.
  template <class T = Loom::cSound> T* Sound(const char* name) {
    Loom::cSound* sound = nullptr;
    if (Loom::cLoomSoundSystem::mpInstance)
      Loom::cLoomSoundSystem::mpInstance->GetSound(Hash(name), &sound);
    return dynamic_cast<T*>(sound);
  }
  // Returns the sound's own list and not a copy, so a reference taken once shows the values of
  // later events too.
  static const Loom::cPropertySet& Arguments(Loom::cSound& sound) {
    Loom::cPropertySet* list = nullptr;
    sound.GetArgumentList(&list);
    return *list;
  }
  static Loom::cLoomOpenAlSound* Stream() {
    return dynamic_cast<Loom::cLoomOpenAlSound*>(GameInterfaceGlobals::mpMainSoundRenderer);
  }
  mwtest::TempDir folder;
};

TEST_F(GameInterface, MissingOrEmptyFolderGivesALibraryThatPlaysNothing) {
  // The second round runs the same checks after a full start and shutdown, so it also shows that
  // the first one left nothing behind.
  for (const std::string& path : {folder.Path() + "/missing", folder.Path()}) {
    EXPECT_EQ(gi::SetPaused(true), Loom::kNotFound) << "before Init";
    EXPECT_EQ(gi::Event("Click", 0, nullptr), Loom::kNotFound) << "before Init";
    ASSERT_EQ(gi::Init(path.c_str()), 0) << path;
    EXPECT_TRUE(GameInterfaceGlobals::gbSonoIsInitted);
    // A second Init is refused while the library is up, even with a folder that exists.
    EXPECT_EQ(gi::Init(folder.Path().c_str()), Loom::kAlreadyPresent);
    EXPECT_EQ(gi::Event("Click", 0, nullptr), Loom::kNotFound);
    EXPECT_EQ(gi::Event(nullptr, 0, nullptr), Loom::kNotFound);
    EXPECT_EQ(gi::SetPaused(true), 0);
    EXPECT_EQ(gi::Shutdown(), 0);
    EXPECT_EQ(gi::Shutdown(), Loom::kNotFound);
    EXPECT_EQ(GameInterfaceGlobals::mpMainSoundRenderer, nullptr);
    EXPECT_EQ(GameInterfaceGlobals::mpWaveSourceReader, nullptr);
    EXPECT_EQ(Loom::cLoomSoundSystem::mpInstance, nullptr);
    EXPECT_EQ(gi::Event("Click", 0, nullptr), Loom::kNotFound) << "after Shutdown";
  }
  // A null folder is accepted and gives a running library without projects.
  ASSERT_EQ(gi::Init(nullptr), 0);
  EXPECT_TRUE(Loom::cLoomSoundSystem::mpInstance->Projects().empty());
  EXPECT_EQ(gi::Shutdown(), 0);
}

TEST_F(GameInterface, ShutdownReleasesArchivesAndNamesEvenWhenNotUp) {
  // Opens the archives and adds a name without Init, so Shutdown finds no running library and
  // still has both to release.
  ASSERT_EQ(Loom::cPersist::Init(FolderWithProject().c_str()), 0);
  Loom::cUnhasher::Insert(Loom::cString("Leftover"));
  EXPECT_EQ(gi::Shutdown(), Loom::kNotFound);
  EXPECT_TRUE(Loom::cPersist::Archives().empty());
  EXPECT_FALSE(Loom::cUnhasher::IsDefined(Loom::cString("Leftover")));
}

TEST_F(GameInterface, EveryArchiveWithItsProjectDocumentAddsAProject) {
  FolderWithProject(); // "A.B.SNO" holds "A.B.xml"
  // Holds a sound project under the wrong document name: "Other.SNO" is searched for "Other.xml",
  // so nothing is added for it.
  mwtest::WriteFile(folder.File("Other.SNO"), sonotest::BuildSno({{Hash("A.B.xml"), kProject}}));
  mwtest::WriteFile(
      folder.File("Broken.SNO"),
      sonotest::BuildSno({{Hash("Broken.xml"), "<Project><PropertySet><Name>Cut</Name><Play"}}));
  ASSERT_EQ(gi::Init(folder.Path().c_str()), 0);
  Loom::cLoomSoundSystem& system = *Loom::cLoomSoundSystem::mpInstance;
  EXPECT_TRUE(system.ProjectIsLoaded(Loom::cString("A.B.xml")));
  EXPECT_FALSE(system.ProjectIsLoaded(Loom::cString("Broken.xml"))); // reported, not added
  EXPECT_FALSE(system.ProjectIsLoaded(Loom::cString("Other.xml")));
  EXPECT_EQ(system.Projects().size(), 1u);
  EXPECT_NE(Sound("Master Bus Bus"), nullptr); // started by the load
}

// An archive that is no regular file, one cut short and one without its
// project document are each reported by name; the whole archive beside them
// still gives its project, and nothing waits on the FIFO.
TEST_F(GameInterface, AnArchiveThatCannotBeReadIsReportedByNameAndTheOthersPlay) {
  FolderWithProject();
  for (const mwtest::NotRegularKind& kind : mwtest::c_NotRegularKinds)
    mwtest::MakeNotRegular(kind.kind, folder.File(std::string(kind.name) + ".SNO"));
  const std::string whole = sonotest::BuildSno({{Hash("Cut.xml"), kProject}});
  // The first 40 bytes are too few for a whole archive, so this one opens but counts as damaged.
  mwtest::WriteFile(folder.File("Cut.SNO"), whole.substr(0, 40));
  // "Bare.SNO" is intact, but its document is not called "Bare.xml".
  mwtest::WriteFile(folder.File("Bare.SNO"), sonotest::BuildSno({{Hash("Other.xml"), kProject}}));
  // The log has to exist before Init, or the reports made while loading are missed.
  systest::ReportLog log;
  EXPECT_FALSE(mwtest::RanReleasingFifo(folder.File("FIFO.SNO"),
                                        [&] { ASSERT_EQ(gi::Init(folder.Path().c_str()), 0); }));
  for (const mwtest::NotRegularKind& kind : mwtest::c_NotRegularKinds)
    EXPECT_TRUE(
        log.Mentions("the archive " + folder.File(std::string(kind.name) + ".SNO") + " does not open"))
        << kind.name;
  EXPECT_TRUE(log.Mentions("the archive " + folder.File("Cut.SNO") + " is damaged"));
  EXPECT_TRUE(log.Mentions("the archive " + folder.File("Bare.SNO") + " holds no project document Bare.xml"));
  Loom::cLoomSoundSystem& system = *Loom::cLoomSoundSystem::mpInstance;
  EXPECT_TRUE(system.ProjectIsLoaded(Loom::cString("A.B.xml")));
  EXPECT_EQ(system.Projects().size(), 1u);
}

TEST_F(GameInterface, EventTakesOneNumberPerParameterInIndexOrder) {
  ASSERT_EQ(gi::Init(FolderWithProject().c_str()), 0);
  // 0.25 goes to "First", whose index is 0, although "Two" names "Second" first.
  ASSERT_EQ(EventWith("Two", 0.25, 3.0), 0);
  Loom::cSound* two = Sound("Two");
  ASSERT_NE(two, nullptr);
  const Loom::cPropertySet& arguments = Arguments(*two);
  ASSERT_EQ(arguments.size(), 2u);
  // The numbers come in as doubles and are kept as floats.
  EXPECT_EQ(arguments.Value(0).Kind(), Loom::kVariantFloat);
  EXPECT_FLOAT_EQ(arguments.Value<float>(0), 0.25f);
  EXPECT_FLOAT_EQ(arguments.Value<float>(1), 3.0f);

  // The counted form: missing numbers are 0, extra ones are ignored.
  const double one[] = {0.5};
  ASSERT_EQ(gi::Event("Two", 1, one), 0);
  EXPECT_FLOAT_EQ(arguments.Value<float>(0), 0.5f);
  EXPECT_FLOAT_EQ(arguments.Value<float>(1), 0.0f);
  const double three[] = {0.1, 0.2, 0.3};
  ASSERT_EQ(gi::Event("Two", 3, three), 0);
  EXPECT_EQ(arguments.size(), 2u);
  EXPECT_FLOAT_EQ(arguments.Value<float>(1), 0.2f);
  // A null array counts as no numbers at all, whatever the count says, so the earlier 0.1 and 0.2
  // give way to 0.
  ASSERT_EQ(gi::Event("Two", 2, nullptr), 0);
  EXPECT_FLOAT_EQ(arguments.Value<float>(0), 0.0f);
}

TEST_F(GameInterface, PauseAndUnpauseAreReservedOnlyAsWholeNames) {
  ASSERT_EQ(gi::Init(FolderWithProject().c_str()), 0);
  ASSERT_NE(Stream(), nullptr);
  EXPECT_EQ(gi::Event("Pause", 0, nullptr), 0);
  EXPECT_TRUE(Stream()->IsPaused());
  EXPECT_EQ(gi::Event("Unpause", 0, nullptr), 0);
  EXPECT_FALSE(Stream()->IsPaused());
  EXPECT_EQ(gi::Event("Pause2", 0, nullptr), 0); // an ordinary patch
  EXPECT_EQ(gi::Event("Pause2", 0, nullptr), 0);
  EXPECT_FALSE(Stream()->IsPaused());
  EXPECT_EQ(Sound<systest::Probe>("Pause2")->plays, 2); // one instance, played twice
  // One name is longer and the other shorter than a reserved one. Neither is a patch, so both end
  // as kNotFound.
  EXPECT_EQ(gi::Event("Unpaused", 0, nullptr), Loom::kNotFound);
  EXPECT_EQ(gi::Event("Paus", 0, nullptr), Loom::kNotFound);
}

TEST_F(GameInterface, InitAfterShutdownStartsFromNothing) {
  ASSERT_EQ(gi::Init(FolderWithProject().c_str()), 0);
  ASSERT_EQ(gi::Event("Pause2", 0, nullptr), 0);
  ASSERT_EQ(gi::Shutdown(), 0);
  ASSERT_EQ(gi::Init(FolderWithProject().c_str()), 0);
  // This lookup creates a new Probe. Its count of 0 shows that the instance played before the
  // shutdown did not live on.
  auto* probe = Sound<systest::Probe>("Pause2");
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->plays, 0);
}

TEST_F(GameInterface, APreloadWithoutMemoryIsReportedOnceAndTheGameGoesOn) {
  std::string project = "<Project><Name>A.B</Name>"
                        "<PropertySet><Name>Master Bus</Name><PlayerType>MixerChannel</PlayerType>"
                        "<ChildName>Master Bus Bus</ChildName></PropertySet>"
                        "<PropertySet><Name>Master Bus Bus</Name><PlayerType>Bus</PlayerType></PropertySet>"
                        "<PropertySet><Name>Tone Sample</Name><PlayerType>SampleResource</PlayerType>"
                        "<Url>tone.ogg</Url></PropertySet>";
  // Three preloading sounds share one sample. Two are first asked for while memory is refused, the
  // third when it is there again.
  for (const char* name : {"Tone", "Again", "Later"})
    project +=
        std::string("<PropertySet><Name>") + name +
        "</Name><PlayerType>LoopBox</PlayerType><ResourceName>Tone Sample</ResourceName>"
        "<Preload>true</Preload><OutputBusMixerChannel>Master Bus</OutputBusMixerChannel></PropertySet>";
  project += "</Project>";
  mwtest::WriteFile(folder.File("A.B.SNO"),
                    sonotest::BuildSno({{Hash("A.B.xml"), project}, {Hash("tone.ogg"), mixtest::ToneOgg()}}));
  ASSERT_EQ(gi::Init(folder.Path().c_str()), 0);
  // The size of the preloaded sample picks the allocation that is made to fail and also stands in
  // the expected report.
  const uint32_t bytes = mixtest::SampleFolder::ToneBytes();
  const std::vector<std::string> once{"no memory for " + std::to_string(bytes) +
                                      " bytes of a preloaded sample"};
  {
    // Allocations fail while this object lives. The block ends its life before the checks that
    // need memory.
    mixtest::FailingAllocations failing(bytes);
    EXPECT_EQ(gi::Event("Tone", 0, nullptr), Loom::kOutOfMemory);
    EXPECT_EQ(gi::Event("Again", 0, nullptr), Loom::kOutOfMemory);
    // Two events failed, but the list holds a single report.
    EXPECT_EQ(failing.Reports(), once);
  }
  // Begins after the failures, so an empty log at the end means that nothing new was reported.
  systest::ReportLog log;

  // The library goes on: the failed sound reads its stream, a new one gets its memory.
  auto* tone = Sound<Loom::cLoopBox>("Tone");
  ASSERT_NE(tone, nullptr);
  // The failed preload has left no decode waiting and no memory held, so the next play of "Tone"
  // can read from its stream.
  EXPECT_FALSE(tone->Player()->IsDecodePending());
  EXPECT_EQ(tone->Player()->LockedBytes(), 0u);
  EXPECT_EQ(gi::Event("Tone", 0, nullptr), 0);
  EXPECT_EQ(gi::Event("Later", 0, nullptr), 0);
  EXPECT_EQ(Sound<Loom::cLoopBox>("Later")->Player()->LockedBytes(), bytes);
  EXPECT_TRUE(log.Lines().empty());
}

// The shared library shows the C interface and nothing of the engine.
TEST(SonoApiExports, ExportsOnlyTheCInterface) {
  const char* binary = getenv("MW_BINARY_DIR");
  ASSERT_NE(binary, nullptr) << "MW_BINARY_DIR is not set";
  const std::string library = std::string(binary) + "/bin/libSonoApi.so";
  ASSERT_TRUE(mwtest::FileExists(library)) << library;
  // Lists the dynamic symbols that the library itself defines; those it imports are left out.
  const std::string command = "nm -D --defined-only '" + library + "'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::set<std::string> symbols;
  char line[4096];
  for (int lines = 0; lines < 100000 && fgets(line, sizeof line, pipe); ++lines) {
    char address[64], type[8], name[2048];
    // Each width is one less than its buffer, which leaves room for the closing zero. A line
    // without all three fields is skipped.
    if (sscanf(line, "%63s %7s %2047s", address, type, name) == 3)
      symbols.insert(name);
  }
  // pclose returns the exit status, so a failing nm shows up here and not as an empty set of
  // symbols.
  ASSERT_EQ(pclose(pipe), 0);
  const std::set<std::string> expected = {
      "SonoInit",     "SonoEvent",  "SonoEvent_F",         "SonoSetPaused",
      "SonoShutdown", "SonoEventV", "SonoHeldSampleBytes", "SonoTakeReports"};
  // Comparing whole sets catches an export too many as well as one that is gone.
  EXPECT_EQ(symbols, expected);
}

} // namespace
