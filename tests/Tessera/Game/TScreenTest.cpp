/*
 * These tests build screens from a small project file and check how settings, background,
 * rectangle, drawing, transitions, recreation and control events behave. The fixture replaces the
 * base renderer and context with a renderer that records clear colours, and registers two test
 * object types that the XML names. Tests make a screen from a settings path, change or draw it,
 * and compare object positions or recorded calls. Some tests replace the project file, and must
 * clear the resource cache before the new text is read.
 */
#include "Tessera/Game/Objects/ObjectTestSupport.h"
#include "Tessera/Game/Objects/TestButton.h"
#include "Tessera/Sprites/FontFixture.h"

#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/TCompositeScreen.h>
#include <Tessera/Game/TScreen.h>
#include <Tessera/Graphics/Sprite.h>

#include <functional>
#include <vector>

using namespace objtest;
using tsr::RefCounterPtr;
using tsr::TScreen;

namespace {

// TScreen and TPopup at the top are templates for the two kinds of screen; the nodes under Screens
// and Popups are the screens themselves. Colours are written as red, green, blue, alpha in hex, so
// FF000080 becomes Color(255, 0, 0, 128). Boxed must stay the first node with a width of 400,
// because the recreation test replaces the first match in this text.
const char* const c_ProjectXml = R"(<project>
  <TScreen><TexturePriority>3</TexturePriority></TScreen>
  <TPopup><Transparent>true</Transparent><Properties><Kind>popup</Kind></Properties></TPopup>
  <Screens>
    <Plain>
      <TImage><Edge><Source>gfx/pic.bmp</Source><Frames>1</Frames><Position>right,top</Position>
        <Center>1,0</Center></Edge></TImage>
    </Plain>
    <Boxed><Width>400</Width><Height>300</Height><Position>center,center</Position><Center>0.5</Center>
      <TexturePriority>7</TexturePriority><OpenTransition><Type>fade</Type><Duration>0.5</Duration></OpenTransition>
      <TImage><Edge><Source>gfx/pic.bmp</Source><Frames>1</Frames><Position>right,bottom-10</Position>
        <Center>right,bottom</Center></Edge></TImage>
      <TTestItem><Inside/></TTestItem>
      <TTestButton><Go/></TTestButton>
    </Boxed>
    <Opaque><BackgroundColor>FF000080</BackgroundColor><Transparent>false</Transparent></Opaque>
    <Solid><BackgroundColor>00FF00FF</BackgroundColor><Transparent>true</Transparent></Solid>
    <Tinted><BackgroundColor>0000FF80</BackgroundColor></Tinted>
    <Pass><Width>400</Width><Height>300</Height>
      <TTestHook><Before/></TTestHook>
      <TImage><Edge><Source>gfx/pic.bmp</Source><Frames>1</Frames><Position>right,top</Position>
        <Center>1,0</Center></Edge></TImage>
      <TTestHook><After/></TTestHook>
    </Pass>
  </Screens>
  <Popups><Ask><Width>200</Width></Ask></Popups>
</project>)";

// Runs what the test gives it when drawn.
class HookItem : public TestItem {
public:
  using TestItem::TestItem;
  // The base drawing is not called, so a hook item leaves nothing in the log from drawing. Without
  // a hook it does nothing.
  void Render() override {
    if (hook)
      hook();
  }
  // A hook stays set between drawings until the test clears it.
  std::function<void()> hook;
};

// Hears its controls' clicks.
class ClickScreen : public TScreen {
public:
  using TScreen::TScreen;
  // A ClickScreen makes no replacement of itself, so recreating it has no effect.
  void Recreate(tsr::ProgressInfo) override {}
  // The pointers are only compared by address and do not keep the buttons alive.
  std::vector<tsr::TButton*> clicks;

protected:
  void OnButtonClick(tsr::TButton& button) override { clicks.push_back(&button); }
};

// Records the colours the viewport is cleared with.
class ClearRenderer : public ObjectRenderer {
public:
  using ObjectRenderer::ObjectRenderer;
  // The colour is recorded and not passed on to the base class, so nothing is really cleared.
  void ClearViewport(const tsr::Color& color) override { clears.push_back(color); }
  std::vector<tsr::Color> clears;
};

class TScreenTest : public ObjectFixture {
protected:
  void SetUp() override {
    ObjectFixture::SetUp();
    // The base fixture's screen and context were built on its own renderer. They are let go before
    // that renderer is replaced, and the new context is made only once the new renderer is in
    // place and tied to the clock.
    screen = nullptr;
    context = nullptr;
    clearRenderer = new ClearRenderer(*window);
    renderer = clearRenderer;
    clock->Attach(*renderer);
    context = new tsr::GameContext(*renderer, nullptr);
    Put("GameData/xml/project.xml", c_ProjectXml);
    Put("GameData/gfx/pic.bmp", spritetest::WhiteBmp(40, 20));
    // The names must match the XML node names, and the factories must be known before a screen
    // with such nodes is made.
    tsr::TObjectRegistry::Instance().RegisterFactory(new TestFactory<TestButton>(L"TTestButton", log));
    tsr::TObjectRegistry::Instance().RegisterFactory(new TestFactory<HookItem>(L"TTestHook", log));
  }
  void TearDown() override {
    // The registry is shared by the whole process, so the factories are taken out again for the
    // tests that follow.
    tsr::TObjectRegistry::Instance().UnregisterFactory(L"TTestHook");
    tsr::TObjectRegistry::Instance().UnregisterFactory(L"TTestButton");
    // This is a second reference to the renderer. It is dropped first so that it does not keep the
    // renderer alive through the base teardown.
    clearRenderer = nullptr;
    ObjectFixture::TearDown();
  }
  RefCounterPtr<TScreen> Make(const wchar_t* path, tsr::e_TScreenType type = tsr::e_TScreenType_Screen) {
    return new TScreen(*context, tsr::ProgressInfo::NoProgress(), tsr::TScreenSettings(path, type, nullptr));
  }
  // Works only for screens that have an image named Edge. The sprite's rectangle shows where the
  // screen has really placed the object.
  static tsr::RectT<float> EdgeRect(const TScreen& s) {
    RefCounterPtr<tsr::TImage> image;
    s.GetObjects().GetExistingObject(L"Edge", image);
    return image->GetSprite()->GetScaledRect(true);
  }
  // Gives the projected area that a screen without a size of its own fills. The tests derive their
  // expected positions from it, so they do not depend on a fixed window size.
  tsr::RectT<float> Base(const TScreen& s) const {
    tsr::RectT<float> base;
    EXPECT_TRUE(s.GetProjectedRect(base));
    return base;
  }

  RefCounterPtr<ClearRenderer> clearRenderer;
};

TEST_F(TScreenTest, SettingsLayerTheTemplatesOfTheirKind) {
  EXPECT_EQ(L"TScreen", tsr::GetScreenTypeName(tsr::e_TScreenType_Screen));
  EXPECT_EQ(L"TPopup", tsr::GetScreenTypeName(tsr::e_TScreenType_Popup));
  // A value outside the enumeration falls back to the name of the plain screen.
  EXPECT_EQ(L"TScreen", tsr::GetScreenTypeName(static_cast<tsr::e_TScreenType>(7)));

  EXPECT_EQ(3, Make(L"project/Screens/Plain")->GetTexturePriority()) << "from the project's TScreen";
  EXPECT_EQ(7, Make(L"project/Screens/Boxed")->GetTexturePriority()) << "the screen's own value wins";
  const RefCounterPtr<TScreen> popup = Make(L"project/Popups/Ask", tsr::e_TScreenType_Popup);
  EXPECT_EQ(0, popup->GetTexturePriority()) << "popups do not take the TScreen template";
  EXPECT_EQ(L"popup", popup->GetPropertiesNode()->GetString(L"Kind", L""));
  // The property belongs to the popup template, so a plain screen must read the default instead.
  EXPECT_EQ(L"", Make(L"project/Screens/Plain")->GetPropertiesNode()->GetString(L"Kind", L""));
  // The copy keeps both the kind and the node path, which together are enough to build the same
  // screen again.
  const tsr::TScreenSettings clone = popup->CloneScreenSettings();
  EXPECT_EQ(tsr::e_TScreenType_Popup, clone.GetType());
  EXPECT_EQ(popup->GetObjectNode().GetPath(), clone.Get().GetPath());
}

// Clearing and transparency are separate. Plain has no background and clears nothing. Solid asks
// to be transparent, but its alpha of 255 makes it opaque. Tinted, with alpha 128, stays
// transparent and still clears with its colour. Opaque has the same alpha but says false itself,
// and that setting wins.
TEST_F(TScreenTest, BackgroundDecidesClearingAndTransparency) {
  struct Case {
    const wchar_t* path;
    bool transparent;
    std::vector<tsr::Color> clears;
  } const cases[] = {
      {L"project/Screens/Plain", true, {}},
      {L"project/Screens/Opaque", false, {tsr::Color(255, 0, 0, 128)}},
      {L"project/Screens/Solid", false, {tsr::Color(0, 255, 0, 255)}},
      {L"project/Screens/Tinted", true, {tsr::Color(0, 0, 255, 128)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.path)));
    const RefCounterPtr<TScreen> s = Make(c.path);
    EXPECT_EQ(c.transparent, s->IsTransparent());
    // Drops what was recorded before, so only this drawing counts.
    clearRenderer->clears.clear();
    s->RenderScene();
    EXPECT_EQ(c.clears, clearRenderer->clears);
  }
}

TEST_F(TScreenTest, ScreenRectanglePlacesItsObjects) {
  const RefCounterPtr<TScreen> plain = Make(L"project/Screens/Plain");
  const tsr::RectT<float> base = Base(*plain);
  tsr::RectT<float> rect;
  ASSERT_TRUE(plain->GetScreenRect(rect));
  EXPECT_EQ(base, rect) << "without a size the screen is the projected screen";
  EXPECT_FLOAT_EQ(base.right, EdgeRect(*plain).right);
  EXPECT_FLOAT_EQ(base.top, EdgeRect(*plain).top);

  const RefCounterPtr<TScreen> boxed = Make(L"project/Screens/Boxed");
  ASSERT_TRUE(boxed->GetScreenRect(rect));
  // Half of 400 is 200 and half of 300 is 150, taken off the middle of the projected screen to
  // give the left and top edges.
  const float left = (base.left + base.right) / 2 - 200, top = (base.top + base.bottom) / 2 - 150;
  EXPECT_EQ(tsr::RectT<float>(left, top, left + 400, top + 300), rect) << "centred in the projected screen";
  EXPECT_FLOAT_EQ(left + 400, EdgeRect(*boxed).right) << "right means the screen's right edge";
  // The image sits at bottom-10 of a 300 high screen, so its lower edge is at top + 300 - 10 = top
  // + 290.
  EXPECT_FLOAT_EQ(top + 290, EdgeRect(*boxed).bottom);

  // A new size moves the objects with the rectangle.
  boxed->SetScreenSize(200, -1);
  ASSERT_TRUE(boxed->GetScreenRect(rect));
  EXPECT_EQ(tsr::RectT<float>(left + 100, base.top, left + 300, base.bottom), rect);
  EXPECT_FLOAT_EQ(left + 300, EdgeRect(*boxed).right);
  // Moving the screen's placement by 10 carries the image along, from left + 300 to left + 310.
  boxed->Placement().SetTranslation(10, 0);
  EXPECT_FLOAT_EQ(left + 310, EdgeRect(*boxed).right);

  // An own projection: the rectangle follows it and its later changes.
  const RefCounterPtr<tsr::WorldProjection> own =
      new tsr::WorldProjection(tsr::RectT<float>(0, 0, 1000, 500));
  // Plain has no size, so its rectangle is exactly that of the projection it uses.
  plain->SetWorldProjection(own.Get());
  ASSERT_TRUE(plain->GetScreenRect(rect));
  EXPECT_EQ(tsr::RectT<float>(0, 0, 1000, 500), rect);
  // The projection is changed in place without telling the screen, which has to notice by itself.
  own->GetWorldView().SetWorldRect(tsr::RectT<float>(0, 0, 600, 300));
  ASSERT_TRUE(plain->GetScreenRect(rect));
  EXPECT_EQ(tsr::RectT<float>(0, 0, 600, 300), rect);
  // Null removes the own projection and the screen goes back to the one it had at first.
  plain->SetWorldProjection(nullptr);
  ASSERT_TRUE(plain->GetScreenRect(rect));
  EXPECT_EQ(base, rect);
}

// While the screen draws, its objects take the rectangle found once for the
// pass, until something changes it: then they follow at once.
TEST_F(TScreenTest, ObjectsFollowTheScreenRectangleWhileItDraws) {
  // Before, Edge and After stand in this order in the settings. One hook can therefore change the
  // screen ahead of the image and the other can read the image's position behind it.
  const RefCounterPtr<TScreen> s = Make(L"project/Screens/Pass");
  RefCounterPtr<HookItem> before, after;
  s->GetObjects().GetExistingObject(L"Before", before);
  s->GetObjects().GetExistingObject(L"After", after);
  // Measures the right edge for a width while nothing is drawn. These values are what the drawing
  // passes are held against.
  const auto rightFor = [&](float width) {
    s->SetScreenSize(width, -1);
    tsr::RectT<float> rect;
    EXPECT_TRUE(s->GetScreenRect(rect));
    return rect.right;
  };
  const float right400 = rightFor(400), right200 = rightFor(200), right100 = rightFor(100);
  s->SetScreenSize(400, -1);
  std::vector<float> drawn;
  after->hook = [&] { drawn.push_back(EdgeRect(*s).right); };
  s->RenderScene();
  // The change comes in the middle of a pass that began at 400, so the rectangle found for that
  // pass must be given up at once.
  before->hook = [&] { s->SetScreenSize(200, -1); };
  s->RenderScene();
  // Left in place, this hook would set the width back to 200 during the last pass.
  before->hook = nullptr;
  // Here the width changes between two passes, so nothing from the pass before may be reused.
  s->SetScreenSize(100, -1);
  s->RenderScene();
  EXPECT_EQ((std::vector<float>{right400, right200, right100}), drawn);
  EXPECT_FLOAT_EQ(right100, EdgeRect(*s).right) << "outside drawing";
  // If both widths gave the same edge, the comparison of the drawn values would prove nothing.
  EXPECT_NE(right400, right200);
}

TEST_F(TScreenTest, TransitionsAndRecreation) {
  const RefCounterPtr<TScreen> boxed = Make(L"project/Screens/Boxed");
  EXPECT_EQ(tsr::e_TransitionEffect_Fade, boxed->GetTransition(tsr::e_Transition_Open).GetEffect());
  EXPECT_FLOAT_EQ(0.5f, boxed->GetTransition(tsr::e_Transition_Open).GetDuration());
  EXPECT_EQ(tsr::e_TransitionEffect_Default, boxed->GetTransition(tsr::e_Transition_Close).GetEffect());
  tsr::TransitionInfo info(tsr::e_TransitionEffect_None, 2.0f);
  // When the node is missing the call returns false and leaves the given info as it was, here with
  // the effect None.
  EXPECT_FALSE(boxed->LoadTransition(info, L"Missing"));
  EXPECT_EQ(tsr::e_TransitionEffect_None, info.GetEffect());
  EXPECT_TRUE(boxed->LoadTransition(info, L"OpenTransition"));
  EXPECT_EQ(tsr::e_TransitionEffect_Fade, info.GetEffect());

  // The replacement re-reads the settings at the node's path.
  struct Catcher : tsr::ScreenEventSink {
    // The reference keeps the replacement alive after the event, so that it can be examined below.
    void OnScreenRecreate(tsr::Screen&, tsr::Screen* replacement) override { made = replacement; }
    RefCounterPtr<tsr::Screen> made;
  } catcher;
  // The text found is 10 characters long and its first match is in Boxed, so only that screen
  // becomes 100 wide.
  Put("GameData/xml/project.xml",
      std::string(c_ProjectXml).replace(std::string(c_ProjectXml).find("<Width>400"), 10, "<Width>100"));
  // Without this the loader could still hand out the old width of 400.
  tsr::ResourceLoader::Instance().ClearCache();
  for (const RefCounterPtr<TScreen>& s :
       {boxed, RefCounterPtr<TScreen>(new tsr::TCompositeScreen(*context, tsr::ProgressInfo::NoProgress(),
                                                                boxed->CloneScreenSettings()))}) {
    s->GetEvents().AddSink(catcher);
    s->Recreate(tsr::ProgressInfo::NoProgress());
    // The catcher serves both rounds and is a local object, so it is removed from each screen
    // after use.
    s->GetEvents().RemoveSink(catcher);
    ASSERT_TRUE(catcher.made);
    // Plain references let typeid look at the real class of the objects, not at that of the
    // pointers.
    const tsr::Screen& original = *s;
    const tsr::Screen& made = *catcher.made;
    EXPECT_EQ(typeid(original), typeid(made)) << "recreated as its own class";
    tsr::RectT<float> rect;
    catcher.made->GetScreenRect(rect);
    EXPECT_FLOAT_EQ(100, rect.right - rect.left);
    catcher.made = nullptr;
  }
}

TEST_F(TScreenTest, CompositeDrawsItsChildrenBelowItsOwnBackground) {
  const RefCounterPtr<TScreen> child = Make(L"project/Screens/Tinted");
  const RefCounterPtr<tsr::TCompositeScreen> composite = new tsr::TCompositeScreen(
      *context, tsr::ProgressInfo::NoProgress(),
      tsr::TScreenSettings(L"project/Screens/Solid", tsr::e_TScreenType_Screen, nullptr),
      {tsr::ScreenRefCounterPtr<tsr::Screen>(child.Get())});
  composite->RenderScene();
  // The child's colour comes first and the composite's own second, so the composite clears over
  // what its child has drawn.
  EXPECT_EQ((std::vector<tsr::Color>{tsr::Color(0, 0, 255, 128), tsr::Color(0, 255, 0, 255)}),
            clearRenderer->clears);
  // Activation passes from the composite to its child in both directions.
  composite->SetActive(true);
  EXPECT_TRUE(child->IsActive());
  composite->SetActive(false);
  EXPECT_FALSE(child->IsActive());
}

TEST_F(TScreenTest, ControlEventsReachTheScreen) {
  RefCounterPtr<ClickScreen> s =
      new ClickScreen(*context, tsr::ProgressInfo::NoProgress(),
                      tsr::TScreenSettings(L"project/Screens/Boxed", tsr::e_TScreenType_Screen, nullptr));
  RefCounterPtr<TestButton> go;
  s->GetObjects().GetExistingObject(L"Go", go);
  go->Click();
  // The screen must receive the very button that was clicked, so the address is compared.
  EXPECT_EQ(std::vector<tsr::TButton*>{&go->AsButton()}, s->clicks);
  go = nullptr;
}

TEST_F(TScreenTest, AMissingScreenOrBrokenObjectThrows) {
  // Broken exists but its image has no source, while Nowhere has no node at all. Both have to fail
  // while the screen is being made.
  Put("GameData/xml/project.xml", "<project><Broken><TImage><NoSource/></TImage></Broken></project>");
  tsr::ResourceLoader::Instance().ClearCache();
  EXPECT_THROW(Make(L"project/Broken"), tsr::Exception);
  EXPECT_THROW(Make(L"project/Nowhere"), tsr::Exception);
}

// An object that asks for the screen rectangle while the screen is built.
class AskingItem : public TestItem {
public:
  // Asking in the constructor makes the screen look at its projection before it is complete.
  AskingItem(tsr::Screen& screen, tsr::SettingsNode& node, Log& log) : TestItem(screen, node, log) {
    tsr::RectT<float> rect;
    screen.GetScreenRect(rect);
  }
};

// A screen whose later object fails is gone for good: a change of the
// projection it looked at while being built reaches nothing.
TEST_F(TScreenTest, AFailedScreenLeavesNoRegistrationBehind) {
  tsr::TObjectRegistry::Instance().RegisterFactory(new TestFactory<AskingItem>(L"TTestAsk", log));
  Put("GameData/xml/project.xml",
      "<project><Half><TTestAsk><Fit/></TTestAsk><TImage><NoSource/></TImage></Half></project>");
  tsr::ResourceLoader::Instance().ClearCache();
  // The test holds the projection itself, so it outlives the screen that fails to be built.
  const RefCounterPtr<tsr::WorldProjection> own = new tsr::WorldProjection(tsr::RectT<float>(0, 0, 800, 600));
  context->SetWorldProjection(*own);
  // Fit is created first and asks for the rectangle; then the image without a source throws and
  // ends the construction.
  EXPECT_THROW(Make(L"project/Half"), tsr::Exception);
  // The change is announced to whatever is registered with the projection. A registration left by
  // the failed screen would lead to an object that no longer exists.
  own->GetWorldView().SetWorldRect(tsr::RectT<float>(0, 0, 400, 300));
  tsr::TObjectRegistry::Instance().UnregisterFactory(L"TTestAsk");
}

} // namespace
