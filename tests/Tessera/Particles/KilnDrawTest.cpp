// The demo effect drawn by OpenGL in a real window (under Xvfb in the tests).
#include "DrawSupport.h"
#include "Support/TestSupport.h"

#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Particles/ParticleFactory.h>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tsr;

namespace {

TEST(KilnDraw, TheDemoSparkleLightsUpAroundItsPlace) {
  ASSERT_NE(nullptr, std::getenv("DISPLAY")) << "the drawing test needs a display";
  const char* binary = std::getenv("MW_BINARY_DIR");
  ASSERT_NE(nullptr, binary);
  mwtest::TempDir temp;
  // Singletons left by earlier tests go first, so the storage location set next applies before the
  // log is enabled. The deletion at the end runs while the temporary folder still exists.
  FrameworkSingletonFactory::DeleteAllObjects();
  ApplicationDataStorage::Instance().SetCustomLocation(temp.WPath() + L"/root");
  DebugLog::Instance().Enable(true);
  const drawtest::LitPixels lit = drawtest::DrawFirstEmitter(
      [binary](Renderer& renderer, RefCounterPtr<ParticleEffectsFile>& file) {
        ParticleFactory::Instance().CreateParticleEffectsFile(
            renderer, CharConv::U8ToW(std::string(binary) + "/data/GameData/particles/sparkle.kiln"), file);
      },
      20, 100);
  // Twenty frames make a third of a second. The scene is cleared to black each frame, so any
  // bright pixel 100 or more away from (400, 300) means the effect was drawn in the wrong place.
  EXPECT_GT(lit.near, 50);
  EXPECT_EQ(0, lit.far);
  FrameworkSingletonFactory::DeleteAllObjects();
}

} // namespace
