/*
 * Drives the timing rules of the particle emitter base class through a scripted engine that
 * simulates nothing and only records the steps and resets it is asked for. The tests feed
 * Animate() fixed frame times and compare the recorded steps with the signals counted by an event
 * sink, so delays, restarts and rewinding can be checked without real particles. The last two
 * tests leave the scripted engine: one runs the disabled emitter against a fake renderer, the
 * other asks the factory for effects files under different names.
 */
#include "Support/RenderTestDoubles.h"
#include "Support/TestSupport.h"

#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Nucleus/MemoryInputStream.h>
#include <Tessera/Particles/DisabledParticleEffectsFile.h>
#include <Tessera/Particles/DisabledParticleEmitter.h>
#include <Tessera/Particles/ParticleFactory.h>

#include <gtest/gtest.h>

#include <cstdlib>

using tsr::ParticleEmitter;
using tsr::RefCounterPtr;

namespace {

// An engine whose particles live while the test says so.
class ScriptedEmitter : public ParticleEmitter {
public:
  ScriptedEmitter(tsr::ParticleEffectsFile& file) : ParticleEmitter(file, "scripted") {}
  void SetSpecialParameters(const tsr::SettingsNode&) override {}
  void SetScaling(float) override {}
  float GetScaling() const override { return 1; }
  void SetEmitting(bool emitting) override { this->emitting = emitting; }
  bool IsEmitting() const override { return emitting; }
  bool IsAlive() const override { return alive; }

  std::vector<std::pair<float, float>> steps; // (time, dt) of every simulation step
  int resets = 0;
  // The tests clear this by hand to play the death of the last particle; the base class learns of
  // it through IsAlive().
  bool alive = true;
  bool emitting = true;

protected:
  void ResetImpl() override { ++resets; }
  void AnimateImpl(float time, float dt) override { steps.emplace_back(time, dt); }
  void RenderImpl() override {}
};

// Counts starts and restarts apart, so a test can tell a first start from a later one.
class Events : public tsr::ParticleEmitterEventSink {
public:
  void OnParticleEmitterStarted(ParticleEmitter&) override { ++started; }
  void OnParticleEmitterRestarted(ParticleEmitter&) override { ++restarted; }
  int started = 0, restarted = 0;
};

// Members are built in the order declared, and each one needs the one before it: the renderer
// takes the window, the file the renderer, the emitter the file.
class ParticleEmitterTest : public testing::Test {
protected:
  ParticleEmitterTest()
      : window(new rendertest::FakeWindow), renderer(new rendertest::FakeRenderer(*window)),
        file(new tsr::DisabledParticleEffectsFile(*renderer)), emitter(new ScriptedEmitter(*file)) {
    emitter->AddSink(events);
  }
  // The events member is destroyed before the emitter, being declared after it, so it is detached
  // here while both still exist.
  ~ParticleEmitterTest() override { emitter->RemoveSink(events); }

  RefCounterPtr<rendertest::FakeWindow> window;
  RefCounterPtr<rendertest::FakeRenderer> renderer;
  RefCounterPtr<tsr::ParticleEffectsFile> file;
  RefCounterPtr<ScriptedEmitter> emitter;
  Events events;
};

// Two frames reach 0.8 of the 1.0 delay and return false; the third reaches 1.2 and starts. That
// step gets the whole 0.4 of its frame, not the 0.2 left over after the delay. Reset() makes the
// delay run again, so the next Animate() returns false.
TEST_F(ParticleEmitterTest, StartDelayIsWaitedOutBeforeTheFirstFullStep) {
  emitter->SetStartDelay(1.0f);
  EXPECT_FALSE(emitter->Animate(0.4f));
  EXPECT_FALSE(emitter->Animate(0.4f));
  EXPECT_TRUE(emitter->Animate(0.4f));
  EXPECT_EQ(1, events.started);
  ASSERT_EQ(1u, emitter->steps.size());
  EXPECT_FLOAT_EQ(0.4f, emitter->steps[0].second);

  emitter->Reset();
  EXPECT_FALSE(emitter->Animate(0.0f));
  EXPECT_EQ(1, events.started);
}

TEST_F(ParticleEmitterTest, NoDelayStartsInTheFirstFrameEvenWithoutTime) {
  EXPECT_TRUE(emitter->Animate(0.0f));
  EXPECT_TRUE(emitter->Animate(0.0f));
  EXPECT_EQ(1, events.started);
}

// A step is given the time before its own dt: 0, 0.5, 1.0, 1.5. With the period of 2.0 used up,
// the fifth step begins again at 0.
TEST_F(ParticleEmitterTest, RestartPeriodResetsTheSimulationAndItsTime) {
  emitter->SetRestartPeriod(2.0f);
  for (int frame = 0; frame < 5; ++frame)
    emitter->Animate(0.5f);
  EXPECT_EQ(1, emitter->resets);
  EXPECT_EQ(1, events.restarted);
  ASSERT_EQ(5u, emitter->steps.size());
  EXPECT_FLOAT_EQ(1.5f, emitter->steps[3].first);
  EXPECT_FLOAT_EQ(0.0f, emitter->steps[4].first);
}

TEST_F(ParticleEmitterTest, RestartAfterDeathFollowsTheDelay) {
  // A delay of 0 restarts in the first dead frame and -1 does not. A tiny negative value, as
  // rounding may leave, counts as 0, while 0.75 is longer than the single dead frame of 0.5.
  const struct {
    float delay;
    int restartsAfterTheFirstDeadFrame;
  } cases[] = {{0.0f, 1}, {-1.0f, 0}, {-0.000001f, 1}, {0.75f, 0}};
  for (const auto& c : cases) {
    RefCounterPtr<ScriptedEmitter> e = new ScriptedEmitter(*file);
    e->SetRestartDelay(c.delay);
    e->Animate(0.5f);
    e->alive = false;
    e->Animate(0.5f);
    EXPECT_EQ(c.restartsAfterTheFirstDeadFrame, e->resets) << c.delay;
  }
}

// Four frames of 0.5 pass the period four times, and the emitter is dead with no restart delay, so
// both reasons to restart are present and both must yield to the stopped emission.
TEST_F(ParticleEmitterTest, AnEmitterThatStoppedEmittingNeverRestartsUntilReset) {
  emitter->SetRestartPeriod(0.5f);
  emitter->SetRestartDelay(0.0f);
  emitter->SetEmitting(false);
  emitter->alive = false;
  for (int frame = 0; frame < 4; ++frame)
    EXPECT_TRUE(emitter->Animate(0.5f));
  EXPECT_EQ(0, emitter->resets);
  // The scripted ResetImpl() only counts, so it is the base class that turns emission on again.
  emitter->Reset();
  EXPECT_TRUE(emitter->IsEmitting());
}

// The delay is taken out of the rewound time: 0.75 - 0.3 leaves 0.45, stepped as 0.2, 0.2 and
// 0.05. The last step is compared with a tolerance because it is a remainder of float arithmetic.
// Rewinding sends no start signal.
TEST_F(ParticleEmitterTest, RewindSkipsTheDelayAndStepsAtMostAFifth) {
  emitter->SetStartDelay(0.3f);
  emitter->Rewind(0.75f);
  ASSERT_EQ(3u, emitter->steps.size());
  EXPECT_FLOAT_EQ(0.2f, emitter->steps[0].second);
  EXPECT_NEAR(0.05f, emitter->steps[2].second, 1e-6);
  EXPECT_EQ(0, events.started);
  EXPECT_TRUE(emitter->Animate(0.0f));
}

TEST_F(ParticleEmitterTest, TheDisabledPairDrawsNothingButTakesItsPlace) {
  EXPECT_EQ(1u, file->GetEmitterCount());
  EXPECT_EQ("DisabledEmitter", file->GetEmitterName(7));
  RefCounterPtr<ParticleEmitter> disabled;
  file->CreateEmitter("Glow", disabled);
  EXPECT_EQ("Glow", disabled->GetEmitterName());
  disabled->SetRestartPeriod(1.0f);
  disabled->SetRestartDelay(0.0f);
  disabled->AddSink(events);
  // Three frames of 0.5 make 1.5, which passes the period of 1.0 once. Were the emitter taken for
  // dead, the restart delay of 0 would add more restarts.
  for (int frame = 0; frame < 3; ++frame) {
    const tsr::ObjectZPosition before = disabled->GetZPosition();
    renderer->Begin2DScene();
    disabled->Animate(0.5f);
    disabled->Render();
    renderer->End2DScene();
    EXPECT_NE(before, disabled->GetZPosition()) << frame;
  }
  EXPECT_EQ(1, events.restarted) << "alive while emitting: only the period restarts it";
  EXPECT_TRUE(renderer->draws.empty());
  EXPECT_EQ(0u, static_cast<tsr::DisabledParticleEmitter&>(*disabled).GetParticleCount());
  disabled->RemoveSink(events);
}

TEST_F(ParticleEmitterTest, TheFactoryChoosesTheEngineByExtension) {
  mwtest::TempDir home;
  setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
  const char bytes[] = "not an effect";
  // Both spellings reach the kit, which refuses the bytes; other endings are
  // refused before any kit sees them.
  struct Case {
    const wchar_t* name;
    const wchar_t* error;
  };
  // Only the ending after the last dot of the file name counts, in either case: "x.kiln.bak" is
  // judged by "bak", and the dot in the folder "fx.dir" gives "effect" no ending.
  const Case cases[] = {{L"fx/Glow.PTC", L"Failed to load magic particles from: '"},
                        {L"fx/glow.ptc", L"Failed to load magic particles from: '"},
                        {L"fx/x.kiln.bak", L"Unsupported particle effects file: '"},
                        {L"fx/nodot", L"Unsupported particle effects file: '"},
                        {L"fx.dir/effect", L"Unsupported particle effects file: '"}};
  for (const Case& c : cases) {
    tsr::MemoryInputStream stream(bytes, sizeof bytes, c.name);
    // Starts out holding the fixture's file, so the check after the failure can tell an untouched
    // result from a cleared one.
    RefCounterPtr<tsr::ParticleEffectsFile> out = file;
    try {
      tsr::ParticleFactory::Instance().CreateParticleEffectsFile(*renderer, stream, out);
      ADD_FAILURE() << "accepted";
    } catch (const tsr::Exception& e) {
      EXPECT_EQ(std::wstring(c.error) + c.name + L"'.", e.GetText());
    }
    EXPECT_EQ(file.Get(), out.Get()) << "left as it was";
  }
  // The variable and the singletons outlive a test, so both are cleared here to keep later tests
  // in this process from inheriting the temporary folder.
  unsetenv("XDG_DATA_HOME");
  tsr::FrameworkSingletonFactory::DeleteAllObjects();
}

} // namespace
