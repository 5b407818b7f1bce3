/*
 * Checks the sound system's bookkeeping: which kinds of patch it can build, how a request by name
 * creates and registers one instance, and how projects are loaded, ordered, searched, replaced and
 * removed. Small XML documents go in through an in-memory reader or a file, and each can define a
 * mixer "Hit" whose volume tells which project answered a lookup. The later tests cover a single
 * project's patches: unique names, deletion, and a rename in two steps during which one patch is
 * filed under two names.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Bus.h"
#include "EventParameter.h"
#include "LoomStatus.h"
#include "Reader.h"
#include "SystemSupport.h"
#include "Unhasher.h"

namespace {

using Loom::Hash;
using Loom::tVariant;
using systest::MakePatch;

// A reader over a document in memory.
class TextReader : public Loom::cIReader {
public:
  explicit TextReader(std::string text) : mText(std::move(text)) {}
  // The comma rewinds the position and then yields 0 as the status, so one reader can be opened
  // again.
  int OpenReader() override { return mPos = 0, 0; }
  int CloseReader() override { return 0; }
  // The end of the text is a count of 0 with status 0, not an error. With 10 bytes and a length of
  // 4, the counts are 4, 4, 2 and then 0.
  int Read(void* buffer, uint32_t length, uint32_t& count) override {
    count = static_cast<uint32_t>(std::min<size_t>(length, mText.size() - mPos));
    memcpy(buffer, mText.data() + mPos, count);
    mPos += count;
    return 0;
  }

private:
  std::string mText;
  size_t mPos = 0;
};

// A null priority leaves the "Project Settings" set out altogether, which is a different case from
// a priority of "0".
std::string Document(const char* hitVolume, const char* priority = nullptr) {
  std::string doc = "<Project><Name>P</Name>";
  if (priority)
    doc += std::string("<PropertySet><Name>Project Settings</Name><LoadPriority>") + priority +
           "</LoadPriority></PropertySet>";
  return doc + "<PropertySet><Name>Hit</Name><PlayerType>Mixer</PlayerType><Volume>" + hitVolume +
         "</Volume></PropertySet></Project>";
}

class SoundSystem : public testing::Test, public systest::GraphFixture {
protected:
  // Shows which project is searched first, since the documents give "Hit" different volumes. -1
  // means that no project has the patch.
  float HitVolume() {
    Loom::cPropertySet* patch = nullptr;
    return system().GetPatch(Hash("Hit"), &patch) == 0 ? patch->Value<float>(Hash("Volume")) : -1.0f;
  }
  // The reader is gone when this returns, so the document must be read in full inside AddProject.
  void AddDocument(const char* name, const std::string& doc) {
    TextReader reader(doc);
    EXPECT_EQ(system().AddProject(Loom::cString(name), reader), 0);
  }
};

TEST_F(SoundSystem, FactoryAnswersEveryPlayerTypeWithItsStatus) {
  struct Case {
    uint32_t type;
    int status;
    bool instance;
  };
  // Four outcomes: 0 with an instance, 0 without one for kinds that are known but not built, 3 for
  // kinds that are refused, and 11 for unknown types, 0 among them.
  const Case cases[] = {
      {Hash("Mixer"), 0, true},
      {Hash("MixerChannel"), 0, true},
      {Hash("Bus"), 0, true},
      {Hash("Envelope"), 0, true},
      {Hash("AutomationClip"), 0, true},
      {Hash("Parameter"), 0, true},
      {Hash("LoopBox"), 0, true},
      {Hash("MutualExclusion"), 0, true},
      {Hash("Arrangement"), 0, true},
      {Hash("TrackPlayer"), 0, true},
      {Hash("ArrangementClip"), 0, true},
      {Hash("Randomizer"), 0, true},
      {Hash("RandomSelector"), 0, true},
      {Hash("Repeater"), 0, true},
      {Hash("VstEffectPlugin"), 0, false},
      {Hash("VstInstrumentPlugin"), 0, false},
      {Hash("VstProgram"), 0, false},
      {Hash("EditList"), 0, false},
      {Hash("SampleResource"), 3, false},
      {Hash("MidiResource"), 3, false},
      {0xBDFB42E6u, 3, false},
      {Hash("Harp"), 11, false},
      {0u, 11, false},
  };
  for (const Case& c : cases) {
    // Starts as a non-null marker, so a null afterwards proves that the call wrote it. It is never
    // followed as a pointer.
    Loom::cIPatchHolder* holder = reinterpret_cast<Loom::cIPatchHolder*>(1);
    EXPECT_EQ(system().ConstructPatchHolder(c.type, &holder), c.status) << std::hex << c.type;
    EXPECT_EQ(holder != nullptr, c.instance) << std::hex << c.type;
    delete holder;
  }
}

TEST_F(SoundSystem, RequestsCreateOneInstanceOrReportWhyNot) {
  Add(MakePatch("Param", "Parameter", {{"Index", tVariant(1u)}}));
  Add(MakePatch("Vst", "VstProgram"));
  Add(MakePatch("Sample", "SampleResource"));
  Add(MakePatch("Odd", "Harp"));
  Add(MakePatch("Mix", "Mixer"));

  Loom::cSound* sound = reinterpret_cast<Loom::cSound*>(1);
  EXPECT_EQ(system().GetSound(Hash("Param"), &sound), 0);
  // A parameter is a holder but not a sound: the request succeeds, the sound is null, and the
  // instance is reached through Holder.
  EXPECT_EQ(sound, nullptr);
  EXPECT_NE(Holder<Loom::cEventParameter>("Param"), nullptr);

  // A kind without an instance is registered empty: asked again, nothing is made again.
  for (int i = 0; i < 2; ++i) {
    sound = reinterpret_cast<Loom::cSound*>(1);
    EXPECT_EQ(system().GetSound(Hash("Vst"), &sound), 0);
    EXPECT_EQ(sound, nullptr);
    EXPECT_TRUE(system().IsRegistered(Hash("Vst")));
  }
  // Refused kinds and missing patches register nothing.
  EXPECT_EQ(system().GetSound(Hash("Sample"), &sound), 3);
  EXPECT_EQ(system().GetSound(Hash("Odd"), &sound), 11);
  EXPECT_EQ(system().GetSound(Hash("Nowhere"), &sound), 2);
  EXPECT_EQ(sound, nullptr);
  for (const char* name : {"Sample", "Odd", "Nowhere"})
    EXPECT_FALSE(system().IsRegistered(Hash(name))) << name;

  Loom::cSound* first = Sound("Mix");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Sound("Mix"), first);
  // The name is taken, so registration answers 9 and the object stays with the caller, who deletes
  // it.
  auto* other = new Loom::cMixer;
  EXPECT_EQ(system().RegisterSound(Hash("Mix"), other), 9);
  delete other;
  EXPECT_EQ(Sound("Mix"), first);
}

TEST_F(SoundSystem, ProjectsOfPriorityZeroAreSearchedFirstInTheOrderAdded) {
  // Clears away the fixture's own project, so that the search runs over these three documents
  // alone.
  system().RemoveAllProjects();
  // Added first but with priority 3, so it is found last, after both projects of priority 0.
  AddDocument("late.xml", Document("0.3", "3"));
  AddDocument("first.xml", Document("0.1"));
  AddDocument("second.xml", Document("0.2"));
  EXPECT_FLOAT_EQ(HitVolume(), 0.1f);
  // Hides the fixture's member of the same name, whose project was removed above.
  Loom::cLoomProject* project = nullptr;
  ASSERT_EQ(system().FindProject(Loom::cString("first.xml"), &project), 0);
  EXPECT_EQ(system().RemoveProject(project), 0);
  EXPECT_EQ(system().RemoveProject(project), 2);
  // Each removal uncovers the next project in the search: 0.1, then 0.2, then 0.3.
  EXPECT_FLOAT_EQ(HitVolume(), 0.2f);
  EXPECT_EQ(system().RemoveProject(Loom::cString("second.xml")), 2); // removed, and 2 all the same
  EXPECT_FLOAT_EQ(HitVolume(), 0.3f);
  EXPECT_EQ(system().FindProject(Loom::cString("second.xml"), &project), 2);
}

// Every project goes before the first one of a priority other than 0: those
// of priority 0 (none, no settings, or 0 itself) in the order added, then the
// others, the last added first, whatever their values.
TEST_F(SoundSystem, AnyPriorityButZeroPutsAProjectBehindThoseOfZero) {
  struct Added {
    const char* name;
    const char* priority; // null: no project settings
  };
  struct Case {
    std::vector<Added> added;
    std::vector<std::string> order;
  };
  // In the fourth case "p1" comes first, "p2" goes in front of it, "a" goes before both, and "p9"
  // goes in front of "p2" but behind "a": a, p9, p2, p1. The fifth case shows that the value does
  // not sort, as "p1" added last stands before "p2".
  const Case cases[] = {
      {{{"one", "1"}, {"a", nullptr}, {"b", nullptr}}, {"a", "b", "one"}},
      {{{"top", "4294967295"}, {"a", nullptr}}, {"a", "top"}},
      {{{"zero", "0"}, {"a", nullptr}, {"z2", "0"}}, {"zero", "a", "z2"}},
      {{{"p1", "1"}, {"p2", "2"}, {"a", nullptr}, {"p9", "9"}}, {"a", "p9", "p2", "p1"}},
      {{{"p2", "2"}, {"p1", "1"}}, {"p1", "p2"}},
  };
  for (const Case& c : cases) {
    system().RemoveAllProjects();
    for (const Added& added : c.added)
      AddDocument(added.name, Document("1", added.priority));
    std::vector<std::string> order;
    // Projects() runs in search order, and the first part of an entry is the name it was added
    // under.
    for (const auto& entry : system().Projects())
      order.push_back(entry.first.str());
    EXPECT_EQ(order, c.order) << c.order.front();
  }
  // Settings without "LoadPriority" count as 0; a project without settings
  // keeps 0 whatever is set.
  system().RemoveAllProjects();
  AddDocument("plain", "<Project><PropertySet><Name>Project Settings</Name></PropertySet></Project>");
  AddDocument("bare", Document("1"));
  Loom::cLoomProject* plain = nullptr;
  Loom::cLoomProject* bare = nullptr;
  ASSERT_EQ(system().FindProject(Loom::cString("plain"), &plain), 0);
  ASSERT_EQ(system().FindProject(Loom::cString("bare"), &bare), 0);
  EXPECT_EQ(plain->LoadPriority(), 0u);
  plain->SetLoadPriority(5);
  EXPECT_EQ(plain->LoadPriority(), 5u);
  bare->SetLoadPriority(5);
  EXPECT_EQ(bare->LoadPriority(), 0u);
}

TEST_F(SoundSystem, ProjectNameAndFoldersComeFromTheAddedName) {
  struct Case {
    const char* added;
    const char* name;
    const char* folder;
  };
  // The folder keeps its separator and the rest is the name. With both kinds of separator, the
  // split is at the backslash, so the slash stays in the name "b/c.xml".
  const Case cases[] = {{"sounds/Forest.xml", "Forest.xml", "sounds/"},
                        {"a\\b/c.xml", "b/c.xml", "a\\"},
                        {"Plain.xml", "Plain.xml", ""}};
  for (const Case& c : cases) {
    AddDocument(c.added, Document("1"));
    Loom::cLoomProject* project = nullptr;
    ASSERT_EQ(system().FindProject(Loom::cString(c.added), &project), 0) << c.added;
    EXPECT_EQ(project->Name().str(), c.name);
    EXPECT_EQ(project->ProjectFolder().str(), c.folder);
    EXPECT_EQ(project->ResourceFolder().str(), std::string(c.folder) + "Resources/");
    // The project is found under its short name too, not just under the full one it was added
    // with.
    EXPECT_TRUE(system().ProjectIsLoaded(Loom::cString(c.name)));
  }
  // This overload opens the file itself, and a file that is not there gives 2.
  EXPECT_EQ(system().AddProject(Loom::cString("/nonexistent/Nothing.xml")), 2);
}

TEST_F(SoundSystem, ProjectFromAFileReplacesTheOneAddedUnderItsPath) {
  mwtest::TempDir folder;
  const Loom::cString path(folder.File("Disk.xml"));
  mwtest::WriteFile(path.str(), Document("0.4"));
  // Without the fixture's project, the count of 1 further down can only be the replaced document.
  system().RemoveAllProjects();
  ASSERT_EQ(system().AddProject(path), 0);
  EXPECT_FLOAT_EQ(HitVolume(), 0.4f);
  mwtest::WriteFile(path.str(), Document("0.6"));
  // The same path again puts the new content in place of the old, so there is still one project
  // and "Hit" reads 0.6.
  ASSERT_EQ(system().AddProject(path), 0);
  EXPECT_EQ(system().Projects().size(), 1u);
  EXPECT_FLOAT_EQ(HitVolume(), 0.6f);
}

TEST_F(SoundSystem, RemovingAProjectReleasesItsSounds) {
  Add(MakePatch("Mix", "Mixer"));
  // The sound has to exist before the removal, or there would be nothing registered to release.
  ASSERT_NE(Sound("Mix"), nullptr);
  EXPECT_EQ(system().RemoveProject(project), 0);
  EXPECT_FALSE(system().IsRegistered(Hash("Mix")));
  Loom::cSound* sound = nullptr;
  // The patch went with its project, so a new request cannot build the sound again.
  EXPECT_EQ(system().GetSound(Hash("Mix"), &sound), 2);
}

TEST_F(SoundSystem, DefaultsAndControllers) {
  const Loom::cPropertySet& d = system().Defaults();
  EXPECT_EQ(d.Value<uint32_t>(Hash("TimeLineLoopEndPosition")), 0xFFFFFFFFu);
  EXPECT_EQ(d.Value<uint32_t>(Hash("Steps")), 9542595u);
  EXPECT_EQ(d.Value<uint32_t>(Hash("OutputBusMixerChannel")), 0x483C88C6u);
  EXPECT_FLOAT_EQ(d.Value<float>(Hash("Pan")), 0.5f);
  EXPECT_TRUE(Loom::cLoomSoundSystem::IsControllerId(Hash("SendLevel9")));
  EXPECT_FALSE(Loom::cLoomSoundSystem::IsControllerId(Hash("Solo")));
}

TEST_F(SoundSystem, PatchNamesAreUniquePerKindInAProject) {
  Loom::cLoomProject project;
  // A refused patch stays with the caller, hence the unique_ptr. The patches passed straight from
  // MakePatch are accepted and belong to the project from then on.
  std::unique_ptr<Loom::cPropertySet> second(MakePatch("Root", "Mixer", {{"Volume", tVariant(0.2f)}}));
  ASSERT_EQ(project.AddPatch(*MakePatch("Root", "Mixer", {{"Volume", tVariant(0.1f)}})), 0);
  EXPECT_EQ(project.AddPatch(*second), 9);
  Loom::cPropertySet* kept = nullptr;
  ASSERT_EQ(project.GetPatch(Hash("Root"), &kept), 0);
  // The refused patch had 0.2, so 0.1 shows that the first one was left as it was.
  EXPECT_FLOAT_EQ(kept->Value<float>(Hash("Volume")), 0.1f);
  // A query definition may carry a patch's name.
  EXPECT_EQ(project.AddPatch(*MakePatch("Root", "QueryDef")), 0);
  EXPECT_TRUE(project.HasQueryDef(Hash("Root")));
  // Deleting by name takes the patch and leaves the query definition of the same name, so a second
  // delete finds nothing and answers 2.
  EXPECT_EQ(project.DeletePatch(Hash("Root")), 0);
  EXPECT_EQ(project.DeletePatch(Hash("Root")), 2);
  EXPECT_TRUE(project.HasQueryDef(Hash("Root")));
}

TEST_F(SoundSystem, DocumentThatDoesNotParseIsReportedAndNotAdded) {
  // One document ends too early, one closes the wrong tag and one is empty.
  const char* cases[] = {"<Project><Name>P</Name><PropertySet><Name>Hit</Name>", "<Project></Wrong>", ""};
  int n = 0;
  for (const char* doc : cases) {
    // A new log per case, so a report from an earlier document cannot satisfy the check.
    systest::ReportLog log;
    const std::string name = "broken" + std::to_string(n++) + ".xml";
    TextReader reader(doc);
    EXPECT_EQ(system().AddProject(Loom::cString(name), reader), Loom::kParseError) << doc;
    EXPECT_FALSE(system().ProjectIsLoaded(Loom::cString(name)));
    EXPECT_TRUE(log.Mentions(name)) << doc;
  }
  // The first document had begun to define "Hit" before it broke off; none of that may stay
  // behind.
  EXPECT_FALSE(system().PatchExists(Hash("Hit")));
}

TEST_F(SoundSystem, PatchBeingRenamedHasOneOwner) {
  // Renaming takes the names as variants, and AsUnsigned gives the hash under which a project
  // files a patch.
  const tVariant oldName("Old"), newName("New"), other("Other");
  auto volume = [](const Loom::cLoomProject& project, const tVariant& name) {
    Loom::cPropertySet* patch = nullptr;
    return project.GetPatch(name.AsUnsigned(), &patch) == 0 ? patch->Value<float>(Hash("Volume")) : -1.0f;
  };
  // The two volumes tell the patches apart whatever name they are found under: 0.1 is "Old" and
  // 0.2 is "Other".
  auto fill = [](Loom::cLoomProject& project) {
    ASSERT_EQ(project.AddPatch(*MakePatch("Old", "Mixer", {{"Volume", tVariant(0.1f)}})), 0);
    ASSERT_EQ(project.AddPatch(*MakePatch("Other", "Mixer", {{"Volume", tVariant(0.2f)}})), 0);
  };
  {
    // Between start and end one patch has two entries, so the project's destructor must free it
    // once and not once per entry.
    Loom::cLoomProject project; // goes while the patch is filed under both names
    fill(project);
    ASSERT_EQ(project.HandleRenamePatch_Start(oldName, newName), 0);
    EXPECT_FLOAT_EQ(volume(project, newName), 0.1f);
    EXPECT_FLOAT_EQ(volume(project, oldName), 0.1f);
  }
  {
    Loom::cLoomProject project;
    fill(project);
    ASSERT_EQ(project.HandleRenamePatch_Start(oldName, newName), 0);
    // Deleting under the old name also takes the entry under the new one, since both point at the
    // same patch.
    EXPECT_EQ(project.DeletePatch(Hash("Old")), 0);
    EXPECT_FALSE(project.HasPatch(Hash("New")));
    EXPECT_EQ(project.DeletePatch(Hash("New")), 2);
  }
  {
    Loom::cLoomProject project;
    fill(project);
    // The new name belongs to another patch, so the start is refused and both entries keep their
    // own patch.
    EXPECT_EQ(project.HandleRenamePatch_Start(oldName, other), Loom::kAlreadyPresent);
    EXPECT_FLOAT_EQ(volume(project, oldName), 0.1f);
    EXPECT_FLOAT_EQ(volume(project, other), 0.2f);
    EXPECT_EQ(project.HandleRenamePatch_End(oldName, other), 2); // the patch's only entry stays
    EXPECT_FLOAT_EQ(volume(project, oldName), 0.1f);
    // Start adds the entry under the new name and End drops the old one, so the patch can be found
    // at each moment in between.
    ASSERT_EQ(project.HandleRenamePatch_Start(oldName, newName), 0);
    ASSERT_EQ(project.HandleRenamePatch_End(oldName, newName), 0);
    EXPECT_FALSE(project.HasPatch(Hash("Old")));
    EXPECT_FLOAT_EQ(volume(project, newName), 0.1f);
  }
  // The system refuses a name that another patch holds, for its sounds too.
  fill(*project);
  // Both sounds are created before the rename, so a refused one that still moved "Old" onto
  // "Other" would show as a changed pointer.
  Loom::cSound* own = Sound("Other");
  ASSERT_NE(Sound("Old"), nullptr);
  EXPECT_EQ(system().HandleRenamePatch_Start(oldName, other), Loom::kAlreadyPresent);
  EXPECT_EQ(Sound("Other"), own);
}

} // namespace
