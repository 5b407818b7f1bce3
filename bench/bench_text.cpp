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

// Only counts what is drawn; the batcher writes straight into the stores.
// Each texture has its picture's size, which the font pages need.
class PageRenderer : public rendertest::FakeRenderer {
public:
  explicit PageRenderer(Window& window) : FakeRenderer(window) {
    keepDraws = false;
    directStores = true;
  }
  void CreateTexture(int traits, Image& image, unsigned int, RefCounterPtr<Texture>& texture) const override {
    CreateTexture(traits, image, RectT<int>(0, 0, image.GetWidth(), image.GetHeight()), texture);
  }
  void CreateTexture(int traits, Image& image, const RectT<int>& rect,
                     RefCounterPtr<Texture>& texture) const override {
    texture = new rendertest::FakeTexture(const_cast<PageRenderer&>(*this), traits, image, rect);
  }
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
  RefCounterPtr<PageRenderer> renderer = new PageRenderer(*window);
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
  // A window wide enough for the whole ~2,200-pixel line, so that the text
  // draws every glyph the plain loop writes, none culled.
  scene.window->SetVideoMode(VideoMode(2560, 600, 32), false);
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
  if (!paired::Run(state, viaText, plain, "text", "plain", "ns_per_glyph", 1e9,
                   static_cast<double>(glyphs.size())))
    return;
  // Both sides write the same quads: four vertices a glyph each time.
  const double drawn =
      static_cast<double>(scene.renderer->drawnVertices) / static_cast<double>(state.iterations());
  state.counters["text_vertices"] = drawn;
  if (drawn != static_cast<double>(quads.size()))
    state.SkipWithError("the text did not draw every glyph");
}
BENCHMARK(BM_TextRenderVsPlainQuads)->UseManualTime();

void BM_MeasuredTextVsPlainLayout(benchmark::State& state) {
  TextScene scene;
  const std::wstring paragraph = Words(1000);
  RefCounterPtr<BitmapFontDrawer> drawer;
  scene.font->CreateFontDrawer(PointT<float>(), drawer);
  const float width = 400;
  const auto measured = [&] {
    const auto start = paired::Clock::now();
    impl::MeasuredText layout(*drawer, paragraph, PointT<float>(width, 1000), 0);
    benchmark::DoNotOptimize(layout.GetLines().data());
    return paired::Seconds(start);
  };
  // The characters looked up in the font the fastest public way (the whole
  // string at once, as the layout must look them up too), then words summed
  // glyph by glyph; a word that does not fit starts a line.
  const auto plain = [&] {
    const auto start = paired::Clock::now();
    const BitmapCharString glyphs = drawer->ConvertString(paragraph);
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
