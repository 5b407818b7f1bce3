/*
 * Checks which objects the info mail screen enables on each page and which modal result ends its
 * loop. The pages are defined in the XML below, and mail results are fired by hand through the
 * InfoMailCenter singleton. Open restarts the loop, after which Pages reads the enabled states as
 * a string of digits.
 */
#include "Tessera/Game/Screens/ScreensTestSupport.h"

#include <Tessera/Game/Screens/InfoMailScreen.h>
#include <Tessera/Tools/InfoMailCenter.h>

using namespace screentest;
using tsr::InfoMailScreen;
using tsr::RefCounterPtr;

namespace {

// Page 1 holds the three action buttons, page 2 Other and Thanks. Loose names a page that the
// tests never reach, and Plain names none.
const char* const c_FrameworkXml = R"(<framework><Screens><Info>
  <TButton><TButton><Source>gfx/plain</Source></TButton>
    <SendMail><Page>1</Page></SendMail><Play><Page>1</Page></Play><Close><Page>1</Page></Close>
    <Other><Page>2</Page></Other></TButton>
  <TText><TText><Source>Main</Source></TText>
    <Thanks><Page>2</Page><Text>Thanks</Text></Thanks><Loose><Page>3</Page><Text>x</Text></Loose>
    <Plain><Text>y</Text></Plain></TText>
</Info></Screens></framework>)";

class InfoMailScreenTest : public ScreenFixture {
protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    Put("GameData/xml/framework.xml", c_FrameworkXml);
    Put("GameData/xml/text_framework.xml", "<Texts/>");
    tsr::ResourceLoader::Instance().ClearCache();
    MakeManager();
    info = new InfoMailScreen(*manager, tsr::ProgressInfo::NoProgress(), L"framework/Screens/Info");
  }
  void TearDown() override {
    // The screen goes before the manager it was built on, and the manager before the base fixture.
    info = nullptr;
    ReleaseManager();
    ScreenFixture::TearDown();
  }
  void Open() {
    info->QuitScreenLoop();
    info->SetActive(true);
    info->InitScreenLoop(false);
  }
  // A name that is not found counts as disabled; if several objects share a name, the last one
  // decides.
  bool Enabled(const std::wstring& name) {
    RefCounterPtr<tsr::TObject> object;
    for (const auto& candidate : info->GetObjects().GetObjectVector())
      if (candidate->GetObjectName() == name)
        object = candidate;
    return object && object->IsEnabled();
  }
  // One digit for each object in the order of the list, so "1110001" means SendMail, Play, Close
  // and Plain are enabled.
  std::string Pages() {
    std::string pages;
    for (const wchar_t* name : {L"SendMail", L"Play", L"Close", L"Other", L"Thanks", L"Loose", L"Plain"})
      pages += Enabled(name) ? "1" : "0";
    return pages;
  }

  RefCounterPtr<InfoMailScreen> info;
};

TEST_F(InfoMailScreenTest, PagesFollowTheSentMail) {
  RefCounterPtr<tsr::TText> loose;
  info->GetObjects().GetExistingObject(L"Loose", loose);
  // Disabled by hand before opening, so its 0 in the results shows that the screen did not switch
  // it on.
  loose->SetEnabled(false);
  Open();
  EXPECT_EQ("1110001", Pages()) << "page 1; objects of no page keep their state";
  Click(*Find<tsr::TButton>(*info, L"SendMail"));
  EXPECT_EQ("1110001", Pages()) << "the desktop sends nothing, so page 2 never shows";
  tsr::InfoMailCenter::Instance().FireMailSent(false, false);
  EXPECT_EQ("1110001", Pages()) << "a failed send changes nothing";
  Click(*Find<tsr::TButton>(*info, L"SendMail"));
  tsr::InfoMailCenter::Instance().FireMailSent(false, true);
  // A successful send swaps the pages: the first three digits drop to 0, Other and Thanks rise to
  // 1, and Loose and Plain stay as they were.
  EXPECT_EQ("0001101", Pages());
  tsr::InfoMailCenter::Instance().FireMailSent(false, false);
  Click(*Find<tsr::TButton>(*info, L"Other"));
  EXPECT_TRUE(info->IsScreenLoopRunning()) << "other buttons do not end it";
  // Opening again returns to page 1 even though the last successful send had led to page 2.
  Open();
  EXPECT_EQ("1110001", Pages());
}

TEST_F(InfoMailScreenTest, Results) {
  struct Case {
    const wchar_t* button; // null: Escape
    tsr::e_ModalResult result;
  } const cases[] = {{L"Play", tsr::mr_OK}, {L"Close", tsr::mr_Cancel}, {nullptr, tsr::mr_Cancel}};
  for (const Case& c : cases) {
    // Each case ends the loop, so the next needs its own.
    Open();
    if (c.button)
      Click(*Find<tsr::TButton>(*info, c.button));
    else
      window->GetKeyboardInput().FireKeyDown(tsr::e_Key_Escape, false);
    EXPECT_FALSE(info->IsScreenLoopRunning());
    EXPECT_EQ(c.result, info->GetModalResult().GetCode());
  }
}

} // namespace
