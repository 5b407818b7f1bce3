// The CPU cost of texts: drawing a 200-glyph line through Text::Render into
// the sprite batcher (no GL), and laying out a 1,000-character paragraph,
// each next to a plain loop doing the same work by hand, paired. Uses the Text font
// of the game's data folder assembled by the build (../data).
#include "../tests/Support/RenderTestDoubles.h"
#include "Paired.h"

#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Graphics/BitmapFont.h>
#include <Tessera/Graphics/BitmapFontImpl.h>
#include <Tessera/Graphics/BitmapFontImplManager.h>
#include <Tessera/Graphics/BitmapFontManager.h>
#include <Tessera/Graphics/GraphicFactory.h>
#include <Tessera/Graphics/MeasuredText.h>
#include <Tessera/Graphics/PrimitiveRenderer.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Graphics/Text.h>
#include <Tessera/Graphics/Texture.h>
#include <Tessera/Graphics/TextureRenderTarget.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Window/AccelerometerInput.h>
#include <Tessera/Window/Window.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <unistd.h>
#include <vector>

using namespace tsr;

namespace {

// Keeps the vertices in client memory and draws nothing.
class NullPrimitiveRenderer : public PrimitiveRenderer {
public:
  NullPrimitiveRenderer(Renderer& renderer, unsigned long count, unsigned long size, unsigned format)
      : PrimitiveRenderer(renderer, count, size, format), m_store(count * size) {
    m_directStore = m_store.data();
  }
  e_VertexColorFormat GetVertexColorFormat() const override { return e_VertexColorFormat_RGBA; }
  void PrepareVertices(void*, unsigned long, e_VertexColorFormat) override {}
  void* LockVertexBuffer(unsigned long first, unsigned long count, bool) override {
    return first + count > m_vertexCount ? nullptr : m_store.data() + first * m_vertexSize;
  }
  void UnlockVertexBuffer() override {}
  void RenderPrimitives(e_Primitive, unsigned long, unsigned long, const RenderingParams&) override {}

private:
  std::vector<unsigned char> m_store;
};

// A page texture that only knows its size.
class SizeTexture : public Texture {
public:
  SizeTexture(int width, int height)
      : Texture(0, PointT<int>(1, 1), e_PixelType_RGBA8), m_size(width, height) {}
  unsigned GetFrameCount() const override { return 1; }
  PointT<int> GetFrameSize(unsigned) const override { return m_size; }
  RectT<int> GetUserFrameRect(unsigned) const override { return RectT<int>(0, 0, m_size.x, m_size.y); }
  std::wstring GetTextureName() const override { return L"page"; }
  void GetTextureSizeInMemory(TextureSizeInfo& info) const override { info = TextureSizeInfo(); }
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
  PointT<int> m_size;
};

class NullRenderer : public Renderer, public GraphicFactory {
public:
  explicit NullRenderer(Window& window) : Renderer(window) {}
  std::wstring GetRendererName() const override { return L"Null"; }
  void UseVerticalSync(bool) override {}
  GraphicFactory& GetGraphicFactory() override { return *this; }
  RenderTarget* GetRenderTarget() const override { return nullptr; }
  RefCounterPtr<RenderTarget> SetRenderTarget(RenderTarget*) override { return nullptr; }
  void Begin2DScene() override { Signal(&RendererEventSink::OnBegin2DScene, *this); }
  void End2DScene() override { Signal(&RendererEventSink::OnEnd2DScene, *this); }
  void ClearViewport(const Color&) override {}
  void Display() override { AfterDisplay(true); }
  float SetAlpha(float) override { return 1; }
  PointT<float> SetViewPortShift(const PointT<float>&) override { return PointT<float>(); }
  std::wstring GetDiagInfoString() const override { return L""; }
  void CreatePrimitiveRenderer(unsigned long count, unsigned long size, unsigned int format,
                               RefCounterPtr<PrimitiveRenderer>& renderer) const override {
    renderer = new NullPrimitiveRenderer(const_cast<NullRenderer&>(*this), count, size, format);
  }
  int GetMaxTextureSize() const override { return 2048; }
  PointT<int> GetMaxRenderTargetSize() const override { return PointT<int>(800, 600); }
  void CreateTexture(int, Image& image, unsigned int, RefCounterPtr<Texture>& texture) const override {
    texture = new SizeTexture(image.GetWidth(), image.GetHeight());
  }
  void CreateTexture(int, Image&, const RectT<int>& rect, RefCounterPtr<Texture>& texture) const override {
    texture = new SizeTexture(rect.GetWidth(), rect.GetHeight());
  }
  void CreateTextureRenderTarget(bool, const PointT<int>&,
                                 RefCounterPtr<TextureRenderTarget>&) const override {}
};

// The window, renderer and the demo's Text font.
struct TextScene {
  TextScene() {
    char exe[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    std::string dir(exe, n > 0 ? static_cast<std::size_t>(n) : 0);
    dir = dir.substr(0, dir.find_last_of('/'));
    ResourceLoader::Instance().SetDataDirectory(CharConv::U8ToW(dir + "/../data"));
    fonts.reset(new BitmapFontManager(*renderer));
    fonts->GetFont(L"Text", font);
  }
  ~TextScene() {
    font = nullptr;
    fonts.reset();
  }
  RefCounterPtr<rendertest::FakeWindow> window = new rendertest::FakeWindow;
  RefCounterPtr<NullRenderer> renderer = new NullRenderer(*window);
  std::unique_ptr<BitmapFontManager> fonts;
  RefCounterPtr<BitmapFont> font;
};

struct QuadVertex {
  float x, y, z, s, t;
};

// The glyphs of the text, looked up once, as the plain loops use them.
std::vector<const impl::BitmapChar*> Glyphs(BitmapFontManager& fonts, const std::wstring& text) {
  impl::BitmapFontImpl& loaded = fonts.GetCache().GetFont(L"Text");
  std::vector<const impl::BitmapChar*> glyphs;
  for (wchar_t c : text)
    glyphs.push_back(&loaded.GetBitmapChar(c));
  fonts.GetCache().ReleaseFont(&loaded);
  return glyphs;
}

std::wstring Words(std::size_t length) {
  const std::wstring words = L"The quick brown fox jumps over the lazy dog near Mirewood. ";
  std::wstring text;
  while (text.size() < length)
    text += words;
  return text.substr(0, length);
}

void BM_TextRenderVsPlainQuads(benchmark::State& state) {
  TextScene scene;
  const std::wstring line = Words(200);
  RefCounterPtr<Text> text =
      new Text(*scene.font, line, PointT<float>(8000, 40), e_TextStyle_SingleLine, PointT<float>());
  const std::vector<const impl::BitmapChar*> glyphs = Glyphs(*scene.fonts, line);
  std::vector<QuadVertex> quads(4 * glyphs.size());
  const auto viaText = [&] {
    const auto start = paired::Clock::now();
    scene.renderer->Begin2DScene();
    text->Render();
    scene.renderer->End2DScene();
    return paired::Seconds(start);
  };
  const auto plain = [&] {
    const auto start = paired::Clock::now();
    float pen = 0;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
      const impl::BitmapChar& g = *glyphs[i];
      const float l = pen + g.offset.x, t = g.offset.y;
      const float r = l + g.rect.GetWidth(), b = t + g.rect.GetHeight();
      QuadVertex* v = &quads[4 * i];
      v[0] = {l, b, 0, g.rect.left / 256.0f, g.rect.bottom / 256.0f};
      v[1] = {l, t, 0, g.rect.left / 256.0f, g.rect.top / 256.0f};
      v[2] = {r, t, 0, g.rect.right / 256.0f, g.rect.top / 256.0f};
      v[3] = {r, b, 0, g.rect.right / 256.0f, g.rect.bottom / 256.0f};
      pen += g.advance;
    }
    benchmark::DoNotOptimize(quads.data());
    benchmark::ClobberMemory();
    return paired::Seconds(start);
  };
  paired::Run(state, viaText, plain, "text", "plain", "ns_per_glyph", 1e9,
              static_cast<double>(glyphs.size()));
}
BENCHMARK(BM_TextRenderVsPlainQuads)->UseManualTime();

void BM_MeasuredTextVsPlainLayout(benchmark::State& state) {
  TextScene scene;
  const std::wstring paragraph = Words(1000);
  RefCounterPtr<BitmapFontDrawer> drawer;
  scene.font->CreateFontDrawer(PointT<float>(), drawer);
  const std::vector<const impl::BitmapChar*> glyphs = Glyphs(*scene.fonts, paragraph);
  const float width = 400;
  const auto measured = [&] {
    const auto start = paired::Clock::now();
    impl::MeasuredText layout(*drawer, paragraph, PointT<float>(width, 1000), 0);
    benchmark::DoNotOptimize(layout.GetLines().data());
    return paired::Seconds(start);
  };
  // Words summed glyph by glyph; a word that does not fit starts a line.
  const auto plain = [&] {
    const auto start = paired::Clock::now();
    std::vector<std::size_t> breaks;
    float lineWidth = 0, wordWidth = 0;
    std::size_t wordStart = 0;
    for (std::size_t i = 0; i <= glyphs.size(); ++i) {
      if (i == glyphs.size() || paragraph[i] == L' ') {
        if (lineWidth + wordWidth > width && lineWidth > 0) {
          breaks.push_back(wordStart);
          lineWidth = 0;
        }
        lineWidth += wordWidth + (i < glyphs.size() ? glyphs[i]->advance : 0);
        wordWidth = 0;
        wordStart = i + 1;
      } else {
        wordWidth += glyphs[i]->advance;
      }
    }
    benchmark::DoNotOptimize(breaks.data());
    return paired::Seconds(start);
  };
  paired::Run(state, measured, plain, "measured", "plain", "us", 1e6);
}
BENCHMARK(BM_MeasuredTextVsPlainLayout)->UseManualTime();

} // namespace
