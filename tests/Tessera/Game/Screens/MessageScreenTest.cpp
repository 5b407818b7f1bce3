/*
 * Checks the message box from its layout arithmetic up to the pixels it draws. SetMessage fills a
 * box built from XML settings and places text, picture and buttons; SetActive and InitScreenLoop
 * then let it answer keys and clicks without a real loop. Later fixtures show the same layout
 * through the screen manager, where it runs modally, and through OpenGL, where the drawn rows are
 * read back. The expected positions follow from the offsets in the settings and the sizes of the
 * pictures that SetUp writes, so these must be changed together.
 */
#include "Support/ScopedEnv.h"
#include "Tessera/Game/Objects/ControlTestSupport.h"
#include "Tessera/Game/Objects/MessageButtonNames.h"
#include "Tessera/Game/Objects/RecordingSoundSupport.h"
#include "Tessera/Game/ScreenTreeSupport.h"
#include "Tessera/Game/Screens/ScreensTestSupport.h"

#include <Tessera/Data/ResourceLocator.h>
#include <Tessera/Game/GraphicCache.h>
#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Objects/TText.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/Screens/MessageScreen.h>
#include <Tessera/Graphics/MeasuredText.h>
#include <Tessera/Sound/SonoSoundEngine.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace objtest;
using tsr::e_MessageButton;
using tsr::MessageDefinition;
using tsr::MessageScreen;
using tsr::RefCounterPtr;

namespace {

// The offsets 5, 7 and 4 come back in the expected positions: below the text to a picture, above
// the button row, and between buttons. Only Cancel has a picture of its own, so its size differs
// from the others, and only Yes has a caption. The header has a text here so that a test can see a
// message without one empty it.
const char* const c_Box = R"(
  <SourceTop>gfx/top</SourceTop><SourceBottom>gfx/bottom</SourceBottom>
  <OffsetImage>5</OffsetImage><OffsetButton>7</OffsetButton><DistanceButton>4</DistanceButton>
  <Position>center,center</Position><Center>0.5</Center>
  <TText>
    <Header><Source>Main</Source><Text>From settings</Text><Width>200</Width><Position>center,top</Position>
      <Center>0.5,0</Center></Header>
    <Message><Source>Main</Source><Text></Text><Width>200</Width><VAlignment>top</VAlignment><BreakWords>true</BreakWords>
      <Position>center,top+30</Position><Center>0.5,0</Center></Message>
  </TText>
  <TButton><TButton><Source>gfx/plain</Source></TButton>
    <OK/><Yes><Caption><Source>Main</Source><Text>Yes</Text></Caption></Yes><No/>
    <Cancel><Source>gfx/wide</Source></Cancel><Help/></TButton>)";

// Bare lacks the header and the buttons and still has to work. NoBottom and NoText each lack a
// part the constructor insists on.
std::string ProjectXml() {
  return std::string("<project><Popups><Box>") + c_Box +
         "</Box><Bare><SourceTop>gfx/top</SourceTop><SourceBottom>gfx/bottom</SourceBottom>"
         "<TText><Message><Source>Main</Source><Text></Text><Width>200</Width></Message></TText></Bare>"
         "<NoBottom><SourceTop>gfx/top</SourceTop>"
         "<TText><Message><Source>Main</Source><Text/><Width>200</Width></Message></TText></NoBottom>"
         "<NoText><SourceTop>gfx/top</SourceTop><SourceBottom>gfx/bottom</SourceBottom></NoText>"
         "</Popups></project>";
}

using mwtest::ScopedEnv;

// A context whose audio engine reaches the recording library.
class MessageScreenTest : public objtest::RecordingSoundFixtureOf<ControlFixture> {
protected:
  void SetUp() override {
    RecordingSoundFixtureOf::SetUp();
    // A fatal failure in the base SetUp leaves only that function, so it has to be asked for here
    // before anything uses the context.
    if (HasFatalFailure())
      return;
    Put("GameData/xml/project.xml", ProjectXml());
    PutFont("Main", 10);
    // Much higher than a short box needs, so the layout has to cut this picture off where the
    // bottom picture begins.
    Put("GameData/gfx/top.bmp", mwtest::WhiteBmp(240, 300));
    Put("GameData/gfx/bottom.bmp", mwtest::WhiteBmp(240, 12));
    Put("GameData/gfx/plain_s.bmp", mwtest::WhiteBmp(40, 20));
    Put("GameData/gfx/wide_s.bmp", mwtest::WhiteBmp(60, 24));
    Put("GameData/gfx/pic.bmp", mwtest::WhiteBmp(30, 50));
    // The loader may still hold files of an earlier test, so its cache goes after the new ones are
    // written and before the box reads them.
    tsr::ResourceLoader::Instance().ClearCache();
    box = new MessageScreen(*context, tsr::ProgressInfo::NoProgress(), L"project/Popups/Box");
    // Taken last, so library calls made while the box was built lie before the mark.
    start = library.calls.size();
  }
  void TearDown() override {
    box = nullptr;
    RecordingSoundFixtureOf::TearDown();
  }
  RefCounterPtr<tsr::TButton> Button(const wchar_t* name) const {
    RefCounterPtr<tsr::TButton> button;
    box->GetObjects().GetExistingObject(name, button);
    return button;
  }
  // Shows the message on an active box with a running loop.
  void Show(const ButtonList& buttons, bool inside = false, bool outside = true, bool destructive = false) {
    // inside lets clicks on the box itself be handled, and outside lets a click beside it close
    // the box. The message must be set before the loop state is started.
    MessageDefinition definition(L"", L"Hi", buttons);
    definition.destructive = destructive;
    box->SetMessage(definition, inside, outside);
    box->SetActive(true);
    box->InitScreenLoop(false);
  }
  // Uses the measured height of the text and not the height of its placement, since the parts
  // below follow the lines that are really there.
  float TextBottom() const {
    const tsr::Text& text = box->GetMessageText().GetText();
    return text.GetPlacementRect(false).top + text.GetMeasuredHeight();
  }
  float ScreenHeight() const {
    tsr::RectT<float> rect;
    box->GetScreenRect(rect);
    return rect.bottom - rect.top;
  }
  tsr::PointT<int> Outside() const {
    tsr::RectT<float> rect;
    box->GetScreenRect(rect);
    return box->GetCoordConv().WorldToWindow(tsr::PointT<float>(rect.right + 20, rect.top + 10));
  }
  tsr::PointT<int> Inside() const {
    tsr::RectT<float> rect;
    box->GetScreenRect(rect);
    return box->GetCoordConv().WorldToWindow(tsr::PointT<float>(rect.left + 5, rect.top + 5));
  }
  // The button goes down inside the box and comes up outside it, so the place of the release is
  // what counts as the place of the click.
  void ClickOutside() {
    const tsr::PointT<int> in = Inside(), out = Outside();
    MoveTo(in.x, in.y);
    Press();
    MoveTo(out.x, out.y);
    Release();
  }

  RefCounterPtr<MessageScreen> box;
};

// The row is centred as a whole. OK is 40 wide and Cancel 60, so with the gap of 4 the row
// measures 104 and starts at -52; Cancel follows at -52 + 40 + 4 = -8. Yes, No and Cancel make 148
// and start at -74. The row is as high as its highest button: 24 with Cancel in it, otherwise 20.
TEST_F(MessageScreenTest, ButtonsFormACentredRowInTheListedOrder) {
  struct Case {
    ButtonList buttons;
    std::vector<std::pair<const wchar_t*, float>> xs;
    float height;
  } const cases[] = {
      {{OK, Cancel}, {{L"OK", -52}, {L"Cancel", -8}}, 24},
      {{Cancel, OK}, {{L"Cancel", -52}, {L"OK", 12}}, 24},
      {{Yes, No, Cancel}, {{L"Yes", -74}, {L"No", -30}, {L"Cancel", 14}}, 24},
      {{No}, {{L"No", -20}}, 20},
  };
  for (const Case& c : cases) {
    box->SetMessage(MessageDefinition(L"", L"Hi", c.buttons), false, true);
    const float rowY = TextBottom() + 7;
    ASSERT_EQ(c.xs.size(), box->GetButtons().size());
    for (const auto& [name, x] : c.xs) {
      SCOPED_TRACE(name);
      const RefCounterPtr<tsr::TButton> button = Button(name);
      EXPECT_TRUE(button->IsEnabled());
      const tsr::RectPlacement& placement = button->Placement();
      EXPECT_EQ(tsr::PointT<float>(x, rowY), placement.GetPosition(false));
      // With the origin in the middle and a centre of 0,0, x is the distance from the middle of
      // the box to the left edge of the button.
      EXPECT_EQ(tsr::e_RelPos_CenterHorizontal, placement.GetPositionOrigin().horizontal);
      EXPECT_EQ(tsr::e_RelPos_Top, placement.GetPositionOrigin().vertical);
      EXPECT_EQ(tsr::PointT<float>(0, 0), placement.GetCenter());
    }
    const float y = rowY + c.height;
    // The bottom picture starts right under the row and adds its 12 to the height of the box. The
    // clip rectangle holds whole numbers, so the top picture is cut at the next one up and leaves
    // no gap above the bottom.
    EXPECT_EQ(y, box->GetBottomPicture().Placement().GetPosition(false).y);
    EXPECT_EQ(y + 12, ScreenHeight());
    EXPECT_EQ(static_cast<int>(std::ceil(y)), box->GetTopPicture().GetClipRect().bottom);
  }
  // Buttons of an earlier message are off again; the unknown one is left alone.
  EXPECT_FALSE(Button(L"Yes")->IsEnabled());
  EXPECT_FALSE(Button(L"OK")->IsEnabled());
  EXPECT_TRUE(Button(L"Help")->IsEnabled());
}

// A message may name its own captions: they show on its box alone.
TEST_F(MessageScreenTest, CaptionsOfTheMessageReplaceTheButtonsOwn) {
  MessageDefinition definition(L"", L"Hi", {No, Yes});
  definition.captions[Yes] = L"Go on";
  // CreateInstance makes a box of its own from the prototype. The prototype is asked afterwards
  // for its Yes button, which still has to show the caption from the settings.
  const RefCounterPtr<MessageScreen> asked = box->CreateInstance(definition, false, true);
  RefCounterPtr<tsr::TButton> yes;
  asked->GetObjects().GetExistingObject(L"Yes", yes);
  EXPECT_EQ(L"Go on", yes->GetCaption()->GetText().GetText());
  box->SetMessage(MessageDefinition(L"", L"Hi", {Yes}), false, true);
  EXPECT_EQ(L"Yes", Button(L"Yes")->GetCaption()->GetText().GetText());
}

// Without buttons the offset of 7 above the row is dropped as well, so the bottom picture touches
// the text or the picture.
TEST_F(MessageScreenTest, WithoutButtonsTheBottomFollowsTheTextOrThePicture) {
  box->SetMessage(MessageDefinition(L"", L"Hi", {}), false, true);
  const float y = TextBottom();
  EXPECT_EQ(y, box->GetBottomPicture().Placement().GetPosition(false).y);
  EXPECT_EQ(y + 12, ScreenHeight());
  EXPECT_EQ(240, box->GetTopPicture().GetClipRect().right);

  // A picture sits the picture offset below the text; the row follows it.
  tsr::RefCounterPtr<tsr::Texture> texture;
  context->GetGraphicFactory().CreateTexture(0, tsr::ResourceLocator(L"gfx/pic"), 1, texture);
  const RefCounterPtr<tsr::Sprite> picture = new tsr::Sprite(*renderer, *texture);
  box->SetMessage(MessageDefinition(L"", L"Hi", {}, picture.Get()), false, true);
  // The picture is 50 high and sits 5 below the text. The box then ends at y + 5 + 50 + 12; with
  // an OK button the row starts 7 below the picture and adds 20 more. y stays valid because the
  // text is the same in all three messages.
  EXPECT_EQ(tsr::PointT<float>(0, y + 5), picture->Placement().GetPosition(false));
  EXPECT_EQ(y + 5 + 50 + 12, ScreenHeight());
  box->SetMessage(MessageDefinition(L"", L"Hi", {OK}, picture.Get()), false, true);
  EXPECT_EQ(y + 5 + 50 + 7, Button(L"OK")->Placement().GetPosition(false).y);
  EXPECT_EQ(y + 5 + 50 + 7 + 20 + 12, ScreenHeight());
}

// A message naming a long path wraps it within the box: no line runs past
// the text's width, and every character is shown.
TEST_F(MessageScreenTest, LongWordsWrapWithinTheBox) {
  const std::wstring message = L"Error creating directory homeplayerlocalshareMirewoodGamesMirewoodUserData";
  box->SetMessage(MessageDefinition(L"", message, {OK}), false, true);
  const tsr::Text& text = box->GetMessageText().GetText();
  // Collected from the glyphs that are laid out, not from the stored text, so a letter lost or
  // doubled at a break would show up.
  std::wstring shown;
  for (const tsr::impl::TextLine& line : text.GetMeasuredText().GetLines()) {
    EXPECT_GE(line.rect.left, 0.0f);
    EXPECT_LE(line.rect.right, text.GetWidth());
    for (const tsr::impl::BitmapChar* glyph : line.glyphs)
      shown += glyph->character;
  }
  std::wstring letters = message;
  // Spaces are left out on both sides, because a break may fall on one and the comparison is only
  // about the letters.
  letters.erase(std::remove(letters.begin(), letters.end(), L' '), letters.end());
  shown.erase(std::remove(shown.begin(), shown.end(), L' '), shown.end());
  EXPECT_EQ(letters, shown);
  EXPECT_GT(text.GetMeasuredText().GetLines().size(), 3u);
}

TEST_F(MessageScreenTest, TextsReplaceTheSettingsAndSurviveALanguageChange) {
  box->SetMessage(MessageDefinition(L"", L"Hello there", {OK}), false, true);
  RefCounterPtr<tsr::TText> header;
  box->GetObjects().GetExistingObject(L"Header", header);
  EXPECT_EQ(L"", header->GetText().GetText()) << "no header in the message";
  // A detached text no longer takes its content from the settings. That is why the localized
  // update further down leaves the message in place instead of bringing the text of the layout
  // back.
  EXPECT_TRUE(header->IsDetachedFromXml());
  box->SetMessage(MessageDefinition(L"Title", L"Hello there", {OK}), false, true);
  EXPECT_EQ(L"Title", header->GetText().GetText());
  // These are the calls that reload localized texts, made directly so that no language has to be
  // switched.
  header->UpdateLocalizedResources();
  box->GetMessageText().UpdateLocalizedResources();
  EXPECT_EQ(L"Title", header->GetText().GetText());
  EXPECT_EQ(L"Hello there", box->GetMessageText().GetText().GetText());

  // A layout without a header ignores it.
  const RefCounterPtr<MessageScreen> bare =
      new MessageScreen(*context, tsr::ProgressInfo::NoProgress(), L"project/Popups/Bare");
  bare->SetMessage(MessageDefinition(L"Title", L"Text", {OK, Cancel}), false, true);
  EXPECT_EQ(L"Text", bare->GetMessageText().GetText().GetText());
  EXPECT_TRUE(bare->GetButtons().empty()) << "buttons the layout lacks are skipped";
}

TEST_F(MessageScreenTest, MissingPartsOfTheLayoutFailTheConstruction) {
  struct Case {
    const wchar_t* path;
    const wchar_t* text;
  } const cases[] = {
      {L"project/Popups/NoBottom", L"Missing or invalid child: SourceBottom"},
      {L"project/Popups/NoText", L"ObjectName = Message"},
  };
  // The constructor must throw, and the text of the exception has to name the part that is
  // missing. A box that gets built after all counts as a failure.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      const RefCounterPtr<MessageScreen> broken =
          new MessageScreen(*context, tsr::ProgressInfo::NoProgress(), c.path);
      ADD_FAILURE() << "built";
    } catch (const tsr::Exception& e) {
      EXPECT_NE(std::wstring::npos, e.GetText().find(c.text)) << e.GetText();
    }
  }
}

// Escape takes Cancel, or No where Cancel is absent or grayed, and does nothing if neither can be
// used. Return takes OK before Yes, whatever their order in the list. A destructive message turns
// Return to No, but with Yes as the only button it still takes Yes.
TEST_F(MessageScreenTest, KeysTakeTheUsableButtons) {
  struct Case {
    const char* what;
    ButtonList buttons;
    tsr::e_Key key;
    bool closed;
    // Where the box stays open, mr_Cancel is only the value the loop starts with and not an
    // answer.
    tsr::e_ModalResult result;
    const wchar_t* grayed;
    bool destructive = false;
  } const cases[] = {
      {"Escape on Yes/No/Cancel", {Yes, No, Cancel}, tsr::e_Key_Escape, true, tsr::mr_Cancel, nullptr},
      {"Escape on Yes/No", {Yes, No}, tsr::e_Key_Escape, true, tsr::mr_No, nullptr},
      {"Escape on OK", {OK}, tsr::e_Key_Escape, false, tsr::mr_Cancel, nullptr},
      {"Escape with Cancel grayed", {No, Cancel}, tsr::e_Key_Escape, true, tsr::mr_No, L"Cancel"},
      {"Escape with everything grayed", {Cancel}, tsr::e_Key_Escape, false, tsr::mr_Cancel, L"Cancel"},
      {"Return on OK/Cancel", {OK, Cancel}, tsr::e_Key_Return, true, tsr::mr_OK, nullptr},
      {"Return on Yes/No", {Yes, No}, tsr::e_Key_Return, true, tsr::mr_Yes, nullptr},
      {"Return on a destructive Yes/No", {Yes, No}, tsr::e_Key_Return, true, tsr::mr_No, nullptr, true},
      {"Return on a destructive Yes", {Yes}, tsr::e_Key_Return, true, tsr::mr_Yes, nullptr, true},
      {"Return on Yes/OK", {Yes, OK}, tsr::e_Key_Return, true, tsr::mr_OK, nullptr},
      {"numpad Return on OK", {OK}, tsr::e_Key_NumpadReturn, true, tsr::mr_OK, nullptr},
      {"Return on Cancel", {Cancel}, tsr::e_Key_Return, false, tsr::mr_Cancel, nullptr},
      {"Space on OK", {OK}, tsr::e_Key_Space, false, tsr::mr_Cancel, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Show(c.buttons, false, true, c.destructive);
    // One box serves all cases, so a button grayed here is made usable again at the end of the
    // pass; otherwise later cases with Cancel would find it grayed.
    if (c.grayed)
      Button(c.grayed)->SetGrayed(true);
    window->GetKeyboardInput().FireKeyDown(c.key, false);
    window->GetKeyboardInput().FireKeyUp(c.key);
    EXPECT_EQ(c.closed, !box->IsScreenLoopRunning());
    EXPECT_EQ(c.result, box->GetModalResult().GetCode());
    if (c.grayed)
      Button(c.grayed)->SetGrayed(false);
  }
}

// Help is in the layout but is no message button, so it has no result code of its own and ends the
// box with mr_Custom and its name.
TEST_F(MessageScreenTest, ButtonsEndTheBoxWithTheirResults) {
  struct Case {
    const wchar_t* name;
    tsr::e_ModalResult result;
  } const cases[] = {{L"OK", tsr::mr_OK},
                     {L"Yes", tsr::mr_Yes},
                     {L"No", tsr::mr_No},
                     {L"Cancel", tsr::mr_Cancel},
                     {L"Help", tsr::mr_Custom}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show({OK, Yes, No, Cancel});
    const RefCounterPtr<tsr::TButton> button = Button(c.name);
    button->Signal(&tsr::TButtonEventSink::OnButtonClick, *button);
    EXPECT_FALSE(box->IsScreenLoopRunning());
    EXPECT_EQ(c.result, box->GetModalResult().GetCode());
  }
  // Relies on Help being the last case, since the name is read from the result that the loop left
  // behind.
  EXPECT_EQ(L"Help", box->GetModalResult().GetName());
}

TEST_F(MessageScreenTest, TheSoundGoesOutOnceInTheFirstFrame) {
  // Empties the list of sounds heard so far, so the checks below see only what this message
  // causes.
  Heard();
  box->SetMessage(MessageDefinition(L"", L"Hi", {OK}, nullptr, "Bell"), false, true);
  EXPECT_TRUE(Heard().empty()) << "not before the first frame";
  // Two frames are calculated: the first sends the sound out, the second must not repeat it.
  box->CalcScene();
  box->CalcScene();
  EXPECT_EQ(std::vector<std::string>{"Bell"}, Heard());
  EXPECT_EQ(1, library.Count("Bell"));
  box->SetMessage(MessageDefinition(L"", L"Hi", {OK}), false, true);
  box->CalcScene();
  EXPECT_TRUE(Heard().empty()) << "no name, no sound";
}

TEST_F(MessageScreenTest, OutsideClicksCloseOnlyWhenAllowedAlsoAfterARecreate) {
  // Both shows use the same message, so only the last flag can explain why the first click leaves
  // the box open and the second cancels it.
  Show({OK}, false, false);
  ClickOutside();
  EXPECT_TRUE(box->IsScreenLoopRunning());
  Show({OK}, false, true);
  ClickOutside();
  EXPECT_FALSE(box->IsScreenLoopRunning());
  EXPECT_EQ(tsr::mr_Cancel, box->GetModalResult().GetCode());

  // Instances made from a prototype, and one without, keep their own flags.
  for (const bool fromPrototype : {true, false}) {
    SCOPED_TRACE(fromPrototype ? "from the prototype" : "without prototype");
    const MessageDefinition definition(L"Head", L"Body", {Yes, No});
    // The flags are the opposite of those the other tests use, true for inside and false for
    // outside, so falling back to the usual pair in a recreate would be noticed.
    RefCounterPtr<MessageScreen> made = box->CreateInstance(definition, true, false);
    if (!fromPrototype) {
      // A null prototype with cloned settings builds the same box without CreateInstance, so the
      // new instance has only its own settings to go back to.
      made =
          new MessageScreen(nullptr, *context, tsr::ProgressInfo::NoProgress(), box->CloneScreenSettings());
      made->SetMessage(definition, true, false);
    }
    // Recreate puts a new screen in place of the old one. This pointer kind follows the
    // replacement, so the instance is handed over to it and the plain pointer is cleared.
    tsr::ScreenRefCounterPtr<MessageScreen> instance = made.Get();
    made = nullptr;
    // Kept only to compare addresses; it must not be used as an object after the recreate.
    const MessageScreen* old = instance.Get();
    instance->Recreate(tsr::ProgressInfo::NoProgress());
    EXPECT_NE(old, instance.Get());
    EXPECT_TRUE(instance->AreInsideClicksEnabled());
    EXPECT_FALSE(instance->DoOutsideClicksClose());
    EXPECT_EQ(L"Body", instance->GetMessageText().GetText().GetText());
    EXPECT_EQ(2u, instance->GetButtons().size());
  }
}

// A box that counts the clicks on it that no button takes.
class InsideClickBox : public MessageScreen {
public:
  using MessageScreen::MessageScreen;
  int insideClicks = 0;

protected:
  // Only counts and does not call the base, so the numbers in the test are exactly the clicks that
  // reached the box itself.
  void HandleInsideMouseClick(const tsr::MouseInputButtonEvent&) override { ++insideClicks; }
};

TEST_F(MessageScreenTest, InsideClicksGoToTheBoxOnlyWhereNoButtonIs) {
  // Built by constructor from cloned settings, because the box under test has to be of the
  // counting class.
  const RefCounterPtr<InsideClickBox> clicked =
      new InsideClickBox(nullptr, *context, tsr::ProgressInfo::NoProgress(), box->CloneScreenSettings());
  for (const bool enabled : {false, true}) {
    SCOPED_TRACE(enabled ? "enabled" : "disabled");
    clicked->insideClicks = 0;
    clicked->SetMessage(MessageDefinition(L"", L"Hi", {OK}), enabled, true);
    clicked->SetActive(true);
    clicked->InitScreenLoop(false);
    // One frame is drawn before the clicks, so they meet a box that has been placed and displayed.
    renderer->Begin2DScene();
    clicked->RenderScene();
    renderer->End2DScene();
    renderer->Display();
    tsr::RectT<float> rect;
    ASSERT_TRUE(clicked->GetScreenRect(rect));
    const tsr::CoordConv conv = clicked->GetCoordConv();
    // Away from the unknown button at the top left.
    const tsr::PointT<int> empty = conv.WorldToWindow(tsr::PointT<float>(rect.right - 3, rect.top + 3));
    RefCounterPtr<tsr::TButton> own;
    clicked->GetObjects().GetExistingObject(L"OK", own);
    const tsr::RectT<float> button = own->GetPlacementRect(true);
    const tsr::PointT<int> onButton = conv.WorldToWindow(
        tsr::PointT<float>((button.left + button.right) / 2, (button.top + button.bottom) / 2));
    ClickAt(empty.x, empty.y);
    // The count is 1 after the click on the empty spot and must still be 1 after the click on OK.
    // With inside clicks disabled it stays 0, yet the button works in both passes.
    EXPECT_EQ(enabled ? 1 : 0, clicked->insideClicks);
    EXPECT_TRUE(clicked->IsScreenLoopRunning()) << "a click inside never cancels";
    ClickAt(onButton.x, onButton.y);
    EXPECT_EQ(enabled ? 1 : 0, clicked->insideClicks) << "the button keeps its hit";
    EXPECT_FALSE(clicked->IsScreenLoopRunning());
    EXPECT_EQ(tsr::mr_OK, clicked->GetModalResult().GetCode());
    clicked->SetActive(false);
  }
}

// The box the screen manager shows, and what it shows without one.
class ShowMessageTest : public screentest::ManagerFixtureOf<MessageScreenTest, 600> {
protected:
  // The manager's boxes use the layout at framework/Popups/Message, so this has to run before a
  // message is shown. It reuses the settings of the directly built box.
  void PutFrameworkBox() {
    Put("GameData/xml/framework.xml",
        std::string("<framework><Popups><Message>") + c_Box + "</Message></Popups></framework>");
    tsr::ResourceLoader::Instance().ClearCache();
  }
};

TEST_F(ShowMessageTest, BoxesAreLoggedWhileTheyAreSwitchedOff) {
  PutFrameworkBox();
  const ScopedEnv off("MW_NO_MESSAGE_BOX", "1");
  // The third argument comes straight back when no box is shown. mr_No is no button of this
  // message, so it cannot have come from an answer.
  EXPECT_EQ(tsr::mr_No, manager->ShowMessage(MessageDefinition(L"Head", L"Body", {OK}), 0, tsr::mr_No, true));
  EXPECT_EQ(0u, gametest::PopupCount(*manager));
  EXPECT_NE(std::string::npos, MainLog().find("Message box \"Head\": Body"));
}

TEST_F(ShowMessageTest, ABoxRunsModallyUntilAKeyEndsIt) {
  PutFrameworkBox();
  // The box has to open even where the environment running the tests switches message boxes off.
  const ScopedEnv on("MW_NO_MESSAGE_BOX", nullptr);
  // ShowMessage does not return while the box is open, so the key must come from inside its loop.
  // The comparison with exactly 30 presses it once, after the box has had frames to open.
  struct Presser : tsr::ScreenManagerEventSink {
    explicit Presser(tsr::Window& w) : window(w) {}
    void OnSuperCalcScene(tsr::ScreenManager&, float) override {
      if (++frames == 30) {
        window.GetKeyboardInput().FireKeyDown(key, false);
        window.GetKeyboardInput().FireKeyUp(key);
      }
    }
    tsr::Window& window;
    tsr::e_Key key = tsr::e_Key_Escape;
    int frames = 0;
  } presser(*window);
  manager->GetManagerEvents().AddSink(presser);
  const tsr::e_ModalResult result =
      manager->ShowMessage(MessageDefinition(L"Save?", L"Save first?", {Yes, No}), 0, tsr::mr_OK, true);
  // The presser is a local object, so it must leave the manager's events before the test ends.
  manager->GetManagerEvents().RemoveSink(presser);
  EXPECT_EQ(tsr::mr_No, result) << "Escape answers No when there is no Cancel";
  EXPECT_GE(presser.frames, 30);

  // The error box: header from the framework texts, one OK button.
  manager->GetManagerEvents().AddSink(presser);
  // Without the reset the counter would already be past 30 and the second key would never be sent.
  presser.frames = 0;
  presser.key = tsr::e_Key_Return;
  manager->ShowErrorMessage(L"Broken");
  manager->GetManagerEvents().RemoveSink(presser);
  EXPECT_LT(presser.frames, 600) << "ended by the time-out of the frame limit otherwise";
}

// A 24-bit BMP whose first rows from the top have one grey and the rest another.
std::string TwoGreyBmp(int width, int height, int edgeRows, uint8_t edge, uint8_t body) {
  // The white picture supplies a valid header of 54 bytes; only the pixels after it are
  // overwritten. A grey has three equal bytes, so whole rows can be filled with one value.
  std::string bmp = mwtest::WhiteBmp(width, height);
  // Rows of a BMP are padded to a multiple of four bytes: 240 pixels take 720 and need no padding,
  // while 5 pixels take 15 and are stored as 16.
  const std::size_t row = static_cast<std::size_t>(width * 3 + 3) / 4 * 4;
  for (int y = 0; y < height; ++y) // rows are stored bottom up
    std::fill_n(bmp.begin() + 54 + static_cast<long>(row * (height - 1 - y)), row,
                y < edgeRows ? edge : body);
  return bmp;
}

// Boxes drawn by OpenGL over a red screen: a top picture 120 high with a
// light edge of 4 rows over dark grey, a mid-grey bottom, white text.
class MessagePixelsTest : public gametest::GLContextFixture {
protected:
  void SetUp() override {
    GLContextFixture::SetUp();
    if (HasFatalFailure())
      return;
    Put("GameData/xml/project.xml", ProjectXml());
    const std::wstring glyphs = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ";
    Put("GameData/gfx/project/fonts/Main.txt", spritetest::Describe(spritetest::Row(glyphs, 10, 8, 10)));
    Put("GameData/gfx/project/fonts/_Main.bmp", mwtest::WhiteBmp(8 * static_cast<int>(glyphs.size()), 10));
    // Only 120 high, while the long text needs 207 rows above the bottom picture. The layout
    // therefore has to continue the dark part, and the light edge of 4 rows shows whether it was
    // repeated or stretched.
    Put("GameData/gfx/top.bmp", TwoGreyBmp(240, 120, 4, 200, 60));
    Put("GameData/gfx/bottom.bmp", TwoGreyBmp(240, 12, 0, 0, 100));
    Put("GameData/gfx/plain_s.bmp", mwtest::WhiteBmp(40, 20));
    Put("GameData/gfx/wide_s.bmp", mwtest::WhiteBmp(60, 24));
    tsr::ResourceLoader::Instance().ClearCache();
    box = new MessageScreen(*context, tsr::ProgressInfo::NoProgress(), L"project/Popups/Box");
  }
  void TearDown() override {
    box = nullptr;
    GLContextFixture::TearDown();
  }
  // The box's rectangle in the window, and what is drawn there over red,
  // row by row from the top.
  std::vector<std::vector<tsr::Color>> DrawBox(tsr::RectT<int>& area) {
    // Clearing to red comes before the box, so every pixel the box leaves open stays red and can
    // be found later.
    glRenderer->Begin2DScene();
    glRenderer->ClearScene(tsr::Color::Red());
    glRenderer->NextScreenZPosition();
    box->RenderScene();
    glRenderer->End2DScene();
    tsr::RectT<float> rect;
    box->GetScreenRect(rect);
    const tsr::PointT<int> topLeft =
        box->GetCoordConv().WorldToWindow(tsr::PointT<float>(rect.left, rect.top));
    const tsr::PointT<int> bottomRight =
        box->GetCoordConv().WorldToWindow(tsr::PointT<float>(rect.right, rect.bottom));
    area = tsr::RectT<int>(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    const int width = area.GetWidth(), height = area.GetHeight();
    std::vector<uint8_t> rgba(static_cast<size_t>(width * height * 4));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The frame has not been displayed, so what was drawn is still in the back buffer.
    glReadBuffer(GL_BACK);
    // OpenGL counts window rows from the bottom, so in a window 600 high a box whose lower edge is
    // at 340 is read from row 260.
    glReadPixels(area.left, 600 - area.bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<std::vector<tsr::Color>> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
      // The rows arrive bottom first and are turned round here: with a height of 79, row 0 of the
      // result is row 78 of the buffer.
      const uint8_t* p = &rgba[static_cast<size_t>((height - 1 - y) * width * 4)];
      // Alpha is set to 255, so comparisons see the colour alone and not what blending left in the
      // buffer.
      for (int x = 0; x < width; ++x, p += 4)
        rows[static_cast<size_t>(y)].push_back(tsr::Color(p[0], p[1], p[2], 255));
    }
    return rows;
  }

  RefCounterPtr<MessageScreen> box;
};

// However long the text, the box's own background lies behind all of it:
// nothing of the screen below shows through, the top picture's lower part
// goes on below it, and the box ends where its bottom picture does.
TEST_F(MessagePixelsTest, TheBackgroundCoversTextOfAnyLength) {
  std::wstring longText;
  for (int i = 0; i < 60; ++i)
    longText += L"word ";
  // A line is 10 high and holds four of the words, so 60 words make 15 lines. The heights are then
  // 30 + 10 + 27 + 12 = 79 and 30 + 150 + 27 + 12 = 219.
  struct Case {
    std::wstring text;
    size_t lines;
    size_t height; // 30 above the text, 7 + 20 for the button row, 12 for the bottom
  } const cases[] = {{L"Hi", 1, 79}, {longText, 15, 219}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    box->SetMessage(MessageDefinition(L"", c.text, {OK}), false, true);
    EXPECT_EQ(c.lines, box->GetMessageText().GetText().GetMeasuredText().GetLines().size());
    tsr::RectT<int> area;
    const std::vector<std::vector<tsr::Color>> rows = DrawBox(area);
    ASSERT_EQ(c.height, rows.size());
    for (size_t y = 0; y < rows.size(); ++y) {
      const std::vector<tsr::Color>& row = rows[y];
      // Greys and white have equal red and green, so a clear excess of red can only be the cleared
      // screen behind the box.
      const auto red =
          std::find_if(row.begin(), row.end(), [](const tsr::Color& p) { return p.r > p.g + 50; });
      ASSERT_EQ(row.end(), red) << "the screen below shows at row " << y << ", column " << red - row.begin();
      // The margin beside the text: the top picture's edge, its body, the bottom.
      const uint8_t grey = y < 4 ? 200 : y + 12 < rows.size() ? 60 : 100;
      // Column 10 is clear of the text, which is 200 wide and centred in 240 and so starts at 20.
      // For the box of 79 rows, 0 to 3 are the edge, 4 to 66 the body and 67 to 78 the bottom.
      ASSERT_NEAR(grey, row[10].g, 4) << "row " << y;
    }
    // The counterpart of the check above: red just below the box proves that it ends there and
    // that the search for red would have found it.
    EXPECT_EQ(tsr::Color::Red(), Pixel(area.left + 10, area.bottom + 1)) << "below the box";
  }
}

} // namespace
