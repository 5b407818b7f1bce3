// bench-libs: Tessera
// The CPU cost of submitting axis-aligned sprites through the primitive
// batcher (no GL: a primitive renderer that draws nothing), next to a plain
// loop writing the same quads into an array.
#include <Tessera/Graphics/GraphicFactory.h>
#include <Tessera/Graphics/TextureRenderTarget.h>
#include <Tessera/Graphics/PrimitiveBatcher.h>
#include <Tessera/Graphics/PrimitiveRenderer.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Window/AccelerometerInput.h>
#include <Tessera/Window/Window.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

using namespace tsr;

namespace {

// Stands in for a real window so that a renderer can be built without opening one: the getters
// return fixed values and the setters do nothing. The 800 by 600 mode matches the render target
// limit NullRenderer reports.
class NullWindow : public Window {
public:
  AccelerometerInput& GetAccelerometerInput() override { return m_accelerometer; }
  void* GetHandle() const override { return nullptr; }
  void SetVideoMode(const VideoMode&, bool) override {}
  VideoMode GetVideoMode() const override { return VideoMode(800, 600, 32); }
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
};

// Keeps the vertices and counts the draws.
class NullPrimitiveRenderer : public PrimitiveRenderer {
public:
  NullPrimitiveRenderer(Renderer& renderer, unsigned long count, unsigned long size, unsigned format)
      : PrimitiveRenderer(renderer, count, size, format), m_store(count * size) {
    // m_store is sized once, in the initialiser list, and never resized, so this pointer and those
    // LockVertexBuffer hands out stay valid as long as the object lives.
    m_directStore = m_store.data();
  }
  e_VertexColorFormat GetVertexColorFormat() const override { return e_VertexColorFormat_RGBA; }
  void PrepareVertices(void*, unsigned long, e_VertexColorFormat) override {}
  // first and count are in vertices, the offset in bytes: with 20-byte vertices, first = 100
  // starts at byte 2000. A range that ends past m_vertexCount gives null.
  void* LockVertexBuffer(unsigned long first, unsigned long count, bool) override {
    return first + count > m_vertexCount ? nullptr : m_store.data() + first * m_vertexSize;
  }
  void UnlockVertexBuffer() override {}
  void RenderPrimitives(e_Primitive, unsigned long, unsigned long count, const RenderingParams&) override {
    draws += count;
  }
  unsigned long draws = 0;

private:
  std::vector<unsigned char> m_store;
};

// Acts as its own graphic factory, so whoever asks it for a primitive renderer gets one that only
// stores vertices.
class NullRenderer : public Renderer, public GraphicFactory {
public:
  explicit NullRenderer(Window& window) : Renderer(window) {}
  std::wstring GetRendererName() const override { return L"Null"; }
  void UseVerticalSync(bool) override {}
  GraphicFactory& GetGraphicFactory() override { return *this; }
  RenderTarget* GetRenderTarget() const override { return nullptr; }
  RefCounterPtr<RenderTarget> SetRenderTarget(RenderTarget*) override { return nullptr; }
  // Beginning and ending a scene only notifies the registered sinks. Their work runs inside the
  // call, and so within the time SubmitThroughBatcher measures.
  void Begin2DScene() override { Signal(&RendererEventSink::OnBegin2DScene, *this); }
  void End2DScene() override { Signal(&RendererEventSink::OnEnd2DScene, *this); }
  void ClearViewport(const Color&) override {}
  void Display() override { AfterDisplay(true); }
  float SetAlpha(float) override { return 1; }
  PointT<float> SetViewPortShift(const PointT<float>&) override { return PointT<float>(); }
  std::wstring GetDiagInfoString() const override { return L""; }
  void CreatePrimitiveRenderer(unsigned long count, unsigned long size, unsigned int format,
                               RefCounterPtr<PrimitiveRenderer>& renderer) const override {
    // The factory method is const but the primitive renderer's constructor takes a mutable
    // Renderer, hence the cast.
    renderer = new NullPrimitiveRenderer(const_cast<NullRenderer&>(*this), count, size, format);
  }
  int GetMaxTextureSize() const override { return 2048; }
  PointT<int> GetMaxRenderTargetSize() const override { return PointT<int>(800, 600); }
  // The texture factories leave the caller's pointer as it was.
  void CreateTexture(int, Image&, unsigned int, RefCounterPtr<Texture>&) const override {}
  void CreateTexture(int, Image&, const RectT<int>&, RefCounterPtr<Texture>&) const override {}
  void CreateTextureRenderTarget(bool, const PointT<int>&, RefCounterPtr<TextureRenderTarget>&) const override {}
};

// Five floats, 20 bytes. The field order has to agree with c_Format, position first and then one
// texture coordinate pair, since the batcher receives these as raw vertices.
struct SpriteVertex {
  float x, y, z, s, t;
};

const int c_Sprites = 1000;
const unsigned c_Format = e_VertexFormat_Position | e_VertexFormat_TexCoord0;

// What a sprite writes for its quad.
inline void WriteQuad(SpriteVertex* v, float left, float top) {
  // The corners go round the quad: bottom left, top left, top right, bottom right, with y growing
  // downwards.
  v[0] = {left, top + 32, 0, 0, 1};
  v[1] = {left, top, 0, 0, 0};
  v[2] = {left + 32, top, 0, 1, 0};
  v[3] = {left + 32, top + 32, 0, 1, 1};
}

double SubmitThroughBatcher(NullRenderer& renderer, PrimitiveBatcher& batcher, const RenderingParams& params) {
  const auto start = std::chrono::steady_clock::now();
  renderer.Begin2DScene();
  for (int i = 0; i < c_Sprites; ++i) {
    SpriteVertex v[4];
    // Sprites fill rows of 25, so i = 26 lands in column 1 of row 1, at left 32 and top 16. Rows
    // are 16 apart and sprites 32 high, so neighbouring rows overlap by half.
    WriteQuad(v, static_cast<float>(i % 25) * 32, static_cast<float>(i / 25) * 16);
    batcher.RenderPrimitives(e_Primitive_Quads, v, 0, 4, params);
  }
  // The scene ends before the clock is read, so that work sinks put off until then is counted too.
  renderer.End2DScene();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// quads must already hold 4 * c_Sprites vertices; the loop does not check.
double WritePlainQuads(std::vector<SpriteVertex>& quads) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < c_Sprites; ++i)
    WriteQuad(&quads[4 * i], static_cast<float>(i % 25) * 32, static_cast<float>(i / 25) * 16);
  // Makes the compiler treat the array as read, so that it cannot drop the stores being timed.
  benchmark::DoNotOptimize(quads.data());
  benchmark::ClobberMemory();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Both ways in one benchmark: ns per sprite and the ratio between them.
void BM_BatcherVsPlainQuads(benchmark::State& state) {
  // Each object is built on the one before, and leaving the function releases these pointers in
  // reverse order.
  RefCounterPtr<NullWindow> window = new NullWindow;
  RefCounterPtr<NullRenderer> renderer = new NullRenderer(*window);
  RefCounterPtr<PrimitiveBatcher> batcher = new PrimitiveBatcher(*renderer, sizeof(SpriteVertex), c_Format);
  RenderingParams params;
  std::vector<SpriteVertex> quads(4 * c_Sprites);
  double batched = 0, plain = 0;
  for (auto _ : state) {
    const double b = SubmitThroughBatcher(*renderer, *batcher, params);
    const double p = WritePlainQuads(quads);
    batched += b;
    plain += p;
    // Only the batcher's time counts as the iteration's; the plain loop shows up in the counters
    // alone.
    state.SetIterationTime(b);
  }
  const double sprites = static_cast<double>(state.iterations()) * c_Sprites;
  state.SetItemsProcessed(static_cast<int64_t>(sprites));
  // For example, 0.00005 s over one iteration of 1000 sprites gives 50 ns per sprite.
  state.counters["batcher_ns_per_sprite"] = batched * 1e9 / sprites;
  state.counters["plain_ns_per_sprite"] = plain * 1e9 / sprites;
  state.counters["ratio"] = plain > 0 ? batched / plain : 0;
}
// Manual time makes the library use the value given to SetIterationTime instead of timing the
// whole loop body, which holds both ways.
BENCHMARK(BM_BatcherVsPlainQuads)->UseManualTime();

} // namespace
