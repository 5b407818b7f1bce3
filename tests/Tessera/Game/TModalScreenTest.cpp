/*
 * These tests drive a modal popup with keyboard, mouse and touch events fired at the window, and
 * check when its screen loop ends and which result it leaves. The fixture stores the settings,
 * builds the popup, starts its loop and works out window points inside, outside and on the edge of
 * its rectangle. A test then fires events or calls the loop methods and reads the loop state and
 * the modal result. A loop that has ended must be started again with InitScreenLoop before the
 * next check.
 */
#include "Tessera/Game/Objects/ObjectTestSupport.h"
#include "Tessera/Game/ScreenTreeSupport.h"

#include "Tessera/Sprites/FontFixture.h"

#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/TModalScreen.h>
#include <Tessera/Window/Window.h>

using namespace objtest;
using tsr::ModalResult;
using tsr::RefCounterPtr;
using tsr::TModalScreen;

namespace {

// Ask is 200 by 100 and centred, which leaves room beside it for releases outside. Other is loaded
// as a separate object list, and Choose holds a single button whose name is to become the result.
const char* const c_ProjectXml = R"(<project>
  <Popups><Ask><Width>200</Width><Height>100</Height><Position>center,center</Position><Center>0.5</Center></Ask></Popups>
  <Other><TTestControl><Blocker/></TTestControl></Other>
  <Choose><TButton><Retry><Source>gfx/plain</Source><Position>10,10</Position></Retry></TButton></Choose>
</project>)";

// A default result is Cancel with an empty name. A result made from a string takes the code
// mr_Custom and keeps the string, so L"Retry" equals both mr_Custom and the name Retry.
TEST(ModalResultTest, ComparesCodesAndNames) {
  const ModalResult cancel, yes(tsr::mr_Yes), named(std::wstring(L"Retry"));
  EXPECT_TRUE(cancel == tsr::mr_Cancel);
  EXPECT_TRUE(cancel.GetName().empty());
  EXPECT_TRUE(yes != tsr::mr_No);
  EXPECT_TRUE(named == tsr::mr_Custom);
  EXPECT_TRUE(named != tsr::mr_Cancel);
  EXPECT_TRUE(named == std::wstring(L"Retry"));
  EXPECT_TRUE(named != std::wstring(L"retry")) << "names are case-sensitive";
}

class TModalScreenTest : public ObjectFixture {
protected:
  void SetUp() override {
    ObjectFixture::SetUp();
    Put("GameData/xml/project.xml", c_ProjectXml);
    // The settings must be stored before this, because the constructor looks up
    // project/Popups/Ask.
    modal = new TModalScreen(*context, tsr::ProgressInfo::NoProgress(),
                             tsr::TScreenSettings(L"project/Popups/Ask", tsr::e_TScreenType_Popup, nullptr));
    modal->SetActive(true);
    modal->InitScreenLoop(false);
    tsr::RectT<float> rect;
    ASSERT_TRUE(modal->GetScreenRect(rect));
    const tsr::CoordConv conv = modal->GetCoordConv();
    // Mouse and touch events take window coordinates while the screen rectangle is in world units,
    // so the points go through the screen's own conversion.
    inside =
        conv.WorldToWindow(tsr::PointT<float>((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
    // The point is 20 units past the right edge but 10 below the top, so only its horizontal
    // position puts it outside.
    outside = conv.WorldToWindow(tsr::PointT<float>(rect.right + 20, rect.top + 10));
    // The right and bottom edges lie outside.
    edge = conv.WorldToWindow(tsr::PointT<float>(rect.right, rect.top + 10));
    // The empty initializer sets the array to false: the mouse enters with no button held, and no
    // press is pending when a test begins.
    const bool up[tsr::MouseInput::c_ButtonCount] = {};
    window->GetMouseInput().FireMouseEnter(inside, up);
  }
  void TearDown() override {
    // The popup was built on the fixture's context, so it is released before the base class takes
    // that down.
    modal = nullptr;
    ObjectFixture::TearDown();
  }
  // The button event carries no position, so the move before it decides where the press lands.
  void Press(const tsr::PointT<int>& at) {
    window->GetMouseInput().FireMouseMove(at);
    window->GetMouseInput().FireMouseButtonDown(tsr::e_MouseButton_Left);
  }
  void Release(const tsr::PointT<int>& at) {
    window->GetMouseInput().FireMouseMove(at);
    window->GetMouseInput().FireMouseButtonUp(tsr::e_MouseButton_Left);
  }
  bool Closed() const { return !modal->IsScreenLoopRunning(); }

  RefCounterPtr<TModalScreen> modal;
  tsr::PointT<int> inside, outside, edge;
};

TEST_F(TModalScreenTest, EscapeCancelsAndOtherKeysDoNothing) {
  window->GetKeyboardInput().FireKeyDown(tsr::e_Key_Return, false);
  EXPECT_FALSE(Closed());
  // This leaves a custom code and a name behind, so the next loop has to reset both parts of the
  // result.
  modal->QuitScreenLoop(ModalResult(std::wstring(L"Earlier")));
  modal->InitScreenLoop(false);
  EXPECT_TRUE(modal->GetModalResult() == tsr::mr_Cancel) << "every loop starts with no result";
  EXPECT_TRUE(modal->GetModalResult().GetName().empty());
  modal->QuitScreenLoop(ModalResult(tsr::mr_OK));
  modal->InitScreenLoop(false);
  // The new loop already reports Cancel, so it is the closed loop that shows the key was handled.
  window->GetKeyboardInput().FireKeyDown(tsr::e_Key_Escape, false);
  EXPECT_TRUE(Closed());
  EXPECT_TRUE(modal->GetModalResult() == tsr::mr_Cancel);
  EXPECT_TRUE(modal->GetModalResult().GetName().empty());
}

TEST_F(TModalScreenTest, AnUnknownButtonEndsTheLoopWithItsName) {
  // The button's source is gfx/plain, and its bitmap has to be there before the screen builds its
  // objects.
  Put("GameData/gfx/plain_s.bmp", spritetest::WhiteBmp(40, 20));
  const RefCounterPtr<TModalScreen> choose =
      new TModalScreen(*context, tsr::ProgressInfo::NoProgress(),
                       tsr::TScreenSettings(L"project/Choose", tsr::e_TScreenType_Popup, nullptr));
  choose->SetActive(true);
  choose->InitScreenLoop(false);
  RefCounterPtr<tsr::TButton> retry;
  choose->GetObjects().GetExistingObject(L"Retry", retry);
  // The click is signalled straight to the button's sinks, so no mouse position is involved.
  retry->Signal(&tsr::TButtonEventSink::OnButtonClick, *retry);
  EXPECT_FALSE(choose->IsScreenLoopRunning());
  EXPECT_TRUE(choose->GetModalResult() == tsr::mr_Custom);
  EXPECT_EQ(L"Retry", choose->GetModalResult().GetName());
  retry = nullptr;
}

TEST_F(TModalScreenTest, ReleaseOutsideOverEmptySpaceCancelsOnlyAfterAPress) {
  struct Case {
    const char* what;
    bool pressFirst;
    bool pressInside;
    bool releaseOutside;
    bool closed;
  } const cases[] = {
      {"press inside, release outside", true, true, true, true},
      {"press outside, release outside", true, false, true, true},
      {"press inside, release inside", true, true, false, false},
      {"pressed before the popup was active", false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A case may have ended the loop, so each one starts a new loop.
    modal->InitScreenLoop(false);
    // With the popup inactive the press passes it by. It is active again for the release, which
    // then finds no press to complete.
    if (!c.pressFirst)
      modal->SetActive(false);
    Press(c.pressInside ? inside : outside);
    modal->SetActive(true);
    Release(c.releaseOutside ? outside : inside);
    EXPECT_EQ(c.closed, Closed());
    // This holds for the open cases too, since a new loop starts out as Cancel.
    EXPECT_TRUE(modal->GetModalResult() == tsr::mr_Cancel);
  }
  // The release clears the press: a second release outside does nothing.
  modal->InitScreenLoop(false);
  Press(inside);
  // This release uses up the press without closing, so the one outside that follows has no press
  // left to end.
  Release(inside);
  Release(outside);
  EXPECT_FALSE(Closed());
  // The right edge is outside.
  Press(inside);
  Release(edge);
  EXPECT_TRUE(Closed());
}

TEST_F(TModalScreenTest, ReleaseOverAnObjectOfAnotherScreenDoesNotCancel) {
  const RefCounterPtr<tsr::TObjectList> others = Load(L"project/Other");
  RefCounterPtr<TestControl> blocker;
  others->GetExistingObject(L"Blocker", blocker);
  // The control belongs to a list outside the popup. Being hit there must count as a release over
  // an object, not over empty space.
  blocker->z = tsr::ObjectZPosition(1, 1, 1);
  screen->SetActive(true);
  Press(inside);
  Release(outside);
  EXPECT_FALSE(Closed());
  // The screen is switched off again while the list and its control still exist.
  screen->SetActive(false);
}

TEST_F(TModalScreenTest, TouchReleaseOutsideCancels) {
  window->GetTouchInput().FireTouchesBegan({tsr::TouchInfo(inside, tsr::e_TouchPhase_Began)});
  // Began and ended both lie inside, which clears the press and keeps the loop running. The lone
  // end outside is then ignored, and only the full pair of began inside and ended outside closes
  // the popup.
  window->GetTouchInput().FireTouchesEnded({tsr::TouchInfo(inside, tsr::e_TouchPhase_Ended)});
  EXPECT_FALSE(Closed());
  window->GetTouchInput().FireTouchesEnded({tsr::TouchInfo(outside, tsr::e_TouchPhase_Ended)});
  EXPECT_FALSE(Closed()) << "the press flag went with the last release";
  window->GetTouchInput().FireTouchesBegan({tsr::TouchInfo(inside, tsr::e_TouchPhase_Began)});
  window->GetTouchInput().FireTouchesEnded({tsr::TouchInfo(outside, tsr::e_TouchPhase_Ended)});
  EXPECT_TRUE(Closed());
  EXPECT_TRUE(modal->GetModalResult() == tsr::mr_Cancel);
}

TEST_F(TModalScreenTest, TimeOutOfTheModalLoopReportsCancel) {
  // SetUp activated the popup without a manager, so that is undone before the manager shows it.
  modal->SetActive(false);
  const RefCounterPtr<tsr::ScreenManager> manager = new tsr::ScreenManager(*context, nullptr);
  gametest::FrameLimit limit(600);
  manager->GetManagerEvents().AddSink(limit);
  // Yes is planted as the old result, so the Cancel found afterwards must come from the modal run.
  modal->QuitScreenLoop(ModalResult(tsr::mr_Yes));
  manager->ShowPopupModal(*modal, false, 0.25);
  EXPECT_TRUE(modal->GetModalResult() == tsr::mr_Cancel);
  EXPECT_TRUE(modal->GetModalResult().GetName().empty());
  // The limit is a local object, so it is taken off the manager's events before it goes out of
  // scope.
  manager->GetManagerEvents().RemoveSink(limit);
  manager->ReleaseScreens();
}

} // namespace
