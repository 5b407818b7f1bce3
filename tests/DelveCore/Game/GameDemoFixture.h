#pragma once
// The game over the demo data in a real window: a game screen with the
// interface double, a runner with the level-script runtime, and a way to run
// the runner with a step called every frame, bounded by frames.
#include "DelveCore/Game/DemoStateFixture.h"
#include "DelveCore/Game/GameScreenTestSupport.h"
#include "Support/ScreenFrames.h"
#include "Tessera/Game/ScreenTreeSupport.h"

#include <DelveCore/Game/GameExtraSettingsObserver.h>
#include <DelveCore/Game/GameRunner.h>
#include <DelveCore/Game/GameScript.h>
#include <DelveCore/Game/GameState.h>
#include <DelveCore/GameUI/TrophyPopup.h>

#include <Tessera/Game/ScreenEventSink.h>
#include <Tessera/Game/ScreenManagerEventSink.h>

#include <functional>
#include <memory>

namespace gamedemo {

using tsr::RefCounterPtr;

using mwtest::EachFrame;

// Closes every trophy popup one frame after it opened, keeping the titles shown.
class TrophyCloser : public tsr::ScreenEventSink, public tsr::ScreenManagerEventSink {
public:
  void OnInitScreenLoop(tsr::Screen& screen, bool) override {
    if (auto* popup = dynamic_cast<DelveCore::TrophyPopup*>(&screen)) {
      open.push_back(popup);
      titles.push_back(popup->GetTitle().GetText().GetText());
    }
  }
  void OnSuperCalcScene(tsr::ScreenManager&, float) override {
    for (const tsr::ScreenRefCounterPtr<DelveCore::TrophyPopup>& popup : open)
      popup->QuitScreenLoop(tsr::ModalResult(tsr::mr_Cancel));
    open.clear();
  }
  std::vector<tsr::ScreenRefCounterPtr<DelveCore::TrophyPopup>> open;
  std::vector<std::wstring> titles;
};

class GameDemoFixture : public DemoStateFixture {
protected:
  // The garden with its parallax levels is the one whose objects the task names.
  GameDemoFixture() : DemoStateFixture(true, true) {}
  void SetUp() override {
    DemoStateFixture::SetUp();
    if (HasFatalFailure())
      return;
    state->RestartGame();
    factory = new runnertest::UIFactoryDouble;
    screen = new DelveCore::GameScreen(*state, *manager, *factory, tsr::ProgressInfo::NoProgress());
    auto owned = std::make_unique<DelveCore::GameScript>();
    script = owned.get();
    runner = new DelveCore::GameRunner(*manager, *screen, std::move(owned));
  }
  void TearDown() override {
    runner = nullptr;
    screen = nullptr;
    factory = nullptr;
    DemoStateFixture::TearDown();
  }
  // Runs the runner with the step called every frame, bounded by frames.
  int RunWith(std::function<void()> step, int frames = 1500) {
    EachFrame each(std::move(step));
    gametest::FrameLimit limit(frames);
    manager->GetManagerEvents().AddSink(each);
    manager->GetManagerEvents().AddSink(limit);
    manager->GetManagerEvents().AddSink(trophies);
    manager->GetScreenEvents().AddSink(trophies);
    const int result = static_cast<int>(runner->Run());
    manager->GetScreenEvents().RemoveSink(trophies);
    manager->GetManagerEvents().RemoveSink(trophies);
    manager->GetManagerEvents().RemoveSink(limit);
    manager->GetManagerEvents().RemoveSink(each);
    return result;
  }

  TrophyCloser trophies;
  RefCounterPtr<runnertest::UIFactoryDouble> factory;
  RefCounterPtr<DelveCore::GameScreen> screen;
  RefCounterPtr<DelveCore::GameRunner> runner;
  // Owned by the runner.
  DelveCore::GameScript* script = nullptr;
};

} // namespace gamedemo
