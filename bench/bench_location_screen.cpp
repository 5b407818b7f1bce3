// One frame of the demo garden on the location screen (calculation and the
// drawing of all three levels) through a renderer without GL that only
// records its draws, next to submitting the same quads with the same
// textures straight to a primitive batcher, paired.
#include "../tests/Tessera/Window/WindowTestDoubles.h"
#include "ObjectBenchSupport.h"
#include "Paired.h"

#include <DelveCore/Location/LocVocabulary.h>
#include <DelveCore/Location/LocationManager.h>
#include <DelveCore/LocationScreen/LocationScreen.h>

#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/GameContext.h>
#include <Tessera/Graphics/PrimitiveBatcher.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Window/Desktop.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

using namespace tsr;
using namespace rendertest;

namespace {

const unsigned c_Format = e_VertexFormat_Position | e_VertexFormat_TexCoord0;

// The data folder the build assembles beside the programs' folder.
std::filesystem::path DataFolder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "data";
}

// A texture of one picture rectangle, with its opaque mask when asked for.
class TileTexture : public Texture {
public:
  TileTexture(Renderer& renderer, int traits, Image& image, const RectT<int>& rect)
      : Texture(traits, image, rect), m_size(rect.GetWidth(), rect.GetHeight()) {
    renderer.OnTextureCreate(*this);
  }
  unsigned GetFrameCount() const override { return 1; }
  PointT<int> GetFrameSize(unsigned) const override { return m_size; }
  RectT<int> GetUserFrameRect(unsigned) const override { return RectT<int>(0, 0, m_size.x, m_size.y); }
  std::wstring GetTextureName() const override { return L"tile"; }
  void GetTextureSizeInMemory(TextureSizeInfo& info) const override {
    info = TextureSizeInfo();
    info.totalBytes = static_cast<unsigned>(m_size.x * m_size.y * 4);
    info.texelSize = 4;
    info.pixelSize = 4;
    info.pieceSizes.push_back(m_size);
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
  PointT<int> m_size;
};

// Textures from whole pictures and from their tiles.
class TileRenderer : public benchsupport::TexturingRenderer {
public:
  using TexturingRenderer::TexturingRenderer;
  using TexturingRenderer::CreateTexture;
  void CreateTexture(int traits, Image& image, const RectT<int>& rect,
                     RefCounterPtr<Texture>& texture) const override {
    texture = new TileTexture(const_cast<TileRenderer&>(*this), traits, image, rect);
  }
};

struct Quads {
  Texture* texture;
  std::vector<float> lefts;
};

double SubmitStraight(Renderer& renderer, PrimitiveBatcher& batcher, const std::vector<Quads>& draws) {
  const auto start = paired::Clock::now();
  renderer.Begin2DScene();
  RenderingParams params;
  for (const Quads& draw : draws) {
    params.texture0 = draw.texture;
    for (float left : draw.lefts) {
      if (void* place = batcher.ReserveVertices(e_Primitive_Quads, 4, params)) {
        MakeQuad(static_cast<SpriteVertex*>(place), left, 0, 256);
        continue;
      }
      SpriteVertex v[4];
      MakeQuad(v, left, 0, 256);
      batcher.RenderPrimitives(e_Primitive_Quads, v, 0, 4, params);
    }
  }
  renderer.End2DScene();
  return paired::Seconds(start);
}

void BM_GardenFrameVsStraightQuads(benchmark::State& state) {
  const std::filesystem::path temp = std::filesystem::temp_directory_path() / "mw_bench_location_screen";
  ApplicationDataStorage::Instance().SetCustomLocation(temp.wstring() + L"/appdata");
  ResourceLoader::Instance().SetDataDirectory(DataFolder().wstring());
  ResourceLoader::Instance().SetLanguageId(L"EN");
  RefCounterPtr<wintest::TestMonitor> monitor = new wintest::TestMonitor(
      {VideoMode(1024, 600, 32)}, VideoMode(1024, 600, 32), RectT<int>(0, 0, 1024, 600));
  wintest::TestDesktop desktop(*monitor);
  Desktop::Replace(&desktop);
  {
    RefCounterPtr<FakeWindow> window = new FakeWindow;
    window->SetVideoMode(VideoMode(1024, 600, 32), false);
    RefCounterPtr<TileRenderer> renderer = new TileRenderer(*window);
    RefCounterPtr<GameContext> context = new GameContext(*renderer, nullptr);
    std::unique_ptr<DelveCore::LocationManager> locations;
    RefCounterPtr<DelveCore::Location> garden;
    ScreenRefCounterPtr<DelveCore::LocationScreen> screen;
    try {
      locations = std::make_unique<DelveCore::LocationManager>(ProgressInfo::NoProgress());
      garden = locations->FindLocation(L"garden");
      if (garden) {
        garden->GameState().ResetGameState();
        DelveCore::LocationScreen::Create(*context, nullptr, *garden, ProgressInfo::NoProgress(), screen);
        garden->BeginLocationLoop();
      }
    } catch (const Exception& e) {
      state.SkipWithError(CharConv::WToA(e.GetText()).c_str());
      screen = nullptr;
    }
    const auto frame = [&] {
      const auto start = paired::Clock::now();
      screen->CalcScene();
      renderer->Begin2DScene();
      screen->RenderScene();
      renderer->End2DScene();
      return paired::Seconds(start);
    };
    // What one frame draws, as quads per texture.
    std::vector<Quads> drawn;
    size_t quads = 0;
    if (screen) {
      frame();
      renderer->draws.clear();
      frame();
      for (const Draw& draw : renderer->draws) {
        drawn.push_back(Quads{draw.texture, {}});
        for (size_t i = 0; i + 3 < draw.positions.size(); i += 4)
          drawn.back().lefts.push_back(draw.positions[i]);
        quads += drawn.back().lefts.size();
      }
    }
    RefCounterPtr<PrimitiveBatcher> batcher = new PrimitiveBatcher(*renderer, sizeof(SpriteVertex), c_Format);
    if (!screen) {
      if (!state.error_occurred())
        state.SkipWithError("the garden did not load");
    } else if (quads < 3) {
      state.SkipWithError("the garden did not draw");
    } else {
      const auto garden = [&] {
        renderer->draws.clear();
        return frame();
      };
      const auto straight = [&] {
        renderer->draws.clear();
        return SubmitStraight(*renderer, *batcher, drawn);
      };
      paired::Run(state, garden, straight, "garden", "straight", "us_per_frame", 1e6);
      state.counters["quads"] = static_cast<double>(quads);
    }
    batcher = nullptr;
    if (garden && garden->IsInLoop())
      garden->EndLocationLoop();
    if (screen)
      screen->Dispose(false);
  }
  ResourceLoader::Instance().SetDataDirectory(L"");
  Desktop::Replace(nullptr);
  FrameworkSingletonFactory::DeleteAllObjects();
  std::filesystem::remove_all(temp);
}
BENCHMARK(BM_GardenFrameVsStraightQuads)->UseManualTime();

} // namespace
