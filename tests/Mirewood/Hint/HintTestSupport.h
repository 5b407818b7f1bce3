#pragma once
// The hint tank of the demo's interface in a real window on the fixed-step
// clock: the panel "HintTank" on a plain screen over the interface settings,
// a new game's state, a recording remark and audio library, and, for the
// hint show, a demo location screen with a task of its level.
#include "Support/DemoWindowFixture.h"
#include "Tessera/Sound/SoundTestSupport.h"
#include "Tessera/Window/SdlTestSupport.h"

#include <Mirewood/HintTank.h>

#include <DelveCore/Game/GameState.h>
#include <DelveCore/GameUI/Remark.h>
#include <DelveCore/Level/HOCollector.h>
#include <DelveCore/Level/HOCollectorFactory.h>
#include <DelveCore/Level/LevelManager.h>
#include <DelveCore/Location/LocObject.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/Location/LocationGameState.h>
#include <DelveCore/Location/LocationManager.h>
#include <DelveCore/LocationScreen/LocationScreen.h>

#include <Tessera/Data/Locale.h>
#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Objects/TPanel.h>
#include <Tessera/Game/TScreen.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/GameRandom.h>
#include <Tessera/Sound/SonoLibrary.h>
#include <Tessera/Sound/SonoSoundEngine.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace hinttest {

using tsr::RefCounterPtr;

const float c_Dt = 1.0f / 60;

inline std::string Name(const DelveCore::LocObject& object) {
  return tsr::CharConv::WToA(object.Design().GetReferenceName(false));
}

// The interface settings as a plain screen: it holds the tank's panel.
class PanelScreen : public tsr::TScreen {
public:
  explicit PanelScreen(tsr::GameContext& context)
      : TScreen(context, tsr::ProgressInfo::NoProgress(),
                tsr::TScreenSettings(L"project/Screens/GameUI", tsr::e_TScreenType_Screen, nullptr)) {}
  void Recreate(tsr::ProgressInfo) override {}
};

// Records remarks as "id priority".
class RemarkRecorder : public DelveCore::Remark {
public:
  RefCounterPtr<DelveCore::GameWaitedOp> ShowRemark(const std::wstring& id, bool,
                                                    DelveCore::e_RemarkPriority priority) override {
    remarks.push_back(tsr::CharConv::WToA(id) + " " + std::to_string(priority));
    return nullptr;
  }
  std::vector<std::string> remarks;
};

class HintFixture : public demotest::DemoWindowFixture {
protected:
  void SetUp() override {
    DemoWindowFixture::SetUp();
    if (HasFatalFailure())
      return;
    // Sound events reach the recording library.
    tsr::SonoLibrary::Replace(&library);
    context = nullptr;
    engine = new tsr::SonoSoundEngine(L"data", *window);
    context = new tsr::GameContext(*renderer, engine.Get());
    tsr::Locale::Instance().SetLanguageId("EN", false);
    state = new DelveCore::GameState(tsr::ProgressInfo::NoProgress());
    state->RestartGame();
    ui = new PanelScreen(*context);
    ui->SetActive(true);
    ui->GetObjects().GetExistingObject(L"HintTank", panel);
    remark = new RemarkRecorder;
    tank = new Mirewood::HintTank(*state, *panel, *remark);
  }
  void TearDown() override {
    tank = nullptr;
    collector = nullptr;
    if (location && location->IsInLoop())
      location->EndLocationLoop();
    if (screen)
      screen->Dispose(false);
    screen = nullptr;
    location = nullptr;
    panel = nullptr;
    ui = nullptr;
    remark = nullptr;
    state = nullptr;
    context = nullptr;
    engine = nullptr;
    tsr::SonoLibrary::Replace(nullptr);
    DemoWindowFixture::TearDown();
  }

  // One frame as the interface screen runs it: drawn, input read, then the
  // tank's load animation, or once that is over its frame step, whose level
  // goes to the game state.
  void Frame() {
    ASSERT_LT(frames, 4000) << "frame limit";
    ++frames;
    renderer->Begin2DScene();
    renderer->ClearScene(tsr::Color::Black());
    if (screen) {
      screen->RenderScene();
      screen->RenderUITop();
    }
    ui->RenderScene();
    renderer->End2DScene();
    wintest::Pump();
    if (screen)
      screen->CalcScene();
    ui->CalcScene();
    if (!tank->IsLoadAnimationOver()) {
      tank->CalcLoadAnimation(ui->GetClock().GetTimeDelta());
    } else {
      tank->CalcScene();
      state->SetHintTankWaterLevel(tank->GetHintTankWaterLevel(), false);
    }
    renderer->Display();
    if (onFrame)
      onFrame();
  }
  // Frames until the condition holds, at most the bound; the frames run.
  int RunUntil(const std::function<bool()>& done, int bound) {
    int run = 0;
    while (!done() && run < bound && !HasFatalFailure()) {
      Frame();
      ++run;
    }
    EXPECT_TRUE(done()) << "not reached in " << bound << " frames";
    return run;
  }
  void LoadTank() {
    RunUntil([this] { return tank->IsLoadAnimationOver(); }, 600);
  }
  // A tank past its load animation with a hint ready.
  void ReadyTank() {
    tank->SetHintTankWaterLevel(0);
    LoadTank();
    RunUntil([this] { return tank->IsHintReady(); }, 120);
  }
  int Heard(const std::string& event) const { return library.Count(event); }

  // The location's screen in its loop, the level current and its task bound to the tank.
  void EnterLevel(const std::wstring& locationName, const std::wstring& level) {
    location = state->GetLocationManager().FindLocation(locationName);
    ASSERT_TRUE(location);
    state->SetCurrentLocation(locationName);
    location->GameState().SetCurrentLevel(false, level);
    DelveCore::LocationScreen::Create(*context, nullptr, *location, tsr::ProgressInfo::NoProgress(), screen);
    location->BeginLocationLoop();
    // The garden's choice then holds the key on the bench, out of the first view.
    tsr::GameRandom::Seed(4);
    const DelveCore::LevelScript* script = state->GetLevel(locationName, level);
    ASSERT_TRUE(script && script->GetHOTask());
    collector = DelveCore::HOCollectorFactory::CreateHOCollector(*location, state->GetInventory(),
                                                                 *script->GetHOTask());
    ASSERT_TRUE(collector);
    tank->SetHOTask(screen.Get(), collector.Get());
  }
  void Click(tsr::e_MouseButton button = tsr::e_MouseButton_Left) {
    tank->OnButtonClickEx(tank->GetFrontButton(), button);
  }

  soundtest::RecordingLibrary library;
  RefCounterPtr<tsr::SonoSoundEngine> engine;
  RefCounterPtr<DelveCore::GameState> state;
  RefCounterPtr<PanelScreen> ui;
  RefCounterPtr<tsr::TPanel> panel;
  RefCounterPtr<RemarkRecorder> remark;
  RefCounterPtr<Mirewood::HintTank> tank;
  RefCounterPtr<DelveCore::Location> location;
  tsr::ScreenRefCounterPtr<DelveCore::LocationScreen> screen;
  RefCounterPtr<DelveCore::HOCollector> collector;
  std::function<void()> onFrame;
  int frames = 0;
};

} // namespace hinttest
