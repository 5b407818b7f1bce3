// The CPU cost of a frame of a screen's objects: 500 pictures built from
// settings, calculated and drawn through their object list into the sprite
// batcher (no GL: a primitive renderer that only counts), next to the same
// 500 sprites drawn directly, paired; both must draw the same vertices.
#include "../tests/Support/RenderTestDoubles.h"
#include "../tests/Tessera/Window/WindowTestDoubles.h"
#include "ObjectBenchSupport.h"
#include "Paired.h"

#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/GraphicCache.h>
#include <Tessera/Game/Screen.h>
#include <Tessera/Game/TObjectList.h>
#include <Tessera/Game/TScreen.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Window/Desktop.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace tsr;
using namespace rendertest;

namespace {

const int c_Objects = 500;

using benchsupport::TexturingRenderer;

std::string Bmp() {
  return mwtest::WhiteBmp(16, 16);
}

PointT<float> PositionOf(int i) {
  return PointT<float>(static_cast<float>(i % 25) * 32, static_cast<float>(i / 25) * 24);
}

// Draws the objects through their list, or through a TScreen of the same
// node (projection switch and screen rectangle included).
void ObjectsVsSprites(benchmark::State& state, bool asScreen) {
  std::vector<PointT<int>> positions;
  for (int i = 0; i < c_Objects; ++i)
    positions.emplace_back(static_cast<int>(PositionOf(i).x), static_cast<int>(PositionOf(i).y));
  const benchsupport::BenchData data(
      "bench_objects", benchsupport::BenchScreenXml("TImage", "<Source>gfx/a.bmp</Source>", "I", positions),
      "gfx/a.bmp", Bmp());
  if (!data.IsReady()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  {
    benchsupport::BenchObjects objects({asScreen, false, true});
    const RefCounterPtr<TexturingRenderer>& renderer = objects.renderer;
    const RefCounterPtr<GameContext>& context = objects.context;
    const RefCounterPtr<TScreen>& tscreen = objects.tscreen;
    const RefCounterPtr<TObjectList>& list = objects.list;
    std::vector<RefCounterPtr<Sprite>> sprites;
    for (int i = 0; i < c_Objects; ++i) {
      RefCounterPtr<Sprite> sprite;
      CreateSprite(context->GetGraphicFactory(), 0, ResourceLocator(L"gfx/a.bmp"), 1, sprite);
      sprite->Placement().SetPosition(PositionOf(i));
      sprites.push_back(sprite);
    }
    // A frame of the screen is its calculation and its drawing; both ways
    // must put the same vertices into the batcher.
    unsigned long objectVertices = 0;
    unsigned long spriteVertices = 0;
    const auto drawObjects = [&] {
      const unsigned long before = renderer->drawnVertices;
      const auto start = paired::Clock::now();
      renderer->Begin2DScene();
      if (tscreen) {
        tscreen->CalcScene();
        tscreen->RenderScene();
      } else {
        list->CalcScene();
        list->Render();
      }
      renderer->End2DScene();
      const double seconds = paired::Seconds(start);
      objectVertices = renderer->drawnVertices - before;
      return seconds;
    };
    const auto drawSprites = [&] {
      const unsigned long before = renderer->drawnVertices;
      const auto start = paired::Clock::now();
      renderer->Begin2DScene();
      for (const RefCounterPtr<Sprite>& sprite : sprites)
        sprite->Render();
      renderer->End2DScene();
      const double seconds = paired::Seconds(start);
      spriteVertices = renderer->drawnVertices - before;
      return seconds;
    };
    if (list->GetObjectVector().size() != static_cast<size_t>(c_Objects))
      state.SkipWithError("the objects did not load");
    else if (paired::Run(state, drawObjects, drawSprites, "objects", "sprites", "ns_per_object", 1e9,
                         c_Objects)) {
      if (objectVertices != spriteVertices || objectVertices == 0)
        state.SkipWithError(("the ways drew " + std::to_string(objectVertices) + " and " +
                             std::to_string(spriteVertices) + " vertices")
                                .c_str());
      state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * c_Objects);
    }
  }
}
void BM_ObjectListVsSprites(benchmark::State& state) {
  ObjectsVsSprites(state, false);
}
BENCHMARK(BM_ObjectListVsSprites)->UseManualTime();

void BM_TScreenVsSprites(benchmark::State& state) {
  ObjectsVsSprites(state, true);
}
BENCHMARK(BM_TScreenVsSprites)->UseManualTime();

} // namespace
