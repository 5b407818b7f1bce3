// The cost of one hit-test round of a mouse move over 200 buttons built from
// settings, as an object list or as a TScreen, next to a plain loop testing
// the same 200 rectangles, paired.
#include "../tests/Support/RenderTestDoubles.h"
#include "../tests/Tessera/Window/WindowTestDoubles.h"
#include "ObjectBenchSupport.h"
#include "Paired.h"

#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/Screen.h>
#include <Tessera/Game/TObjectList.h>
#include <Tessera/Game/TScreen.h>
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

const int c_Buttons = 200;
const int c_Rounds = 100;

using benchsupport::TexturingRenderer;

std::string Bmp() {
  return mwtest::WhiteBmp(32, 16);
}

RectT<float> RectOf(int i) {
  const float x = static_cast<float>(i % 20) * 40;
  const float y = static_cast<float>(i / 20) * 24;
  return RectT<float>(x, y, x + 32, y + 16);
}

// Builds the buttons as an object list of a plain screen, or as a TScreen of
// the same node, and draws one frame so that the hit tests see z positions.
void ButtonsVsRects(benchmark::State& state, bool asScreen) {
  std::vector<PointT<int>> positions;
  for (int i = 0; i < c_Buttons; ++i)
    positions.emplace_back(static_cast<int>(RectOf(i).left), static_cast<int>(RectOf(i).top));
  const benchsupport::BenchData data(
      "bench_controls",
      benchsupport::BenchScreenXml("TButton", "<Source>gfx/b</Source><SourceMask>rect:32,16</SourceMask>",
                                   "B", positions),
      "gfx/b_s.bmp", Bmp());
  if (!data.IsReady()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  {
    benchsupport::BenchObjects objects({asScreen, true, false});
    const RefCounterPtr<FakeWindow>& window = objects.window;
    const RefCounterPtr<TexturingRenderer>& renderer = objects.renderer;
    renderer->Display();
    renderer->Begin2DScene();
    if (objects.tscreen) {
      objects.tscreen->RenderScene();
    } else {
      objects.screen->RenderScene();
      objects.list->Render();
    }
    renderer->End2DScene();
    std::vector<RectT<float>> rects;
    for (int i = 0; i < c_Buttons; ++i)
      rects.push_back(RectOf(i));
    MouseInput& mouse = window->GetMouseInput();
    // The point moves over the screen; about half the rounds hit a button.
    const auto pointOf = [](int round) { return PointT<int>((round * 37) % 800, (round * 13) % 120); };
    int hits = 0;
    const auto hitTest = [&] {
      const auto start = paired::Clock::now();
      for (int round = 0; round < c_Rounds; ++round)
        hits += mouse.HitTestImpl(pointOf(round)).GetObjectName().empty() ? 0 : 1;
      return paired::Seconds(start);
    };
    int plainHits = 0;
    const auto plain = [&] {
      const auto start = paired::Clock::now();
      for (int round = 0; round < c_Rounds; ++round) {
        const PointT<int> p = pointOf(round);
        const float x = static_cast<float>(p.x), y = static_cast<float>(p.y);
        int found = -1;
        for (int i = 0; i < c_Buttons; ++i) {
          const RectT<float>& r = rects[static_cast<size_t>(i)];
          if (r.left <= x && x < r.right && r.top <= y && y < r.bottom)
            found = i;
        }
        plainHits += found >= 0 ? 1 : 0;
      }
      return paired::Seconds(start);
    };
    if (objects.list->GetObjectVector().size() != static_cast<size_t>(c_Buttons))
      state.SkipWithError("the buttons did not load");
    else if (paired::Run(state, hitTest, plain, "buttons", "rects", "ns_per_round", 1e9, c_Rounds)) {
      if (hits != plainHits)
        state.SkipWithError(
            ("the hit tests disagree: " + std::to_string(hits) + " vs " + std::to_string(plainHits)).c_str());
      benchmark::DoNotOptimize(hits);
    }
  }
}
void BM_ButtonHitTestVsPlainRects(benchmark::State& state) {
  ButtonsVsRects(state, false);
}
BENCHMARK(BM_ButtonHitTestVsPlainRects)->UseManualTime();

void BM_TScreenButtonHitTestVsPlainRects(benchmark::State& state) {
  ButtonsVsRects(state, true);
}
BENCHMARK(BM_TScreenButtonHitTestVsPlainRects)->UseManualTime();

} // namespace
