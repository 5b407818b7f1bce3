
/*
 * Runs rendering code without a window or graphics card and records what would be drawn. A
 * FakeRenderer, built on a window such as FakeWindow, is its own graphic factory: the primitive
 * renderers it creates append their draws to its list or add to its vertex counter. Scene and
 * modifier calls still signal the event sinks, so code that listens for them behaves as with a
 * real renderer. TexturingRenderer also fills texture requests, with FakeTexture objects that hold
 * no picture frames of their own. The FakeRenderer must outlive its primitive renderers' last
 * draw, since they write into its members.
 */
#pragma once

#include "StoringPrimitiveRenderer.h"

#include <Tessera/Graphics/GraphicFactory.h>
#include <Tessera/Graphics/PrimitiveRenderer.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Graphics/Texture.h>
#include <Tessera/Graphics/TextureRenderTarget.h>
#include <Tessera/Window/AccelerometerInput.h>
#include <Tessera/Window/Window.h>

#include <cstring>
#include <string>
#include <vector>

namespace rendertest {

using namespace tsr;

class FakeWindow : public Window {
public:
  AccelerometerInput& GetAccelerometerInput() override { return m_accelerometer; }
  void* GetHandle() const override { return nullptr; }
  void SetVideoMode(const VideoMode& mode, bool) override {
    // Stored before the signal, so that a sink calling GetVideoMode sees the new mode.
    m_mode = mode;
    Signal(&WindowEventSink::OnWindowModeChanged, *this, static_cast<int>(e_WindowModeChange_VideoMode));
  }
  VideoMode GetVideoMode() const override { return m_mode; }
  bool IsFullScreen() const override { return false; }
  void SetTitle(const std::wstring&) override {}
  std::wstring GetTitle() const override { return L""; }
  bool IsActive() const override { return true; }
  void ShowMouseCursor(bool) override {}
  bool IsMouseCursorShown() const override { return true; }
  void SetMouseCursorPosition(const PointT<int>&) override {}
  void CloseWindow() override {}
  void ShowKeyboard(bool) override {}
  bool IsKeyboardShown() const override { return false; }

private:
  AccelerometerInput m_accelerometer;
  VideoMode m_mode{800, 600, 32};
};

// One draw as the counting primitive renderer saw it.
struct Draw {
  // Tells which primitive renderer drew: FakeRenderer names them "pr1", "pr2" and so on in order
  // of creation.
  std::string tag;
  unsigned long first;
  unsigned long count;
  // A bare pointer that keeps nothing alive; once the texture may be gone, use it only to compare
  // identity.
  Texture* texture;
  unsigned frame;
  float angle;
  std::vector<float> positions;     // x of every vertex drawn
  std::vector<unsigned char> bytes; // every vertex drawn, as stored
};

// Records every draw into a shared list, or only counts the vertices drawn
// when given a counter.
class CountingPrimitiveRenderer : public StoringPrimitiveRenderer {
public:
  // The list is held by reference and the counter by pointer, so both must live as long as this
  // object draws.
  CountingPrimitiveRenderer(Renderer& renderer, unsigned long count, unsigned long size, unsigned format,
                            std::vector<Draw>& draws, std::string tag, unsigned long* drawn = nullptr,
                            bool directStore = false)
      : StoringPrimitiveRenderer(renderer, count, size, format, directStore), m_draws(draws), m_tag(tag),
        m_drawn(drawn) {}

protected:
  void OnDraw(unsigned long first, unsigned long count, const RenderingParams& p) override {
    // Leaves before any vertex is read or copied, which keeps long runs cheap and the draw list
    // unchanged.
    if (m_drawn) {
      *m_drawn += count;
      return;
    }
    Draw d{m_tag, first, count, p.texture0.Get(), p.frame0, p.modelView.angle, {}, {}};
    for (unsigned long i = 0; i < count; ++i) {
      float x;
      // Relies on x being the first float of a vertex, whatever the format; copying the bytes
      // works at any alignment.
      std::memcpy(&x, Vertices(first + i), sizeof(float));
      d.positions.push_back(x);
    }
    // The end is exclusive: first 4 and count 4 take vertices 4 to 7, which is 80 bytes at 20
    // bytes a vertex.
    d.bytes.assign(Vertices(first), Vertices(first + count));
    m_draws.push_back(d);
  }

private:
  std::vector<Draw>& m_draws;
  std::string m_tag;
  unsigned long* m_drawn;
};

class FakeRenderer : public Renderer, public GraphicFactory {
public:
  explicit FakeRenderer(Window& window) : Renderer(window) {}

  std::wstring GetRendererName() const override { return L"Fake"; }
  void UseVerticalSync(bool) override {}
  GraphicFactory& GetGraphicFactory() override { return *this; }
  RenderTarget* GetRenderTarget() const override { return nullptr; }
  RefCounterPtr<RenderTarget> SetRenderTarget(RenderTarget*) override { return nullptr; }
  void Begin2DScene() override { Signal(&RendererEventSink::OnBegin2DScene, *this); }
  void End2DScene() override { Signal(&RendererEventSink::OnEnd2DScene, *this); }
  void ClearViewport(const Color&) override {}
  // Hands on the public flag, so a test can clear it to have AfterDisplay told that nothing was
  // shown.
  void Display() override { AfterDisplay(displayed); }
  float SetAlpha(float alpha) override {
    // Signalled while the old alpha is still set, so that a sink can finish pending work before
    // the change.
    Signal(&RendererEventSink::OnBeforeRenderModifiersChange, *this);
    // The swap leaves the previous value in the parameter, which is then returned for the caller
    // to restore: with 1 stored, SetAlpha(0.5) returns 1.
    std::swap(alpha, m_alpha);
    return alpha;
  }
  PointT<float> SetViewPortShift(const PointT<float>& shift) override {
    // As with the alpha, sinks hear of the change before the new shift is stored.
    Signal(&RendererEventSink::OnBeforeRenderModifiersChange, *this);
    PointT<float> old = m_shift;
    m_shift = shift;
    return old;
  }
  std::wstring GetDiagInfoString() const override { return L""; }

  void CreatePrimitiveRenderer(unsigned long count, unsigned long size, unsigned int format,
                               RefCounterPtr<PrimitiveRenderer>& renderer) const override {
    // The method is const but the new object needs a changeable renderer, hence the cast. Whether
    // draws are kept or only counted is settled here: switching keepDraws later affects only
    // primitive renderers made after that.
    renderer = new CountingPrimitiveRenderer(const_cast<FakeRenderer&>(*this), count, size, format, draws,
                                             "pr" + std::to_string(++created),
                                             keepDraws ? nullptr : &drawnVertices, directStores);
  }
  int GetMaxTextureSize() const override { return 2048; }
  PointT<int> GetMaxRenderTargetSize() const override { return PointT<int>(800, 600); }
  // Leaves the texture reference as it was; TexturingRenderer overrides both overloads for tests
  // that need textures.
  void CreateTexture(int, Image&, unsigned int, RefCounterPtr<Texture>&) const override {}
  void CreateTexture(int, Image&, const RectT<int>&, RefCounterPtr<Texture>&) const override {}
  void CreateTextureRenderTarget(bool, const PointT<int>&,
                                 RefCounterPtr<TextureRenderTarget>&) const override {}

  // Mutable, as are the two counters, because the const CreatePrimitiveRenderer passes them on or
  // counts in them.
  mutable std::vector<Draw> draws;
  mutable int created = 0;
  bool displayed = true;
  // Off: draws are only counted, in drawnVertices.
  bool keepDraws = true;
  mutable unsigned long drawnVertices = 0;
  // Primitive renderers made from now on hand the batcher their store.
  bool directStores = false;

private:
  float m_alpha = 1;
  PointT<float> m_shift;
};

// A texture that only reports a size; it keeps no renderer alive.
class FakeTexture : public Texture {
public:
  FakeTexture(Renderer& renderer, unsigned bytes)
      : Texture(0, PointT<int>(1, 1), e_PixelType_RGBA8), m_bytes(bytes) {
    // Done last, when the members are set, so that a renderer asking the new texture for its size
    // gets the final values.
    renderer.OnTextureCreate(*this);
  }
  // One frame of a picture rectangle, with its opaque mask when the traits ask for one.
  FakeTexture(Renderer& renderer, int traits, Image& image, const RectT<int>& rect)
      : Texture(traits, image, rect), m_bytes(static_cast<unsigned>(rect.GetWidth() * rect.GetHeight() * 4)),
        m_frames(1), m_size(rect.GetWidth(), rect.GetHeight()) {
    renderer.OnTextureCreate(*this);
  }
  unsigned GetFrameCount() const override { return m_frames; }
  PointT<int> GetFrameSize(unsigned) const override { return m_size; }
  RectT<int> GetUserFrameRect(unsigned) const override { return RectT<int>(0, 0, m_size.x, m_size.y); }
  std::wstring GetTextureName() const override { return L"fake"; }
  void GetTextureSizeInMemory(TextureSizeInfo& info) const override {
    info = TextureSizeInfo();
    info.totalBytes = m_bytes;
    info.texelSize = 4;
    info.pixelSize = 4;
    // Fixed at one piece of 512 by 512, independent of the frame size and of the bytes reported.
    info.pieceSizes.push_back(PointT<int>(512, 512));
  }
  void SetTexturePriority(int, bool) override {}
  int GetTexturePriority() const override { return 0; }
  bool UpdateTextureImage(unsigned, Image&) override { return false; }
  bool GetTextureImage(unsigned, RefCounterPtr<Image>&, const RectT<int>&) override { return false; }
  bool GetTexturePixelType(e_PixelType& type) override {
    type = e_PixelType_RGBA8;
    return true;
  }
  PointT<int> GetTextureInMemorySize(unsigned) const override { return m_size; }

private:
  // The size reported to memory accounting. The rectangle constructor derives it at 4 bytes a
  // pixel, so 16 by 16 gives 1024; the other takes whatever it is given.
  unsigned m_bytes;
  // These defaults, four frames of 16 by 16, hold for the constructor that takes a byte count; the
  // rectangle one sets a single frame of the rectangle's size.
  unsigned m_frames = 4;
  PointT<int> m_size{16, 16};
};

// A fake renderer whose textures load: each picture becomes a fake texture.
class TexturingRenderer : public FakeRenderer {
public:
  using FakeRenderer::FakeRenderer;
  void CreateTexture(int, Image&, unsigned int, RefCounterPtr<Texture>& texture) const override {
    // The picture is not looked at: whatever its size, the texture reports 1024 bytes and the
    // default frames.
    texture = new FakeTexture(const_cast<TexturingRenderer&>(*this), 1024);
  }
  // Tiles of a picture too.
  void CreateTexture(int, Image&, const RectT<int>&, RefCounterPtr<Texture>& texture) const override {
    // The rectangle is ignored too, so a tile reports the same size as a whole picture.
    texture = new FakeTexture(const_cast<TexturingRenderer&>(*this), 1024);
  }
};

// A textured quad of format 9 (position and texture 0), 20 bytes a vertex.
struct SpriteVertex {
  // x has to stay first, because CountingPrimitiveRenderer reads the leading float of each vertex
  // as its position.
  float x, y, z, s, t;
};

// Writes four vertices, so v needs room for them, in the order bottom left, top left, top right,
// bottom right, with y growing downwards. Left 10, top 20 and size 5 give (10, 25), (10, 20), (15,
// 20) and (15, 25), which a recorded draw lists as positions 10, 10, 15, 15.
inline void MakeQuad(SpriteVertex* v, float left, float top, float size) {
  v[0] = {left, top + size, 0, 0, 1};
  v[1] = {left, top, 0, 0, 0};
  v[2] = {left + size, top, 0, 1, 0};
  v[3] = {left + size, top + size, 0, 1, 1};
}

} // namespace rendertest
