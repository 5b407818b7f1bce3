// bench-libs: Tessera
// Copying the particle engine's vertices into a framework vertex store.
#include <Tessera/Graphics/GraphicFactory.h>
#include <Tessera/Graphics/PrimitiveRenderer.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Particles/Kiln/KilnVertexBufferImpl.h>
#include <Tessera/Window/AccelerometerInput.h>
#include <Tessera/Window/Window.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

using namespace tsr;
using tsr::impl::KilnVertexBufferImpl;

namespace {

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

// Vertices in client memory, as the OpenGL store keeps them.
class MemoryPrimitiveRenderer : public PrimitiveRenderer {
public:
  MemoryPrimitiveRenderer(Renderer& renderer, unsigned long count, unsigned long size, unsigned format)
      : PrimitiveRenderer(renderer, count, size, format), m_store(count * size) {}
  e_VertexColorFormat GetVertexColorFormat() const override { return e_VertexColorFormat_RGBA; }
  void PrepareVertices(void*, unsigned long, e_VertexColorFormat) override {}
  void* LockVertexBuffer(unsigned long first, unsigned long count, bool) override {
    return first + count <= m_vertexCount ? m_store.data() + first * m_vertexSize : nullptr;
  }
  void UnlockVertexBuffer() override {}
  void RenderPrimitives(e_Primitive, unsigned long, unsigned long, const RenderingParams&) override {}

private:
  std::vector<unsigned char> m_store;
};

class NullRenderer : public Renderer, public GraphicFactory {
public:
  explicit NullRenderer(Window& window) : Renderer(window) {}
  std::wstring GetRendererName() const override { return L"Null"; }
  void UseVerticalSync(bool) override {}
  GraphicFactory& GetGraphicFactory() override { return *this; }
  RenderTarget* GetRenderTarget() const override { return nullptr; }
  RefCounterPtr<RenderTarget> SetRenderTarget(RenderTarget*) override { return nullptr; }
  void Begin2DScene() override {}
  void End2DScene() override {}
  void ClearViewport(const Color&) override {}
  void Display() override {}
  float SetAlpha(float alpha) override { return alpha; }
  PointT<float> SetViewPortShift(const PointT<float>& shift) override { return shift; }
  std::wstring GetDiagInfoString() const override { return L""; }
  void CreatePrimitiveRenderer(unsigned long count, unsigned long size, unsigned int format,
                               RefCounterPtr<PrimitiveRenderer>& renderer) const override {
    renderer = new MemoryPrimitiveRenderer(const_cast<NullRenderer&>(*this), count, size, format);
  }
  int GetMaxTextureSize() const override { return 2048; }
  PointT<int> GetMaxRenderTargetSize() const override { return PointT<int>(800, 600); }
  void CreateTexture(int, Image&, unsigned int, RefCounterPtr<Texture>&) const override {}
  void CreateTexture(int, Image&, const RectT<int>&, RefCounterPtr<Texture>&) const override {}
};

struct EngineVertex {
  float x, y, z, extra;
  uint32_t color;
  float u, v;
};

struct FrameworkVertex {
  float x, y, z;
  uint32_t color;
  float u, v;
};

const unsigned c_Vertices = 4 * 10000;

double CopyThroughTheBuffer(KilnVertexBufferImpl& buffer, std::vector<EngineVertex>& source) {
  const auto start = std::chrono::steady_clock::now();
  buffer.CopyBufferSubData(source.data(), 0, c_Vertices * sizeof(EngineVertex), 1);
  benchmark::ClobberMemory();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double CopyPlainFields(const std::vector<EngineVertex>& source, std::vector<FrameworkVertex>& target) {
  const auto start = std::chrono::steady_clock::now();
  for (unsigned i = 0; i < c_Vertices; ++i) {
    const EngineVertex& s = source[i];
    target[i] = {s.x, s.y, s.z, s.color, s.u, s.v};
  }
  benchmark::DoNotOptimize(target.data());
  benchmark::ClobberMemory();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// 10,000 particles' quads: the buffer's copy against a plain loop over the same fields.
void BM_KilnVertexCopyVsPlainLoop(benchmark::State& state) {
  RefCounterPtr<NullWindow> window = new NullWindow;
  RefCounterPtr<NullRenderer> renderer = new NullRenderer(*window);
  KilnVertexBufferImpl buffer(*renderer, c_Vertices, sizeof(EngineVertex), 0x1000D, 0);
  std::vector<EngineVertex> source(c_Vertices);
  for (unsigned i = 0; i < c_Vertices; ++i)
    source[i] = {float(i), float(i) + 1, 0, 7, 0xFF8040FFu, 0.5f, 0.25f};
  std::vector<FrameworkVertex> target(c_Vertices);
  double binding = 0, plain = 0;
  for (auto _ : state) {
    const double b = CopyThroughTheBuffer(buffer, source);
    const double p = CopyPlainFields(source, target);
    binding += b;
    plain += p;
    state.SetIterationTime(b);
  }
  const double vertices = static_cast<double>(state.iterations()) * c_Vertices;
  state.SetItemsProcessed(static_cast<int64_t>(vertices));
  state.counters["binding_ns_per_vertex"] = binding * 1e9 / vertices;
  state.counters["plain_ns_per_vertex"] = plain * 1e9 / vertices;
  state.counters["ratio"] = plain > 0 ? binding / plain : 0;
}
BENCHMARK(BM_KilnVertexCopyVsPlainLoop)->UseManualTime();

} // namespace
