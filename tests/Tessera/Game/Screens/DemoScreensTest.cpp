/*
 * Checks screens built from the data folder that the build assembles: settings, high scores and
 * the two upload screens. Setup points the resource loader at that folder before it makes the
 * screen manager, and teardown releases the manager before the base fixture is taken down. The
 * tests find controls by name and compare what they show, so they rely on names and sample data in
 * that folder.
 */
#include "Tessera/Game/Screens/ScreensTestSupport.h"

#include <Tessera/Game/Screens/BalanceTrackingSreen.h>
#include <Tessera/Game/Screens/CrashHandlingScreen.h>
#include <Tessera/Game/Screens/FormatVideoMode.h>
#include <Tessera/Game/Screens/HighScoresScreen.h>
#include <Tessera/Game/Screens/SettingsScreen.h>
#include <Tessera/Nucleus/CharConv.h>

#include <cstdlib>

using namespace screentest;
using tsr::RefCounterPtr;

namespace {

// The standard screens of the assembled data folder.
class DemoScreensTest : public ScreenFixture {
protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    const char* built = std::getenv("MW_BINARY_DIR");
    ASSERT_NE(nullptr, built) << "the demo data lies in the build folder";
    tsr::ResourceLoader::Instance().SetDataDirectory(tsr::CharConv::U8ToW(std::string(built) + "/data"));
    // Emptied between the change of folder and the making of the manager, so the manager cannot be
    // given resources cached from the previous folder.
    tsr::ResourceLoader::Instance().ClearCache();
    MakeManager();
  }
  void TearDown() override {
    ReleaseManager();
    ScreenFixture::TearDown();
  }
};

TEST_F(DemoScreensTest, SettingsAndHighScoresAreStandardScreens) {
  tsr::ScreenRefCounterPtr<tsr::Screen> screen;
  ASSERT_TRUE(manager->GetStandardScreens().GetScreen(tsr::e_StandardScreenType_Settings, screen));
  // A plain pointer into the screen held above. The variable screen is reused for the high scores
  // further down, so settings is not used after that.
  auto* settings = dynamic_cast<tsr::SettingsScreen*>(screen.Get());
  ASSERT_NE(nullptr, settings);
  EXPECT_NE(nullptr, settings->GetDropdown());
  settings->SetActive(true);
  settings->InitScreenLoop(false);
  std::wstring resolution, ratio;
  // The expected labels come from the same formatter and the preferred video mode, so the check
  // holds whatever resolution the machine has.
  tsr::FormatVideoMode(context->GetWindowModeController().GetPreferredVideoMode(), resolution, ratio);
  EXPECT_EQ(resolution, Shown(*Find<tsr::TText>(*settings, L"ResolutionLabel")));
  EXPECT_EQ(ratio, Shown(*Find<tsr::TText>(*settings, L"ResolutionRatioLabel")));
  ASSERT_TRUE(Find<tsr::TButton>(*settings, L"Cancel")->GetCaption());
  EXPECT_EQ(L"Cancel", Shown(*Find<tsr::TButton>(*settings, L"Cancel")->GetCaption()));
  settings->SetActive(false);

  ASSERT_TRUE(manager->GetStandardScreens().GetScreen(tsr::e_StandardScreenType_HighScores, screen));
  auto* scores = dynamic_cast<tsr::HighScoresScreen*>(screen.Get());
  ASSERT_NE(nullptr, scores);
  scores->InitScreenLoop(false);
  // The table must come with ten records; record 0 is the best one and has a single score.
  ASSERT_EQ(10u, scores->GetTable()->GetRecordCount());
  tsr::ScoreRecord best;
  scores->GetTable()->GetRecord(0, best);
  EXPECT_EQ(L"Alder", best.name);
  EXPECT_EQ(std::vector<long long>{10000}, best.scores);
}

TEST_F(DemoScreensTest, UploadScreensWaitForTheirButton) {
  // Held through their common base class, so both screens go through the same checks.
  const RefCounterPtr<tsr::impl::UploadScreen> screens[] = {
      new tsr::impl::CrashHandlingScreen(*manager, tsr::ProgressInfo::NoProgress()),
      new tsr::impl::BalanceTrackingSreen(*manager, tsr::ProgressInfo::NoProgress())};
  for (const RefCounterPtr<tsr::impl::UploadScreen>& upload : screens) {
    upload->SetActive(true);
    EXPECT_EQ(tsr::impl::UploadScreen::e_Page_Wait, upload->GetPage());
    EXPECT_FALSE(Find<tsr::TButton>(*upload, L"Upload")->IsGrayed());
    // A failed upload is shown by hand, without any transfer. Both manual ways out must then be
    // grayed.
    upload->ShowFail(L"Offline");
    EXPECT_TRUE(Find<tsr::TButton>(*upload, L"UseWeb")->IsGrayed()) << "no manual address in the demo";
    EXPECT_TRUE(Find<tsr::TButton>(*upload, L"SendMail")->IsGrayed());
    upload->SetActive(false);
  }
}

} // namespace
