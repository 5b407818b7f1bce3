#pragma once
// Drawing an effect's first emitter in a real window and counting what lit up.
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Nucleus/MessageLoop.h>
#include <Tessera/Particles/ParticleEmitter.h>
#include <Tessera/Window/Desktop.h>
#include <Tessera/Window/Window.h>

#include <GL/gl.h>

#include <functional>
#include <vector>

namespace drawtest {

struct LitPixels {
  int near = 0;
  int far = 0;
};

// Opens the effect for a new 800 x 600 window, runs its first emitter at
// (400, 300) for the frames at 60 a second, and counts the lit pixels of the
// last frame within the radius of the emitter and beyond it.
inline LitPixels DrawFirstEmitter(
    const std::function<void(tsr::Renderer&, tsr::RefCounterPtr<tsr::ParticleEffectsFile>&)>& open,
    int frames, int radius) {
  using namespace tsr;
  RefCounterPtr<Window> window;
  Desktop::Instance().CreateNewWindow(nullptr, VideoMode(800, 600, 32), false, false, L"Particles", window);
  RefCounterPtr<Renderer> renderer;
  RendererFactory::Instance().CreateRenderer(*window, {e_RendererTrait_UseOpenGL}, renderer);
  RefCounterPtr<ParticleEffectsFile> file;
  open(*renderer, file);
  RefCounterPtr<ParticleEmitter> emitter;
  file->CreateEmitter(file->GetEmitterName(0), emitter);
  emitter->Placement().SetPosition(PointT<float>(400, 300));

  MessageLoop loop(false);
  std::vector<unsigned char> rgb(800 * 600 * 3);
  for (int frame = 0; frame < frames; ++frame) {
    loop.ProcessMessages(false);
    emitter->Animate(1.0f / 60);
    renderer->Begin2DScene();
    renderer->ClearScene(Color::Black());
    emitter->Render();
    renderer->End2DScene();
    if (frame == frames - 1) {
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadBuffer(GL_BACK);
      glReadPixels(0, 0, 800, 600, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    }
    renderer->Display();
  }
  // Rows are counted from the bottom.
  LitPixels lit;
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      const unsigned char* p = &rgb[(static_cast<size_t>(y) * 800 + x) * 3];
      if (p[0] + p[1] + p[2] < 60)
        continue;
      const int dx = x - 400, dy = (599 - y) - 300;
      (dx * dx + dy * dy < radius * radius ? lit.near : lit.far) += 1;
    }
  }
  return lit;
}

} // namespace drawtest
