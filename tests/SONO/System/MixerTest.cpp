/*
 * Checks the mixing graph: channels that combine controller values, mixers that pass them on and
 * can stop rival children, and buses that route into other buses. Patches are added to a fixture's
 * project and turned into sounds on the first request by name, so a test adds a whole group before
 * it asks for the parent. Probe children show what came down the graph, and a bus is read through
 * its wave source. Further tests remove projects and patches to see that parents and children let
 * go of each other, and one measures real mixed output.
 */
#include <gtest/gtest.h>

#include <string>

#include "Bus.h"
#include "LoomStatus.h"
#include "MixerChannel.h"
#include "SystemSupport.h"

namespace {

using Loom::Hash;
using Loom::tVariant;
using systest::List;
using systest::MakePatch;
using systest::Probe;

class Mixers : public testing::Test, public systest::GraphFixture {};

TEST_F(Mixers, ChannelCombinesItsPatchWithTheValueFromAbove) {
  // The numbers own and external count only when their flag is set; otherwise they are fillers of
  // 0.
  struct Case {
    const char* controller;
    bool hasOwn;
    float own;
    bool hasExternal;
    float external;
    float passed;
  };
  // Volume, Mute and SendLevel4 agree with a product: 0.5 from the patch and 0.8 from above pass
  // 0.4. Pan does not: 0.3 and 0.7 pass 0.5, where a product would give 0.21. With one side
  // absent, the other goes through unchanged.
  const Case cases[] = {
      {"Volume", true, 0.5f, true, 0.8f, 0.4f},  {"Volume", true, 0.5f, false, 0.0f, 0.5f},
      {"Volume", false, 0.0f, true, 0.8f, 0.8f}, {"Pan", true, 0.3f, true, 0.7f, 0.5f},
      {"Pan", true, 0.3f, false, 0.0f, 0.3f},    {"Mute", true, 0.0f, true, 1.0f, 0.0f},
      {"Mute", false, 0.0f, true, 0.0f, 0.0f},   {"SendLevel4", true, 0.5f, true, 0.5f, 0.25f},
  };
  int n = 0;
  for (const Case& c : cases) {
    // The first name is complete before n++ runs in the second, so channel and probe carry the
    // same number. New names per case are needed because a name stands for one sound in the
    // system.
    const std::string channel = "Channel" + std::to_string(n), probe = "Probe" + std::to_string(n++);
    mixtest::tProps props = {{"ChildName", tVariant(probe.c_str())}};
    if (c.hasOwn)
      props.push_back({c.controller, tVariant(c.own)});
    Add(MakePatch(channel.c_str(), "MixerChannel", props));
    Add(MakePatch(probe.c_str(), "Probe"));
    auto* strip = Sound<Loom::cMixerChannel>(channel.c_str());
    ASSERT_NE(strip, nullptr);
    if (c.hasExternal)
      strip->SetControllerValue(Hash(c.controller), c.external, true);
    else
      strip->ResetControllerValues(); // hands the channel's own values down
    EXPECT_FLOAT_EQ(Sound<Probe>(probe.c_str())->External(c.controller), c.passed)
        << c.controller << " own " << c.own << " external " << c.external;
  }
}

TEST_F(Mixers, MutualExclusionStopsTheOtherChannelsOnce) {
  // "C" is a Probe, so its count of stops shows how often the group silenced the others.
  Add(MakePatch("Group", "Mixer",
                {{"MutualExclusionEnabled", tVariant(true)}, {"SoundList", List({"A", "B", "C"})}}));
  for (const char* name : {"A", "B"})
    Add(MakePatch(name, "MixerChannel"));
  Add(MakePatch("C", "Probe"));
  // Asking for the group also brings its three listed children into being and ties them to it.
  auto* group = Sound<Loom::cMixer>("Group");
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->Children().size(), 3u);
  auto* c = Sound<Probe>("C");
  auto* a = Sound("A");
  ASSERT_EQ(a->Play(-1), 0);
  EXPECT_EQ(c->stops, 1);
  a->Play(-1); // the same channel again: nothing to stop
  EXPECT_EQ(c->stops, 1);
  // "B" takes over from "A", so the others are stopped once more and the count goes from 1 to 2.
  Sound("B")->Play(-1);
  EXPECT_EQ(c->stops, 2);

  // Without exclusion nothing is stopped.
  group->HandleParameterChange(Hash("MutualExclusionEnabled"), tVariant(false), true);
  // With the exclusion still on, going from "B" back to "A" would have made this 3.
  a->Play(-1);
  EXPECT_EQ(c->stops, 2);
}

TEST_F(Mixers, MixerPassesControllersToEveryChildAndPlaysWhileOneDoes) {
  Add(MakePatch("Group", "Mixer", {{"SoundList", List({"P1", "P2"})}}));
  Add(MakePatch("P1", "Probe"));
  Add(MakePatch("P2", "Probe"));
  auto* group = Sound<Loom::cMixer>("Group");
  EXPECT_FALSE(group->IsPlaying());
  group->SetControllerValue(Hash("Volume"), 0.6f, true);
  EXPECT_FLOAT_EQ(Sound<Probe>("P1")->External("Volume"), 0.6f);
  EXPECT_FLOAT_EQ(Sound<Probe>("P2")->External("Volume"), 0.6f);
  // One of the two children playing is enough for the group to count as playing.
  Sound("P2")->Play(-1);
  EXPECT_TRUE(group->IsPlaying());
}

class Buses : public testing::Test, public systest::GraphFixture {
protected:
  // Routing goes through a channel: a bus names "Master Bus" as its output, and the signal goes to
  // the bus that this channel has as its child.
  Buses() {
    Add(MakePatch("Master Bus", "MixerChannel", {{"ChildName", tVariant("Master Bus Bus")}}));
    Add(MakePatch("Master Bus Bus", "Bus"));
  }
};

TEST_F(Buses, BusRoutesToTheChannelsBusAndAppliesItsControllers) {
  Add(MakePatch("Sfx Bus", "Bus", {{"OutputBusMixerChannel", tVariant("Master Bus")}}));
  auto* bus = Sound<Loom::cBus>("Sfx Bus");
  auto* master = Sound<Loom::cBus>("Master Bus Bus");
  ASSERT_NE(bus, nullptr);
  ASSERT_NE(master, nullptr);
  // The patch names the channel, yet the target is the wave source of the bus behind it.
  EXPECT_EQ(bus->WaveSource()->OutputBusMixer(), master->WaveSource());
  EXPECT_TRUE(bus->WaveSource()->IsConnectedToOutputBus()); // started when routed
  EXPECT_TRUE(bus->IsPlaying());
  EXPECT_EQ(bus->Reset(), Loom::kNotSupported);
  // Starts at 1 to show that GetPeak writes 0 even though it reports that it is not supported.
  float peak = 1.0f;
  EXPECT_EQ(bus->GetPeak(0, peak, false), Loom::kNotSupported);
  EXPECT_EQ(peak, 0.0f);

  bus->SetControllerValue(Hash("Volume"), 0.25f, true);
  bus->SetControllerValue(Hash("Pan"), 0.2f, true);
  bus->SetControllerValue(Hash("Mute"), 0.0f, true);
  // Static values are what the wave source holds after the bus has handed its controllers on.
  float value = 0;
  ASSERT_EQ(bus->WaveSource()->GetStaticControllerValue(Hash("Volume"), value), 0);
  EXPECT_FLOAT_EQ(value, 0.25f);
  bus->WaveSource()->GetStaticControllerValue(Hash("Pan"), value);
  EXPECT_FLOAT_EQ(value, 0.2f);
  bus->WaveSource()->GetStaticControllerValue(Hash("Mute"), value);
  EXPECT_FLOAT_EQ(value, 0.0f);
  // Without a value the defaults apply again.
  bus->ResetControllerValue(Hash("Volume"), true);
  bus->ResetControllerValue(Hash("Mute"), true);
  bus->WaveSource()->GetStaticControllerValue(Hash("Volume"), value);
  EXPECT_FLOAT_EQ(value, 1.0f);
  // The resting value of "Mute" is 1, so 0 is a set value and not the default.
  bus->WaveSource()->GetStaticControllerValue(Hash("Mute"), value);
  EXPECT_FLOAT_EQ(value, 1.0f);
}

TEST_F(Buses, EffectReturnIsRegisteredButNeitherRoutedNorStarted) {
  Add(MakePatch("Reverb Bus", "Bus",
                {{"EffectsReturnNumber", tVariant(2u)}, {"OutputBusMixerChannel", tVariant("Master Bus")}}));
  Add(MakePatch("Reverb Channel", "MixerChannel", {{"ChildName", tVariant("Reverb Bus")}}));
  Add(MakePatch("Dry Channel", "MixerChannel", {{"ChildName", tVariant("Master Bus Bus")}}));
  // The list mixes a channel leading to an ordinary bus, a name without a patch and a channel
  // leading to an effect return. The missing name must not keep the later entry from being taken
  // in.
  Add(MakePatch("Main Bus", "Bus",
                {{"OutputBusMixerChannel", tVariant("Master Bus")},
                 {"SoundList", List({"Dry Channel", "Missing", "Reverb Channel"})}}));
  auto* main = Sound<Loom::cBus>("Main Bus");
  auto* reverb = Sound<Loom::cBus>("Reverb Bus");
  ASSERT_NE(main, nullptr);
  ASSERT_NE(reverb, nullptr);
  EXPECT_FALSE(reverb->WaveSource()->IsConnectedToOutputBus());
  LoomMix::cBusMixer* returnBus = nullptr;
  ASSERT_EQ(main->WaveSource()->GetReturnBus(2, &returnBus), 0);
  EXPECT_EQ(returnBus, reverb->WaveSource());
  // "Reverb Bus" names "Master Bus" as its output, but its listing in "Main Bus" makes that bus
  // the target.
  EXPECT_EQ(reverb->WaveSource()->OutputBusMixer(), main->WaveSource());
  // Only the effect return's channel joins the bus's children.
  ASSERT_EQ(main->Children().size(), 1u);
  EXPECT_EQ(main->Children().front(), Sound("Reverb Channel"));
  EXPECT_EQ(Sound("Reverb Channel")->Parent(), main);
  // Asked to route, an effect return takes its number instead of starting.
  reverb->SetOutputBus(Hash("Main Bus"));
  EXPECT_FALSE(reverb->WaveSource()->IsConnectedToOutputBus());
  EXPECT_EQ(reverb->WaveSource()->EffectsReturnNumber(), 2u);
}

// Sounds are released in name-hash order, ascending when a project goes and descending when all go;
// a bus and the effect-return channel it lists point at each other whichever goes first.
TEST(SoundRelease, BusAndItsEffectReturnChannelGoInEitherOrder) {
  for (const bool projectGoes : {true, false}) {
    // A new graph per round. Its destruction at the end of the loop body is the second way of
    // releasing the sounds.
    systest::GraphFixture graph;
    graph.Add(MakePatch("Master Bus", "MixerChannel", {{"ChildName", tVariant("Master Bus Bus")}}));
    graph.Add(MakePatch("Master Bus Bus", "Bus"));
    // The channel is released before the bus in both orders.
    std::string channel;
    // Tries numbered names until a hash falls on the wanted side of "Main Bus": below it when the
    // project goes, since release is then ascending, and above it when everything goes, since
    // release is then descending.
    for (int n = 0; channel.empty(); ++n) {
      const std::string name = "Return Channel " + std::to_string(n);
      if ((Hash(name.c_str()) < Hash("Main Bus")) == projectGoes)
        channel = name;
    }
    graph.Add(MakePatch(
        "Reverb Bus", "Bus",
        {{"EffectsReturnNumber", tVariant(1u)}, {"OutputBusMixerChannel", tVariant("Master Bus")}}));
    graph.Add(MakePatch(channel.c_str(), "MixerChannel", {{"ChildName", tVariant("Reverb Bus")}}));
    graph.Add(MakePatch(
        "Main Bus", "Bus",
        {{"OutputBusMixerChannel", tVariant("Master Bus")}, {"SoundList", List({channel.c_str()})}}));
    auto* main = graph.Sound<Loom::cBus>("Main Bus");
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(main->Children().size(), 1u) << channel;
    if (projectGoes) {
      // The release itself is the test: a pointer left to a sound that has gone would be followed
      // here or in the fixture's shutdown.
      EXPECT_EQ(graph.system().RemoveProject(graph.project), 0);
    } // otherwise the fixture's shutdown clears every sound
  }
}

TEST_F(Mixers, ChildThatGoesLeavesEveryParent) {
  // The system takes the project over, so the test removes it through the system and does not
  // delete it.
  auto* other = new Loom::cLoomProject;
  system().AddProject(Loom::cString("other"), other);
  Add(MakePatch("Group", "Mixer", {{"SoundList", List({"Local", "Foreign"})}}));
  // Both mixers list the same two children, so a child that goes has to be dropped from two lists
  // and not just from one parent's.
  Add(MakePatch("Second", "Mixer", {{"SoundList", List({"Local", "Foreign"})}}));
  Add(MakePatch("Local", "Probe"));
  ASSERT_EQ(other->AddPatch(*MakePatch("Foreign", "Probe")), 0);
  auto* group = Sound<Loom::cMixer>("Group");
  auto* second = Sound<Loom::cMixer>("Second");
  ASSERT_EQ(group->Children().size(), 2u);
  ASSERT_EQ(second->Children().size(), 2u);

  EXPECT_EQ(system().RemoveProject(other), 0);                // the child of another project
  EXPECT_EQ(project->DeletePatch(Loom::cString("Local")), 0); // a child whose patch is deleted
  for (Loom::cMixer* mixer : {group, second}) {
    EXPECT_TRUE(mixer->Children().empty());
    // Mixers that have lost their children still accept Play and Stop and answer 0.
    EXPECT_EQ(mixer->Play(-1), 0);
    EXPECT_EQ(mixer->Stop(-1), 0);
  }
}

TEST_F(Buses, BusVolumeScalesTheMix) {
  // A constant signal has an RMS equal to its level, so the bus volume can be read straight from
  // the mixed block.
  mixtest::ConstantSource source(1000.0f, 1000.0f);
  auto* master = Sound<Loom::cBus>("Master Bus Bus");
  ASSERT_EQ(master->Play(-1), 0);
  master->WaveSource()->AddWaveSource(source);
  mixtest::MixDriver driver;
  const double full = mixtest::Rms(driver.Block(), 0);
  EXPECT_NEAR(full, 1000.0, 2.0);
  master->SetControllerValue(Hash("Volume"), 0.25f, true);
  // 0.25 of 1000 is 250. The new volume holds for the whole of the next block.
  EXPECT_NEAR(mixtest::Rms(driver.Block(), 0), 250.0, 2.0);
  // The source lives on this test's stack while the bus lives on until the fixture goes, so it
  // must be taken out first.
  master->WaveSource()->RemoveWaveSource(source);
}

} // namespace
