// Whole frames of the demo garden on the location screen through the OpenGL
// renderer on the display (Mesa's software rasterizer under Xvfb), with the
// frame cap off, against a bare GL loop drawing the same textured quads with
// the same textures and blending in the same window, paired frame by frame.
// The bare loop replays what the renderer handed the driver in one frame:
// every clear and every glDrawElements with its vertices, indices, bound
// textures, blending, colour and matrices, recorded by the GL entry points
// that GLTraceHooks.cpp wraps (GLTrace.h). Both sides end with the swap and a
// glFinish, so that the rasterizer's work counts on both.
#include "GLTrace.h"
#include "GardenBench.h"
#include "Paired.h"

#include <DelveCore/Location/LocationManager.h>
#include <DelveCore/LocationScreen/LocationScreen.h>

#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/Tools/FixedStepClock.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Window/Desktop.h>
#include <Tessera/Window/Window.h>

#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace tsr;

namespace {

void BM_GardenGLFrameVsBareGL(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("DISPLAY is not set");
    return;
  }
  gardenbench::DemoData data("mw_bench_location_gl");
  {
    RefCounterPtr<Window> window;
    RefCounterPtr<Renderer> renderer;
    std::unique_ptr<FixedStepClock> clock;
    RefCounterPtr<GameContext> context;
    std::string error = "no OpenGL renderer";
    try {
      Desktop::Instance().CreateNewWindow(nullptr, VideoMode(1024, 600, 32), false, false, L"Garden", window);
      RendererFactory::Instance().CreateRenderer(*window, {e_RendererTrait_UseOpenGL}, renderer);
      if (renderer) {
        renderer->UseVerticalSync(false);
        clock = std::make_unique<FixedStepClock>();
        clock->Attach(*renderer);
        context = new GameContext(*renderer, nullptr);
      }
    } catch (const Exception& e) {
      error = CharConv::WToA(e.GetText());
    }
    std::unique_ptr<gardenbench::Garden> garden;
    if (context) {
      garden = std::make_unique<gardenbench::Garden>(*context);
      error = garden->error;
    }
    DelveCore::LocationScreen* screen = garden ? garden->screen.Get() : nullptr;
    SDL_Window* sdlWindow = window ? static_cast<SDL_Window*>(window->GetHandle()) : nullptr;
    const auto frame = [&] {
      const auto start = paired::Clock::now();
      garden->Frame(*renderer);
      renderer->Display();
      glFinish();
      return paired::Seconds(start);
    };
    gltrace::Trace trace;
    const auto bare = [&] {
      const auto start = paired::Clock::now();
      gltrace::ReplayFrameKeepingState(trace.frames.front());
      SDL_GL_SwapWindow(sdlWindow);
      glFinish();
      return paired::Seconds(start);
    };
    if (!screen || !sdlWindow) {
      state.SkipWithError(error.empty() ? "the window has no handle" : error.c_str());
    } else {
      // The first frames upload the textures; the one after is recorded.
      for (int i = 0; i < 3; ++i)
        frame();
      gltrace::Recorder recorder(false);
      gltrace::SetRecorder(&recorder);
      frame();
      gltrace::SetRecorder(nullptr);
      trace = recorder.TakeTrace();
      const VideoMode mode = window->GetVideoMode();
      const std::array<GLint, 4> rect = {0, 0, mode.GetWidth(), mode.GetHeight()};
      const std::vector<uint8_t> shown = gltrace::ReadPixels(GL_FRONT, rect, GL_RGBA);
      if (trace.frames.size() == 1)
        bare();
      const double differing =
          gltrace::DifferingShare(shown, gltrace::ReadPixels(GL_FRONT, rect, GL_RGBA), 4);
      if (trace.frames.size() != 1 || trace.frames.front().ops.size() < 2) {
        state.SkipWithError("the garden's frame drew nothing");
      } else if (differing > 0.001) {
        state.SkipWithError(("the bare loop drew another frame: " + std::to_string(differing * 100) +
                             "% of the pixels differ")
                                .c_str());
      } else {
        paired::Run(state, frame, bare, "garden", "bare", "ms_per_frame", 1e3);
        state.counters["draws"] = static_cast<double>(trace.frames.front().ops.size());
        state.counters["unreplayed"] = static_cast<double>(trace.unsupported);
      }
    }
  }
}
BENCHMARK(BM_GardenGLFrameVsBareGL)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
