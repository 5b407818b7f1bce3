// The sample ".ptc" effect drawn by OpenGL in a real window (under Xvfb in the tests).
#include "DrawSupport.h"
#include "MagicTestSupport.h"

#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Particles/ParticleFactory.h>

using namespace tsr;

namespace {

// Writes the sample text as a ".ptc" in a temporary folder, loads it through the particle factory,
// draws its first emitter and counts lit pixels. More than 200 must be lit near the emitter's
// place and none far from it, so both an empty picture and a misplaced effect fail.
TEST(MagicDraw, TheSampleEffectShowsParticlesAroundItsPlace) {
  ASSERT_NE(nullptr, std::getenv("DISPLAY")) << "the drawing test needs a display";
  magictest::SavedGamesHome home;
  const std::string ptc = magictest::MakePtc(
      home.Dir(), "sample", mwtest::ReadFile(mwtest::SourceDir() + "/tools/ptcmake/sample.txt"));
  ASSERT_FALSE(ptc.empty());
  // Singletons from an earlier test go first, so the storage location below is set before the
  // factory is used.
  FrameworkSingletonFactory::DeleteAllObjects();
  ApplicationDataStorage::Instance().SetCustomLocation(home.Dir().WPath() + L"/root");
  const drawtest::LitPixels lit = drawtest::DrawFirstEmitter(
      [&ptc](Renderer& renderer, RefCounterPtr<ParticleEffectsFile>& file) {
        ParticleFactory::Instance().CreateParticleEffectsFile(renderer, CharConv::U8ToW(ptc), file);
      },
      20, 180);
  EXPECT_GT(lit.near, 200);
  EXPECT_EQ(0, lit.far);
  FrameworkSingletonFactory::DeleteAllObjects();
}

} // namespace
