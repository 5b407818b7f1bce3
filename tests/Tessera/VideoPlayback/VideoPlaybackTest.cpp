// Videos played in a window under the fixed-step clock; their sound goes to
// openal-soft's wave backend. A program of its own: openal-soft reads its
// configuration once, at the first call.
#include "Support/TestSupport.h"
#include "Tessera/Window/SdlTestSupport.h"

#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Data/ResourceLocator.h>
#include <Tessera/Game/Tools/FixedStepClock.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/Texture.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Nucleus/MemoryInputStream.h>
#include <Tessera/Sound/Sound.h>
#include <Tessera/Video/Video.h>
#include <Tessera/Window/Desktop.h>

#include <VideoWriter.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

using namespace tsr;

namespace {

const int c_Rate = 44100;

// Everything this process plays lands in one wave file (16-bit stereo).
const std::string& WaveFile() {
  static mwtest::TempDir dir;
  static const std::string wave = [] {
    const std::string path = dir.File("out.wav");
    mwtest::UseWaveOutput(dir.File("alsoft.conf"), path);
    return path;
  }();
  return wave;
}

// The tone's frequency from its rising zero crossings.
double Frequency(const std::vector<int16_t>& samples, const mwtest::Burst& burst) {
  size_t first = 0, last = 0;
  int crossings = 0;
  for (size_t i = burst.begin + 1; i < burst.end; ++i)
    if (samples[i - 1] < 0 && samples[i] >= 0) {
      if (crossings++ == 0)
        first = i;
      last = i;
    }
  return crossings > 1 ? (crossings - 1) * static_cast<double>(c_Rate) / static_cast<double>(last - first)
                       : 0;
}

void LoadBytes(Video& video, const std::vector<uint8_t>& bytes) {
  RefCounterPtr<MemoryInputStream> stream =
      new MemoryInputStream(bytes.data(), static_cast<uint32_t>(bytes.size()), L"test.ogv");
  video.LoadMovie(*stream);
}

double Seconds(const mwtest::Burst& burst) {
  return static_cast<double>(burst.end - burst.begin) / c_Rate;
}

tsrvideo::VideoSpec Spec(double seconds, bool sound = false) {
  tsrvideo::VideoSpec spec;
  spec.seconds = seconds;
  spec.sound = sound;
  return spec;
}

class VideoPlaybackTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "x11", 0);
    WaveFile();
  }

  void SetUp() override {
    FrameworkSingletonFactory::DeleteAllObjects();
    ApplicationDataStorage::Instance().SetCustomLocation(m_temp.WPath() + L"/root");
    DebugLog::Instance().Enable(true);
    // Its probe opens the device once more; not in the middle of a wave file.
    ASSERT_TRUE(Sound::Instance().IsSoundEnabled()) << "no OpenAL device";
    try {
      Desktop::Instance().CreateNewWindow(nullptr, VideoMode(320, 240, 32), false, false, L"Video test",
                                          window);
    } catch (const Exception& e) {
      GTEST_FAIL() << "no video or OpenGL: " << CharConv::WToU8(e.GetText());
    }
    wintest::DropSystemInput(true);
    wintest::Pump(2);
    RendererFactory::Instance().CreateRenderer(*window, {e_RendererTrait_UseOpenGL}, renderer);
    ASSERT_TRUE(renderer);
    clock = std::make_unique<FixedStepClock>();
    clock->Attach(*renderer);
    SetActive(true);
  }

  void TearDown() override {
    video = nullptr;
    clock.reset();
    renderer = nullptr;
    window = nullptr;
    wintest::DropSystemInput(false);
    FrameworkSingletonFactory::DeleteAllObjects();
  }

  void SetActive(bool active) {
    wintest::Push(wintest::WindowEvent(SDL_GetWindowID(static_cast<SDL_Window*>(window->GetHandle())),
                                       active ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST));
    wintest::Pump();
    ASSERT_EQ(active, window->IsActive());
  }

  std::vector<uint8_t> Bytes(const tsrvideo::VideoSpec& spec) {
    std::vector<uint8_t> bytes = tsrvideo::WriteVideo(spec);
    EXPECT_FALSE(bytes.empty());
    return bytes;
  }

  // A new video over the bytes, which must outlive it.
  void Load(const std::vector<uint8_t>& bytes, bool luminance = false) {
    video = new Video(*renderer, luminance);
    LoadBytes(*video, bytes);
  }

  // One frame of the loop. With real time every frame lasts at least 1/60 s
  // and the clock is moved on by what the frame took beyond its step, so that
  // the play time keeps up with the sound even on a busy machine.
  void Frame() {
    renderer->Begin2DScene();
    renderer->ClearViewport(Color(0, 0, 0, 255));
    video->CalcScene();
    video->Render();
    renderer->End2DScene();
    renderer->Display();
    if (realTime) {
      m_frameEnd =
          std::max(m_frameEnd + std::chrono::microseconds(1000000 / 60), std::chrono::steady_clock::now());
      std::this_thread::sleep_until(m_frameEnd);
      const double lag = RealSeconds() - (clock->GetSystemTime() - m_fakeStart);
      if (lag > 0)
        clock->Advance(lag);
    }
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i)
      Frame();
  }
  void StartRealTime() {
    realTime = true;
    m_start = m_frameEnd = std::chrono::steady_clock::now();
    m_fakeStart = clock->GetSystemTime();
  }
  // Seconds since StartRealTime.
  double RealSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
  }

  // The texture's pixel of the picture shown, as one luminance-like value.
  int PictureValue(int x, int y) {
    RefCounterPtr<Image> image;
    if (!video->GetSprite()->GetTexture().GetTextureImage(0, image, RectT<int>()) || !image)
      return -1;
    return image->GetPixels(PointT<int>(x, y))[0];
  }

  // What the wave backend wrote; the video must be gone, so that the file is complete.
  std::vector<int16_t> Played() {
    video = nullptr;
    return mwtest::WaveLeftChannel(mwtest::ReadFile(WaveFile()));
  }

  mwtest::TempDir m_temp;
  RefCounterPtr<Window> window;
  RefCounterPtr<Renderer> renderer;
  std::unique_ptr<FixedStepClock> clock;
  RefCounterPtr<Video> video;
  bool realTime = false;

private:
  std::chrono::steady_clock::time_point m_start, m_frameEnd;
  double m_fakeStart = 0;
};

TEST_F(VideoPlaybackTest, PicturesFollowTheClockAndASilentVideoEndsAfterItsLast) {
  for (bool luminance : {false, true}) {
    SCOPED_TRACE(luminance);
    const std::vector<uint8_t> bytes = Bytes(Spec(1));
    Load(bytes, luminance);
    ASSERT_NE(nullptr, video->GetSprite());
    video->Play(false);
    // Picture i is shown until its end time (i + 1) / 24.
    std::vector<int64_t> shown;
    int frames = 0;
    for (; frames < 200 && video->IsPlaying(); ++frames) {
      Frame();
      shown.push_back(video->GetFrameIndex());
    }
    ASSERT_GE(shown.size(), 45u);
    EXPECT_EQ(0, shown[0]);
    EXPECT_EQ(12, shown[31]);
    EXPECT_EQ(17, shown[44]);
    // The play time passes 1.0 at frame 60 or 61 (the summed steps round); then it rewinds.
    EXPECT_GE(frames, 61);
    EXPECT_LE(frames, 62);
    EXPECT_EQ(23, shown[shown.size() - 2]);
    EXPECT_EQ(-1, video->GetFrameIndex());
    int pictures = 0;
    video->GetPerformanceInfo(&pictures, nullptr, nullptr);
    EXPECT_EQ(24, pictures);
    // The bars of Y 16 and 235 are in the texture, in either pixel type.
    EXPECT_EQ(0, PictureValue(4, 20));
    EXPECT_EQ(254, PictureValue(60, 20));
    // Nothing more happens once ended.
    Frames(3);
    EXPECT_FALSE(video->IsPlaying());
    EXPECT_EQ(-1, video->GetFrameIndex());
    video = nullptr;
  }
}

TEST_F(VideoPlaybackTest, ALoopingVideoRestartsWithoutAGap) {
  const std::vector<uint8_t> bytes = Bytes(Spec(0.5));
  Load(bytes);
  Sprite* sprite = video->GetSprite();
  video->Play(false);
  Frames(9);
  EXPECT_EQ(3, video->GetFrameIndex());
  // Playing again only sets the loop flag.
  video->Play(true);
  Frames(3);
  EXPECT_EQ(4, video->GetFrameIndex());
  int restarts = 0;
  int64_t previous = video->GetFrameIndex(), highest = previous;
  for (int i = 0; i < 70; ++i) {
    Frame();
    ASSERT_TRUE(video->IsPlaying()) << i;
    ASSERT_EQ(sprite, video->GetSprite());
    const int64_t index = video->GetFrameIndex();
    if (index < previous) {
      ++restarts;
      // The last picture stays up until the first one is decoded.
      EXPECT_EQ(254, PictureValue(60, 20));
    }
    highest = std::max(highest, index);
    previous = index;
  }
  EXPECT_EQ(11, highest);
  EXPECT_EQ(2, restarts);
}

TEST_F(VideoPlaybackTest, ForwardingRestartsTheClockAtThePictureReached) {
  const std::vector<uint8_t> bytes = Bytes(Spec(3));
  Load(bytes);
  video->Play(false);
  Frame();
  video->ForwardToFrame(48);
  EXPECT_EQ(48, video->GetFrameIndex());
  Frame();
  EXPECT_EQ(48, video->GetFrameIndex());
  // From 49 / 24 s on: 12 frames later the play time is 2.24 s.
  Frames(12);
  EXPECT_EQ(53, video->GetFrameIndex());
  video->ForwardToFrame(10);
  EXPECT_EQ(10, video->GetFrameIndex());
  Frames(7);
  EXPECT_EQ(13, video->GetFrameIndex());
  EXPECT_TRUE(video->IsPlaying());
}

TEST_F(VideoPlaybackTest, TheToneFreezesWithTheWindowAndResumesAtTheSamePlayTime) {
  const std::vector<uint8_t> bytes = Bytes(Spec(4, true));
  Load(bytes);
  EXPECT_NEAR(Sound::c_DefaultVolume, video->GetAudioVolume(), 0.001);
  video->Play(false);
  StartRealTime();
  Frames(30);
  const int64_t frozen = video->GetFrameIndex();
  EXPECT_GE(frozen, 11);
  const double lost = RealSeconds();
  SetActive(false);
  for (int i = 0; i < 30; ++i) {
    Frame();
    ASSERT_EQ(frozen, video->GetFrameIndex()) << i;
  }
  const double gained = RealSeconds();
  SetActive(true);
  Frame();
  EXPECT_GE(video->GetFrameIndex(), frozen);
  EXPECT_LE(video->GetFrameIndex(), frozen + 1);
  Frames(29);
  EXPECT_GE(video->GetFrameIndex(), frozen + 11);
  EXPECT_TRUE(video->IsPlaying());

  const double end = RealSeconds();
  const std::vector<int16_t> played = Played();
  // A busy machine can starve the device for a moment: only a quiet stretch
  // of a quarter second or more (the freeze lasts at least half a second)
  // splits the tone.
  const std::vector<mwtest::Burst> bursts = mwtest::FindBursts(played, 1000, c_Rate / 4);
  ASSERT_EQ(2u, bursts.size());
  EXPECT_GT(bursts[0].peak, 8000);
  EXPECT_NEAR(440, Frequency(played, bursts[0]), 3);
  EXPECT_NEAR(440, Frequency(played, bursts[1]), 3);
  EXPECT_NEAR(lost, Seconds(bursts[0]), 0.1);
  EXPECT_NEAR(gained - lost, static_cast<double>(bursts[1].begin - bursts[0].end) / c_Rate, 0.1);
  EXPECT_NEAR(end - gained, Seconds(bursts[1]), 0.1);
}

TEST_F(VideoPlaybackTest, APausedVideoStaysSilentWhenTheWindowComesBack) {
  const std::vector<uint8_t> bytes = Bytes(Spec(4, true));
  Load(bytes);
  video->Play(false);
  StartRealTime();
  Frames(20);
  const double paused = RealSeconds();
  video->TogglePause();
  const int64_t pausedIndex = video->GetFrameIndex();
  SetActive(false);
  Frames(10);
  SetActive(true);
  Frames(20);
  EXPECT_FALSE(video->IsPlaying());
  EXPECT_EQ(pausedIndex, video->GetFrameIndex());

  const std::vector<int16_t> played = Played();
  const std::vector<mwtest::Burst> bursts = mwtest::FindBursts(played, 1000, c_Rate / 4);
  ASSERT_EQ(1u, bursts.size());
  EXPECT_NEAR(paused, Seconds(bursts[0]), 0.1);
}

TEST_F(VideoPlaybackTest, TheVolumeIsTheVideosOwnOnceSet) {
  const std::vector<uint8_t> silent = Bytes(Spec(0.25)), loud = Bytes(Spec(0.25, true));
  Load(silent);
  EXPECT_EQ(0.0f, video->GetAudioVolume());
  Load(loud);
  video->SetAudioVolume(0.25f);
  Sound::Instance().SetVolume(e_SoundVolume_SoundEffects, 1.0f);
  EXPECT_NEAR(0.25, video->GetAudioVolume(), 0.001);
  // Scaled to 128 x 96; a size of -1 changes nothing.
  video->SetMovieSize(PointT<int>(128, 96));
  EXPECT_EQ(PointT<float>(2, 2), video->GetSprite()->GetScaling());
  video->SetMovieSize(PointT<int>(-1, 480));
  EXPECT_EQ(PointT<float>(2, 2), video->GetSprite()->GetScaling());
}

TEST_F(VideoPlaybackTest, ASoundOnlyFilePlaysWithoutAPicture) {
  tsrvideo::VideoSpec spec = Spec(1, true);
  spec.video = false;
  const std::vector<uint8_t> bytes = Bytes(spec);
  Load(bytes);
  EXPECT_EQ(nullptr, video->GetSprite());
  EXPECT_EQ(RectT<float>(), video->GetPlacementRect(true));
  video->SetMovieSize(PointT<int>(128, 96));
  video->Play(false);
  StartRealTime();
  int frames = 0;
  for (; frames < 180 && video->IsPlaying(); ++frames)
    Frame();
  EXPECT_FALSE(video->IsPlaying());
  // A second of sound at 60 frames a second; a busy machine stretches frames.
  EXPECT_GE(frames, 40);

  const std::vector<int16_t> played = Played();
  const std::vector<mwtest::Burst> bursts = mwtest::FindBursts(played, 1000, c_Rate / 10);
  ASSERT_EQ(1u, bursts.size());
  EXPECT_NEAR(440, Frequency(played, bursts[0]), 3);
  EXPECT_NEAR(1.0, Seconds(bursts[0]), 0.1);
}

TEST_F(VideoPlaybackTest, AFailedLoadLeavesThePreviousVideo) {
  ResourceLoader::Instance().SetDataDirectory(m_temp.WPath() + L"/data");
  const std::vector<uint8_t> good = Bytes(Spec(1));
  std::filesystem::create_directories(m_temp.File("data/GameData/video"));
  mwtest::WriteFile(m_temp.File("data/GameData/video/good.ogv"), std::string(good.begin(), good.end()));
  const std::string garbageText = "OggS not really a video";
  const std::vector<uint8_t> garbage(garbageText.begin(), garbageText.end());
  const struct {
    const char* name;
    std::function<void(Video&)> load;
    const wchar_t* message; // null: the file system's own
  } cases[] = {
      {"missing resource", [](Video& v) { v.LoadMovieResource(L"video/missing.ogv"); },
       L"Error loading video: source file is not found."},
      {"missing file", [this](Video& v) { v.LoadMovieFile(m_temp.WPath() + L"/missing.ogv"); }, nullptr},
      {"garbage", [&](Video& v) { LoadBytes(v, garbage); },
       L"Error loading video: failed to decode source file."},
  };
  for (bool loadedBefore : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (loadedBefore ? " after a video" : " first"));
      video = new Video(*renderer, false);
      if (loadedBefore)
        video->LoadMovieResource(L"video/good.ogv");
      Sprite* sprite = video->GetSprite();
      try {
        c.load(*video);
        ADD_FAILURE() << "loaded";
      } catch (const Exception& e) {
        if (c.message) {
          EXPECT_EQ(c.message, e.GetText());
        }
      }
      EXPECT_EQ(sprite, video->GetSprite());
      video->Play(false);
      EXPECT_EQ(loadedBefore, video->IsPlaying());
      Frames(5);
      EXPECT_EQ(loadedBefore ? 1 : -1, video->GetFrameIndex());
      video = nullptr;
    }
  }
}

} // namespace
