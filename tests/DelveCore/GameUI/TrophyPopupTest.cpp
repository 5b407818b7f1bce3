// The trophy popup over the demo data in a real window: its texts, the
// achievement-service line, the "Facebook" button, the icon, rebuilding, and
// the modal result of a click.
#include "DelveCore/Game/DemoStateFixture.h"

#include <DelveCore/Game/GameState.h>
#include <DelveCore/Game/TrophyList.h>
#include <DelveCore/GameUI/TrophyPopup.h>

#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/ScreenManagerEventSink.h>
#include <Tessera/Graphics/MeasuredText.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/Text.h>
#include <Tessera/Nucleus/CharConv.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using tsr::RefCounterPtr;

// Opens trophy popups over the demo state and reads back their texts, their layout and the result
// of a modal run. The fixture holds one popup that shows no trophy itself; CreateTrophyPopup is
// called on it and returns a separate popup for the given trophy, which the tests then inspect.
// Setup builds the demo state first, because the held popup takes its context, and teardown goes
// in the opposite order. The layout tests compare screen rectangles and measured lines, and the
// last test runs the popup's modal loop with a sink that ends it.
class TrophyPopupTest : public gamedemo::DemoStateFixture {
protected:
  void SetUp() override {
    DemoStateFixture::SetUp();
    // A failed ASSERT_ in the base SetUp only returns from that function, so without this check
    // the popup would be built on a context that may not exist.
    if (HasFatalFailure())
      return;
    popup = new DelveCore::TrophyPopup(*context, tsr::ProgressInfo::NoProgress());
  }
  void TearDown() override {
    // The popup was built on the fixture's context, so it is released before the base tears the
    // demo state down.
    popup = nullptr;
    DemoStateFixture::TearDown();
  }
  DelveCore::TrophyInfo& Trophy(const wchar_t* id) const {
    RefCounterPtr<DelveCore::TrophyInfo> trophy;
    // EXPECT_ and not ASSERT_, since ASSERT_ returns without a value and this method has to return
    // a reference. The local pointer ends with the call, so the reference counts on the trophy
    // list still holding the trophy.
    EXPECT_TRUE(state->GetTrophyList()->GetTrophyInfo(id, trophy)) << "a demo trophy";
    return *trophy;
  }

  tsr::ScreenRefCounterPtr<DelveCore::TrophyPopup> popup;
};

TEST_F(TrophyPopupTest, ShowsTheTrophyAndWhatCanBeDoneWithIt) {
  EXPECT_EQ(nullptr, popup->GetTrophy());
  EXPECT_EQ(nullptr, popup->GetIcon()) << "no icon before a trophy";
  struct Case {
    const wchar_t* id;
    const wchar_t* title;
    // What the trophy itself says about sharing. The button's state is checked apart from it: it
    // stays disabled for both trophies, also for the one marked for Facebook.
    bool forFacebook;
  } cases[] = {{L"SharpEye", L"Sharp Eye", true}, {L"QuickEye", L"Quick Eye", false}};
  for (const Case& c : cases) {
    DelveCore::TrophyInfo& trophy = Trophy(c.id);
    EXPECT_EQ(c.forFacebook, trophy.IsForFacebook());
    const tsr::ScreenRefCounterPtr<DelveCore::TrophyPopup> shown = popup->CreateTrophyPopup(trophy);
    EXPECT_EQ(&trophy, shown->GetTrophy());
    EXPECT_EQ(c.title, shown->GetTitle().GetText().GetText());
    EXPECT_EQ(trophy.GetText(), shown->GetText().GetText().GetText());
    EXPECT_FALSE(shown->GetText().GetText().GetText().empty());
    // This platform has no achievement service and no social network.
    EXPECT_FALSE(shown->GetPosted().IsEnabled());
    EXPECT_TRUE(shown->GetWillBePosted().IsEnabled()) << "the trophy will be posted later";
    EXPECT_FALSE(shown->GetFacebook().IsEnabled()) << "no connection is possible";
    ASSERT_NE(nullptr, shown->GetIcon());
    EXPECT_EQ(trophy.GetIcon(), L"gfx/project/trophies/eye");
  }
  EXPECT_EQ(nullptr, popup->GetTrophy()) << "the held popup stays empty";

  // Rebuilt, it shows the same trophy.
  tsr::ScreenRefCounterPtr<DelveCore::TrophyPopup> shown = popup->CreateTrophyPopup(Trophy(L"QuickEye"));
  // A counted pointer keeps the old popup alive over Recreate. A freed popup's address could be
  // given to its replacement, and the comparison below would then prove nothing.
  const RefCounterPtr<DelveCore::TrophyPopup> old = shown.Get();
  shown->Recreate(tsr::ProgressInfo::NoProgress());
  ASSERT_NE(old.Get(), shown.Get()) << "the pointer follows the replacement";
  EXPECT_EQ(L"Quick Eye", shown->GetTitle().GetText().GetText());
}

// Every part of the popup lies on its drawn plate, and OK, the one button
// shown where sharing is not possible, sits in the middle of it.
TEST_F(TrophyPopupTest, ItsPartsLieOnItsPlateWithOKInTheMiddle) {
  const tsr::ScreenRefCounterPtr<DelveCore::TrophyPopup> shown =
      popup->CreateTrophyPopup(Trophy(L"SharpEye"));
  RefCounterPtr<tsr::TImage> back;
  RefCounterPtr<tsr::TButton> ok;
  shown->GetObjects().GetExistingObject(L"Back", back);
  shown->GetObjects().GetExistingObject(L"OK", ok);
  ASSERT_TRUE(back && ok);
  const tsr::RectT<float> plate = back->GetSprite()->GetPlacementRect(true);
  tsr::RectT<float> box;
  ASSERT_TRUE(shown->GetScreenRect(box));
  // The plate is the popup: placed in the middle of the window with it.
  EXPECT_TRUE(plate.left == box.left && plate.top == box.top && plate.right == box.right &&
              plate.bottom == box.bottom)
      << "the plate " << plate.left << "," << plate.top << ".." << plate.right << "," << plate.bottom
      << ", the popup " << box.left << "," << box.top << ".." << box.right << "," << box.bottom;
  // Each rectangle is taken with the same argument as the plate's, so that they can be compared.
  // The name goes with it only for the failure message. The Facebook button is measured although
  // it is disabled here, because its place matters where sharing is possible.
  const std::pair<const char*, tsr::RectT<float>> parts[] = {
      {"OK", ok->GetPlacementRect(true)},
      {"Facebook", shown->GetFacebook().GetPlacementRect(true)},
      {"TrophyTitle", shown->GetTitle().GetText().GetPlacementRect(true)},
      {"TrophyText", shown->GetText().GetText().GetPlacementRect(true)},
      {"WillBePostedGameCenter", shown->GetWillBePosted().GetText().GetPlacementRect(true)},
      {"Icon", shown->GetIcon()->GetSprite()->GetPlacementRect(true)},
  };
  // Touching edges count as on the plate: a part whose right edge equals the plate's right edge
  // passes.
  for (const auto& [name, r] : parts)
    EXPECT_TRUE(plate.left <= r.left && r.right <= plate.right && plate.top <= r.top &&
                r.bottom <= plate.bottom)
        << name << " at " << r.left << "," << r.top << ".." << r.right << "," << r.bottom << " off the plate "
        << plate.left << "," << plate.top << ".." << plate.right << "," << plate.bottom;
  const tsr::RectT<float> button = ok->GetPlacementRect(true);
  const tsr::RectT<float> share = shown->GetFacebook().GetPlacementRect(true);
  // Two rectangles are apart when, on at least one axis, one ends before or exactly where the
  // other begins, so one true condition of the four is enough.
  EXPECT_TRUE(share.bottom <= button.top || button.bottom <= share.top || share.right <= button.left ||
              button.right <= share.left)
      << "where sharing is possible, its button covers OK";
  // Only the horizontal centre is compared. The tolerance of one pixel allows for odd widths: a
  // plate from 0 to 301 has its centre at 150.5, a button from 100 to 200 at 150.
  EXPECT_NEAR((plate.left + plate.right) / 2, (button.left + button.right) / 2, 1.0f);
}

// The words of each line of a laid-out text.
std::vector<int> WordsPerLine(const tsr::Text& text) {
  std::vector<int> counts;
  for (const tsr::impl::TextLine& line : text.GetMeasuredText().GetLines()) {
    int words = 0;
    // Starts anew for each line, so a line's first visible glyph begins a word whatever the line
    // before ended with.
    bool inWord = false;
    for (const tsr::impl::BitmapChar* glyph : line.glyphs) {
      const bool blank = glyph->character == L' ';
      // Adds one only where a word begins, at a visible glyph after a blank or at the start of the
      // line. Two blanks in a row or one at the end therefore add nothing: "ab  c " counts 2.
      words += !blank && !inWord;
      inWord = !blank;
    }
    counts.push_back(words);
  }
  return counts;
}

// Every trophy's text, in both languages, is laid out in the popup's font
// and box without a word left alone on a line.
TEST_F(TrophyPopupTest, NoTrophyTextLeavesAWordAloneOnALine) {
  // The language belongs to the process-wide loader, so it is remembered here and set back at the
  // end for the tests that run later. The checks after the first SetLanguageId are not ASSERT_
  // ones, so they cannot return before it is restored.
  const std::wstring before = tsr::ResourceLoader::Instance().GetLanguageId();
  std::vector<std::string> findings;
  const DelveCore::TrophyList::Trophies& trophies = state->GetTrophyList()->GetTrophies();
  // Guards against an empty list, with which the loops below would find nothing and the test would
  // pass without checking a text.
  ASSERT_GE(trophies.size(), 3u);
  for (const wchar_t* language : {L"EN", L"DE"}) {
    tsr::ResourceLoader::Instance().SetLanguageId(language);
    for (const RefCounterPtr<DelveCore::TrophyInfo>& trophy : trophies) {
      // A new popup for each trophy, created after the language was set, so that the text is laid
      // out in that language.
      const tsr::ScreenRefCounterPtr<DelveCore::TrophyPopup> shown = popup->CreateTrophyPopup(*trophy);
      const tsr::Text& text = shown->GetText().GetText();
      const std::vector<int> lines = WordsPerLine(text);
      int words = 0;
      for (int count : lines)
        words += count;
      // A text of a single word has to stand alone and is let through. Lines of 3 and 1 words are
      // a finding, a lone line of 1 word is not.
      const bool alone = words > 1 && std::find(lines.begin(), lines.end(), 1) != lines.end();
      // Empty texts and texts that overflow their box are findings as well. They are collected
      // instead of stopping at the first, so one run lists each trophy to be reworded.
      if (alone || text.GetText().empty() || !text.DoesTextFits())
        findings.push_back(tsr::CharConv::WToU8(std::wstring(language) + L" " + text.GetText()) + ": " +
                           std::to_string(lines.size()) + " lines");
    }
  }
  tsr::ResourceLoader::Instance().SetLanguageId(before);
  // Comparing with an empty vector, rather than asking for empty(), makes a failure print the
  // collected texts.
  EXPECT_EQ(std::vector<std::string>(), findings);
}

// Clicks the popup's button once the popup runs.
class ClickOnce : public tsr::ScreenManagerEventSink {
public:
  ClickOnce(DelveCore::TrophyPopup& popup, tsr::TButton& button) : m_popup(popup), m_button(button) {}
  void OnSuperCalcScene(tsr::ScreenManager&, float) override {
    // Ends the loop on the third frame with the button's object name as the result. No mouse input
    // is involved, so the button need not be enabled.
    if (++frames == 3)
      m_popup.QuitScreenLoop(tsr::ModalResult(m_button.GetObjectName()));
    // A way out if the first request did not end the loop: from frame 301 on the popup is
    // cancelled, and the test fails on its frame count instead of hanging.
    if (frames > 300)
      m_popup.QuitScreenLoop(tsr::ModalResult(tsr::mr_Cancel));
  }
  int frames = 0;

private:
  // Plain references: the popup and its button have to outlive the sink.
  DelveCore::TrophyPopup& m_popup;
  tsr::TButton& m_button;
};

TEST_F(TrophyPopupTest, TheModalResultNamesTheClickedButton) {
  const tsr::ScreenRefCounterPtr<DelveCore::TrophyPopup> shown =
      popup->CreateTrophyPopup(Trophy(L"SharpEye"));
  ClickOnce click(*shown, shown->GetFacebook());
  // ShowPopupModal returns only when the popup's loop has ended, so the sink has to be in place
  // before it. It is removed right after, since the local object goes at the end of the test.
  manager->GetManagerEvents().AddSink(click);
  manager->ShowPopupModal(*shown, true, 0.0);
  manager->GetManagerEvents().RemoveSink(click);
  // Tells the click from the fallback: the click ends the loop soon after frame 3, while the
  // fallback cannot act before frame 301.
  EXPECT_LT(click.frames, 300);
  EXPECT_TRUE(shown->GetModalResult() == std::wstring(L"Facebook"));
}

} // namespace
