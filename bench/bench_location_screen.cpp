// One frame of the demo garden on the location screen (calculation and the
// drawing of all three levels) through a renderer without GL that only
// counts its vertices, next to drawing the same sprites straight into the
// batcher with one projection a level, paired.
#include "../tests/Tessera/Window/WindowTestDoubles.h"
#include "GardenBench.h"
#include "ObjectBenchSupport.h"
#include "Paired.h"

#include <DelveCore/Location/LocAnimation.h>
#include <DelveCore/Location/LocAnimationCase.h>
#include <DelveCore/Location/LocAnimationSprite.h>
#include <DelveCore/Location/LocCompositeImage.h>
#include <DelveCore/Location/LocImage.h>
#include <DelveCore/Location/LocObjectOperation.h>
#include <DelveCore/Location/LocVocabulary.h>
#include <DelveCore/Location/LocationManager.h>
#include <DelveCore/LocationScreen/LocationScreen.h>

#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/GameContext.h>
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

// Textures from whole pictures and from their tiles.
class TileRenderer : public benchsupport::TexturingRenderer {
public:
  using TexturingRenderer::CreateTexture;
  using TexturingRenderer::TexturingRenderer;
  void CreateTexture(int traits, Image& image, const RectT<int>& rect,
                     RefCounterPtr<Texture>& texture) const override {
    texture = new FakeTexture(const_cast<TileRenderer&>(*this), traits, image, rect);
  }
};

// The pictures a graphic draws with, composite ones by their members.
void CollectImages(DelveCore::LocGraphic* graphic, std::vector<DelveCore::LocImage*>& images) {
  if (auto* image = dynamic_cast<DelveCore::LocImage*>(graphic)) {
    if (image->IsVisible())
      images.push_back(image);
  } else if (auto* composite = dynamic_cast<DelveCore::LocCompositeImage*>(graphic)) {
    for (const RefCounterPtr<DelveCore::LocGraphic>& member : composite->GetMembers())
      CollectImages(member.Get(), images);
  }
}

// The sprites of every shown picture, level by level.
std::vector<std::vector<RefCounterPtr<CapableGraphic>>> SpritesByLevel(const DelveCore::Location& location) {
  struct Collect : DelveCore::LocObjectOperation {
    void DoLocObjectOperation(DelveCore::LocObject& object) override {
      std::vector<DelveCore::LocImage*> images;
      if (auto* animation = dynamic_cast<DelveCore::LocAnimation*>(&object)) {
        // A running case draws its current frame.
        for (const auto& animationCase : animation->GetAllCases())
          if (animationCase->IsDrawn())
            images.push_back(&animationCase->GetSprite().GetCurrentFrame());
      } else {
        CollectImages(object.GetImage(), images);
      }
      const size_t level = static_cast<size_t>(object.Design().GetParallaxLevel());
      if (levels.size() <= level)
        levels.resize(level + 1);
      for (DelveCore::LocImage* image : images)
        levels[level].insert(levels[level].end(), image->GetSprites().begin(), image->GetSprites().end());
    }
    std::vector<std::vector<RefCounterPtr<CapableGraphic>>> levels;
  } collect;
  location.ForEachObject(collect);
  return collect.levels;
}

// The same sprites drawn straight into the batcher, one projection a level.
double RenderStraight(DelveCore::LocationScreen& screen,
                      const std::vector<std::vector<RefCounterPtr<CapableGraphic>>>& levels) {
  Renderer& renderer = screen.GetRenderer();
  const auto start = paired::Clock::now();
  renderer.Begin2DScene();
  for (size_t level = 0; level < levels.size(); ++level) {
    const RefCounterPtr<WorldProjection> previous =
        renderer.SetWorldProjection(&screen.GetLevelProjection(static_cast<int>(level)));
    for (const RefCounterPtr<CapableGraphic>& sprite : levels[level])
      sprite->Render();
    renderer.SetWorldProjection(previous.Get());
  }
  renderer.End2DScene();
  return paired::Seconds(start);
}

void BM_GardenFrameVsStraightSprites(benchmark::State& state) {
  gardenbench::DemoData data("mw_bench_location_screen");
  RefCounterPtr<wintest::TestMonitor> monitor = new wintest::TestMonitor(
      {VideoMode(1024, 600, 32)}, VideoMode(1024, 600, 32), RectT<int>(0, 0, 1024, 600));
  wintest::TestDesktop desktop(*monitor);
  Desktop::Replace(&desktop);
  {
    RefCounterPtr<FakeWindow> window = new FakeWindow;
    window->SetVideoMode(VideoMode(1024, 600, 32), false);
    RefCounterPtr<TileRenderer> renderer = new TileRenderer(*window);
    // Counting only, into the store the batcher writes directly, as with GL:
    // recording every draw would cost both sides more than the drawing.
    renderer->keepDraws = false;
    renderer->directStores = true;
    RefCounterPtr<GameContext> context = new GameContext(*renderer, nullptr);
    gardenbench::Garden garden(*context);
    DelveCore::LocationScreen* screen = garden.screen.Get();
    const auto frame = [&] {
      const auto start = paired::Clock::now();
      garden.Frame(*renderer);
      return paired::Seconds(start);
    };
    // The vertices one call of draw sends to the renderer.
    const auto vertices = [&](auto draw) {
      const unsigned long before = renderer->drawnVertices;
      draw();
      return renderer->drawnVertices - before;
    };
    if (!screen) {
      state.SkipWithError(garden.error.c_str());
    } else {
      frame();
      const unsigned long frameVertices = vertices(frame);
      const auto levels = SpritesByLevel(*garden.location);
      const unsigned long straightVertices = vertices([&] { return RenderStraight(*screen, levels); });
      if (frameVertices < 12 || straightVertices != frameVertices) {
        state.SkipWithError(("the garden drew " + std::to_string(frameVertices) + " vertices, its sprites " +
                             std::to_string(straightVertices))
                                .c_str());
      } else {
        // Each side fails when it draws other vertices than at the start.
        const auto checked = [&](auto draw) {
          const unsigned long before = renderer->drawnVertices;
          const double seconds = draw();
          return renderer->drawnVertices - before == frameVertices ? seconds : -1.0;
        };
        const auto gardenFrame = [&] { return checked(frame); };
        const auto straight = [&] { return checked([&] { return RenderStraight(*screen, levels); }); };
        paired::Run(state, gardenFrame, straight, "garden", "sprites", "us_per_frame", 1e6);
        state.counters["quads"] = static_cast<double>(frameVertices / 4);
      }
    }
  }
  Desktop::Replace(nullptr);
}
BENCHMARK(BM_GardenFrameVsStraightSprites)->UseManualTime();

} // namespace
