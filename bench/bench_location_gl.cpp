// Whole frames of the demo garden on the location screen through the OpenGL
// renderer on the display (Mesa's software rasterizer under Xvfb), with the
// frame cap off, against a bare GL loop drawing the same textured quads with
// the same textures and blending in the same window, paired frame by frame.
// The bare loop replays what the renderer handed the driver in one frame:
// every clear and every glDrawElements with its vertices, indices, bound
// textures, blending, colour and matrices, recorded by wrapping the two GL
// entry points below. Both sides end with the swap and a glFinish, so that
// the rasterizer's work counts on both.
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
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

using namespace tsr;

namespace {

using DrawElementsFn = void (*)(GLenum, GLsizei, GLenum, const void*);
using ClearFn = void (*)(GLbitfield);

DrawElementsFn RealDrawElements() {
  static const auto real = reinterpret_cast<DrawElementsFn>(dlsym(RTLD_NEXT, "glDrawElements"));
  return real;
}

ClearFn RealClear() {
  static const auto real = reinterpret_cast<ClearFn>(dlsym(RTLD_NEXT, "glClear"));
  return real;
}

// One vertex as the bare loop draws it: position, colour, two texture units.
struct Vertex {
  float x, y, z;
  uint8_t rgba[4];
  float uv0[2];
  float uv1[2];
};

struct TextureUnit {
  GLuint texture = 0; // 0: the unit is off
  GLint envMode = GL_MODULATE;
};

// A clear (mask != 0) or a draw.
struct Op {
  GLbitfield clearMask = 0;
  std::array<GLfloat, 4> clearColor{};
  std::vector<Vertex> vertices;
  std::vector<GLuint> indices;
  bool colors = false;
  std::array<GLfloat, 4> color{};
  std::array<TextureUnit, 2> units;
  bool blend = false;
  GLint blendSource = GL_ONE, blendDestination = GL_ZERO;
  std::array<GLfloat, 16> projection{};
  std::array<GLfloat, 16> modelView{};
};

struct Recording {
  bool on = false;
  std::vector<Op> ops;
  std::array<GLint, 4> viewport{};
  unsigned unsupported = 0;
};

Recording g_recording;

// Reads one attribute of every vertex the indices reach from a client array.
template <class T, size_t N>
void ReadArray(GLenum pointerName, GLenum strideName, std::vector<Vertex>& vertices, T (Vertex::*field)[N]) {
  void* pointer = nullptr;
  GLint stride = 0;
  glGetPointerv(pointerName, &pointer);
  glGetIntegerv(strideName, &stride);
  if (!pointer)
    return;
  const size_t step = stride ? static_cast<size_t>(stride) : sizeof(T) * N;
  for (size_t i = 0; i < vertices.size(); ++i)
    std::memcpy(vertices[i].*field, static_cast<const uint8_t*>(pointer) + i * step, sizeof(T) * N);
}

void ReadPosition(std::vector<Vertex>& vertices) {
  void* pointer = nullptr;
  GLint stride = 0, size = 0;
  glGetPointerv(GL_VERTEX_ARRAY_POINTER, &pointer);
  glGetIntegerv(GL_VERTEX_ARRAY_STRIDE, &stride);
  glGetIntegerv(GL_VERTEX_ARRAY_SIZE, &size);
  if (!pointer)
    return;
  const size_t bytes = sizeof(float) * static_cast<size_t>(std::min(size, 3));
  const size_t step = stride ? static_cast<size_t>(stride) : bytes;
  for (size_t i = 0; i < vertices.size(); ++i) {
    float xyz[3] = {0, 0, 0};
    std::memcpy(xyz, static_cast<const uint8_t*>(pointer) + i * step, bytes);
    vertices[i].x = xyz[0];
    vertices[i].y = xyz[1];
    vertices[i].z = xyz[2];
  }
}

void RecordDraw(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  Op op;
  if (mode != GL_TRIANGLES || (type != GL_UNSIGNED_SHORT && type != GL_UNSIGNED_INT)) {
    ++g_recording.unsupported;
    return;
  }
  GLuint top = 0;
  for (GLsizei i = 0; i < count; ++i) {
    const GLuint index = type == GL_UNSIGNED_SHORT ? static_cast<const GLushort*>(indices)[i]
                                                   : static_cast<const GLuint*>(indices)[i];
    op.indices.push_back(index);
    top = std::max(top, index);
  }
  op.vertices.resize(count ? top + 1 : 0);
  ReadPosition(op.vertices);
  op.colors = glIsEnabled(GL_COLOR_ARRAY);
  if (op.colors)
    ReadArray(GL_COLOR_ARRAY_POINTER, GL_COLOR_ARRAY_STRIDE, op.vertices, &Vertex::rgba);
  glGetFloatv(GL_CURRENT_COLOR, op.color.data());
  GLint activeUnit = GL_TEXTURE0, clientUnit = GL_TEXTURE0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
  glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &clientUnit);
  for (int unit = 0; unit < 2; ++unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glClientActiveTexture(GL_TEXTURE0 + unit);
    if (!glIsEnabled(GL_TEXTURE_2D) || !glIsEnabled(GL_TEXTURE_COORD_ARRAY))
      continue;
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    op.units[unit].texture = static_cast<GLuint>(bound);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &op.units[unit].envMode);
    if (op.units[unit].envMode != GL_MODULATE)
      ++g_recording.unsupported;
    ReadArray(GL_TEXTURE_COORD_ARRAY_POINTER, GL_TEXTURE_COORD_ARRAY_STRIDE, op.vertices,
              unit == 0 ? &Vertex::uv0 : &Vertex::uv1);
  }
  glActiveTexture(static_cast<GLenum>(activeUnit));
  glClientActiveTexture(static_cast<GLenum>(clientUnit));
  op.blend = glIsEnabled(GL_BLEND);
  glGetIntegerv(GL_BLEND_SRC, &op.blendSource);
  glGetIntegerv(GL_BLEND_DST, &op.blendDestination);
  glGetFloatv(GL_PROJECTION_MATRIX, op.projection.data());
  glGetFloatv(GL_MODELVIEW_MATRIX, op.modelView.data());
  glGetIntegerv(GL_VIEWPORT, g_recording.viewport.data());
  g_recording.ops.push_back(std::move(op));
}

// Draws the recorded frame with plain GL, setting only the state that changes
// from one draw to the next; the renderer's own state is kept around it.
void ReplayFrame(const Recording& recording) {
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glViewport(recording.viewport[0], recording.viewport[1], recording.viewport[2], recording.viewport[3]);
  glEnableClientState(GL_VERTEX_ARRAY);
  const Op* previous = nullptr;
  for (const Op& op : recording.ops) {
    if (op.clearMask) {
      glClearColor(op.clearColor[0], op.clearColor[1], op.clearColor[2], op.clearColor[3]);
      RealClear()(op.clearMask);
      continue;
    }
    if (!previous || previous->projection != op.projection) {
      glMatrixMode(GL_PROJECTION);
      glLoadMatrixf(op.projection.data());
    }
    if (!previous || previous->modelView != op.modelView) {
      glMatrixMode(GL_MODELVIEW);
      glLoadMatrixf(op.modelView.data());
    }
    if (!previous || previous->blend != op.blend || previous->blendSource != op.blendSource ||
        previous->blendDestination != op.blendDestination) {
      op.blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
      glBlendFunc(static_cast<GLenum>(op.blendSource), static_cast<GLenum>(op.blendDestination));
    }
    const Vertex* base = op.vertices.data();
    glVertexPointer(3, GL_FLOAT, sizeof(Vertex), &base->x);
    if (op.colors) {
      glEnableClientState(GL_COLOR_ARRAY);
      glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), base->rgba);
    } else {
      glDisableClientState(GL_COLOR_ARRAY);
      glColor4fv(op.color.data());
    }
    for (int unit = 0; unit < 2; ++unit) {
      const GLuint texture = op.units[unit].texture;
      const GLuint before = previous ? previous->units[unit].texture : ~0u;
      glClientActiveTexture(GL_TEXTURE0 + unit);
      if (texture) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), unit == 0 ? base->uv0 : base->uv1);
      } else {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
      }
      if (texture == before)
        continue;
      glActiveTexture(GL_TEXTURE0 + unit);
      if (texture) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
      } else {
        glDisable(GL_TEXTURE_2D);
      }
    }
    glActiveTexture(GL_TEXTURE0);
    RealDrawElements()(GL_TRIANGLES, static_cast<GLsizei>(op.indices.size()), GL_UNSIGNED_INT,
                       op.indices.data());
    previous = &op;
  }
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glPopClientAttrib();
  glPopAttrib();
}

// The shown frame's pixels.
std::vector<uint8_t> ReadShownFrame(const std::array<GLint, 4>& viewport) {
  std::vector<uint8_t> pixels(static_cast<size_t>(viewport[2]) * static_cast<size_t>(viewport[3]) * 4);
  glReadBuffer(GL_FRONT);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(viewport[0], viewport[1], viewport[2], viewport[3], GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glReadBuffer(GL_BACK);
  return pixels;
}

// The share of pixels that differ by more than a rounding step.
double DifferingShare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size() || a.empty())
    return 1;
  size_t differing = 0;
  for (size_t i = 0; i < a.size(); i += 4)
    for (size_t c = 0; c < 3; ++c)
      if (std::abs(a[i + c] - b[i + c]) > 2) {
        ++differing;
        break;
      }
  return static_cast<double>(differing) / static_cast<double>(a.size() / 4);
}

void BM_GardenGLFrameVsBareGL(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("DISPLAY is not set");
    return;
  }
  if (!RealDrawElements() || !RealClear()) {
    state.SkipWithError("the GL entry points were not found");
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
    const auto bare = [&] {
      const auto start = paired::Clock::now();
      ReplayFrame(g_recording);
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
      g_recording.on = true;
      frame();
      g_recording.on = false;
      const std::vector<uint8_t> shown = ReadShownFrame(g_recording.viewport);
      bare();
      const double differing = DifferingShare(shown, ReadShownFrame(g_recording.viewport));
      if (g_recording.ops.size() < 2) {
        state.SkipWithError("the garden's frame drew nothing");
      } else if (differing > 0.001) {
        state.SkipWithError(("the bare loop drew another frame: " + std::to_string(differing * 100) +
                             "% of the pixels differ")
                                .c_str());
      } else {
        paired::Run(state, frame, bare, "garden", "bare", "ms_per_frame", 1e3);
        state.counters["draws"] = static_cast<double>(g_recording.ops.size());
        state.counters["unreplayed"] = static_cast<double>(g_recording.unsupported);
      }
    }
    g_recording = Recording();
  }
}
BENCHMARK(BM_GardenGLFrameVsBareGL)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

// The renderer's calls reach the driver through these while a frame is recorded.
extern "C" void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  if (g_recording.on)
    RecordDraw(mode, count, type, indices);
  RealDrawElements()(mode, count, type, indices);
}

extern "C" void glClear(GLbitfield mask) {
  if (g_recording.on) {
    Op op;
    op.clearMask = mask;
    glGetFloatv(GL_COLOR_CLEAR_VALUE, op.clearColor.data());
    g_recording.ops.push_back(std::move(op));
  }
  RealClear()(mask);
}
