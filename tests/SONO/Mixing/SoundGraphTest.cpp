/*
 * Describes sounds as patches and checks the graph of players that the sound system builds from
 * them. A request for a name builds its player together with the children its patch names, and
 * later requests return the same instance, so a test adds its patches first and then asks for the
 * top one. The recording players note the parameters applied and the play times, which shows where
 * a call travels. One test walks the patches alone through PatchUtil, and the last one covers the
 * shared pointer without any sound system.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Hash.h"
#include "LoomStatus.h"
#include "MixingSupport.h"
#include "PatchUtil.h"
#include "SharedPtr.h"

namespace {

using Loom::Hash;
using Loom::tVariant;
using mixtest::List;
using mixtest::MakePatch;
using mixtest::RecordingSound;

// Each test gets its own sound system and project, because the fixture starts them in its
// constructor and shuts them down in its destructor.
class SoundGraph : public testing::Test, public mixtest::SystemFixture {};

TEST_F(SoundGraph, PatchIsAppliedInKeyOrderWithoutNameTypeAndTags) {
  Add(MakePatch("Root", "Node",
                {{"Volume", tVariant(0.5f)},
                 {"Enabled", tVariant(true)},
                 {"TagList", List({"a"})},
                 {"Comment", tVariant("x")},
                 {"Tempo", tVariant(100.0f)}}));
  auto* root = Sound<RecordingSound>("Root");
  ASSERT_NE(root, nullptr);
  // The order is that of the hashed keys, not the order in which the properties are written above.
  EXPECT_TRUE(std::is_sorted(root->applied.begin(), root->applied.end()));
  // The patch has seven properties with Name and PlayerType; without those two and TagList, four
  // are left.
  EXPECT_EQ(root->applied.size(), 4u);
  for (const char* skipped : {"Name", "PlayerType", "TagList"})
    EXPECT_EQ(std::count(root->applied.begin(), root->applied.end(), Hash(skipped)), 0) << skipped;
  EXPECT_TRUE(root->IsEnabled());
  EXPECT_FALSE(root->IsSettingPatch());
  // Re-applying a key the patch lacks takes the default.
  root->HandleParameterChange(Hash("Enabled"), false);
  // The false passed above is the propagation flag, not a new value. This overload reads the value
  // from the patch, where Enabled is true.
  EXPECT_TRUE(root->IsEnabled());
  root->HandleParameterChange(Hash("Exemplar"), false);
  EXPECT_EQ(root->Exemplar(), nullptr);
}

TEST_F(SoundGraph, GraphIsBuiltFromThePatchesWithSharedChildren) {
  Add(MakePatch("Root", "Node", {{"SoundList", List({"A", "B", "Missing"})}, {"ChildName", tVariant("C")}}));
  Add(MakePatch("Other", "Node", {{"SoundList", List({"A"})}}));
  Add(MakePatch("A", "Node"));
  Add(MakePatch("B", "Node"));
  Add(MakePatch("C", "Node"));
  Add(MakePatch("Odd", "NoSuchPlayerType"));
  auto* root = Sound("Root");
  ASSERT_NE(root, nullptr);
  // "Missing" has no patch and is left out without failing the build. C is not counted either,
  // since the designated child is kept apart from the list.
  ASSERT_EQ(root->Children().size(), 2u);
  auto* a = Sound("A");
  EXPECT_EQ(root->Children().front(), a);
  EXPECT_EQ(root->Children().back(), Sound("B"));
  EXPECT_EQ(root->Child(), Sound("C"));
  EXPECT_EQ(Sound("C")->Parent(), root);
  auto* other = Sound("Other");
  ASSERT_EQ(other->Children().size(), 1u);
  EXPECT_EQ(other->Children().front(), a); // one instance per patch
  // Playing either parent plays the one shared child.
  root->Play(100);
  other->Play(200);
  EXPECT_EQ(static_cast<RecordingSound*>(Sound("C"))->lastPlay, 100); // Root plays its designated child only
  // Only Other played A. Root has a designated child and passes over its list, while Other has
  // none and plays its list.
  EXPECT_EQ(static_cast<RecordingSound*>(a)->plays, 1);
  EXPECT_EQ(static_cast<RecordingSound*>(a)->lastPlay, 200);
  // Requests for missing or unsupported patches register nothing.
  int status = 0;
  EXPECT_EQ(Sound("Missing", &status), nullptr);
  EXPECT_EQ(status, Loom::kNotFound);
  // This patch exists, but no player is registered for its type, which is a different status from
  // a missing patch.
  EXPECT_EQ(Sound("Odd", &status), nullptr);
  EXPECT_EQ(status, Loom::kUnknownPlayerType);
  EXPECT_FALSE(system().IsRegistered(Hash("Odd")));
  // A name that is taken is refused before anything could replace the player already in the graph.
  EXPECT_EQ(system().RegisterSound(Hash("A"), nullptr), Loom::kAlreadyPresent);
}

TEST_F(SoundGraph, PatchGraphWithACycleIsRefused) {
  // The name is the sound requested; the patches are the graph it leads into.
  struct Case {
    const char* name;
    std::vector<Loom::cPropertySet*> patches;
  };
  std::vector<Case> cases;
  // The shortest cycle: a sound that lists itself.
  cases.push_back({"Self", {MakePatch("Self", "Node", {{"SoundList", List({"Self"})}})}});
  // P and Q list each other, and both list Leaf, which is not part of the cycle.
  cases.push_back(
      {"P",
       {MakePatch("P", "Node", {{"SoundList", List({"Q", "Leaf"})}}),
        MakePatch("Q", "Node", {{"SoundList", List({"Leaf", "P"})}}), MakePatch("Leaf", "Node")}});
  // A cycle of three that passes through both kinds of link, the designated child and the list.
  cases.push_back({"X",
                   {MakePatch("X", "Node", {{"ChildName", tVariant("Y")}}),
                    MakePatch("Y", "Node", {{"ChildName", tVariant("Z")}}),
                    MakePatch("Z", "Node", {{"SoundList", List({"X"})}})}});
  // Top is not on the cycle itself but leads into the one between Loop1 and Loop2, and is refused
  // as well.
  cases.push_back({"Top",
                   {MakePatch("Top", "Node", {{"SoundList", List({"Loop1"})}}),
                    MakePatch("Loop1", "Node", {{"ChildName", tVariant("Loop2")}}),
                    MakePatch("Loop2", "Node", {{"ChildName", tVariant("Loop1")}})}});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (Loom::cPropertySet* patch : c.patches)
      Add(patch);
    int status = 0;
    EXPECT_EQ(Sound(c.name, &status), nullptr);
    EXPECT_EQ(status, Loom::kGraphCycle);
    EXPECT_FALSE(system().IsRegistered(Hash(c.name)));
    EXPECT_EQ(Sound(c.name, &status), nullptr); // refused again, not half-built
    EXPECT_EQ(status, Loom::kGraphCycle);
  }
  // A leaf completed inside the refused graph stays, without a link to it.
  auto* leaf = Sound("Leaf");
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(leaf->Parent(), nullptr);
  // A graph that shares a node without a cycle is fine.
  Add(MakePatch("D1", "Node", {{"SoundList", List({"D2", "D3"})}}));
  Add(MakePatch("D2", "Node", {{"ChildName", tVariant("D4")}}));
  Add(MakePatch("D3", "Node", {{"ChildName", tVariant("D4")}}));
  Add(MakePatch("D4", "Node"));
  // D4 is reached through D2 and through D3. A check that refused every node met twice would fail
  // here.
  EXPECT_NE(Sound("D1"), nullptr);
}

TEST_F(SoundGraph, PlayGoesToTheFirstEnabledChildOfTheChain) {
  Add(MakePatch("A", "Node", {{"ChildName", tVariant("B")}}));
  Add(MakePatch("B", "Node", {{"ChildName", tVariant("C")}}));
  Add(MakePatch("C", "Node", {{"Enabled", tVariant(true)}}));
  Add(MakePatch("E", "Node", {{"ChildName", tVariant("F")}}));
  Add(MakePatch("F", "Node", {{"ChildName", tVariant("G")}}));
  Add(MakePatch("G", "Node"));
  Sound("A")->Play(-1);
  // B only passes the call on: it is not enabled, and C further down is.
  EXPECT_EQ(Sound<RecordingSound>("B")->plays, 0);
  EXPECT_EQ(Sound<RecordingSound>("C")->plays, 1);
  // The time -1 means now and is turned into the current mix time before it reaches C.
  EXPECT_EQ(Sound<RecordingSound>("C")->lastPlay, system().GlobalMixTime());
  Sound("E")->Play(50);
  EXPECT_EQ(Sound<RecordingSound>("G")->lastPlay, 50); // none enabled: the last of the chain
  uint32_t position = 9;
  // G ends its chain, so there is no child to ask for a position.
  EXPECT_EQ(Sound("G")->GetPendingPlayPosition(position), Loom::kNotFound);
  EXPECT_EQ(Sound("A")->Cancel(), Loom::kNotFound); // C has no child
}

TEST_F(SoundGraph, ControllerValuesTravelDownWithPropagation) {
  Add(MakePatch("A", "Node", {{"ChildName", tVariant("B")}}));
  Add(MakePatch("B", "Node", {{"ChildName", tVariant("C")}}));
  Add(MakePatch("C", "Node"));
  const uint32_t volume = Hash("Volume");
  float value = 0.0f;
  Sound("A")->SetControllerValue(volume, 0.5f, false);
  // Without propagation the value stays with A, and B has none to report.
  EXPECT_EQ(Sound("B")->GetExternalControllerValue(volume, value), Loom::kNotFound);
  Sound("A")->SetControllerValue(volume, 0.25f, true);
  for (const char* name : {"A", "B", "C"}) {
    ASSERT_EQ(Sound(name)->GetExternalControllerValue(volume, value), 0) << name;
    EXPECT_FLOAT_EQ(value, 0.25f) << name;
  }
  Sound("A")->ResetControllerValue(volume, true);
  // The reset travels down the chain as the value did and removes it rather than setting it to
  // some default.
  EXPECT_EQ(Sound("C")->GetExternalControllerValue(volume, value), Loom::kNotFound);
}

TEST_F(SoundGraph, OutputBusComesFromTheNamedChannelButNotFromItself) {
  Add(MakePatch("Channel", "MixerChannel", {{"ChildName", tVariant("Music Bus")}}));
  Add(MakePatch("Routed", "Node",
                {{"OutputBusMixerChannel", tVariant("Channel")}, {"SoundList", List({"Kid"})}}));
  Add(MakePatch("Self", "Node", {{"OutputBusMixerChannel", tVariant("Self")}}));
  Add(MakePatch("Kid", "Node"));
  uint32_t bus = 0;
  ASSERT_EQ(Sound("Routed")->GetOutputBus(bus), 0);
  // The result is the hash of the name the channel's patch gives as its child. No patch called
  // "Music Bus" exists, so the bus need not be there for this answer.
  EXPECT_EQ(bus, Hash("Music Bus"));
  ASSERT_EQ(Sound("Kid")->GetOutputBus(bus), 0); // handed down to the children
  EXPECT_EQ(bus, Hash("Music Bus"));
  // A sound that names itself as its channel gets no bus, and the lookup still has to end.
  EXPECT_EQ(Sound("Self")->GetOutputBus(bus), Loom::kNotFound);
}

TEST_F(SoundGraph, OrderedChildPatchListAndMixerSearch) {
  Add(MakePatch("List", "Node", {{"Tracks", List({"T1", "T2", "T3", "Gone"})}}));
  Add(MakePatch("T1", "Node"));
  Add(MakePatch("T2", "Node", {{"Order", tVariant(5u)}}));
  Add(MakePatch("T3", "Node"));
  Loom::cPropertySet ordered;
  Loom::cPropertySet* list = nullptr;
  system().GetPatch(Hash("List"), &list);
  ASSERT_EQ(Loom::PatchUtil::GetOrderedChildPatchList(*list, Hash("Tracks"), Hash("Order"), ordered), 0);
  std::vector<uint32_t> keys;
  for (const auto& entry : ordered)
    keys.push_back(entry.first);
  // T2 sorts by its own Order of 5. T1 and T3 have none and get 1000000 plus their place in the
  // list, 0 and 2, which puts them after it. "Gone" has no patch and is left out.
  EXPECT_EQ(keys, (std::vector<uint32_t>{5u, 1000000u, 1000002u}));
  EXPECT_EQ(Loom::PatchUtil::GetOrderedChildPatchList(*list, Hash("Nothing"), Hash("Order"), ordered), 2);

  Add(MakePatch("Event", "Node", {{"ChildName", tVariant("Strip")}}));
  Add(MakePatch("Strip", "MixerChannel", {{"ChildName", tVariant("TheMixer")}}));
  Add(MakePatch("TheMixer", "Mixer", {{"ChildName", tVariant("Below")}}));
  Add(MakePatch("Ring1", "Node", {{"ChildName", tVariant("Ring2")}}));
  Add(MakePatch("Ring2", "Node", {{"ChildName", tVariant("Ring1")}}));
  Add(MakePatch("Res", "SampleResource"));
  const Loom::cPropertySet* mixer = nullptr;
  EXPECT_EQ(Loom::PatchUtil::FindMixerForPatch(tVariant("Event"), &mixer), 0);
  // The walk goes from Event over Strip and ends at the first patch of type Mixer, although that
  // one names a child too. Comparing addresses shows that the project's own patch is returned, not
  // a copy.
  EXPECT_EQ(mixer, Loom::PatchUtil::Patch(tVariant("TheMixer")));
  EXPECT_EQ(Loom::PatchUtil::FindMixerForPatch(*project, tVariant("Ring1"), &mixer),
            2); // a loop ends the walk
  EXPECT_EQ(Loom::PatchUtil::FindMixerForPatch(*project, tVariant("Res"), &mixer), 2);
  EXPECT_EQ(Loom::PatchUtil::ChildPatchId(tVariant("Missing"), Hash("ChildName")), 0u);
  // Two steps: the first key leads from Event to Strip, the second is read from Strip. The name
  // found there compares as its hash.
  EXPECT_EQ(
      Loom::PatchUtil::ChildProperty(tVariant("Event"), Hash("ChildName"), Hash("ChildName")).AsUnsigned(),
      Hash("TheMixer"));
}

// A minimal patch holder whose only purpose is to report its own destruction.
struct Counted : Loom::cIPatchHolder {
  explicit Counted(int& deaths) : mDeaths(deaths) {}
  ~Counted() override { ++mDeaths; }
  int SetPatch(const Loom::cPropertySet&) override { return 0; }
  const Loom::cPropertySet* Patch() const override { return nullptr; }
  int HandleParameterChange(uint32_t, const tVariant&, bool) override { return 0; }
  int HandleParameterChange(uint32_t, bool) override { return 0; }
  // A reference to the test's counter, because the object is gone by the time the count is read.
  int& mDeaths;
};

TEST(SharedPlayerPointer, TheLastReleaseDeletesThePlayer) {
  int deaths = 0;
  Loom::cSharedPtr<Loom::cIPatchHolder> first(new Counted(deaths));
  {
    Loom::cSharedPtr<Loom::cIPatchHolder> second(first);
    EXPECT_EQ(first.Count(), 2);
    // Dropping one of two owners must not delete the object; that happens when second leaves the
    // scope.
    first = nullptr;
    EXPECT_EQ(deaths, 0);
  }
  EXPECT_EQ(deaths, 1);
}

} // namespace
