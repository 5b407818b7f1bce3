/*
 * These tests check how a composite screen passes calculation, drawing, activity and messages on
 * to its members, and how it behaves with none. Member screens write their calls to one shared
 * log, so both the calls and their order can be compared. Drawing takes place between Begin2DScene
 * and End2DScene, as in a real frame.
 */
#include "Tessera/Game/ScreenTreeSupport.h"

#include <Tessera/Game/CompositeScreen.h>

using gametest::Log;
using gametest::TreeScreen;
using tsr::RefCounterPtr;

namespace {

class CompositeScreenTest : public gametest::ContextFixture {
protected:
  void TearDown() override {
    // The test body's own pointers are gone by now, so a screen still counted is held by something
    // else.
    EXPECT_EQ(0, TreeScreen::alive) << "screens leaked";
    ContextFixture::TearDown();
  }
  RefCounterPtr<TreeScreen> Make(const std::string& name) {
    RefCounterPtr<TreeScreen> screen = new TreeScreen(*context, log, name);
    screen->logCalc = screen->logDraw = true;
    return screen;
  }
  Log log;
};

TEST_F(CompositeScreenTest, MembersFollowTheCompositeDisabledOnesAreSkipped) {
  const RefCounterPtr<TreeScreen> a = Make("a"), b = Make("b");
  // One opaque member is enough to make the whole composite opaque.
  a->transparent = false;
  const RefCounterPtr<tsr::CompositeScreen> composite =
      new tsr::CompositeScreen(*context, {a.Get(), b.Get()});
  EXPECT_FALSE(composite->IsTransparent());
  // From here on a stays disabled. That keeps it out of calculation, drawing and the transparency
  // answer, but activity and custom messages below still reach it.
  a->SetEnabled(false);
  EXPECT_TRUE(composite->IsTransparent()) << "a disabled member is not asked";
  composite->CalcScene();
  renderer->Begin2DScene();
  composite->RenderScene();
  renderer->End2DScene();
  EXPECT_EQ((Log{"b calc", "b draw"}), log);
  EXPECT_GT(composite->GetZPosition().screen, b->GetZPosition().screen) << "after its members";
  // Activity reaches every member, also when the composite's own flag does not change.
  composite->SetActive(true);
  EXPECT_TRUE(a->IsActive());
  // Only the member is switched off; the composite's own flag is still true when it is set again.
  b->SetActive(false);
  composite->SetActive(true);
  EXPECT_TRUE(b->IsActive());
  // Members' events come through the list, not the composite's own source.
  struct Listener : tsr::ScreenEventSink {
    void OnScreenDeactivate(tsr::Screen&) override { ++heard; }
    int heard = 0;
  } list, own;
  composite->GetScreens().AddSink(list);
  composite->GetEvents().AddSink(own);
  composite->SetActive(false);
  // One event from each member, while the composite's own source reports only the composite.
  EXPECT_EQ(2, list.heard);
  EXPECT_EQ(1, own.heard);
  // The sinks are locals of this test, so they are taken out before they go out of scope.
  composite->GetScreens().RemoveSink(list);
  composite->GetEvents().RemoveSink(own);
  // Custom messages reach every member.
  log.clear();
  struct Messages : tsr::ScreenEventSink {
    void OnScreenCustomMessage(tsr::Screen&, const std::wstring&) override { ++heard; }
    int heard = 0;
  } messages;
  a->GetEvents().AddSink(messages);
  b->GetEvents().AddSink(messages);
  composite->SendCustomMessage(L"hello");
  EXPECT_EQ(2, messages.heard);
  a->GetEvents().RemoveSink(messages);
  b->GetEvents().RemoveSink(messages);
}

TEST_F(CompositeScreenTest, AnEmptyCompositeIsTransparentAndStillTakesAPosition) {
  const RefCounterPtr<tsr::CompositeScreen> composite = new tsr::CompositeScreen(*context);
  EXPECT_TRUE(composite->IsTransparent());
  composite->CalcScene();
  renderer->Begin2DScene();
  composite->RenderScene();
  renderer->End2DScene();
  // With no members before it, the composite takes the first screen position itself.
  EXPECT_EQ(1, composite->GetZPosition().screen);
}

} // namespace
