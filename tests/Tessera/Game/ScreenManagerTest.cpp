/*
 * Drives a ScreenManager with scripted screens and checks what is drawn, active, recreated and
 * announced. Frames are run either by hand with Frames or by the loop inside ShowMainScreen and
 * ShowPopupModal. Those calls block, so the scripts sit in onCalc hooks that act at given frame
 * numbers and must end their own loop with QuitScreenLoop. The draws and events of the screens are
 * collected in one shared log, which the tests clear just before the step they examine.
 */
#include "Tessera/Game/TreeManagerFixture.h"

#include <Tessera/Game/CompositeScreen.h>
#include <Tessera/Game/ScreenList.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Nucleus/RuntimeEnvironment.h>

#include <cstdlib>

using gametest::Frame;
using gametest::Log;
using gametest::TreeScreen;
using tsr::RefCounterPtr;
using tsr::ScreenId;
using tsr::ScreenManager;
using tsr::ScreenRefCounterPtr;
using tsr::TransitionInfo;

namespace {

using ScreenManagerTest = gametest::TreeManagerFixture<gametest::ContextFixture>;

TEST_F(ScreenManagerTest, TheRootDrawsMainPopupsAndOverlaysByOpacity) {
  // The topmost opaque screen decides: it is drawn together with what lies above it, and all below
  // is left out. The main screen is therefore drawn only in the first row, where popup and overlay
  // are both transparent.
  struct Case {
    bool popupOpaque, overlayOpaque;
    Log drawn;
  } cases[] = {
      {false, false, {"m draw", "p draw", "o draw"}},
      {true, false, {"p draw", "o draw"}},
      {false, true, {"o draw"}},
      {true, true, {"o draw"}},
  };
  const RefCounterPtr<TreeScreen> m = Make("m"), p = Make("p"), o = Make("o");
  m->logDraw = p->logDraw = o->logDraw = true;
  m->transparent = false;
  // Only the main screen: it, the two empty composites and the cursor screen
  // take z positions.
  manager->ShowMainScreen(*m, false, 0.0);
  Frames(1);
  log.clear();
  renderer->Begin2DScene();
  manager->GetRootScreen()->RenderScene();
  renderer->End2DScene();
  EXPECT_EQ(Log{"m draw"}, log);
  EXPECT_EQ(4, renderer->GetZPosition().screen);
  ScreenId popup, overlay;
  manager->ShowPopup(*p, popup);
  manager->ShowOverlay(*o, overlay);
  Frames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.popupOpaque) + std::to_string(c.overlayOpaque));
    // The opacity is changed on screens that are already shown, so the choice has to be made anew
    // in each frame.
    p->transparent = !c.popupOpaque;
    o->transparent = !c.overlayOpaque;
    log.clear();
    Frames(1);
    EXPECT_EQ(c.drawn, log);
  }
}

TEST_F(ScreenManagerTest, AClosedPopupLeavesAtTheNextCalculation) {
  const RefCounterPtr<TreeScreen> p = Make("p"), q = Make("q");
  // The close fade of 0.1 s is longer than one frame. That keeps q in the list at the calculation
  // that already removes p, which has no such fade.
  q->SetTransition(tsr::e_Transition_Close, TransitionInfo(tsr::e_TransitionEffect_Fade, 0.1f));
  ScreenId first, second;
  manager->ShowPopup(*p, first);
  manager->ShowPopup(*q, second);
  EXPECT_EQ(first.Get() + 1, second.Get());
  Frames(2);
  EXPECT_TRUE(p->IsActive());
  manager->ClosePopup(first);
  manager->ClosePopup(second);
  EXPECT_FALSE(p->IsActive()) << "deactivated at once";
  EXPECT_TRUE(manager->IsPopupShown(first)) << "not before the next calculation";
  // Both popups are still listed at this point, so the transitions are not over.
  EXPECT_FALSE(manager->IsTransitionOver());
  Frames(1);
  EXPECT_FALSE(manager->IsPopupShown(first));
  EXPECT_TRUE(manager->IsPopupShown(second)) << "still closing";
  manager->WaitTransitionsEnd();
  EXPECT_FALSE(manager->IsPopupShown(second));
  EXPECT_EQ(1, gametest::Count(log, "q close over"));
  EXPECT_EQ(0, loopWindow->contentsReady) << "no main screen has opened";
  // Closing a free or cleared id does nothing.
  manager->ClosePopup(second);
  manager->ClosePopup(ScreenId());
  EXPECT_FALSE(manager->IsPopupShown(ScreenId()));
}

// The modal calls nest on the stack: the loop of m calls ShowPopupModal for p1, whose loop calls
// it for p2. Each call returns only when its popup's loop has ended, so the states recorded right
// after it show what was restored at that level.
TEST_F(ScreenManagerTest, AModalPopupOverAModalPopupRestoresBothLevels) {
  const RefCounterPtr<TreeScreen> m = Make("m"), p1 = Make("p1"), p2 = Make("p2"), plain = Make("plain");
  ScreenId plainId;
  struct State {
    bool m, p1, plain;
  };
  std::vector<std::pair<std::string, State>> states;
  auto record = [&](const std::string& when) {
    states.emplace_back(when, State{m->IsActive(), p1->IsActive(), plain->IsActive()});
  };
  m->onCalc = [&](int frame) {
    // The plain popup is shown two frames before the modal one, so that it is already active when
    // the first state is recorded.
    if (frame == 3) {
      manager->ShowPopup(*plain, plainId);
    } else if (frame == 5) {
      record("before");
      manager->ShowPopupModal(*p1, false, 0.0);
      record("after p1");
      // Reached only after the whole p1 loop has returned; it ends the run started by
      // ShowMainScreen below.
      m->QuitScreenLoop();
    } else if (frame > 100) {
      // A guard against hanging: if m never gets to quit, the game loop is stopped and the
      // assertion after the run fails.
      context->QuitGameLoop();
    }
  };
  p1->onCalc = [&](int frame) {
    if (frame == 3) {
      record("in p1");
      manager->ShowPopupModal(*p2, false, 0.0);
      record("after p2");
    } else if (frame == 5) {
      p1->QuitScreenLoop();
    }
  };
  p2->onCalc = [&](int frame) {
    if (frame == 3) {
      record("in p2");
      p2->QuitScreenLoop();
    }
  };
  manager->ShowMainScreen(*m, true, 0.0);
  ASSERT_TRUE(context->IsGameLoopRunning());
  // A modal popup deactivates all that is below it and gives back only its own level. After p2
  // just p1 is active again, while m and the plain popup wait until p1 has ended too.
  const std::vector<std::pair<std::string, State>> expected = {
      {"before", {true, false, true}},    {"in p1", {false, true, false}},   {"in p2", {false, false, false}},
      {"after p2", {false, true, false}}, {"after p1", {true, false, true}},
  };
  ASSERT_EQ(expected.size(), states.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].first);
    EXPECT_EQ(expected[i].first, states[i].first);
    EXPECT_EQ(expected[i].second.m, states[i].second.m);
    EXPECT_EQ(expected[i].second.p1, states[i].second.p1);
    EXPECT_EQ(expected[i].second.plain, states[i].second.plain);
  }
  // The main screen that is already shown is continued, not reopened.
  m->onCalc = [&](int frame) {
    // This hook only ends the loop; the former one would show the popups again.
    if (frame == 8)
      m->QuitScreenLoop();
  };
  m->frames = 0;
  log.clear();
  manager->ShowMainScreen(*m, true, 0.0);
  EXPECT_EQ(0, gametest::Count(log, "m open started"));
  EXPECT_TRUE(manager->IsPopupShown(plainId)) << "popups stay";
  EXPECT_EQ(1, loopWindow->contentsReady) << "once per manager";
}

// The screen a new main screen replaces is not kept for the new one's run.
TEST_F(ScreenManagerTest, AReplacedMainScreenGoesDuringTheNextOnesRun) {
  // Not const, because the test must give up its own reference: the destruction can be seen in the
  // log only if the manager held the last one.
  RefCounterPtr<TreeScreen> first = Make("first");
  first->logDestruction = true;
  manager->ShowMainScreen(*first, false, 0.0);
  Frames(1);
  first = nullptr;
  const RefCounterPtr<TreeScreen> second = Make("second");
  bool goneInRun = false;
  second->onCalc = [&](int frame) {
    if (frame == 3) {
      // Looked up while the loop of second is running. After the return it would be too late to
      // tell whether the old screen went during the run or at its end.
      goneInRun = gametest::Count(log, "first gone") == 1;
      second->QuitScreenLoop();
    }
  };
  manager->ShowMainScreen(*second, true, 0.0);
  EXPECT_TRUE(goneInRun);
}

TEST_F(ScreenManagerTest, NoModalPopupWhileTheGameLoopIsStopped) {
  const RefCounterPtr<TreeScreen> p = Make("p");
  context->QuitGameLoop();
  // With the game loop stopped the call returns without calculating a frame of the popup or
  // leaving it in the list.
  manager->ShowPopupModal(*p, true, 0.0);
  EXPECT_EQ(0, p->frames);
  EXPECT_EQ(0u, PopupCount());
  context->RestartGameLoop();
}

TEST_F(ScreenManagerTest, MessagesWithoutAMessageScreenGiveTheDefault) {
  tsr::MessageDefinition definition(L"Header", L"Text", {tsr::e_MessageButton_Yes, tsr::e_MessageButton_No});
  // Two different defaults are tried, so a fixed answer would not pass.
  EXPECT_EQ(tsr::mr_Yes, manager->ShowMessage(definition, 0.0, tsr::mr_Yes, true));
  EXPECT_EQ(tsr::mr_No, manager->ShowMessage(definition, 0.0, tsr::mr_No, false));
  // Supplies the heading that the logged error message is expected to carry; the language set
  // below selects the EN entry.
  Put("GameData/xml/text_framework.xml",
      "<Texts><Common><Attention><EN>Attention</EN></Attention></Common></Texts>");
  tsr::ResourceLoader::Instance().SetLanguageId(L"EN");
  manager->ShowErrorMessage(L"Broken");
  EXPECT_EQ(0u, PopupCount());
  // The streams are closed first, so that buffered text is in the file when it is read.
  tsr::DebugLog::Instance().CloseStreams();
  const std::string logText = mwtest::ReadFile(m_temp.File("appdata/ProgramLog/Current/tsr1-debug.log"));
  EXPECT_NE(std::string::npos, logText.find("Message box \"Attention\": Broken")) << logText;
}

TEST_F(ScreenManagerTest, ListsFollowRecreatedMembers) {
  const RefCounterPtr<TreeScreen> owner = Make("owner"), a = Make("a");
  // The owner is made active first, since an added member takes over its activity.
  owner->SetActive(true);
  const RefCounterPtr<tsr::ScreenList> list = new tsr::ScreenList(*owner);
  struct Listener : tsr::ScreenEventSink {
    void OnScreenActivate(tsr::Screen&) override { ++activations; }
    int activations = 0;
  } listener;
  list->AddSink(listener);
  const ScreenId id = list->AddScreen(*a);
  EXPECT_TRUE(a->IsActive()) << "takes the owner's activity";
  EXPECT_EQ(1, listener.activations);
  RefCounterPtr<TreeScreen> replacement = Make("b");
  // The hook holds a bare pointer, so the test keeps its own reference until Recreate has handed
  // the replacement to the list.
  a->makeReplacement = [screen = replacement.Get()] { return screen; };
  list->Recreate(tsr::ProgressInfo::NoProgress());
  // From here on the list keeps the replacement alive.
  replacement = nullptr;
  tsr::Screen* b = list->GetScreen(id);
  ASSERT_NE(a.Get(), b);
  EXPECT_TRUE(b->IsActive());
  EXPECT_EQ(2, listener.activations) << "the replacement's activation is heard";
  // Switched off and on again to get one more activation, from 2 to 3. It shows that the list
  // listens to the replacement itself and did not just announce the exchange.
  b->SetActive(false);
  b->SetActive(true);
  EXPECT_EQ(3, listener.activations);
  a->SetActive(true);
  EXPECT_EQ(3, listener.activations) << "the old screen is no longer heard";
  // The bare pointer in the hook is dropped before the list lets go of the replacement.
  a->makeReplacement = nullptr;
  // The listener is declared after the list and so is destroyed before it; it has to be unhooked
  // while both exist.
  list->RemoveSink(listener);
  list->Clear();
  owner->SetActive(false);
}

TEST_F(ScreenManagerTest, CompositeRecreationSharesTheProgressRange) {
  struct Indicator : tsr::ProgressIndicator {
    void SetProgress(float progress) override { values.push_back(progress); }
    std::vector<float> values;
  };
  // Each member reports the end of its share.
  struct ShareScreen : TreeScreen {
    using TreeScreen::TreeScreen;
    void Recreate(tsr::ProgressInfo progress) override { progress.SetProgress(1.0f); }
  };
  const RefCounterPtr<Indicator> indicator = new Indicator;
  const RefCounterPtr<tsr::CompositeScreen> composite = new tsr::CompositeScreen(*context);
  for (const char* name : {"a", "b", "c"}) {
    const RefCounterPtr<TreeScreen> member = new ShareScreen(*context, log, name);
    composite->GetScreens().AddScreen(*member);
  }
  // The range 0 to 1 is cut into equal shares, one for each member, so three members end at 1/3,
  // 2/3 and 1. Exactly three values also means that the composite adds no report of its own.
  composite->Recreate(tsr::ProgressInfo(indicator, ""));
  ASSERT_EQ(3u, indicator->values.size());
  EXPECT_NEAR(1.0f / 3, indicator->values[0], 1e-6);
  EXPECT_NEAR(2.0f / 3, indicator->values[1], 1e-6);
  EXPECT_NEAR(1.0f, indicator->values[2], 1e-6);
}

// Only the topmost active level is recreated: the main screen if nothing else claims the reload,
// otherwise the overlay or the modal popup. When the main screen is recreated the ordinary popup
// vanishes; in the other two cases it stays.
TEST_F(ScreenManagerTest, ReloadRecreatesWhatIsActive) {
  struct Case {
    const char* name;
    bool overlay, modal;
    int main, over, modalRecreated;
    bool popupStays;
  } cases[] = {
      {"main screen", false, false, 1, 0, 0, false},
      {"active overlay", true, false, 0, 1, 0, true},
      {"modal popup", false, true, 0, 0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RefCounterPtr<TreeScreen> m = Make("m"), p = Make("p"), o = Make("o");
    manager->ShowMainScreen(*m, false, 0.0);
    ScreenId popupId, overlayId;
    manager->ShowPopup(*p, popupId);
    if (c.overlay)
      manager->ShowOverlay(*o, overlayId);
    Frames(2);
    const RefCounterPtr<TreeScreen> modal = Make("modal");
    if (c.modal) {
      // ShowPopupModal blocks, so the reload has to come from inside the popup's loop, while m and
      // p are inactive beneath it.
      modal->onCalc = [&](int frame) {
        if (frame == 3) {
          manager->Reload();
          modal->QuitScreenLoop();
        }
      };
      manager->ShowPopupModal(*modal, false, 0.0);
    } else {
      manager->Reload();
    }
    EXPECT_EQ(c.main, m->recreated);
    EXPECT_EQ(0, p->recreated) << "inactive under the modal popup, or vanished";
    EXPECT_EQ(c.over, o->recreated);
    EXPECT_EQ(c.modalRecreated, modal->recreated);
    EXPECT_EQ(c.popupStays, manager->IsPopupShown(popupId));
    EXPECT_TRUE(m->IsActive()) << "active again afterwards";
    // The popup may have vanished and the overlay may never have been shown; closing such an id is
    // harmless, so each row cleans up in the same way.
    manager->ClosePopup(popupId);
    manager->CloseOverlay(overlayId);
    // The manager is shared by the rows. Another main screen replaces m, and the wait lets
    // everything finish before the next row.
    manager->ShowMainScreen(*Make("next"), false, 0.0);
    manager->WaitTransitionsEnd();
  }
}

TEST_F(ScreenManagerTest, WindowAndContextNotifications) {
  const RefCounterPtr<TreeScreen> m = Make("m");
  manager->ShowMainScreen(*m, false, 0.0);
  // The frame loop draws while the window is active; otherwise the manager does.
  window->Signal(&tsr::WindowEventSink::OnWindowDrawContent, static_cast<tsr::Window&>(*window));
  EXPECT_EQ(0, m->draws);
  loopWindow->active = false;
  window->Signal(&tsr::WindowEventSink::OnWindowDrawContent, static_cast<tsr::Window&>(*window));
  EXPECT_EQ(1, m->draws);
  EXPECT_EQ(1, renderer->displays);
  loopWindow->active = true;
  // A rerender request draws even though the window is active again, but it does not calculate a
  // further frame.
  context->FireRerender();
  EXPECT_EQ(2, m->draws);
  EXPECT_EQ(1, m->frames);
  // Every screen's events reach the manager's listeners; each frame is announced.
  struct Listener : tsr::ScreenEventSink, tsr::ScreenManagerEventSink {
    void OnScreenShow(tsr::Screen&) override { ++shown; }
    void OnSuperCalcScene(ScreenManager&, float) override { ++frames; }
    int shown = 0, frames = 0;
  } listener;
  manager->GetScreenEvents().AddSink(listener);
  manager->GetManagerEvents().AddSink(listener);
  const RefCounterPtr<TreeScreen> p = Make("p"), o = Make("o");
  ScreenId popup, overlay;
  manager->ShowPopup(*p, popup);
  manager->ShowOverlay(*o, overlay);
  Frames(2);
  // One show event for the popup and one for the overlay, though they live in different lists.
  EXPECT_EQ(2, listener.shown);
  EXPECT_EQ(2, listener.frames);
  manager->GetScreenEvents().RemoveSink(listener);
  manager->GetManagerEvents().RemoveSink(listener);
  // After the release nothing is shown any more.
  manager->ReleaseScreens();
  // This screen has no hook to end its loop, so the call has to return by itself, although it was
  // asked to run the loop.
  manager->ShowMainScreen(*Make("late"), true, 0.0);
  ScreenRefCounterPtr<tsr::Screen> main;
  EXPECT_FALSE(manager->GetMainScreen(main));
}

// Only a process that has handed out no id yet sees the first one.
TEST_F(ScreenManagerTest, TheFirstIdOfTheRunIsOne) {
  // In this style the child runs the test binary afresh instead of only forking, so it starts
  // without the ids that earlier tests have handed out.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child reports through its exit code, and _Exit leaves at once without running destructors.
  // The last id must be 0 before the first screen is added, and that screen must get 1.
  EXPECT_EXIT(
      {
        const RefCounterPtr<TreeScreen> a = Make("a");
        const RefCounterPtr<tsr::ScreenList> list = new tsr::ScreenList(*a);
        const bool first = tsr::ScreenList::GetLastScreenId() == 0 && list->AddScreen(*a).Get() == 1;
        std::_Exit(first ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

} // namespace
