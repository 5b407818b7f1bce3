// Every demo location loads; entering the garden sets its bird flying and its
// fireflies glowing. Under Xvfb, on the fixed-step clock.
#include "DelveCore/LocationScreen/LocationScreenSupport.h"
#include "Support/DemoWindowFixture.h"

#include <DelveCore/Location/LocAnimation.h>
#include <DelveCore/Location/LocAnimationSprite.h>
#include <DelveCore/Location/LocationManager.h>
#include <DelveCore/Location/LocationParticles.h>
#include <DelveCore/LocationScreen/LocationScreen.h>

#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Game/Tools/FixedStepClock.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Timeline/TimelineAnimation.h>
#include <Tessera/Window/Desktop.h>
#include <Tessera/Window/Window.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

using tsr::RefCounterPtr;

// Loads every location the manager lists, then plays the garden for 330 frames and watches its
// animation and its particle effect. The work is in Run, which the test calls inside a try block
// so that a framework exception is reported with its text. The screen is created on a reset
// location, and entering the location loop is what starts the bird. Teardown closes the screen and
// location before the manager they came from, and the window fixture last.
class DemoLocationsTest : public demotest::DemoWindowFixture {
protected:
  void TearDown() override {
    locscreentest::CloseLocationScreen(location, screen);
    locations.reset();
    DemoWindowFixture::TearDown();
  }
  void Run();
  void Frames(int count) { locscreentest::DrawFrames(*renderer, *screen, count); }

  std::unique_ptr<DelveCore::LocationManager> locations;
  RefCounterPtr<DelveCore::Location> location;
  tsr::ScreenRefCounterPtr<DelveCore::LocationScreen> screen;
};

TEST_F(DemoLocationsTest, EveryLocationLoadsAndTheGardenComesAlive) {
  try {
    Run();
  } catch (const tsr::Exception& e) {
    FAIL() << tsr::CharConv::WToA(e.GetText());
  }
}

void DemoLocationsTest::Run() {
  std::vector<std::wstring> names;
  DelveCore::LocationManager::GetAllLocations(names, false);
  // Guards the loop below, which would pass without checking anything if the list were empty.
  ASSERT_GE(names.size(), 4u);
  locations = std::make_unique<DelveCore::LocationManager>(tsr::ProgressInfo::NoProgress());
  // An expectation rather than an assertion, so one location that fails to load does not hide the
  // others.
  for (const std::wstring& name : names)
    EXPECT_TRUE(locations->FindLocation(name)) << tsr::CharConv::WToA(name);

  location = locations->FindLocation(L"garden");
  ASSERT_TRUE(location);
  location->GameState().ResetGameState();
  DelveCore::LocationScreen::Create(*context, nullptr, *location, tsr::ProgressInfo::NoProgress(), screen);
  DelveCore::LocationParticles& particles = *location->GetParticles();
  ASSERT_EQ(1u, particles.GetSamples().size());
  EXPECT_EQ(L"fireflies", particles.GetSamples()[0]->GetName());
  ASSERT_TRUE(particles.GetSamples()[0]->GetEmitter()) << "the effects file loads";
  // The effect of the automatic sample exists as soon as the screen is created, before the
  // location loop begins.
  ASSERT_EQ(1u, particles.GetEffects().size()) << "an automatic sample";

  std::vector<RefCounterPtr<DelveCore::LocObject>> objects;
  location->GetObjects(objects);
  DelveCore::LocAnimation* bird = nullptr;
  // With several animations in the location the last one in the list would be taken.
  for (const RefCounterPtr<DelveCore::LocObject>& object : objects) {
    if (object->GetType() == DelveCore::e_LocObjectType_Animation)
      bird = dynamic_cast<DelveCore::LocAnimation*>(object.Get());
  }
  ASSERT_NE(nullptr, bird);
  EXPECT_EQ(4u, bird->MainCase().GetSprite().GetSpriteFrameCount());
  // Checked before the loop begins, so that the start seen below can only come from entering the
  // location.
  EXPECT_FALSE(bird->MainCase().IsStarted());

  location->BeginLocationLoop();
  EXPECT_TRUE(bird->MainCase().IsStarted()) << "started on entering";
  Frames(90);
  EXPECT_TRUE(bird->MainCase().IsStarted());
  // Being started is not enough: the timeline has to have moved on with the drawn frames.
  EXPECT_GT(bird->MainCase().GetTimeline().GetFrame(), 1.0f);
  EXPECT_TRUE(particles.GetEffects()[0]->GetEmitter().GetEmitter().IsAlive());
  // Together with the 90 above this makes 330 frames, by which the flight has to be over. The bird
  // must not start a second one, while the effect has to stay.
  Frames(240);
  EXPECT_FALSE(bird->MainCase().IsStarted()) << "one flight";
  EXPECT_EQ(1u, particles.GetEffects().size()) << "the fireflies glow on";
}

} // namespace
