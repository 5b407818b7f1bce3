/*
 * Checks how the screen manager finds, builds and keeps the standard screens. The fixture writes
 * two XML roots, framework and project, and each test asks for screens by type, then compares
 * pointers, node paths, log lines or progress values. A screen is built from its node on the first
 * request and stays cached, so the order of requests, cache clearing and changes of root decides
 * which object comes back.
 */
#include "Tessera/Game/Screens/ScreensTestSupport.h"

#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/Screens/LoadingScreen.h>
#include <Tessera/Game/Screens/MessageScreen.h>
#include <Tessera/Game/StandardScreens.h>

using namespace objtest;
using tsr::RefCounterPtr;
using tsr::ScreenRefCounterPtr;

namespace {

// Both fragments go under either root, so a node path in a test shows which root a screen came
// from.
const char* const c_Loading =
    "<Loading><TImage><ProgressBarEmpty><Source>gfx/bar</Source></ProgressBarEmpty>"
    "<ProgressBarFull><Source>gfx/bar</Source></ProgressBarFull></TImage></Loading>";
const char* const c_Message =
    "<Message><SourceTop>gfx/bar</SourceTop><SourceBottom>gfx/bar</SourceBottom>"
    "<TText><Message><Source>Main</Source><Text></Text></Message></TText></Message>";

// Remembers every value a load reports.
class RecordingIndicator : public tsr::ProgressIndicator {
public:
  // Reports are appended in order, so the last element is the final state of the load.
  void SetProgress(float progress) override { values.push_back(progress); }
  std::vector<float> values;
};

class StandardScreensTest : public screentest::ManagerFixture {
protected:
  void SetUp() override {
    ManagerFixture::SetUp();
    PutFont("Main", 10);
    Put("GameData/gfx/bar.bmp", mwtest::WhiteBmp(100, 10));
    // Menu exists only under framework; the project root leaves it out, which gives the tests a
    // screen that is missing after a change of root.
    Put("GameData/xml/framework.xml", std::string("<framework><Screens>") + c_Loading +
                                          "<Menu/></Screens><Popups>" + c_Message + "</Popups></framework>");
    Put("GameData/xml/project.xml", std::string("<project><Popups>") + c_Message + "</Popups><Screens>" +
                                        c_Loading + "</Screens></project>");
    // The resource loader is a single shared instance, so it has to drop what it holds before the
    // new documents are sure to be read.
    tsr::ResourceLoader::Instance().ClearCache();
  }
};

TEST_F(StandardScreensTest, ScreensAreBuiltOnceAndAgainAfterTheCacheIsCleared) {
  ScreenRefCounterPtr<tsr::MessageScreen> first, second;
  ASSERT_TRUE(Screens().GetScreen(tsr::e_StandardScreenType_Message, first));
  ASSERT_TRUE(Screens().GetScreen(tsr::e_StandardScreenType_Message, second));
  EXPECT_EQ(first.Get(), second.Get());
  EXPECT_EQ(L"framework/Popups/Message", first->GetObjectNode().GetPath());
  EXPECT_EQ(tsr::e_TScreenType_Popup, first->GetScreenType());

  Screens().ClearCachedScreens();
  ASSERT_TRUE(Screens().GetScreen(tsr::e_StandardScreenType_Message, second));
  EXPECT_NE(first.Get(), second.Get()) << "a new one; the old one lives on with its holders";

  // Another class than asked for gives nothing.
  ScreenRefCounterPtr<tsr::LoadingScreen> loading;
  // The type value picks the screen and the pointer's class must fit it; on a mismatch the pointer
  // stays null.
  EXPECT_FALSE(Screens().GetScreen(tsr::e_StandardScreenType_Message, loading));
  EXPECT_TRUE(loading.IsNull());
  ASSERT_TRUE(Screens().GetScreen(tsr::e_StandardScreenType_Loading, loading));
  EXPECT_EQ(tsr::e_TScreenType_Screen, loading->GetScreenType());
}

// Language is a known type without a node, and it is logged with the full path that was tried. The
// values 9 and -1 name no type and must fail as quietly as the log checks demand.
TEST_F(StandardScreensTest, MissingNodesAndUnknownTypesGiveNothing) {
  ScreenRefCounterPtr<tsr::Screen> screen;
  EXPECT_FALSE(Screens().GetScreen(tsr::e_StandardScreenType_Language, screen));
  EXPECT_FALSE(Screens().GetScreen(static_cast<tsr::e_StandardScreenType>(9), screen));
  EXPECT_FALSE(Screens().GetScreen(static_cast<tsr::e_StandardScreenType>(-1), screen));
  EXPECT_TRUE(screen.IsNull());
  const std::string log = MainLog();
  EXPECT_NE(std::string::npos, log.find("Standard screen is not found: framework/Screens/Language."));
  EXPECT_EQ(std::string::npos, log.find("framework/Credits")) << log;
  EXPECT_EQ(std::string::npos, log.find("Standard screen is not found: framework/Popups/Message"));
}

TEST_F(StandardScreensTest, AnotherRootNamesTheNewScreensOnly) {
  ScreenRefCounterPtr<tsr::Screen> loading, message, again;
  ASSERT_TRUE(Screens().GetScreen(tsr::e_StandardScreenType_Loading, loading));
  // The new root applies to screens built from now on: Message comes from project, while Loading
  // keeps the object made under framework.
  Screens().SetStandardScreensXml(L"project");
  std::wstring path;
  EXPECT_TRUE(Screens().IsScreenPresent(tsr::e_StandardScreenType_Message, path));
  EXPECT_EQ(L"project/Popups/Message", path);
  ASSERT_TRUE(Screens().GetScreen(tsr::e_StandardScreenType_Message, message));
  EXPECT_EQ(L"project/Popups/Message", dynamic_cast<tsr::TScreen&>(*message).GetObjectNode().GetPath());
  ASSERT_TRUE(Screens().GetScreen(tsr::e_StandardScreenType_Loading, again));
  EXPECT_EQ(loading.Get(), again.Get()) << "cached before the change";
  EXPECT_FALSE(Screens().IsScreenPresent(tsr::e_StandardScreenType_Menu, path));
  // The path is filled in even when the answer is no, so a caller can report what was looked for.
  EXPECT_EQ(L"project/Screens/Menu", path);
}

// Loading is the sole node here, so its reports must stay within one share of nine, 0 to about
// 0.111, before the value jumps to 1. The small allowance covers float rounding.
TEST_F(StandardScreensTest, PreloadReportsTheLoadingScreenInTheFirstNinth) {
  Put("GameData/xml/framework.xml",
      std::string("<framework><Screens>") + c_Loading + "</Screens></framework>");
  tsr::ResourceLoader::Instance().ClearCache();
  const RefCounterPtr<RecordingIndicator> indicator = new RecordingIndicator;
  {
    // The progress object lives only in this block, so anything it reports on its way out is
    // recorded before the checks.
    const tsr::ProgressInfo progress(indicator.Get(), "preload");
    Screens().PreloadScreens(progress);
  }
  ASSERT_GE(indicator->values.size(), 2u);
  EXPECT_EQ(1.0f, indicator->values.back());
  for (size_t i = 0; i + 1 < indicator->values.size(); ++i) {
    EXPECT_GE(indicator->values[i], 0.0f);
    EXPECT_LE(indicator->values[i], 1.0f / 9 + 1e-6f);
  }
  // Built once: a later request takes the preloaded screen.
  ScreenRefCounterPtr<tsr::LoadingScreen> loading;
  ASSERT_TRUE(Screens().GetScreen(tsr::e_StandardScreenType_Loading, loading));
  const tsr::LoadingScreen* preloaded = loading.Get();
  // A second preload must leave the cached screen in place, which the equal pointers prove.
  Screens().PreloadScreens(tsr::ProgressInfo::NoProgress());
  ASSERT_TRUE(Screens().GetScreen(tsr::e_StandardScreenType_Loading, loading));
  EXPECT_EQ(preloaded, loading.Get());
}

} // namespace
