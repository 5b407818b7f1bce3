/*
 * Drives buttons built from one XML project with simulated mouse, touch and frame steps, and
 * checks their state, picture, caption and the events a listener hears. The fixture puts pictures
 * and fonts in place, builds the project and runs a frame; each test then fetches buttons by their
 * node names. The listener's log grows until a test clears it, and Clicks() gives its entries
 * without the state changes. Frame counts stand for time at 60 frames a second, so several checks
 * sit just before or after the end of a fade.
 */
#include "Tessera/Game/Objects/ControlTestSupport.h"

#include <Tessera/Game/Objects/TButton.h>

using namespace objtest;
using tsr::e_TButtonState;
using tsr::RefCounterPtr;
using tsr::TButton;

namespace {

// The pictures are 40 by 20 and the buttons stand 100 apart, so a pointer at (110, 110) is over
// Plain only and one at (10, 10) is over none. Options left out of a node are as deliberate as
// those given: Plain has no caption, and Titled has no pressed position.
const char* const c_ProjectXml = R"(<project>
  <Screens><Buttons><TButton>
    <Plain><Source>gfx/plain</Source><Position>100,100</Position></Plain>
    <Full><Source>gfx/full</Source><Position>200,100</Position></Full>
    <Dark><Source>gfx/dark</Source><Position>300,100</Position><Grayed>true</Grayed></Dark>
    <Masked><Source>gfx/plain</Source><Position>100,200</Position><SourceMask>rect:10,20</SourceMask>
      <MaskPosition>5,5</MaskPosition></Masked>
    <Titled><Source>gfx/full</Source><Position>200,200</Position>
      <Caption><Source>Main</Source><Text>Go</Text><Position>left+2,top+3</Position>
        <MouseOverPosition>left+4,top+5</MouseOverPosition><MouseOverFont>Wide</MouseOverFont>
        <GrayedFont>Main</GrayedFont></Caption></Titled>
    <Plainly><Source>gfx/plain</Source><Position>400,100</Position><Fade>false</Fade>
      <Caption><Source>Main</Source><Text>Go</Text><PressedPosition>left+9,top+9</PressedPosition></Caption></Plainly>
  </TButton></Buttons></Screens>
</project>)";

class TButtonTest : public ControlFixture {
protected:
  // The suffixes given here decide which state pictures exist; "plain" gets only "_s", which is
  // what makes its other states fall back.
  void SetUp() override {
    ControlFixture::SetUp();
    PutPictures("plain", {"_s"}, 40, 20);
    PutPictures("full", {"_s", "_m", "_p", "_g"}, 40, 20);
    PutPictures("dark", {"_s", "_d"}, 40, 20);
    PutFont("Main", 8);
    PutFont("Wide", 12);
    BuildProject(c_ProjectXml, L"project/Screens/Buttons");
    Frame();
  }
  // The picture the button shows now.
  static std::wstring Image(const TButton& button) {
    // The cast to a reference throws if the texture was not made by the test renderer, so a wrong
    // setup fails the test instead of reading garbage.
    return dynamic_cast<const ImageTexture&>(button.GetCore().GetButtonAnimation().GetSprite().GetTexture())
        .name;
  }
  // Needs a button with a caption, as GetCaption() is null without one. Only the part after the
  // last slash is kept; with no slash, npos + 1 wraps to 0 and the whole name is returned.
  static std::wstring FontOf(const TButton& button) {
    const std::wstring name = button.GetCaption()->GetText().GetFontDrawer().GetFont().GetFontName();
    return name.substr(name.rfind(L'/') + 1);
  }
};

// Each button is taken through mouse over, pressed and grayed, then back to normal. Pictures are
// compared before any frame runs, so the sprite has to change together with the state even where a
// fade has just begun.
TEST_F(TButtonTest, StatesShowTheirImagesWithFallBacks) {
  struct Case {
    const wchar_t* name;
    int x;
    const wchar_t *normal, *over, *pressed, *grayed;
  } cases[] = {
      {L"Plain", 110, L"plain_s.bmp", L"plain_s.bmp", L"plain_s.bmp", L"plain_s.bmp"},
      {L"Full", 210, L"full_s.bmp", L"full_m.bmp", L"full_p.bmp", L"full_g.bmp"},
  };
  for (const Case& c : cases) {
    const RefCounterPtr<TButton> button = Get<TButton>(c.name);
    EXPECT_EQ(c.normal, Image(*button)) << c.name;
    MoveTo(c.x, 110);
    EXPECT_EQ(tsr::e_TButtonState_MouseOver, button->GetButtonState()) << c.name;
    EXPECT_EQ(c.over, Image(*button)) << c.name;
    Press();
    EXPECT_EQ(tsr::e_TButtonState_Pressed, button->GetButtonState()) << c.name;
    EXPECT_EQ(c.pressed, Image(*button)) << c.name;
    Release();
    // The pointer is still over the button here, so this also shows that grayed wins over mouse
    // over.
    button->SetGrayed(true);
    EXPECT_EQ(tsr::e_TButtonState_Grayed, button->GetButtonState()) << c.name;
    EXPECT_EQ(c.grayed, Image(*button)) << c.name;
    button->SetGrayed(false);
    MoveTo(0, 0);
    EXPECT_EQ(tsr::e_TButtonState_Normal, button->GetButtonState()) << c.name;
  }
  // "_d" stands in for a missing "_g".
  EXPECT_EQ(L"dark_d.bmp", Image(*Get<TButton>(L"Dark")));
}

TEST_F(TButtonTest, ClicksNeedPressAndReleaseOverTheButton) {
  const RefCounterPtr<TButton> plain = Get<TButton>(L"Plain");
  // A press elsewhere dragged onto the button does not click it.
  MoveTo(10, 10);
  Press();
  MoveTo(110, 110);
  // The pressed look needs only a held button and the pointer over it; the click also needs the
  // press to have begun there.
  EXPECT_EQ(tsr::e_TButtonState_Pressed, plain->GetButtonState());
  Release();
  EXPECT_TRUE(listener.Clicks().empty());
  EXPECT_EQ(tsr::e_TButtonState_MouseOver, plain->GetButtonState());
  // A press over the button released elsewhere does not click either, and
  // leaves the state of the release point.
  Press();
  MoveTo(10, 10);
  Release();
  EXPECT_TRUE(listener.Clicks().empty());
  EXPECT_EQ(tsr::e_TButtonState_Normal, plain->GetButtonState());
  // A right click signals button 2; only the left button presses.
  listener.log.clear();
  // The pointer comes from (10, 10), so entering the button logs state 1 before the click.
  ClickAt(110, 110, tsr::e_MouseButton_Right);
  EXPECT_EQ((Log{L"state 1", L"click ex 2", L"right click"}), listener.log);
  listener.log.clear();
  // The pointer has not left since the right click, so no state entry comes first.
  ClickAt(110, 110, tsr::e_MouseButton_Middle);
  EXPECT_EQ((Log{L"click ex 1"}), listener.log);
  listener.log.clear();
  ClickAt(110, 110);
  // The press logs state 3, and the release reports the click before the state returns to 1.
  EXPECT_EQ((Log{L"state 3", L"click ex 0", L"click", L"state 1"}), listener.log);
}

TEST_F(TButtonTest, ClicksAreLogged) {
  const RefCounterPtr<TButton> dark = Get<TButton>(L"Dark");
  ClickAt(110, 110);
  ClickAt(310, 110);
  // A grayed button hit-tests and reports the click only as ClickEx.
  EXPECT_EQ((Log{L"click ex 0", L"click", L"click ex 0"}), listener.Clicks());
  EXPECT_EQ(tsr::e_TButtonState_Grayed, dark->GetButtonState());
  // A disabled button reports nothing at all: the count stays at the three entries of the two
  // earlier clicks.
  Get<TButton>(L"Plain")->SetEnabled(false);
  ClickAt(110, 110);
  EXPECT_EQ(3u, listener.Clicks().size());
  const std::string log = MainLog();
  EXPECT_NE(std::string::npos,
            log.find("(Info) TButton click. Mouse: Left. Id: project/Screens/Buttons/TButton/Plain\n"))
      << log;
  EXPECT_NE(
      std::string::npos,
      log.find("(Info) TButton click. Mouse: Left. Grayed. Id: project/Screens/Buttons/TButton/Dark\n"));
  // Two records for three clicks: the plain one and the grayed one are written, the one on the
  // disabled button is not.
  size_t records = 0;
  for (size_t at = log.find("TButton click"); at != std::string::npos; at = log.find("TButton click", at + 1))
    ++records;
  EXPECT_EQ(2u, records) << log;
}

TEST_F(TButtonTest, HitsFollowTheMask) {
  // "rect:" 10,20 at 5,5 over a button at (100, 200).
  const RefCounterPtr<TButton> masked = Get<TButton>(L"Masked");
  for (int y = 195; y < 230; ++y) {
    for (int x = 95; x < 125; ++x) {
      // 100 + 5 and 200 + 5 give the corner (105, 205), and the size 10,20 ends the area before x
      // 115 and y 225. The picture itself ends at y 220, so the mask is not clipped to it. The
      // loops reach past all four sides to catch an error of one pixel.
      const bool inside = x >= 105 && x < 115 && y >= 205 && y < 225;
      EXPECT_EQ(inside, masked->HitTest(tsr::PointT<int>(x, y))) << x << "," << y;
    }
  }
  const tsr::MouseHitTestInfo info = Mouse().HitTestImpl(tsr::PointT<int>(106, 206));
  EXPECT_EQ(L"Masked", info.GetObjectName());
  EXPECT_EQ(L"TButton", info.GetObjectType());
  EXPECT_EQ(masked->GetZPosition(), info.GetZPosition());
}

// Two long presses are due within 1.2 s of holding. Clearing the log after the release keeps
// Plain's entries out of the check on Full.
TEST_F(TButtonTest, HeldPressesRepeatLongPressesUnlessDepressed) {
  MoveTo(110, 110);
  Press();
  Frames(72); // 1.2 s
  EXPECT_EQ((Log{L"long press", L"long press"}), listener.Clicks());
  Release();
  // A depressed button shows the pressed look away from the pointer and
  // never long-presses.
  const RefCounterPtr<TButton> full = Get<TButton>(L"Full");
  listener.log.clear();
  full->SetDepressed(true);
  EXPECT_EQ(tsr::e_TButtonState_Pressed, full->GetButtonState());
  EXPECT_EQ(L"full_p.bmp", Image(*full));
  Frames(40);
  MoveTo(210, 110);
  // Held for 40 frames, a depressed button gives no long press, but letting go still clicks.
  Press();
  Frames(40);
  Release();
  EXPECT_EQ((Log{L"click ex 0", L"click"}), listener.Clicks());
}

// Turning back swaps the two pictures' roles: at 0.25 into the mouse-over picture, the fade to
// normal starts at 1 - 0.25 = 0.75, so the visible mix does not jump.
TEST_F(TButtonTest, FadesReverseFromTheCurrentMix) {
  const RefCounterPtr<TButton> full = Get<TButton>(L"Full");
  const tsr::impl::TButtonAnimation& animation = full->GetCore().GetButtonAnimation();
  MoveTo(210, 110);
  EXPECT_TRUE(animation.IsActiveStateAnimating());
  EXPECT_EQ(0.0f, animation.GetFadeAlpha());
  Frames(3); // 0.05 s of 0.2 s
  EXPECT_NEAR(0.25f, animation.GetFadeAlpha(), 0.01f);
  MoveTo(10, 10);
  EXPECT_NEAR(0.75f, animation.GetFadeAlpha(), 0.01f);
  Frames(15);
  EXPECT_FALSE(animation.IsActiveStateAnimating());
  // Pressing changes the picture at once.
  MoveTo(210, 110);
  // 15 frames are 0.25 s, enough to finish the 0.2 s mouse-over fade before the press is tried.
  Frames(15);
  Press();
  EXPECT_FALSE(animation.IsActiveStateAnimating());
  Release();
}

// The state changes at once, while IsDisappeared() waits for the fade: 14 frames are about 0.23 s
// and 16 about 0.27 s, on either side of 0.25 s.
TEST_F(TButtonTest, DisappearingButtonsFadeOutAndStayHitTestable) {
  const RefCounterPtr<TButton> plain = Get<TButton>(L"Plain");
  plain->Disappear();
  EXPECT_EQ(tsr::e_TButtonState_Disappeared, plain->GetButtonState());
  EXPECT_FALSE(plain->IsDisappeared());
  Frames(14);
  EXPECT_FALSE(plain->IsDisappeared());
  Frames(2); // past 0.25 s
  EXPECT_TRUE(plain->IsDisappeared());
  MoveTo(110, 110);
  Press();
  Release();
  EXPECT_EQ(tsr::e_TButtonState_Disappeared, plain->GetButtonState());
  EXPECT_TRUE(listener.Clicks().empty());
  // The button takes no click any more, yet the hit test still names it at this point.
  EXPECT_EQ(L"Plain", Mouse().HitTestImpl(tsr::PointT<int>(110, 110)).GetObjectName());
}

TEST_F(TButtonTest, CaptionsFollowTheState) {
  const RefCounterPtr<TButton> titled = Get<TButton>(L"Titled");
  const RefCounterPtr<TButton> plainly = Get<TButton>(L"Plainly");
  EXPECT_EQ(nullptr, Get<TButton>(L"Plain")->GetCaption());
  // This reference is read through the state changes below, so the test relies on the caption
  // keeping one Text object for all states.
  tsr::Text& text = titled->GetCaption()->GetText();
  EXPECT_EQ(40, text.GetWidth());
  EXPECT_EQ(20, text.GetHeight());
  // Relative to the button: normal at +2,+3, mouse over and pressed at +4,+5.
  const auto topLeft = [](const tsr::Text& t) {
    const tsr::RectT<float> rect = t.GetPlacementRect(true);
    return tsr::PointT<float>(rect.left, rect.top);
  };
  EXPECT_EQ(tsr::PointT<float>(202, 203), topLeft(text));
  EXPECT_EQ(L"Main", FontOf(*titled));
  MoveTo(210, 210);
  EXPECT_EQ(tsr::PointT<float>(204, 205), topLeft(text));
  EXPECT_EQ(L"Wide", FontOf(*titled));
  // Without a pressed position the caption stays at the mouse-over one, but the font does not
  // follow: it goes back from Wide to Main.
  Press();
  EXPECT_EQ(tsr::PointT<float>(204, 205), topLeft(text));
  EXPECT_EQ(L"Main", FontOf(*titled));
  Release();
  titled->SetGrayed(true);
  EXPECT_EQ(tsr::PointT<float>(202, 203), topLeft(text));
  // The pressed position alone.
  MoveTo(410, 110);
  // With neither a normal nor a mouse-over position, the caption sits at the button's own corner.
  EXPECT_EQ(tsr::PointT<float>(400, 100), topLeft(plainly->GetCaption()->GetText()));
  Press();
  EXPECT_EQ(tsr::PointT<float>(409, 109), topLeft(plainly->GetCaption()->GetText()));
  Release();
}

// The caption takes exactly the image's fade value, hence the comparison without tolerance. After
// 6 + 7 frames, about 0.22 s, the 0.2 s fade is over.
TEST_F(TButtonTest, CaptionsFadeWithTheImagesAndFollowTheAlpha) {
  const RefCounterPtr<TButton> titled = Get<TButton>(L"Titled");
  tsr::Text& text = titled->GetCaption()->GetText();
  MoveTo(210, 210);
  EXPECT_EQ(0.0f, text.GetAlpha());
  Frames(6); // half of 0.2 s
  const float fade = titled->GetCore().GetButtonAnimation().GetFadeAlpha();
  EXPECT_NEAR(0.5f, fade, 0.01f);
  EXPECT_EQ(fade, text.GetAlpha());
  Frames(7);
  EXPECT_FALSE(titled->GetCore().GetButtonAnimation().IsActiveStateAnimating());
  EXPECT_EQ(1.0f, text.GetAlpha());
  titled->SetAlpha(0.5f);
  EXPECT_EQ(0.5f, titled->GetAlpha());
  EXPECT_EQ(0.5f, text.GetAlpha());
  // Further frames must not overwrite the alpha that was set with the finished fade's 1.
  Frames(2);
  EXPECT_EQ(0.5f, text.GetAlpha());
  // Values above 1 are clamped.
  titled->SetAlpha(2.0f);
  EXPECT_EQ(1.0f, titled->GetAlpha());
}

TEST_F(TButtonTest, InvisibleButtonsDrawNothingButTakeClicks) {
  const RefCounterPtr<TButton> plain = Get<TButton>(L"Plain");
  const size_t before = renderer->draws.size();
  renderer->NextScreenZPosition();
  plain->RenderInvisible();
  EXPECT_EQ(before, renderer->draws.size());
  ClickAt(110, 110);
  EXPECT_EQ((Log{L"click ex 0", L"click"}), listener.Clicks());
  // A clone starts afresh from the same node.
  const RefCounterPtr<tsr::TObject> clone = plain->Clone();
  // The pointer still rests at (110, 110) after the click, but the clone does not take over the
  // original's mouse-over state.
  EXPECT_EQ(tsr::e_TButtonState_Normal, dynamic_cast<TButton&>(*clone).GetButtonState());
}

TEST_F(TButtonTest, TouchesPressAndClickLikeTheLeftButton) {
  const RefCounterPtr<TButton> plain = Get<TButton>(L"Plain");
  tsr::TouchInput& touch = window->GetTouchInput();
  const tsr::PointT<int> on(110, 110), off(10, 10);
  touch.FireTouchesBegan({tsr::TouchInfo(on, tsr::e_TouchPhase_Began)});
  EXPECT_EQ(tsr::e_TButtonState_Pressed, plain->GetButtonState());
  touch.FireTouchesEnded({tsr::TouchInfo(on, tsr::e_TouchPhase_Ended)});
  EXPECT_EQ((Log{L"click ex 0", L"click"}), listener.Clicks());
  // A touch that began elsewhere does not click.
  touch.FireTouchesBegan({tsr::TouchInfo(off, tsr::e_TouchPhase_Began)});
  touch.FireTouchesMoved({tsr::TouchInfo(on, tsr::e_TouchPhase_Moved)});
  touch.FireTouchesEnded({tsr::TouchInfo(on, tsr::e_TouchPhase_Ended)});
  // The log was not cleared, so the two entries are those of the first touch.
  EXPECT_EQ(2u, listener.Clicks().size());
}

} // namespace

namespace {

// A button someone still holds after its screen went leaves the screen
// alone: moving it, asking for the focus and letting it go touch nothing.
TEST_F(TButtonTest, AButtonHeldPastItsScreenLeavesTheScreenAlone) {
  const RefCounterPtr<TButton> held = Get<TButton>(L"Full");
  // The listener has to be removed while the list can still be reached; the next lines let go of
  // the list and the screen.
  list->GetControls().RemoveSink(listener);
  list = nullptr;
  screen = nullptr;
  // A count of 1 means that only this test still owns the button, so the calls below really run
  // without a list or screen holding it.
  ASSERT_EQ(1, held->GetRefCount()) << "the screen went before the button";
  held->Placement().SetTranslation(5, 5);
  held->SetHitArea(tsr::RectT<float>(0, 0, 10, 10), 1);
  held->SetKeyboardFocus();
  EXPECT_FALSE(held->HasKeyboardFocus());
}

} // namespace
