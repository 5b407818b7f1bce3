// The fade shield: fades out from clear with the given or default duration,
// turns around from where it stands, and is over only when a fade ends.
#include "DelveCore/Game/GameScreenTestSupport.h"

#include <DelveCore/GameUI/FadeShieldScreen.h>

#include <Tessera/Game/Objects/TText.h>

#include <gtest/gtest.h>

namespace {

using tsr::RefCounterPtr;

class FadeShieldScreenTest : public runnertest::GameScreenFixture {
protected:
  void SetUp() override {
    runnertest::GameScreenFixture::SetUp();
    Make();
  }
  // An active screen's clock runs; its first frame is skipped.
  void Make() {
    MakeScreen();
    screen->SetActive(true);
    screen->GetClock().SetFrameTime(0.1f);
  }
  DelveCore::FadeShieldScreen& Shield() { return screen->GetFadeShield(); }
  // Steps the shield as many frames of the given length.
  void Step(int frames, float seconds = 0.1f) {
    for (int i = 0; i < frames; ++i) {
      screen->GetClock().SetFrameTime(seconds);
      Shield().CalcScene();
    }
  }
};

TEST_F(FadeShieldScreenTest, FadesTakeTheirDurationOrTheDefault) {
  // The fixture's settings give no default: one second.
  const struct {
    float duration;
    int framesToCover; // of 0.1 s
  } cases[] = {{0.0f, 10}, {-2.0f, 10}, {0.5f, 5}, {2.0f, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.duration);
    const RefCounterPtr<DelveCore::GameWaitedOp> fade =
        Shield().FadeOut(tsr::Color(255, 255, 255, 255), false, c.duration);
    EXPECT_TRUE(Shield().IsFadingOut());
    Step(c.framesToCover - 1);
    EXPECT_FALSE(fade->IsWaitedOpOver());
    EXPECT_FALSE(Shield().IsFadedOut());
    Step(1);
    EXPECT_TRUE(fade->IsWaitedOpOver());
    EXPECT_TRUE(Shield().IsFadedOut());
    EXPECT_EQ(255, Shield().GetAnimator().GetColor().a);
  }
}

TEST_F(FadeShieldScreenTest, AFadeOutStartsClearAndAFadeInTurnsAround) {
  Shield().FadeOut(tsr::Color(0, 0, 0, 255), false, 1.0f);
  Step(5);
  EXPECT_NEAR(0.5f, Shield().GetCover(), 1e-5f);
  EXPECT_EQ(127, Shield().GetAnimator().GetColor().a) << "the alpha byte is truncated";
  const RefCounterPtr<DelveCore::GameWaitedOp> in = Shield().FadeIn(1.0f);
  EXPECT_TRUE(Shield().IsFadingIn());
  Step(2);
  EXPECT_NEAR(0.3f, Shield().GetCover(), 1e-5f) << "turned around where it stood";
  Step(4); // three steps, and one for rounding
  EXPECT_TRUE(Shield().IsFadedIn());
  EXPECT_TRUE(in->IsWaitedOpOver());

  Shield().FadeOut(tsr::Color(0, 0, 0, 255), false, 1.0f);
  Step(10);
  ASSERT_TRUE(Shield().IsFadedOut());
  Shield().FadeOut(tsr::Color(0, 0, 0, 255), false, 1.0f);
  EXPECT_EQ(0.0f, Shield().GetCover()) << "covering again flashes back to clear";
}

TEST_F(FadeShieldScreenTest, EveryFadeHandsOutTheOneAnimator) {
  const RefCounterPtr<DelveCore::GameWaitedOp> out = Shield().FadeOut(tsr::Color(0, 0, 0, 255), false, 1.0f);
  Step(10);
  const RefCounterPtr<DelveCore::GameWaitedOp> in = Shield().FadeIn(1.0f);
  EXPECT_EQ(out.Get(), in.Get());
  EXPECT_FALSE(out->IsWaitedOpOver()) << "a wait on the older fade ends with the latest";
}

TEST_F(FadeShieldScreenTest, TheLoadingTextShowsLateInAFadeOut) {
  std::string xml = runnertest::c_ProjectXml;
  xml.insert(xml.find("<GameUI>") + 8, "<LoadingText><Source>Main</Source><Text>-</Text></LoadingText>");
  Put("GameData/xml/project.xml", xml);
  tsr::ResourceLoader::Instance().ClearCache();
  Make();
  tsr::TText* text = Shield().GetAnimator().GetLoadingText();
  ASSERT_NE(nullptr, text);
  Shield().FadeOut(tsr::Color(0, 0, 0, 255), true, 1.0f);
  Step(5);
  EXPECT_TRUE(Shield().IsLoadingTextShown());
  EXPECT_NEAR(0.125f, text->GetText().GetAlpha(), 1e-5f);
}

} // namespace
