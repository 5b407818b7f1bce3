// Video objects on a plain screen over the fake renderer; their fixtures are
// written at test time.
#include "Tessera/Game/Objects/ObjectTestSupport.h"

#include <Tessera/Game/Objects/TVideo.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Nucleus/Exception.h>

#include <VideoWriter.h>

using namespace objtest;
using tsr::RefCounterPtr;
using tsr::TObjectList;
using tsr::TVideo;

namespace {

// The inner TVideo node under Movies gives its siblings the wide movie as their source. The nodes
// further down each hold a single video, so a test can load one without the others, and a broken
// source fails only its own load.
const char* const c_ProjectXml = R"(<project>
  <Screens><Movies>
    <TVideo>
      <TVideo><Source>video/wide.ogv</Source></TVideo>
      <Boxed><Width>400</Width><Height>400</Height></Boxed>
      <Stretched><Width>400</Width><Height>400</Height><KeepAspectRatio>false</KeepAspectRatio></Stretched>
      <Own/>
      <Fit><FitToScreen>true</FitToScreen></Fit>
      <BoxedFit><Width>200</Width><Height>400</Height><FitToScreen>true</FitToScreen>
        <Position>left+10,top+20</Position></BoxedFit>
    </TVideo>
  </Movies></Screens>
  <Sound><TVideo><Voice><Source>video/voice.ogg</Source><AudioVolume>0.5</AudioVolume></Voice></TVideo></Sound>
  <Looped><TVideo><Short><Source>video/short.ogv</Source><Loop>true</Loop></Short></TVideo></Looped>
  <Local><TVideo><Intro><Source>video/intro_{lng}.ogv</Source><Width>400</Width><Height>400</Height>
    <Position>left+10,top+20</Position><Loop>true</Loop></Intro></TVideo></Local>
  <Short><TVideo><Short><Source>video/short.ogv</Source></Short></TVideo></Short>
  <NoSource><TVideo><Broken/></TVideo></NoSource>
  <EmptySource><TVideo><Broken><Source></Source></Broken></TVideo></EmptySource>
  <Missing><TVideo><Broken><Source>video/none.ogv</Source></Broken></TVideo></Missing>
  <NotAVideo><TVideo><Broken><Source>video/text.ogv</Source></Broken></TVideo></NotAVideo>
</project>)";

// Encodes a movie in memory and returns its bytes as a string, the form Put takes for a file's
// content.
std::string Movie(int width, int height, double seconds, bool video, bool sound) {
  tsrvideo::VideoSpec spec;
  spec.width = width;
  spec.height = height;
  spec.seconds = seconds;
  spec.video = video;
  spec.sound = sound;
  const std::vector<uint8_t> bytes = tsrvideo::WriteVideo(spec);
  EXPECT_FALSE(bytes.empty());
  return std::string(bytes.begin(), bytes.end());
}

// Fixture for the video tests. The movies are encoded once for the whole suite and each test
// writes them to its files again. Time passes only through Frames, so a test decides exactly how
// far a video has played.
class TVideoTest : public ObjectFixture {
protected:
  static void SetUpTestSuite() {
    // 640 x 360 is 16:9 and 64 x 48 is 4:3, so the size of the scaled picture also tells which
    // movie is loaded.
    wide = new std::string(Movie(640, 360, 0.25, true, false));
    shortMovie = new std::string(Movie(64, 48, 0.5, true, false));
    voice = new std::string(Movie(64, 48, 0.5, false, true));
  }
  static void TearDownTestSuite() {
    delete wide;
    delete shortMovie;
    delete voice;
  }
  void SetUp() override {
    ObjectFixture::SetUp();
    Put("GameData/xml/project.xml", c_ProjectXml);
    Put("GameData/video/wide.ogv", *wide);
    Put("GameData/video/short.ogv", *shortMovie);
    Put("GameData/video/voice.ogg", *voice);
    Put("GameData/video/text.ogv", "not a video");
    Put("GameData/video/intro_EN.ogv", *shortMovie);
    Put("GameData/video/intro_DE.ogv", *wide);
  }
  void TearDown() override {
    list = nullptr;
    // The loader is shared, and a test may stop early while another language is set.
    tsr::ResourceLoader::Instance().SetLanguageId(L"EN");
    ObjectFixture::TearDown();
  }
  // Loads the node into the fixture's list, replacing the list held before, because Frames runs
  // only what is in that list.
  RefCounterPtr<TVideo> Get(const std::wstring& path, const std::wstring& name) {
    list = Load(path);
    RefCounterPtr<TVideo> video;
    list->GetExistingObject(name, video);
    return video;
  }
  // One displayed frame: the fixed-step clock moves on by 1/60 s.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      // The clock moves in Display, after the objects were calculated and drawn, so the first
      // frame still shows the time at which it began.
      renderer->Begin2DScene();
      list->CalcScene();
      list->Render();
      renderer->End2DScene();
      renderer->Display();
    }
  }

  static std::string* wide;
  static std::string* shortMovie;
  static std::string* voice;
  RefCounterPtr<TObjectList> list;
};

std::string* TVideoTest::wide = nullptr;
std::string* TVideoTest::shortMovie = nullptr;
std::string* TVideoTest::voice = nullptr;

TEST_F(TVideoTest, PictureFitsItsBoxAndTheScreen) {
  tsr::RectT<float> screenRect;
  screen->GetScreenRect(screenRect);
  // The expected sizes of the fitted cases depend on this screen size.
  ASSERT_EQ(tsr::RectT<float>(0, 0, 800, 600), screenRect);
  struct Case {
    const wchar_t* name;
    float width, height;
  } cases[] = {
      {L"Boxed", 400, 225},
      {L"Stretched", 400, 400},
      {L"Own", 640, 360},
      // 640 x 360 grows by 800 / 640; 200 x 112 by 800 / 200 (450 is 112.5 truncated, scaled).
      {L"Fit", 800, 450},
      {L"BoxedFit", 800, 448},
  };
  list = Load(L"project/Screens/Movies");
  for (const Case& c : cases) {
    RefCounterPtr<TVideo> video;
    list->GetExistingObject(c.name, video);
    tsr::Sprite* sprite = video->GetVideo().GetSprite();
    ASSERT_NE(nullptr, sprite) << c.name;
    // Scaling leaves the sprite's own width at that of the movie; only the scaled rectangle
    // changes.
    EXPECT_EQ(640, sprite->GetWidth()) << c.name;
    const tsr::RectT<float> rect = sprite->GetScaledRect(true);
    EXPECT_NEAR(c.width, rect.right - rect.left, 0.01) << c.name;
    EXPECT_NEAR(c.height, rect.bottom - rect.top, 0.01) << c.name;
    EXPECT_EQ(static_cast<tsr::Graphic*>(&video->GetVideo()), video->GetGraphic().Get()) << c.name;
    // The screen is not active here, yet the video counts as playing: waiting for the screen is
    // not a stop.
    EXPECT_TRUE(video->GetVideo().IsPlaying()) << c.name;
  }
  // Fitting changes the size only.
  RefCounterPtr<TVideo> moved;
  list->GetExistingObject(L"BoxedFit", moved);
  const tsr::RectT<float> rect = moved->GetVideo().GetSprite()->GetScaledRect(true);
  EXPECT_EQ(10, rect.left);
  EXPECT_EQ(20, rect.top);
}

TEST_F(TVideoTest, ThePictureStandsStillWhileTheScreenIsInactive) {
  // A new screen is inactive: built there, the video waits.
  ASSERT_FALSE(screen->IsActive());
  RefCounterPtr<TVideo> video = Get(L"project/Short", L"Short");
  Frames(20);
  // -1 means that no picture has been shown yet.
  EXPECT_EQ(-1, video->GetVideo().GetFrameIndex());
  screen->SetActive(true);
  // 24 pictures a second: picture 4 is shown from 4/24 s to 5/24 s.
  Frames(12);
  // 12 frames are 0.2 s, and 0.2 * 24 is 4.8, so picture 4 is showing.
  EXPECT_EQ(4, video->GetVideo().GetFrameIndex());
  screen->SetActive(false);
  Frames(30);
  // Half a second passed while the screen was inactive, as long as the whole movie, and none of it
  // counted.
  EXPECT_EQ(4, video->GetVideo().GetFrameIndex());
  EXPECT_TRUE(video->GetVideo().IsPlaying());
  // It goes on from where it stopped and ends 0.5 s after it started.
  screen->SetActive(true);
  Frames(6);
  EXPECT_EQ(6, video->GetVideo().GetFrameIndex());
  int frames = 0;
  // The limit of 100 ends the loop if the video never stops.
  while (video->GetVideo().IsPlaying() && frames < 100) {
    Frames(1);
    ++frames;
  }
  // 18 of the movie's 30 frames have run while active, which leaves 12; up to three more are
  // allowed for the steps at start and resume.
  EXPECT_GE(frames, 12);
  EXPECT_LE(frames, 15);
  // Without "Loop" it stays stopped.
  Frames(10);
  EXPECT_FALSE(video->GetVideo().IsPlaying());
}

// A video runs only while its screen and its window are both active, whichever comes back last.
TEST_F(TVideoTest, ScreenAndWindowMustBothBeActive) {
  RefCounterPtr<TVideo> video = Get(L"project/Short", L"Short");
  // The window coming back does not start a video on an inactive screen.
  window->SetActive(false);
  window->SetActive(true);
  Frames(12);
  EXPECT_EQ(-1, video->GetVideo().GetFrameIndex());
  // Nor does the screen while the window is away.
  window->SetActive(false);
  screen->SetActive(true);
  Frames(12);
  EXPECT_EQ(-1, video->GetVideo().GetFrameIndex());
  window->SetActive(true);
  Frames(12);
  // The time spent waiting did not count: 12 frames after both are active the video is at picture
  // 4, as if just started.
  EXPECT_EQ(4, video->GetVideo().GetFrameIndex());
}

TEST_F(TVideoTest, ALoopedVideoAndAClonePlayFromTheStart) {
  screen->SetActive(true);
  RefCounterPtr<TVideo> video = Get(L"project/Looped", L"Short");
  // 60 frames are 1 s, twice the length of the movie, so without the loop it would have stopped.
  Frames(60);
  EXPECT_TRUE(video->GetVideo().IsPlaying());
  const RefCounterPtr<TVideo> clone = dynamic_cast<TVideo*>(video->Clone());
  ASSERT_TRUE(clone);
  EXPECT_TRUE(clone->GetVideo().IsPlaying());
  // The clone has a player of its own and has shown nothing yet, however far the original has
  // played.
  EXPECT_EQ(-1, clone->GetVideo().GetFrameIndex());
  EXPECT_NE(&video->GetVideo(), &clone->GetVideo());
}

// The {lng} in the source stands for the language id, so EN plays intro_EN.ogv and DE
// intro_DE.ogv. A lasting change swaps the movie inside the same object, while box, position and
// looping stay those of the node.
TEST_F(TVideoTest, ALanguageChangeLoadsTheLocalMovieWithTheSameBoxAndPlace) {
  screen->SetActive(true);
  RefCounterPtr<TVideo> video = Get(L"project/Local", L"Intro");
  Frames(12);
  EXPECT_EQ(4, video->GetVideo().GetFrameIndex());
  // 64 x 48 in 400 x 400, then 640 x 360 there.
  struct Step {
    const wchar_t* language;
    int frameWidth;
    float width, height;
  } steps[] = {{L"EN", 64, 400, 300}, {L"DE", 640, 400, 225}};
  for (const Step& step : steps) {
    // English is what the video was loaded with, so the first step checks it without a change.
    if (step.language != std::wstring(L"EN")) {
      tsr::ResourceLoader::Instance().SetLanguageId(step.language);
      tsr::Locale& locale = tsr::Locale::Instance();
      locale.GetEventSource(false).Signal(&tsr::LocaleEventSink::OnLanguageChange, locale, false);
      EXPECT_EQ(-1, video->GetVideo().GetFrameIndex());
    }
    // The sprite is fetched again in each step, since the change loaded another movie.
    tsr::Sprite* sprite = video->GetVideo().GetSprite();
    ASSERT_NE(nullptr, sprite) << step.language;
    EXPECT_EQ(step.frameWidth, sprite->GetWidth()) << step.language;
    const tsr::RectT<float> rect = sprite->GetScaledRect(true);
    EXPECT_NEAR(step.width, rect.right - rect.left, 0.01) << step.language;
    EXPECT_NEAR(step.height, rect.bottom - rect.top, 0.01) << step.language;
    EXPECT_EQ(10, rect.left) << step.language;
    EXPECT_EQ(20, rect.top) << step.language;
    EXPECT_TRUE(video->GetVideo().IsPlaying()) << step.language;
  }
  Frames(12);
  // The new movie began at its start: 12 frames after the change it is at picture 4, not at the
  // old position plus 12 frames.
  EXPECT_EQ(4, video->GetVideo().GetFrameIndex());
  // A temporary change keeps the movie.
  tsr::ResourceLoader::Instance().SetLanguageId(L"EN");
  tsr::Locale& locale = tsr::Locale::Instance();
  locale.GetEventSource(false).Signal(&tsr::LocaleEventSink::OnLanguageChange, locale, true);
  // The loader is already back on English, but the temporary flag keeps the German movie with its
  // width of 640.
  EXPECT_EQ(640, video->GetVideo().GetSprite()->GetWidth());
}

TEST_F(TVideoTest, ASoundOnlyFilePlaysToItsEnd) {
  screen->SetActive(true);
  RefCounterPtr<TVideo> video;
  try {
    video = Get(L"project/Sound", L"Voice");
  } catch (const tsr::Exception& e) {
    // Leaves the test with the exception's text; the code below needs a loaded video.
    GTEST_FAIL() << e.GetText();
  }
  tsr::Video& player = video->GetVideo();
  // Without a picture track there is no sprite, so callers have to expect null here.
  EXPECT_EQ(nullptr, player.GetSprite());
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_FLOAT_EQ(0.5f, player.GetAudioVolume());
  Frames(20);
  EXPECT_TRUE(player.IsPlaying());
  int frames = 20;
  while (player.IsPlaying() && frames < 300) {
    Frames(1);
    ++frames;
  }
  EXPECT_FALSE(player.IsPlaying());
  // The sound lasts 0.5 s, which is 30 frames, so an earlier end would cut it off.
  EXPECT_GE(frames, 30);
}

// An empty Source is refused like a missing one, while a file that is absent and one that is no
// movie give different messages. All of them already fail at loading, before any frame runs.
TEST_F(TVideoTest, BrokenSourcesThrow) {
  struct Case {
    const wchar_t* path;
    const wchar_t* message;
  } cases[] = {
      {L"project/NoSource", L"Missing or invalid child: Source{os}"},
      {L"project/EmptySource", L"Missing or invalid child: Source{os}"},
      {L"project/Missing", L"Error loading video: source file is not found."},
      {L"project/NotAVideo", L"Error loading video: failed to decode source file."},
  };
  for (const Case& c : cases) {
    try {
      Load(c.path);
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << "no exception: " << c.path;
    } catch (const tsr::Exception& e) {
      EXPECT_NE(std::wstring::npos, e.GetText().find(c.message)) << e.GetText();
    }
  }
}

} // namespace
