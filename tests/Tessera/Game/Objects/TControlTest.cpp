/*
 * Sends mouse, touch and key events through a window to a few overlapping controls and compares
 * what the controls write to one shared log. The z position decides which control gets a click, so
 * taking High out of play must let the click fall to Low. The tests vary the enabled and
 * interactive states, the parent, tutorial mode and the focus. A last test follows button events
 * from a panel's inner list out to a listener on the outer list.
 */
#include "Tessera/Game/Objects/ObjectTestSupport.h"
#include "Tessera/Game/Objects/TestButton.h"

#include <Tessera/Game/TControlList.h>
#include <Tessera/Game/TControlListEventRelay.h>

using namespace objtest;
using tsr::RefCounterPtr;
using tsr::TObjectList;

namespace {

// A panel stand-in: a control that relays the events of its own list.
class TestPanel : public TestControl, public tsr::TControlListEventRelay {
public:
  // The relay base is complete before the body runs, so it can be added as a sink there. The inner
  // list comes from its own XML node, and Deep is therefore not among the objects of the outer
  // list.
  TestPanel(tsr::Screen& screen, tsr::SettingsNode& node, Log& log)
      : TestControl(screen, node, log), TControlListEventRelay(screen.GetClock()),
        inner(TObjectList::CreateOneType(screen, tsr::XmlPath(L"project/Inner/TTestButton"),
                                         tsr::ProgressInfo::NoProgress())) {
    inner->GetControls().AddSink(*this);
  }
  // Runs while inner and the relay base still exist; without it, an inner list held elsewhere
  // would go on signalling a destroyed panel.
  ~TestPanel() override { inner->GetControls().RemoveSink(*this); }
  RefCounterPtr<TObjectList> inner;
};

// What a screen hears of its controls.
class ClickListener : public tsr::TControlListEventSink {
public:
  // Keeps the address only, for comparison; the listener owns no button.
  void OnButtonClick(tsr::TButton& button) override { clicks.push_back(&button); }
  std::vector<tsr::TButton*> clicks;
};

const char* const c_ProjectXml = R"(<project>
  <Screens><Controls>
    <TTestControl><Low/><High/></TTestControl>
    <TTestPanel><Panel/></TTestPanel>
    <TTestButton><Outer/></TTestButton>
  </Controls></Screens>
  <Inner><TTestButton><Deep/></TTestButton></Inner>
</project>)";

class TControlTest : public ObjectFixture {
protected:
  void SetUp() override {
    ObjectFixture::SetUp();
    // Load finds the factories by the element names in the XML, so both must be registered first.
    tsr::TObjectRegistry::Instance().RegisterFactory(new TestFactory<TestButton>(L"TTestButton", log));
    tsr::TObjectRegistry::Instance().RegisterFactory(new TestFactory<TestPanel>(L"TTestPanel", log));
    Put("GameData/xml/project.xml", c_ProjectXml);
    list = Load(L"project/Screens/Controls");
    // The tests rely on this order: Low, High, Panel, Outer at indexes 0 to 3.
    ASSERT_EQ(4u, list->GetObjectVector().size());
    low = Get(0);
    high = Get(1);
    panel = dynamic_cast<TestPanel*>(Get(2).Get());
    // The first two values are equal, so the third decides: High (2) lies above Low (1), and Low
    // above Panel (0).
    low->z = tsr::ObjectZPosition(1, 1, 1);
    high->z = tsr::ObjectZPosition(1, 1, 2);
    panel->z = tsr::ObjectZPosition(1, 1, 0);
    screen->SetActive(true);
    const bool buttons[tsr::MouseInput::c_ButtonCount] = {};
    // Puts the mouse at 5,5 with no button held; Click sends no position of its own.
    window->GetMouseInput().FireMouseEnter(tsr::PointT<int>(5, 5), buttons);
    log.clear();
  }
  void TearDown() override {
    // References go first, then the list, and only then the factories that made its objects.
    low = high = nullptr;
    panel = nullptr;
    list = nullptr;
    tsr::TObjectRegistry::Instance().UnregisterFactory(L"TTestButton");
    tsr::TObjectRegistry::Instance().UnregisterFactory(L"TTestPanel");
    ObjectFixture::TearDown();
  }
  RefCounterPtr<TestControl> Get(size_t index) {
    return dynamic_cast<TestControl*>(list->GetObjectVector()[index].Get());
  }
  // Returns a copy of what this one click caused; a press and release together are expected to
  // leave a single entry.
  Log Click() {
    log.clear();
    window->GetMouseInput().FireMouseButtonDown(tsr::e_MouseButton_Left);
    window->GetMouseInput().FireMouseButtonUp(tsr::e_MouseButton_Left);
    return log;
  }

  RefCounterPtr<TObjectList> list;
  RefCounterPtr<TestControl> low, high;
  RefCounterPtr<TestPanel> panel;
};

TEST_F(TControlTest, ControlsThatAreNotInteractiveTakeNoHits) {
  EXPECT_EQ(Log{L"press High"}, Click());
  struct Case {
    const char* what;
    std::function<void(bool)> set;
  } cases[] = {
      {"enabled", [&](bool on) { high->SetEnabled(on); }},
      {"interactive", [&](bool on) { high->SetMouseInteractive(on); }},
  };
  // Each case is undone and clicked again, so the next one starts with High on top.
  for (const Case& c : cases) {
    c.set(false);
    EXPECT_EQ(Log{L"press Low"}, Click()) << c.what;
    c.set(true);
    EXPECT_EQ(Log{L"press High"}, Click()) << c.what;
  }
  // Touches reach a control that ignores the mouse.
  high->SetMouseInteractive(false);
  log.clear();
  // The touch is not limited to the top control: it arrives in list order whatever the z position,
  // with Deep right after the Panel that holds it.
  window->GetTouchInput().FireTouchesBegan({tsr::TouchInfo(tsr::PointT<int>(5, 5), tsr::e_TouchPhase_Began)});
  EXPECT_EQ((Log{L"touch Low", L"touch High", L"touch Panel", L"touch Deep", L"touch Outer"}), log);
}

// A container whose state the test sets.
class TestParent : public tsr::TParentObjectLink {
public:
  bool IsParentEnabled() const override { return enabled; }
  bool IsParentInteractive() const override { return interactive; }
  void GetParentObjectRect(tsr::RectT<float>& rect) const override { rect = tsr::RectT<float>(); }
  bool enabled = true;
  bool interactive = true;
};

TEST_F(TControlTest, ParentAndTutorialModeDecideInteractivity) {
  const RefCounterPtr<TestParent> parent = new TestParent;
  high->SetParent(parent.Get());
  parent->enabled = false;
  EXPECT_EQ(Log{L"press Low"}, Click());
  parent->enabled = true;
  parent->interactive = false;
  EXPECT_EQ(Log{L"press Low"}, Click());
  parent->interactive = true;
  EXPECT_EQ(Log{L"press High"}, Click());
  // Unlinks the parent, so the checks below depend on tutorial mode alone.
  high->SetParent(nullptr);

  tsr::TutorialMode& tutorial = context->GetTutorialMode();
  tutorial.SetEnabled(true);
  tutorial.SetTutorialControls({L"Low"});
  EXPECT_FALSE(high->IsMouseInteractive());
  EXPECT_TRUE(low->IsMouseInteractive());
  EXPECT_TRUE(panel->IsMouseInteractive()); // panels are never held back
  EXPECT_EQ(Log{L"press Low"}, Click());
  // The flag lifts the tutorial's limit while tutorial mode itself stays enabled.
  context->SetPreventQuitFlag(true);
  EXPECT_TRUE(high->IsMouseInteractive());
  context->SetPreventQuitFlag(false);
  tutorial.SetEnabled(false);
  EXPECT_EQ(Log{L"press High"}, Click());
}

TEST_F(TControlTest, OnlyTheFocusedControlHearsKeys) {
  tsr::KeyboardInput& keyboard = window->GetKeyboardInput();
  const auto press = [&] {
    log.clear();
    keyboard.GetEventSource().Signal(&tsr::KeyboardInputEventSink::OnKeyDown, keyboard, tsr::e_Key_Space);
    return log;
  };
  low->SetKeyboardFocus();
  high->SetKeyboardFocus();
  high->SetMouseInteractive(false); // keys arrive whatever the interactive state
  EXPECT_FALSE(low->HasKeyboardFocus());
  EXPECT_TRUE(high->HasKeyboardFocus());
  EXPECT_EQ(Log{L"key High"}, press());
  // The list and the test each hold a reference, and both must go before the control is destroyed.
  list->ReleaseObject(high.Get());
  high = nullptr; // destroyed: the screen has no focus left
  EXPECT_EQ(nullptr, screen->GetKeyboardFocus().GetFocus());
  EXPECT_TRUE(press().empty());
}

TEST_F(TControlTest, ControlEventsReachTheListThroughPanels) {
  ClickListener listener;
  list->GetControls().AddSink(listener);
  auto* outer = dynamic_cast<TestButton*>(list->GetObjectVector()[3].Get());
  auto* deep = dynamic_cast<TestButton*>(panel->inner->GetObjectVector()[0].Get());
  ASSERT_TRUE(outer && deep);
  outer->Click();
  deep->Click();
  // Deep is heard through the panel's relay, once and in click order. The event carries a TButton,
  // hence the comparison through AsButton.
  EXPECT_EQ((std::vector<tsr::TButton*>{&outer->AsButton(), &deep->AsButton()}), listener.clicks);

  // Added objects are heard, released ones are not, even while still held.
  const RefCounterPtr<TestButton> held = outer;
  // Cloned while outer is still in the list; held then keeps the released button alive, so its
  // click can be shown to go unheard.
  const RefCounterPtr<tsr::TObject> copy = outer->Clone();
  list->ReleaseObject(outer);
  list->AddObjects(std::vector<RefCounterPtr<tsr::TObject>>{copy}, nullptr);
  listener.clicks.clear();
  held->Click();
  dynamic_cast<TestButton&>(*copy).Click();
  EXPECT_EQ(std::vector<tsr::TButton*>{&dynamic_cast<TestButton&>(*copy).AsButton()}, listener.clicks);
  // The listener is a local variable and the list outlives it, so it must be removed before the
  // test ends.
  list->GetControls().RemoveSink(listener);
}

} // namespace
