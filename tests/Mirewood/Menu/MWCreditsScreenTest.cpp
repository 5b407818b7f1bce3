// The credits over the demo data: the logo chosen by language and platform,
// its damped drop into place, the version texts and the required objects.
#include "Mirewood/Menu/MenuTestSupport.h"

#include <Mirewood/MWCreditsScreen.h>

#include <Tessera/Game/GameEngine.h>
#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/Objects/TText.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/Text.h>
#include <Tessera/Nucleus/Exception.h>

#include <cmath>

namespace {

using Mirewood::MWCreditsScreen;
using tsr::RefCounterPtr;

// Drives a credits screen one frame at a time and reads where its logo stands. The logo's
// translation is an offset from the place the settings give it: negative above, positive below, 0
// once it has arrived. Make builds the screen from the settings as they are at that moment, so a
// test patches first and calls Make afterwards. Where one test needs several screens, the old one
// is let go before the next is built.
class MWCreditsScreenTest : public menutest::MenuFixture {
protected:
  void TearDown() override {
    credits = nullptr;
    MenuFixture::TearDown();
  }
  void Make() {
    // Assigning the new screen alone would construct it while the old one is still held, since the
    // right side runs first.
    credits = nullptr;
    credits = new MWCreditsScreen(*context, tsr::ProgressInfo::NoProgress(),
                                  tsr::XmlPath(L"framework/Screens/Credits"));
    credits->SetActive(true);
    menutest::Frame(*credits); // swallowed by the new clock
  }
  tsr::RectPlacement& LogoPlacement() const { return credits->GetLogo().GetSprite()->Placement(); }

  RefCounterPtr<MWCreditsScreen> credits;
};

TEST_F(MWCreditsScreenTest, TheLogoNameFallsBackFromLanguageAndPlatformToTheBareSource) {
  // Best name first. Each pass deletes the name it has just seen chosen, so the next pass must
  // find the one after it.
  const std::vector<std::string> order = {"S_EN_PC", "S_PC_EN", "S_PC", "S_EN", "S"};
  std::filesystem::create_directories(data + "/GameData/gfx/logos");
  for (const std::string& name : order)
    mwtest::WriteFile(data + "/GameData/gfx/logos/" + name + ".png", "-");
  // The loop never deletes this file, so it is the only one left for the last check.
  mwtest::WriteFile(data + "/GameData/gfx/logos/S_DE.png", "-");
  for (const std::string& name : order) {
    SCOPED_TRACE(name);
    // The files change between passes, and an answer cached earlier could still name a deleted
    // one.
    tsr::ResourceLoader::Instance().ClearCache();
    EXPECT_EQ(L"gfx/logos/" + tsr::CharConv::AToW(name), MWCreditsScreen::MakeLogo(L"gfx/logos/S"));
    std::filesystem::remove(data + "/GameData/gfx/logos/" + name + ".png");
  }
  tsr::ResourceLoader::Instance().ClearCache();
  EXPECT_EQ(L"", MWCreditsScreen::MakeLogo(L"gfx/logos/S")) << "another language's picture never serves";
}

TEST_F(MWCreditsScreenTest, TheLogoBouncesWithHalfTheAmplitudeAndStopsExactlyInPlace) {
  Make();
  RefCounterPtr<tsr::TImage> fallback;
  credits->GetObjects().GetExistingObject(L"Logo", fallback);
  EXPECT_NE(fallback.Get(), &credits->GetLogo()) << "the English logo is built from the placeholder";

  tsr::RectT<float> screen;
  credits->GetScreenRect(screen);
  const tsr::RectT<float> logo = credits->GetLogo().GetSprite()->GetPlacementRect(true);
  EXPECT_FLOAT_EQ(screen.top, logo.bottom) << "it starts just above the screen";
  const float height = logo.bottom - logo.top;
  EXPECT_FLOAT_EQ(height, credits->GetLogoTarget()) << "it overshoots by at most its height";

  std::vector<float> turns;
  float speed = credits->GetLogoSpeed();
  // A bound of 600 frames, so a logo that never settles fails the checks below instead of hanging
  // the test.
  for (int frame = 0; frame < 600 && credits->GetLogoSpeed() != 0.0f; ++frame) {
    menutest::Frame(*credits);
    // A change of speed marks a turn. The final stop changes it too, to 0, and is left out, which
    // is why six turns are expected and not seven.
    if (credits->GetLogoSpeed() != speed && credits->GetLogoSpeed() != 0.0f)
      turns.push_back(LogoPlacement().GetTranslation().y);
    speed = credits->GetLogoSpeed();
  }
  EXPECT_EQ(0.0f, credits->GetLogoSpeed());
  EXPECT_EQ(0.0f, LogoPlacement().GetTranslation().y) << "exactly in place";
  // Height 64: it turns at 64, -32, 16, -8, 4 and -2; reaching 1 it stops,
  // the next amplitude being below 1.
  ASSERT_EQ(6u, turns.size());
  // The first turn is the overshoot below the place, a full height down. Each later one lies on
  // the other side at half the distance, so 64 is followed by -32 and then 16.
  EXPECT_FLOAT_EQ(height, turns[0]);
  for (size_t i = 1; i < turns.size(); ++i)
    EXPECT_FLOAT_EQ(-0.5f * turns[i - 1], turns[i]) << i;
  menutest::Frame(*credits);
  EXPECT_EQ(0.0f, LogoPlacement().GetTranslation().y) << "and stays there";
}

TEST_F(MWCreditsScreenTest, TheSlideSpeedSetsWhereTheLogoStarts) {
  const struct {
    const char* speed;
    int start; // -1 above the screen, 0 in place, +1 below
  } cases[] = {{"400", -1}, {"0", 0}, {"-400", 1}};
  // Holds the text now in the settings, which the next Patch has to find. The first case writes
  // the same 400 again, so there the trailing XML comment is all that differs.
  std::string current = "<LogoSlideSpeed>400</LogoSlideSpeed>";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed);
    const std::string next = std::string("<LogoSlideSpeed>") + c.speed + "</LogoSlideSpeed><!--speed-->";
    Patch(current, next);
    current = next;
    Make();
    tsr::RectT<float> screen;
    credits->GetScreenRect(screen);
    const tsr::RectT<float> logo = credits->GetLogo().GetSprite()->GetPlacementRect(true);
    // A speed of 0 has no starting edge to compare; that case is checked after the frames below.
    if (c.start < 0) {
      EXPECT_FLOAT_EQ(screen.top, logo.bottom);
    } else if (c.start > 0) {
      EXPECT_FLOAT_EQ(screen.bottom, logo.top);
    }
    for (int frame = 0; frame < 10; ++frame)
      menutest::Frame(*credits);
    if (c.start == 0) {
      EXPECT_EQ(0.0f, LogoPlacement().GetTranslation().y) << "never moves";
    } else {
      EXPECT_NE(0.0f, LogoPlacement().GetTranslation().y);
    }
  }
}

TEST_F(MWCreditsScreenTest, VersionTextsAreFilledAfreshEveryFrame) {
  Make();
  RefCounterPtr<tsr::TText> version;
  credits->GetObjects().GetExistingObject(L"Version", version);
  menutest::Frame(*credits);
  int major = 0, minor = 0, build = 0;
  tsr::GameEngine::GetGameVersion(major, minor, build);
  const std::wstring expected =
      L"Version " + std::to_wstring(major) + L"." + std::to_wstring(minor) + L"." + std::to_wstring(build);
  EXPECT_EQ(expected, version->GetText().GetText());
  // Spoiling the text shows that it is written again in each frame and not just once when the
  // screen is built.
  version->GetText().SetText(L"stale");
  menutest::Frame(*credits);
  EXPECT_EQ(expected, version->GetText().GetText());
}

TEST_F(MWCreditsScreenTest, AnUnresolvedLogoFallsBackAndAMissingShipFails) {
  // With no picture under this name the getter hands back the placeholder itself, the opposite of
  // the bounce test, where the two differ.
  Patch("<Source>gfx/title/credits/logo</Source>", "<Source>gfx/title/credits/none</Source>");
  Make();
  RefCounterPtr<tsr::TImage> fallback;
  credits->GetObjects().GetExistingObject(L"Logo", fallback);
  EXPECT_EQ(fallback.Get(), &credits->GetLogo());
  credits = nullptr;

  Patch("<Ship>\n          <Source>gfx/title/ship</Source>\n          <Position>right-120",
        "<Boat>\n          <Source>gfx/title/ship</Source>\n          <Position>right-120");
  // The closing tag is renamed along with the opening one to keep the XML well formed. The
  // neighbouring lines in the search text tie it to this ship.
  Patch("</Ship>\n      </TImage>\n      <TText>", "</Boat>\n      </TImage>\n      <TText>");
  // The pointer around the new screen would release it if the constructor did not throw.
  EXPECT_THROW(RefCounterPtr<MWCreditsScreen>(new MWCreditsScreen(
                   *context, tsr::ProgressInfo::NoProgress(), tsr::XmlPath(L"framework/Screens/Credits"))),
               tsr::Exception);
}

} // namespace
