/*
 * Checks how an automation clip turns its position into a controller value, and how that position
 * moves as blocks pass. Most tests build a clip from a patch in the graph and drive it directly
 * through Play, Stop, GetSilence and GetStaticValue, without mixing a sound. The value comes from
 * the curve's points or, once a parameter list is set, from the event's numbers, and is squared
 * for Volume. The last test takes the whole way instead, from an arrangement's arguments through a
 * loop box to its clip.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Arrangement.h"
#include "AutomationClip.h"
#include "SystemSupport.h"

namespace {

using Loom::Hash;
using Loom::tVariant;
using systest::List;
using systest::MakePatch;

// Builds the curve in the form the AutomationPoints property takes: position in frames against
// value.
tVariant Points(std::initializer_list<std::pair<uint32_t, float>> points) {
  Loom::cSharedPtr<Loom::tFloatMap> map(new Loom::tFloatMap);
  for (const auto& p : points)
    (*map.Get())[p.first] = p.second;
  return tVariant(map);
}

class Automation : public testing::Test, public systest::GraphFixture {
protected:
  Loom::cAutomationClip* Clip(const char* name, const mixtest::tProps& props) {
    Add(MakePatch(name, "AutomationClip", props));
    return Holder<Loom::cAutomationClip>(name);
  }
  // The length of 0 reads the value without moving the clip on. No value tested is negative, so
  // the initial -1 would show that nothing was written.
  static float ValueAt(Loom::cAutomationClip& clip, uint32_t position) {
    float value = -1.0f;
    clip.SetCurrentPosition(position);
    EXPECT_EQ(clip.GetStaticValue(value, 0), 0);
    return value;
  }
};

TEST_F(Automation, PointsAreInterpolatedAndSquaredForVolume) {
  auto* ramp = Clip("Ramp", {{"AutomationPoints", Points({{0, 0.0f}, {44100, 1.0f}})}});
  auto* volume = Clip("VolumeRamp", {{"AutomationPoints", Points({{0, 0.0f}, {44100, 1.0f}})},
                                     {"AutomationController", tVariant("Volume")}});
  auto* pan = Clip("PanRamp", {{"AutomationPoints", Points({{0, 0.0f}, {44100, 1.0f}})},
                               {"AutomationController", tVariant("Pan")}});
  ASSERT_TRUE(ramp && volume && pan);
  struct Case {
    uint32_t position;
    float plain;
  };
  // A quarter of the way, 11025 of 44100, gives 0.25 for the plain and Pan clips and 0.0625 for
  // Volume. 90000 lies past the last point and keeps that point's value.
  for (const Case& c :
       {Case{0, 0.0f}, Case{11025, 0.25f}, Case{22050, 0.5f}, Case{44100, 1.0f}, Case{90000, 1.0f}}) {
    EXPECT_FLOAT_EQ(ValueAt(*ramp, c.position), c.plain) << c.position;
    EXPECT_FLOAT_EQ(ValueAt(*pan, c.position), c.plain) << c.position;
    EXPECT_FLOAT_EQ(ValueAt(*volume, c.position), c.plain * c.plain) << c.position;
  }
  // One point holds before and after its position; no points at all give 1.
  auto* single = Clip("Single", {{"AutomationPoints", Points({{5000, 0.7f}})}});
  auto* empty = Clip("Empty", {});
  for (uint32_t position : {0u, 5000u, 1000000u}) {
    EXPECT_FLOAT_EQ(ValueAt(*single, position), 0.7f);
    EXPECT_FLOAT_EQ(ValueAt(*empty, position), 1.0f);
  }
}

TEST_F(Automation, ClipFollowsTheEventParameterOfItsIndex) {
  Add(MakePatch("Second", "Parameter", {{"Index", tVariant(1u)}}));
  auto* clip = Clip("Follow", {{"ParameterList", List({"Second"})},
                               {"AutomationController", tVariant("Volume")},
                               {"AutomationPoints", Points({{0, 0.9f}})}});
  ASSERT_NE(clip, nullptr);
  // The points alone would give 0.81, so a clip with a parameter list does not fall back on them
  // when the number is missing.
  EXPECT_FLOAT_EQ(ValueAt(*clip, 0), 0.0f); // no arguments yet
  Loom::cPropertySet arguments;
  arguments[0u] = tVariant(0.3f);
  // The clip keeps the pointer: the number added to the set below is seen without a second call.
  clip->SetArgumentList(&arguments);
  EXPECT_FLOAT_EQ(ValueAt(*clip, 0), 0.0f); // the second number is missing
  arguments[1u] = tVariant(0.6f);
  // Index 1 picks the second number, 0.6, and Volume squares it.
  EXPECT_FLOAT_EQ(ValueAt(*clip, 0), 0.36f);
  // An empty list leaves the clip on its points.
  clip->HandleParameterChange(Hash("ParameterList"), List({}), true);
  EXPECT_FLOAT_EQ(ValueAt(*clip, 0), 0.81f);
}

TEST_F(Automation, PositionFollowsPlayAndStopTimesWithinABlock) {
  auto* clip = Clip("Clip", {});
  const int64_t now = system().GlobalMixTime();
  float value = 0;
  // A new clip runs without a call to Play.
  clip->GetSilence(2048); // playing from the start
  EXPECT_EQ(clip->CurrentPosition(), 2048u);

  clip->Kill();
  clip->SetPendingPlayPosition(1000);
  // A future start only takes effect when the block that contains it is processed, so the clip is
  // not running yet.
  clip->Play(now + 100); // inside the next block
  EXPECT_FALSE(clip->Running());
  clip->GetStaticValue(value, 2048);
  EXPECT_TRUE(clip->Running());
  // The starting block counts in full: 2048 frames are added to the pending 1000, not the 1948
  // left after the start time.
  EXPECT_EQ(clip->CurrentPosition(), 1000u + 2048u);

  // The blocks asked for here do not advance the global mix time, so the stop is still measured
  // from now. A stop at 501 adds 500 frames to the position.
  clip->Stop(now + 501);
  clip->GetSilence(2048);
  EXPECT_FALSE(clip->Running());
  EXPECT_EQ(clip->CurrentPosition(), 1000u + 2048u + 500u);
  clip->GetSilence(2048); // stopped: the position stays
  EXPECT_EQ(clip->CurrentPosition(), 3548u);

  // Without a pending position a start counts from 0.
  auto* fresh = Clip("Fresh", {});
  fresh->Kill();
  // One frame ahead is still a future start, so it waits for the next block like the one above.
  fresh->Play(now + 1);
  fresh->GetSilence(2048);
  EXPECT_EQ(fresh->CurrentPosition(), 2048u);
  // A start in the past or now plays at once; Stop without a future time kills.
  fresh->Kill();
  fresh->Play(-1);
  EXPECT_TRUE(fresh->Running());
  fresh->Stop(-1);
  EXPECT_FALSE(fresh->Running());
}

TEST_F(Automation, UnsupportedOperationsAnswer3) {
  auto* clip = Clip("Clip", {});
  uint32_t position = 0;
  float peak = 1;
  uint32_t written = 1;
  EXPECT_EQ(clip->GetPendingPlayPosition(position), 3);
  EXPECT_EQ(clip->SetControllerValue(Hash("Volume"), 0.5f, true), 3);
  EXPECT_EQ(clip->Reset(), 3);
  EXPECT_EQ(clip->ResetControllerValues(), 3);
  EXPECT_EQ(clip->GetPeak(0, peak, false), 3);
  EXPECT_EQ(clip->Mix(nullptr, 0, written, 1.0f, false), 3);
  EXPECT_FALSE(clip->IsPlaying());
  // Starts at another level, so that kLevelStatic must come from the clip.
  LoomMix::tProcessingLevel level = LoomMix::kLevelNone;
  clip->GetProcessingLevel(level);
  EXPECT_EQ(level, LoomMix::kLevelStatic);
}

// A sound replayed after its curve has run out starts the curve again.
TEST_F(Automation, StartNowBeginsTheCurveAgain) {
  auto* fade = Clip("Fade", {{"AutomationPoints", Points({{0, 1.0f}, {4410, 0.0f}})}});
  float value = -1.0f;
  fade->Play(-1);
  // The value is taken at the block's start, before the position moves on, hence 1 here and not a
  // value 2048 frames down the curve.
  fade->GetStaticValue(value, 2048);
  EXPECT_FLOAT_EQ(value, 1.0f);
  // These blocks start at 2048, 4096 and 6144; the last is past the end of the curve at 4410.
  for (int block = 0; block < 3; ++block)
    fade->GetStaticValue(value, 2048);
  EXPECT_FLOAT_EQ(value, 0.0f);
  fade->Play(-1);
  fade->GetStaticValue(value, 2048);
  EXPECT_FLOAT_EQ(value, 1.0f);
  // From the pending position when one is set.
  fade->SetPendingPlayPosition(2205);
  // The current mix time counts as now, so the clip starts at once from 2205, halfway down the
  // curve.
  fade->Play(system().GlobalMixTime());
  fade->GetStaticValue(value, 2048);
  EXPECT_FLOAT_EQ(value, 0.5f);
}

} // namespace

namespace {

// A loop box hands its clips the event's numbers before it starts them.
TEST(LoopBoxAutomation, ClipOnTheMixerFollowsTheEventParameter) {
  // The sample's file is absent on purpose of the setup: the clip's value is read directly and
  // needs no sound.
  systest::GraphFixture graph;
  graph.Add(MakePatch("Event", "Arrangement", {{"SoundList", List({"Box"})}}));
  graph.Add(MakePatch("Level", "Parameter", {{"Index", tVariant(0u)}}));
  graph.Add(MakePatch("Res", "SampleResource", {{"Url", tVariant("absent.ogg")}}));
  graph.Add(MakePatch("Box", "LoopBox", {{"ResourceName", tVariant("Res")}, {"Automation", List({"Gain"})}}));
  graph.Add(MakePatch("Gain", "AutomationClip",
                      {{"AutomationTarget", tVariant("Mixer")},
                       {"AutomationController", tVariant("Volume")},
                       {"ParameterList", List({"Level"})}}));
  auto* event = graph.Sound<Loom::cArrangement>("Event");
  auto* clip = graph.Holder<Loom::cAutomationClip>("Gain");
  ASSERT_TRUE(event && clip);
  Loom::cPropertySet* arguments = nullptr;
  // Hands out the arrangement's own set, so the number written through the pointer is the event's.
  // It has to be there before Play passes it on.
  event->GetArgumentList(&arguments);
  (*arguments)[0u] = tVariant(0.5f);
  event->Play(-1);
  float value = -1.0f;
  // 0.5 squared. A clip that had not received the arguments would answer 0, as in the test of the
  // event parameter above.
  clip->GetStaticValue(value, 2048);
  EXPECT_FLOAT_EQ(value, 0.25f);
}

} // namespace
