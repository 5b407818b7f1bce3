/*
 * Lets a test drive a story frame by frame and watch it from two sides. The story gets its
 * renderer from the factory; the double logs the calls it receives and answers with flags the test
 * sets, while the recorder logs the events the story sends out. MakeStory needs the screen and the
 * factory that SetUp makes, and time passes for the story only through Frames and FramesUntil.
 */
#pragma once
// The story over the demo data in a real window: the interface screen the
// story objects go on, a factory that hands out the renderer under test,
// a renderer double, and a recorder of the story's events.
#include "Support/DemoScreensFixture.h"

#include <DelveCore/GameUI/GameUIFactory.h>
#include <DelveCore/GameUI/Story.h>
#include <DelveCore/GameUI/StoryEventSink.h>
#include <DelveCore/GameUI/StoryUI.h>

#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/TScreen.h>
#include <Tessera/Game/Tools/FixedStepClock.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace storytest {

using tsr::RefCounterPtr;

const float c_Frame = static_cast<float>(tsr::FixedStepClock::c_FrameStep);

// Hands out the story renderer it holds.
class StoryFactory : public DelveCore::GameUIFactory {
public:
  void CreateGameUI(DelveCore::GameState&, tsr::ScreenManager&, DelveCore::GameScreenLoopController&,
                    tsr::ProgressInfo, tsr::ScreenRefCounterPtr<DelveCore::GameUIScreen>&) override {}
  void CreateRemarkUI(tsr::ScreenManager&, tsr::TScreen&, tsr::ProgressInfo,
                      RefCounterPtr<DelveCore::RemarkUI>&) override {}
  void CreateStoryUI(tsr::ScreenManager&, tsr::TScreen&, tsr::ProgressInfo,
                     RefCounterPtr<DelveCore::StoryUI>& ui) override {
    // A null pointer is handed on as it is, which is how a test gets a story without a renderer.
    ui = storyUI;
  }
  RefCounterPtr<DelveCore::StoryUI> storyUI;
};

// A remark stays until the test ends it; calls are recorded.
class StoryUIDouble : public DelveCore::StoryUI {
public:
  void ShowStoryUI(bool showCaption) override { calls.push_back(showCaption ? "show caption" : "show"); }
  void HideStoryUI() override { calls.push_back("hide"); }
  void NextSection() override {
    calls.push_back("section");
    forwarded = false;
  }
  // The duration is cut to whole seconds in the log, so 2.0 gives "play Greeting 2" and 0.5 would
  // give 0. The flag drops because a new remark has just begun.
  void PlayRemark(DelveCore::StoryRemark& remark, float duration) override {
    calls.push_back("play " + std::string(remark.GetRemarkId().begin(), remark.GetRemarkId().end()) + " " +
                    std::to_string(static_cast<int>(duration)));
    over = false;
  }
  bool IsRemarkOver() const override { return over; }
  bool IsStoryForwarded() const override { return forwarded; }
  bool IsStoryCancelled() const override { return cancelled; }

  std::vector<std::string> calls;
  bool over = true;
  bool forwarded = false;
  bool cancelled = false;
};

// "start", "finish", "over <index>" and "object <name>".
class StoryRecorder : public DelveCore::StoryEventSink {
public:
  void OnStoryStarted(DelveCore::Story&) override { events.push_back("start"); }
  void OnStoryFinished(DelveCore::Story&) override { events.push_back("finish"); }
  void OnStoryRemarkOver(DelveCore::Story&, unsigned long index) override {
    events.push_back("over " + std::to_string(static_cast<long>(index)));
  }
  void OnStoryObjectOperationOver(DelveCore::Story&, const std::wstring& name) override {
    events.push_back("object " + std::string(name.begin(), name.end()));
  }
  std::vector<std::string> events;
};

class StoryFixture : public demotest::DemoScreensFixture {
protected:
  StoryFixture() : DemoScreensFixture(true) {}
  void SetUp() override {
    DemoScreensFixture::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so without this check the
    // lines below would go on with a half-made fixture.
    if (HasFatalFailure())
      return;
    interfaceScreen =
        new tsr::TScreen(*context, tsr::ProgressInfo::NoProgress(),
                         tsr::TScreenSettings(L"project/Screens/GameUI", tsr::e_TScreenType_Screen, nullptr));
    factory = new StoryFactory;
  }
  // The story knows the recorder only as a sink, and the recorder is a plain member destroyed
  // before the story pointer, so it is unhooked first. A test that made no story has nothing to
  // unhook.
  void TearDown() override {
    if (story)
      story->RemoveSink(recorder);
    story = nullptr;
    factory = nullptr;
    interfaceScreen = nullptr;
    DemoScreensFixture::TearDown();
  }
  DelveCore::Story& MakeStory(DelveCore::StoryUI* ui) {
    // Set before the story is made, so the story finds this renderer whenever it asks the factory.
    factory->storyUI = ui;
    story = new DelveCore::Story(*manager, *factory, *interfaceScreen, tsr::ProgressInfo::NoProgress());
    story->AddSink(recorder);
    return *story;
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i)
      story->CalcScene(c_Frame);
  }
  // Frames until the condition holds: how many it took, or -1 after the limit.
  template <class Done> int FramesUntil(Done done, int limit = 1200) {
    for (int i = 0; i < limit; ++i) {
      if (done())
        return i;
      story->CalcScene(c_Frame);
    }
    return done() ? limit : -1;
  }

  tsr::ScreenRefCounterPtr<tsr::TScreen> interfaceScreen;
  RefCounterPtr<StoryFactory> factory;
  RefCounterPtr<DelveCore::Story> story;
  StoryRecorder recorder;
};

} // namespace storytest
