// Slide shows over the fixed-step clock: timing, picture names, input, and
// the credits and instructions screens.
#include "Tessera/Game/Objects/ObjectTestSupport.h"
#include "Tessera/Sprites/FontFixture.h"

#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Objects/TTiledImage.h>
#include <Tessera/Game/ScreenTransition.h>
#include <Tessera/Game/Screens/CreditsScreen.h>
#include <Tessera/Game/Screens/InstructionsScreen.h>
#include <Tessera/Game/Screens/SlideScreenLoaders.h>
#include <Tessera/Game/Screens/SlideShowScreen.h>
#include <Tessera/Game/TransitionSequence.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Window/Window.h>

#include <VideoWriter.h>

using namespace objtest;
using tsr::RefCounterPtr;
using tsr::SlideShowScreen;

namespace {

// One document feeds the tests; each child of project is a separate show, reached by a path such
// as project/Gaps. A SlideSource is a base name, not a file: gfx/slides/pic turns into pic1, pic2
// and pic3 because SetUp writes those bitmaps, while nothing is written for gfx/slides/none.
const char* const c_ProjectXml = R"(<project>
  <Show><Speed>2.0</Speed><SlideScreens>
    <Transition><Type>Fade</Type><Duration>0.5</Duration></Transition>
    <Pictures><SlideSource>gfx/slides/pic</SlideSource></Pictures>
  </SlideScreens></Show>
  <Gaps><Speed>0</Speed><SlideScreens>
    <Nothing><SlideSource>gfx/slides/none</SlideSource></Nothing>
    <One><SlideSource>gfx/slides/one</SlideSource></One>
    <Nothing2><SlideSource>gfx/slides/none</SlideSource></Nothing2>
    <Page><BackgroundColor>FF0000</BackgroundColor></Page>
  </SlideScreens></Gaps>
  <Movie><Speed>0.5</Speed><SlideScreens>
    <Film><TVideo><Clip><Source>video/clip.ogv</Source></Clip></TVideo></Film>
    <After><SlideSource>gfx/slides/one</SlideSource></After>
  </SlideScreens></Movie>
  <Series><SlideScreens><S><SlideSource>gfx/series/s</SlideSource></S></SlideScreens></Series>
  <Broken><SlideScreens>
    <One><SlideSource>gfx/slides/one</SlideSource></One>
    <Empty><SlideSource></SlideSource></Empty>
    <Late><SlideSource>gfx/slides/one</SlideSource></Late>
  </SlideScreens></Broken>
  <Credits><SlideScreens><Pictures><SlideSource>gfx/slides/pic</SlideSource></Pictures></SlideScreens>
    <TButton><Done><Source>gfx/plain</Source><Position>10,10</Position></Done></TButton>
    <TImage><Background><Source>gfx/slides/one1</Source></Background></TImage></Credits>
  <Instructions><SlideScreens><Pictures><SlideSource>gfx/slides/pic</SlideSource></Pictures></SlideScreens>
    <TButton>
      <Menu><Source>gfx/plain</Source><Position>0,0</Position></Menu>
      <Back><Source>gfx/plain</Source><Position>50,0</Position></Back>
      <Forward><Source>gfx/plain</Source><Position>100,0</Position></Forward>
      <Play><Source>gfx/plain</Source><Position>150,0</Position></Play>
    </TButton></Instructions>
</project>)";

// Runs one slide show at a time. The show member points at the same object as the typed pointer
// Start returns, so Frame and the other helpers also drive screens derived from SlideShowScreen.
class SlideShowTest : public ObjectFixture {
protected:
  void SetUp() override {
    ObjectFixture::SetUp();
    Put("GameData/xml/project.xml", c_ProjectXml);
    // The slide counts in the tests rest on these files: three numbered pictures make three slides
    // for pic, a single one1 makes one slide for one.
    for (const char* name : {"pic1", "pic2", "pic3", "one1"})
      Picture(name);
    Put("GameData/gfx/plain_s.bmp", spritetest::WhiteBmp(40, 20));
  }
  // The show was built on the base fixture's context, so it is let go before that fixture is torn
  // down.
  void TearDown() override {
    show = nullptr;
    ObjectFixture::TearDown();
  }
  void Picture(const std::string& name) {
    Put("GameData/gfx/slides/" + name + ".bmp", spritetest::WhiteBmp(8, 8));
  }
  // Taking the pointer by its own class lets a caller keep the derived type, while show is
  // replaced and gives up its reference to the previous screen. The screen is made active before
  // its loop is started.
  template <class T = SlideShowScreen> RefCounterPtr<T> Start(RefCounterPtr<T> screen) {
    show = screen.Get();
    show->SetActive(true);
    show->InitScreenLoop(false);
    return screen;
  }
  // Shorthand for a plain slide show; the XML path picks which child of project supplies the
  // slides.
  RefCounterPtr<SlideShowScreen> Start(const wchar_t* path) {
    return Start(RefCounterPtr<SlideShowScreen>(new SlideShowScreen(*context, tsr::XmlPath(path))));
  }
  // Draws, displays (the clocks tick 1/60 s) and calculates one frame.
  void Frame() {
    // The calculation comes last so that it sees the time the display has just added.
    show->RenderScene();
    renderer->Display();
    show->CalcScene();
  }
  // Frames until the slide index changes or the loop ends; the count.
  int FramesUntilChange(int limit = 600) {
    // The last slide has no successor, so its end shows only in the loop stopping, which is why
    // both conditions are tested. The limit of 600 frames is 10 s of clock time; a show that is
    // stuck gives -1 and fails the caller's check instead of hanging.
    const int index = show->GetCurrentSlideIndex();
    for (int frame = 1; frame <= limit; ++frame) {
      Frame();
      if (show->GetCurrentSlideIndex() != index || !show->IsScreenLoopRunning())
        return frame;
    }
    return -1;
  }
  // An empty string means that the current slide is not a picture slide, or is one without an
  // image.
  std::wstring ShownPicture() const {
    auto* slide = dynamic_cast<tsr::impl::PureSlideScreen*>(show->GetCurrentSlide());
    return slide && slide->GetImage() ? slide->GetPath() : L"";
  }
  // The phase is passed twice, as the method to fire and as the value inside the touch, and the
  // two have to agree. The height stays at 300, so movements are purely horizontal.
  void Touch(void (tsr::TouchInput::*fire)(const tsr::TouchInfoList&), int x, tsr::e_TouchPhase phase) {
    (window->GetTouchInput().*fire)({tsr::TouchInfo(tsr::PointT<int>(x, 300), phase)});
  }

  RefCounterPtr<SlideShowScreen> show;
};

// Follows a complete show by counting frames, from the opening slide to the OK result.
TEST_F(SlideShowTest, SlidesStayTheirSpeedAfterTheirTransitions) {
  Start(L"project/Show");
  ASSERT_EQ(3, show->GetSlideCount());
  EXPECT_EQ(0, show->GetCurrentSlideIndex());
  Frame();
  EXPECT_TRUE(show->GetTransition().IsTransitionOver()) << "the first slide opens at once";
  // 2.0 s for the first, 0.5 + 0.5 + 2.0 s for the others, then OK (a frame
  // of the clock's start and one of rounding either way).
  const int expected[] = {119, 180, 180};
  // At 60 frames a second, 2.0 s is 120 frames, and one has already run above, which leaves 119.
  // The other slides take 3.0 s, or 180 frames each. The third count ends with the loop rather
  // than with a new index.
  for (int slide = 0; slide < 3; ++slide) {
    const int frames = FramesUntilChange();
    EXPECT_NEAR(expected[slide], frames, 2) << "slide " << slide;
  }
  EXPECT_FALSE(show->IsScreenLoopRunning());
  EXPECT_TRUE(show->GetModalResult() == tsr::mr_OK);
}

// The slide's speed and its movie disagree on purpose: 0.5 s would be over after 30 frames, the
// 1.0 s movie after about 60. A change between 58 and 66 frames shows that the longer one decides.
TEST_F(SlideShowTest, AScreenSlideWaitsForItsVideo) {
  tsrvideo::VideoSpec spec;
  spec.width = 64;
  spec.height = 48;
  spec.seconds = 1.0;
  const std::vector<uint8_t> clip = tsrvideo::WriteVideo(spec);
  Put("GameData/video/clip.ogv", std::string(clip.begin(), clip.end()));
  Start(L"project/Movie");
  ASSERT_EQ(2, show->GetSlideCount());
  // Past the slide's 0.5 s until the 1 s movie has ended.
  const int frames = FramesUntilChange();
  EXPECT_GE(frames, 58);
  EXPECT_LE(frames, 66);
  EXPECT_EQ(1, show->GetCurrentSlideIndex());
  // A key does not wait.
  Start(L"project/Movie");
  Frame();
  // Only one frame has run, so neither the speed nor the movie can have caused the change of
  // slide.
  window->GetKeyboardInput().FireKeyDown(tsr::e_Key_Space, false);
  EXPECT_EQ(1, show->GetCurrentSlideIndex());
}

// The order of preference that the table fixes is language with platform in either order, then
// platform alone, then language alone, then the bare name. A form for another language is not
// taken, even when it is the sole file; a null expectation stands for the empty string.
TEST_F(SlideShowTest, PictureNamesPreferLanguageAndPlatformForms) {
  const struct {
    std::vector<const char*> files;
    const char* expected;
  } cases[] = {
      {{"name", "name_EN_PC"}, "name_EN_PC"},
      {{"name", "name_PC_EN", "name_PC"}, "name_PC_EN"},
      {{"name", "name_PC", "name_EN"}, "name_PC"},
      {{"name", "name_EN"}, "name_EN"},
      {{"name", "name_DE"}, "name"},
      {{"name_DE"}, nullptr},
  };
  int number = 0;
  for (const auto& c : cases) {
    // A numbered folder for each case keeps the files of earlier cases out of the search.
    const std::string folder = "gfx/case" + std::to_string(++number) + "/";
    for (const char* file : c.files)
      Put("GameData/" + folder + file + ".bmp", spritetest::WhiteBmp(8, 8));
    EXPECT_EQ(c.expected ? tsr::CharConv::AToW(folder + c.expected) : L"",
              tsr::impl::PureSlideScreenLoader::MakeSlide(tsr::CharConv::AToW(folder + "name")))
        << folder;
  }
  // A series: the bare name and "0" are optional, the numbers stop at the first gap.
  for (const char* name : {"s", "s1", "s2", "s4"})
    Put(std::string("GameData/gfx/series/") + name + ".bmp", spritetest::WhiteBmp(8, 8));
  // Here s, s1 and s2 are found, s0 is absent without harm, and the missing s3 ends the search
  // before s4, so there are three slides.
  Start(L"project/Series");
  EXPECT_EQ(3, show->GetSlideCount());
  const wchar_t* const shown[] = {L"gfx/series/s", L"gfx/series/s1", L"gfx/series/s2"};
  // The third Navigate steps past the last slide, and that is what stops the loop checked below.
  for (const wchar_t* picture : shown) {
    EXPECT_EQ(picture, ShownPicture());
    show->Navigate(1);
  }
  EXPECT_FALSE(show->IsScreenLoopRunning());
}

// Each row gives a style, an input and the slide index expected afterwards: 1 if the input
// advances the show, 0 if it is ignored. F5 and Control leave the slide alone under a style where
// other keys may advance.
TEST_F(SlideShowTest, KeysAndClicksAdvanceByStyleAndEscapeCancels) {
  const struct {
    const char* what;
    unsigned style;
    std::function<void()> input;
    int index;
  } cases[] = {
      {"a key", SlideShowScreen::c_StyleKeyAdvances,
       [&] { window->GetKeyboardInput().FireKeyDown(tsr::e_Key_Space, false); }, 1},
      {"a key without the style", SlideShowScreen::c_StyleMouseAdvances,
       [&] { window->GetKeyboardInput().FireKeyDown(tsr::e_Key_Space, false); }, 0},
      {"F5", 3, [&] { window->GetKeyboardInput().FireKeyDown(tsr::e_Key_F5, false); }, 0},
      {"Control", 3, [&] { window->GetKeyboardInput().FireKeyDown(tsr::e_Key_Control, false); }, 0},
      {"a click", SlideShowScreen::c_StyleMouseAdvances,
       [&] { window->GetMouseInput().FireMouseButtonDown(tsr::e_MouseButton_Left); }, 1},
      {"a click without the style", SlideShowScreen::c_StyleKeyAdvances,
       [&] { window->GetMouseInput().FireMouseButtonDown(tsr::e_MouseButton_Left); }, 0},
  };
  // The empty initializer sets each button to false, so the mouse enters the window with nothing
  // pressed before the first click.
  const bool up[tsr::MouseInput::c_ButtonCount] = {};
  window->GetMouseInput().FireMouseEnter(tsr::PointT<int>(400, 300), up);
  for (const auto& c : cases) {
    // A new show for each case puts the index back at 0, so one case cannot carry its step into
    // the next.
    Start(L"project/Show");
    show->SetSlideShowScreenStyle(c.style);
    Frame();
    c.input();
    EXPECT_EQ(c.index, show->GetCurrentSlideIndex()) << c.what;
    EXPECT_TRUE(show->IsScreenLoopRunning()) << c.what;
    // The release is sent after key cases too; it leaves the button up, so the next click is again
    // a fresh press. The window and its input are shared by the cases, so the old show is also
    // deactivated before another one starts.
    window->GetMouseInput().FireMouseButtonUp(tsr::e_MouseButton_Left);
    show->SetActive(false);
  }
  Start(L"project/Show");
  // Escape ends the loop with Cancel, whereas running out of slides gives OK.
  window->GetKeyboardInput().FireKeyDown(tsr::e_Key_Escape, false);
  EXPECT_FALSE(show->IsScreenLoopRunning());
  EXPECT_TRUE(show->GetModalResult() == tsr::mr_Cancel);
}

// Four entries are listed but two find no picture, so indexes 0 and 1 belong to One and Page.
// Navigation in both directions has to step over the gaps without landing on them.
TEST_F(SlideShowTest, EmptyPictureSeriesAreSkipped) {
  Start(L"project/Gaps");
  ASSERT_EQ(2, show->GetSlideCount());
  EXPECT_EQ(L"gfx/slides/one1", ShownPicture());
  show->Navigate(1);
  EXPECT_EQ(1, show->GetCurrentSlideIndex());
  // An entry without a SlideSource becomes a screen built from its own node, which is recognized
  // here by the node's name.
  auto* page = dynamic_cast<tsr::TScreen*>(show->GetCurrentSlide());
  ASSERT_NE(nullptr, page);
  EXPECT_EQ(L"Page", page->GetObjectNode().GetName());
  show->Navigate(-1);
  EXPECT_EQ(L"gfx/slides/one1", ShownPicture());
  show->Navigate(1);
  // From index 1 of two slides this step leaves the show, which therefore finishes with OK.
  show->Navigate(1);
  EXPECT_TRUE(show->GetModalResult() == tsr::mr_OK);
}

// An empty SlideSource is handled differently from one that matches no file: it stops the loading.
// One is kept, and Late is not reached although its picture exists. A second restart fails the
// same way and still counts 1, so slides do not pile up.
TEST_F(SlideShowTest, AnEmptySlideSourceEndsTheRestartKeepingEarlierSlides) {
  Start(L"project/Broken");
  EXPECT_EQ(1, show->GetSlideCount());
  EXPECT_FALSE(show->RestartSlideShow());
  EXPECT_EQ(1, show->GetSlideCount());
}

TEST_F(SlideShowTest, CreditsWaitForAButton) {
  // The typed pointer and show refer to the same screen, so Frame below drives the credits.
  const RefCounterPtr<tsr::CreditsScreen> credits = Start(RefCounterPtr<tsr::CreditsScreen>(
      new tsr::CreditsScreen(*context, tsr::ProgressInfo::NoProgress(), tsr::XmlPath(L"project/Credits"))));
  RefCounterPtr<tsr::TButton> done;
  credits->GetObjects().GetExistingObject(L"Done", done);
  RefCounterPtr<tsr::TObject> background;
  EXPECT_FALSE(credits->GetObjects().GetObject<tsr::TObject>(L"Background", background))
      << "the background is drawn apart from the objects";
  // 300 frames are 5 s of clock time, after which the screen must still be on its first slide with
  // its loop running.
  for (int i = 0; i < 300; ++i)
    Frame();
  window->GetKeyboardInput().FireKeyDown(tsr::e_Key_Space, false);
  EXPECT_EQ(0, credits->GetCurrentSlideIndex());
  EXPECT_TRUE(credits->IsScreenLoopRunning());

  // A recreated credits screen starts again at its first slide.
  credits->Navigate(1);
  RefCounterPtr<tsr::Screen> replacement;
  // The replacement screen arrives only as an argument of the event, so the sink stores a counted
  // reference to keep it alive after Recreate returns.
  struct Catch : tsr::ScreenEventSink {
    void OnScreenRecreate(tsr::Screen&, tsr::Screen* screen) override { replaced = screen; }
    RefCounterPtr<tsr::Screen> replaced;
  } recreate;
  credits->GetEvents().AddSink(recreate);
  credits->Recreate(tsr::ProgressInfo::NoProgress());
  // The sink is a local object, so it is taken off the list before it can go out of scope.
  credits->GetEvents().RemoveSink(recreate);
  auto* fresh = dynamic_cast<tsr::CreditsScreen*>(recreate.replaced.Get());
  ASSERT_NE(nullptr, fresh);
  EXPECT_EQ(0, fresh->GetCurrentSlideIndex());
  EXPECT_EQ(0u, fresh->GetSlideShowScreenStyle());
  fresh->SetActive(false);
  recreate.replaced = nullptr;

  // Starting the loop again makes sure that the stop checked below comes from the button.
  credits->InitScreenLoop(false);
  done->Signal(&tsr::TButtonEventSink::OnButtonClick, *done);
  EXPECT_FALSE(credits->IsScreenLoopRunning());
  EXPECT_EQ(L"Done", credits->GetModalResult().GetName());
  done = nullptr;
}

// Adds typed access to the instructions screen and a map of its four buttons by name, so that
// tests can click them and read their looks.
class InstructionsTest : public SlideShowTest {
protected:
  // The style and speed are set before the one frame that is run, so the caller finds the buttons
  // already brought up to date. A zero style is used for the plain behavior at both ends.
  RefCounterPtr<tsr::InstructionsScreen> StartInstructions(unsigned style) {
    buttons.clear(); // no button outlives its screen
    instructions = Start(RefCounterPtr<tsr::InstructionsScreen>(
        new tsr::InstructionsScreen(*context, tsr::XmlPath(L"project/Instructions"))));
    instructions->SetInstructionsScreenStyle(style);
    instructions->SetSlideSpeed(0.0f);
    for (const wchar_t* name : {L"Menu", L"Back", L"Forward", L"Play"})
      instructions->GetObjects().GetExistingObject(name, buttons[name]);
    Frame();
    return instructions;
  }
  // References go from the inside out: the buttons, then their screen, then the base fixture.
  void TearDown() override {
    buttons.clear();
    instructions = nullptr;
    SlideShowTest::TearDown();
  }
  // The click is signalled straight to the button's sinks, so no mouse position or hit test is
  // involved.
  void Click(const wchar_t* name) {
    tsr::TButton& button = *buttons[name];
    button.Signal(&tsr::TButtonEventSink::OnButtonClick, button);
  }
  // Enabled and grayed, per button in the order Menu, Back, Forward, Play.
  std::string Looks() {
    // Each button adds two characters and a space. "E_ -G E_ -_ " therefore reads as Menu enabled,
    // Back disabled and gray, Forward enabled, Play disabled; the trailing space belongs to the
    // expected strings.
    std::string looks;
    for (const wchar_t* name : {L"Menu", L"Back", L"Forward", L"Play"})
      looks +=
          std::string(buttons[name]->IsEnabled() ? "E" : "-") + (buttons[name]->IsGrayed() ? "G " : "_ ");
    return looks;
  }

  RefCounterPtr<tsr::InstructionsScreen> instructions;
  std::map<std::wstring, RefCounterPtr<tsr::TButton>> buttons;
};

// With style 15 Menu is enabled on the first page only and Play on the last only, while Back and
// Forward turn gray where they have nowhere to go.
TEST_F(InstructionsTest, ButtonsFollowTheStyleOnFirstAndLastPage) {
  StartInstructions(15);
  ASSERT_EQ(3, instructions->GetSlideCount());
  EXPECT_EQ("E_ -G E_ -_ ", Looks());
  Click(L"Forward");
  // Clicks are ignored during a page change, so a frame has to pass between two of them.
  Frame();
  EXPECT_EQ("-_ E_ E_ -_ ", Looks());
  Click(L"Forward");
  Frame();
  EXPECT_EQ("-_ E_ -G E_ ", Looks());
  Click(L"Back");
  Frame();
  Click(L"Back");
  Frame();
  EXPECT_EQ(0, instructions->GetCurrentSlideIndex());
  Click(L"Menu");
  EXPECT_EQ(L"Menu", instructions->GetModalResult().GetName());

  // Without the style the ends quit with the button's name.
  const struct {
    const wchar_t* button;
    int steps;
  } ends[] = {{L"Back", 0}, {L"Forward", 2}};
  // Back is tried on page 0 at once, Forward after two steps on page 2, the last of three. On the
  // second step an accepted Forward click would already quit, so the early click inside the loop
  // also proves that it is ignored.
  for (const auto& end : ends) {
    StartInstructions(0);
    EXPECT_EQ("-_ E_ E_ -_ ", Looks());
    for (int i = 0; i < end.steps; ++i) {
      instructions->Navigate(1);
      Click(end.button); // ignored while the page changes
      Frame();
    }
    Click(end.button);
    EXPECT_FALSE(instructions->IsScreenLoopRunning());
    EXPECT_EQ(end.button, instructions->GetModalResult().GetName());
    instructions->SetActive(false);
  }
}

// Distance and time both count. From 400 to 340 is 60 to the left, and 24 frames are 0.4 s, which
// pages; 40 is too short and 36 frames, 0.6 s, too slow. In the fourth case the finger ends at
// 370, only 30 from the press but 60 from its turning point at 430, and that is enough.
TEST_F(InstructionsTest, HorizontalSwipesPage) {
  const struct {
    const char* what;
    std::vector<int> moves; // x positions after the press at 400
    int frames;             // between press and release
    int index;
  } cases[] = {
      {"60 left in 0.4 s", {370, 340}, 24, 1},           {"40 left", {380, 360}, 24, 0},
      {"60 left in 0.6 s", {370, 340}, 36, 0},           {"30 right, then 60 left", {430, 400, 370}, 24, 1},
      {"60 right on the first page", {430, 460}, 24, 0},
  };
  for (const auto& c : cases) {
    StartInstructions(0);
    Touch(&tsr::TouchInput::FireTouchesBegan, 400, tsr::e_TouchPhase_Began);
    for (int i = 0; i < c.frames; ++i)
      Frame();
    // The final position is delivered by the release, so the loop stops one short of the end. Each
    // case needs at least one position for that release.
    for (size_t i = 0; i + 1 < c.moves.size(); ++i)
      Touch(&tsr::TouchInput::FireTouchesMoved, c.moves[i], tsr::e_TouchPhase_Moved);
    Touch(&tsr::TouchInput::FireTouchesEnded, c.moves.back(), tsr::e_TouchPhase_Ended);
    EXPECT_EQ(c.index, instructions->GetCurrentSlideIndex()) << c.what;
    instructions->SetActive(false);
  }
  // A swipe to the right goes back.
  StartInstructions(0);
  // The show stands on page 1 so that there is a page to return to; 300 to 360 is 60 to the right
  // with no frame in between.
  instructions->Navigate(1);
  Touch(&tsr::TouchInput::FireTouchesBegan, 300, tsr::e_TouchPhase_Began);
  Touch(&tsr::TouchInput::FireTouchesEnded, 360, tsr::e_TouchPhase_Ended);
  EXPECT_EQ(0, instructions->GetCurrentSlideIndex());
}

} // namespace
