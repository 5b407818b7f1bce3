// The pause menu and the one-line prompt over the demo data in a real window,
// driven by SDL input on the fixed-step clock.
#include "Mirewood/Game/TitleTestSupport.h"
#include "Support/DemoScreensFixture.h"

#include <Mirewood/PauseMenuScreen.h>
#include <Mirewood/TextInputPopup.h>

#include <Tessera/Game/Objects/TText.h>
#include <Tessera/Graphics/Text.h>
#include <Tessera/Nucleus/Exception.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using titletest::Script;
using tsr::RefCounterPtr;

// The showing tests queue their input in a Script and pass it with a popup to ShowWith, which
// returns once the popup has ended; the last two tests only build popups and look at their objects
// or at the exception.
class PopupsTest : public demotest::DemoScreensFixture {
protected:
  PopupsTest() : DemoScreensFixture(true) {}
  // Shows the popup modally while the script runs; false when the script
  // was not used up.
  bool ShowWith(tsr::Screen& popup, Script& script) {
    // The script has to be a sink before the modal call, because its steps run while that call
    // blocks. It is taken out afterwards since it is a local of the caller and dies with the
    // caller's scope.
    manager->GetManagerEvents().AddSink(script);
    manager->ShowPopupModal(popup, true, 0.0);
    manager->GetManagerEvents().RemoveSink(script);
    return script.IsDone();
  }
};

TEST_F(PopupsTest, ThePauseMenuEndsWithTheButtonsNameAndCancelsLikeEscape) {
  struct Case {
    const char* action; // a button's name, or "Escape"
    tsr::ModalResult expected;
  };
  const Case cases[] = {
      {"Escape", tsr::ModalResult(tsr::mr_Cancel)},
      {"Cancel", tsr::ModalResult(tsr::mr_Cancel)},
      {"MainMenu", tsr::ModalResult(std::wstring(L"MainMenu"))},
      {"Settings", tsr::ModalResult(std::wstring(L"Settings"))},
      {"Instructions", tsr::ModalResult(std::wstring(L"Instructions"))},
      {"Exit", tsr::ModalResult(std::wstring(L"Exit"))},
  };
  // One menu serves all the cases, so each showing must replace the result of the one before:
  // after "Cancel", the "MainMenu" case fails if mr_Cancel is still there.
  const RefCounterPtr<Mirewood::PauseMenuScreen> menu =
      new Mirewood::PauseMenuScreen(*context, tsr::ProgressInfo::NoProgress());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    Script script;
    script.Add(titletest::Settled(*manager, *menu));
    // The click's lambda holds this string by reference; that works because the script runs inside
    // ShowWith, in the same pass of the loop.
    const std::string action = c.action;
    if (action == "Escape")
      titletest::AddKey(script, windowId, SDL_SCANCODE_ESCAPE);
    else
      titletest::AddClick(script, windowId,
                          [&] { return titletest::ButtonCentre(*menu, tsr::CharConv::AToW(action)); });
    EXPECT_TRUE(ShowWith(*menu, script));
    EXPECT_EQ(c.expected.GetCode(), menu->GetModalResult().GetCode());
    // The name tells one named button from another, so a press that ended the menu as "Settings"
    // cannot pass for "Exit".
    EXPECT_EQ(c.expected.GetName(), menu->GetModalResult().GetName());
  }
}

TEST_F(PopupsTest, AClickBesideThePauseMenuLeavesItOpen) {
  const RefCounterPtr<Mirewood::PauseMenuScreen> menu =
      new Mirewood::PauseMenuScreen(*context, tsr::ProgressInfo::NoProgress());
  Script script;
  script.Add(titletest::Settled(*manager, *menu));
  titletest::AddClick(script, windowId, [] { return tsr::PointT<int>(5, 5); });
  // Gives the click time to take effect; read at once, the flag could still be true for a menu
  // about to close.
  script.Wait(5);
  bool openAfterClick = false;
  // Read while the menu is up, as the loop has ended once ShowWith returns. The final mr_Cancel
  // alone would not do, since the Escape that follows gives it too.
  script.Do([&] { openAfterClick = menu->IsScreenLoopRunning(); });
  titletest::AddKey(script, windowId, SDL_SCANCODE_ESCAPE);
  EXPECT_TRUE(ShowWith(*menu, script));
  EXPECT_TRUE(openAfterClick);
  EXPECT_TRUE(menu->GetModalResult() == tsr::mr_Cancel);
}

TEST_F(PopupsTest, TheTextInputConfirmsWithReturnOrOkAndCancelsOtherwise) {
  struct Case {
    const char* typed;
    const char* action; // a button's name, "Return" or "Escape"
    tsr::e_ModalResult expected;
  };
  const Case cases[] = {
      {"", "Return", tsr::mr_OK},
      {"goto hall", "Return", tsr::mr_OK},
      {"ineedhelp", "OK", tsr::mr_OK},
      {"ineedhelp", "Cancel", tsr::mr_Cancel},
      {"ineedhelp", "Escape", tsr::mr_Cancel},
  };
  // The popup is shared by the cases, so "goto hall" from the second would turn up in the third's
  // shownInput if a showing kept the old input.
  const RefCounterPtr<Mirewood::TextInputPopup> popup =
      new Mirewood::TextInputPopup(*context, tsr::ProgressInfo::NoProgress());
  popup->SetCaption(L"Cheat");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " " + c.action);
    Script script;
    script.Add(titletest::Settled(*manager, *popup));
    // Starts as a text no case expects, so a step that never ran cannot pass for an empty field.
    std::wstring shownInput = L"-";
    script.Do([&] { shownInput = popup->GetInput(); });
    if (*c.typed)
      titletest::AddText(script, windowId, c.typed);
    std::wstring typed;
    // Read before the key or click that ends the popup, so the cancelled cases check their typed
    // text as well.
    script.Do([&] { typed = popup->GetInput(); });
    const std::string action = c.action;
    if (action == "Return")
      titletest::AddKey(script, windowId, SDL_SCANCODE_RETURN);
    else if (action == "Escape")
      titletest::AddKey(script, windowId, SDL_SCANCODE_ESCAPE);
    else
      titletest::AddClick(script, windowId,
                          [&] { return titletest::ButtonCentre(*popup, tsr::CharConv::AToW(action)); });
    EXPECT_TRUE(ShowWith(*popup, script));
    EXPECT_EQ(L"", shownInput) << "every showing starts empty";
    EXPECT_EQ(tsr::CharConv::AToW(c.typed), typed) << "the field has the focus";
    EXPECT_EQ(c.expected, popup->GetModalResult().GetCode());
  }
}

TEST_F(PopupsTest, TheCaptionOutlivesALanguageChangeAndARecreation) {
  const RefCounterPtr<Mirewood::TextInputPopup> popup =
      new Mirewood::TextInputPopup(*context, tsr::ProgressInfo::NoProgress());
  RefCounterPtr<tsr::TText> caption;
  tsr::GetExistingObjectDeep(popup->GetObjects(), L"Caption", caption);
  EXPECT_EQ(L"Command", caption->GetText().GetText()) << "the data's caption";
  popup->SetCaption(L"Cheat");
  // Gives the old popup some input, so that the empty field checked after the recreation means
  // something.
  popup->SetInput(L"half typed");
  tsr::ResourceLoader::Instance().SetLanguageId(L"DE");
  // Makes the text object reread its localized text; a caption still tied to the data would lose
  // "Cheat" here.
  caption->UpdateLocalizedResources();
  EXPECT_EQ(L"Cheat", caption->GetText().GetText());

  // After Recreate this pointer leads to the new popup, while the plain RefCounterPtr still holds
  // the old one; the assertions below rely on that difference.
  tsr::ScreenRefCounterPtr<tsr::Screen> held = popup.Get();
  popup->Recreate(tsr::ProgressInfo::NoProgress());
  auto* replacement = dynamic_cast<Mirewood::TextInputPopup*>(held.Get());
  ASSERT_NE(nullptr, replacement);
  ASSERT_NE(popup.Get(), replacement);
  // Looks the caption up again, because the pointer still refers to the old popup's text object.
  tsr::GetExistingObjectDeep(replacement->GetObjects(), L"Caption", caption);
  EXPECT_EQ(L"Cheat", caption->GetText().GetText());
  EXPECT_EQ(L"", replacement->GetInput()) << "the input is not carried over";
}

TEST_F(PopupsTest, ATextInputWithoutItsCaptionOrFieldIsRefused) {
  // The popup's node alone, with the demo pictures and fonts.
  const std::string data = temp.File("data");
  // Also makes the GameData folder that the link below is placed in.
  std::filesystem::create_directories(data + "/GameData/xml");
  std::filesystem::create_symlink(std::string(std::getenv("MW_BINARY_DIR")) + "/data/GameData/gfx",
                                  data + "/GameData/gfx");
  mwtest::WriteFile(data + "/GameData/xml/text_project.xml",
                    "<Texts><Popups><TextInputPopup><TText><Caption><EN>Command</EN></Caption></TText>"
                    "</TextInputPopup></Popups></Texts>");
  tsr::ResourceLoader::Instance().SetDataDirectory(tsr::CharConv::AToW(data));
  // Each case supplies one of the two objects and names the other: with only the TEdit present,
  // the exception's text must contain "Caption".
  const struct {
    const char* objects;
    const wchar_t* missing;
  } cases[] = {
      {"<TEdit><Edit><Source>Text</Source></Edit></TEdit>", L"Caption"},
      {"<TText><Caption><Source>Caption</Source></Caption></TText>", L"Edit"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.objects);
    mwtest::WriteFile(data + "/GameData/xml/project.xml", std::string("<project><Popups><TextInputPopup>") +
                                                              c.objects +
                                                              "</TextInputPopup></Popups></project>");
    // Both cases write the same project.xml path, so data cached from the first must not answer
    // for the second.
    tsr::ResourceLoader::Instance().ClearCache();
    // Caught by hand rather than with EXPECT_THROW, because the text of the exception is checked
    // too.
    try {
      const RefCounterPtr<Mirewood::TextInputPopup> popup =
          new Mirewood::TextInputPopup(*context, tsr::ProgressInfo::NoProgress());
      ADD_FAILURE() << "made without its objects";
    } catch (const tsr::Exception& e) {
      EXPECT_NE(std::wstring::npos, e.GetText().find(c.missing)) << tsr::CharConv::WToU8(e.GetText());
    }
  }
}

} // namespace
