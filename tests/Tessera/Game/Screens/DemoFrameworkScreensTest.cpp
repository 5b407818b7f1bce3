/*
 * Loads the message, loading and language screens from the framework files of the source tree and
 * checks sizes, texts and the effect of progress and language changes. Setup lays those files over
 * the fixture's temporary data folder, and the tests then fetch screens by their standard type.
 * The expected numbers come from the copied settings, so a change of layout or wording there has
 * to be matched here.
 */
#include "Tessera/Game/Screens/ScreensTestSupport.h"

#include <Tessera/Data/Locale.h>
#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/Objects/TText.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/Screens/LanguageScreen.h>
#include <Tessera/Game/Screens/LoadingScreen.h>
#include <Tessera/Game/Screens/MessageScreen.h>

#include <filesystem>

using namespace objtest;
using tsr::RefCounterPtr;
using tsr::ScreenRefCounterPtr;

namespace {

// The committed framework screens and texts, with stand-in fonts.
class DemoFrameworkScreensTest : public screentest::ManagerFixture {
protected:
  void SetUp() override {
    ManagerFixture::SetUp();
    const std::filesystem::path source = mwtest::SourceDir() + "/data/GameData";
    for (const char* file : {"xml/framework.xml", "xml/text_framework.xml", "gfx/framework"}) {
      const std::filesystem::path target = m_temp.Path() + "/data/GameData/" + file;
      // Copying does not create missing parent folders, so they are made first.
      std::filesystem::create_directories(target.parent_path());
      // The list mixes single files with a folder, hence the recursive option. Overwriting lets a
      // copy replace a file already at the target instead of failing.
      std::filesystem::copy(source / file, target,
                            std::filesystem::copy_options::recursive |
                                std::filesystem::copy_options::overwrite_existing);
    }
    PutFont("Caption", 16);
    PutFont("Button", 12);
    PutFont("Text", 10);
    // Done after the files and fonts are in place, so that nothing cached earlier stands in for
    // them.
    tsr::ResourceLoader::Instance().ClearCache();
  }
  // A failed lookup is reported but does not stop the test, so callers assert the returned pointer
  // before using it.
  template <class T> ScreenRefCounterPtr<T> Standard(tsr::e_StandardScreenType type) {
    ScreenRefCounterPtr<T> screen;
    EXPECT_TRUE(Screens().GetScreen(type, screen)) << type;
    return screen;
  }
};

TEST_F(DemoFrameworkScreensTest, TheMessageBoxFramesItsTextAndButtons) {
  const ScreenRefCounterPtr<tsr::MessageScreen> prototype =
      Standard<tsr::MessageScreen>(tsr::e_StandardScreenType_Message);
  ASSERT_TRUE(prototype);
  // Set by the text lookup below. It starts as false, so a missing key fails the check.
  bool found = false;
  const tsr::MessageDefinition definition(tsr::ResourceText(L"framework/Common/Attention"),
                                          tsr::ResourceText(L"framework/Errors/Unexpected", &found),
                                          {tsr::e_MessageButton_Yes, tsr::e_MessageButton_No});
  EXPECT_TRUE(found);
  const RefCounterPtr<tsr::MessageScreen> box = prototype->CreateInstance(definition, false, true);
  ASSERT_EQ(2u, box->GetButtons().size());
  EXPECT_EQ(120, box->GetButtons()[0]->GetWidth());
  tsr::RectT<float> rect;
  ASSERT_TRUE(box->GetScreenRect(rect));
  EXPECT_EQ(400, rect.right - rect.left);
  // Text from 64 down, the row 20 below it, 40 high, then the bottom's 24.
  const float textHeight = box->GetMessageText().GetText().GetMeasuredHeight();
  EXPECT_GT(textHeight, 0);
  EXPECT_EQ(64 + textHeight + 20 + 40 + 24, rect.bottom - rect.top);
  EXPECT_EQ(L"Yes", box->GetButtons()[0]->GetCaption()->GetText().GetText());
  EXPECT_EQ(L"No", box->GetButtons()[1]->GetCaption()->GetText().GetText());
}

TEST_F(DemoFrameworkScreensTest, TheLoadingAndLanguageScreensLoad) {
  const ScreenRefCounterPtr<tsr::LoadingScreen> loading =
      Standard<tsr::LoadingScreen>(tsr::e_StandardScreenType_Loading);
  ASSERT_TRUE(loading);
  RefCounterPtr<tsr::TImage> full;
  loading->GetObjects().GetExistingObject(L"ProgressBarFull", full);
  EXPECT_EQ(400, full->GetSprite()->GetWidth());
  loading->SetProgress(0.5f);
  loading->CalcScene();
  // Half progress must show half of the 400 wide bar: 0.5 * 400 = 200, read after one calculation
  // of the scene.
  EXPECT_EQ(200, full->GetSprite()->GetClipRect().right);

  const ScreenRefCounterPtr<tsr::LanguageScreen> language =
      Standard<tsr::LanguageScreen>(tsr::e_StandardScreenType_Language);
  ASSERT_TRUE(language);
  RefCounterPtr<tsr::TText> name;
  language->GetObjects().GetExistingObject(L"Name", name);
  EXPECT_EQ(L"English", name->GetText().GetText());
  RefCounterPtr<tsr::TButton> flag;
  language->GetObjects().GetExistingObject(L"Flag", flag);
  EXPECT_EQ(96, flag->GetWidth());
  tsr::ResourceLoader::Instance().SetLanguageId(L"DE");
  language->Reload();
  // This is the text object fetched before the reload, so the reload must have updated the
  // existing object.
  EXPECT_EQ(L"Deutsch", name->GetText().GetText());
  // The loader is a shared instance, so the language is put back for whatever runs next.
  tsr::ResourceLoader::Instance().SetLanguageId(L"EN");
}

} // namespace
