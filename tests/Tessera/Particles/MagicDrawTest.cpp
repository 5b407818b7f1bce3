// The sample ".ptc" effect drawn by OpenGL in a real window (under Xvfb in the tests).
#include "MagicTestSupport.h"

#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Nucleus/MessageLoop.h>
#include <Tessera/Particles/ParticleEmitter.h>
#include <Tessera/Particles/ParticleFactory.h>
#include <Tessera/Window/Desktop.h>
#include <Tessera/Window/Window.h>

#include <GL/gl.h>

using namespace tsr;

namespace {

TEST(MagicDraw, TheSampleEffectShowsParticlesAroundItsPlace) {
  ASSERT_NE(nullptr, std::getenv("DISPLAY")) << "the drawing test needs a display";
  magictest::SavedGamesHome home;
  const std::string ptc = magictest::MakePtc(
      home.Dir(), "sample", mwtest::ReadFile(mwtest::SourceDir() + "/tools/ptcmake/sample.txt"));
  ASSERT_FALSE(ptc.empty());
  FrameworkSingletonFactory::DeleteAllObjects();
  ApplicationDataStorage::Instance().SetCustomLocation(home.Dir().WPath() + L"/root");
  {
    RefCounterPtr<Window> window;
    Desktop::Instance().CreateNewWindow(nullptr, VideoMode(800, 600, 32), false, false, L"Sparkle", window);
    RefCounterPtr<Renderer> renderer;
    RendererFactory::Instance().CreateRenderer(*window, {e_RendererTrait_UseOpenGL}, renderer);
    RefCounterPtr<ParticleEffectsFile> file;
    ParticleFactory::Instance().CreateParticleEffectsFile(*renderer, CharConv::U8ToW(ptc), file);
    RefCounterPtr<ParticleEmitter> emitter;
    file->CreateEmitter(file->GetEmitterName(0), emitter);
    emitter->Placement().SetPosition(PointT<float>(400, 300));

    MessageLoop loop(false);
    std::vector<unsigned char> rgb(800 * 600 * 3);
    for (int frame = 0; frame < 20; ++frame) {
      loop.ProcessMessages(false);
      emitter->Animate(1.0f / 60);
      renderer->Begin2DScene();
      renderer->ClearScene(Color::Black());
      emitter->Render();
      renderer->End2DScene();
      if (frame == 19) {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, 800, 600, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
      }
      renderer->Display();
    }
    // Lit pixels near the emitter (rows counted from the bottom), none far away.
    int near = 0, far = 0;
    for (int y = 0; y < 600; ++y) {
      for (int x = 0; x < 800; ++x) {
        const unsigned char* p = &rgb[(static_cast<size_t>(y) * 800 + x) * 3];
        if (p[0] + p[1] + p[2] < 60)
          continue;
        const int dx = x - 400, dy = (599 - y) - 300;
        (dx * dx + dy * dy < 180 * 180 ? near : far) += 1;
      }
    }
    EXPECT_GT(near, 200);
    EXPECT_EQ(0, far);
    emitter = nullptr;
    file = nullptr;
  }
  FrameworkSingletonFactory::DeleteAllObjects();
}

} // namespace
