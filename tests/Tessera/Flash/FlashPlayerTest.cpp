#include "Support/ErrorOf.h"
#include "Support/FlashStandInMovie.h"
#include "Support/TestSupport.h"

#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Flash/FlashPlayer.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Graphics/WorldProjection.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/MessageLoop.h>
#include <Tessera/Window/Desktop.h>
#include <Tessera/Window/Window.h>

#include <GL/gl.h>
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <unistd.h>

using namespace tsr;

namespace {

// The test hooks of the stand-in plug-in, from the same loaded library the player uses.
struct StandIn {
  StandIn() {
    // This handle is held for the fixture's whole life, so the counters can still be read after
    // the player and the renderer have gone.
    handle = dlopen(mwtest::BuiltPath("FlashStandIn.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
      return;
    liveInstances = reinterpret_cast<int (*)()>(dlsym(handle, "StandIn_LiveInstances"));
    liveObjects = reinterpret_cast<int (*)()>(dlsym(handle, "StandIn_LiveObjects"));
    setWindowCalls = reinterpret_cast<int (*)()>(dlsym(handle, "StandIn_SetWindowCalls"));
    streamsEnded = reinterpret_cast<int (*)()>(dlsym(handle, "StandIn_StreamsEnded"));
    write = reinterpret_cast<int (*)(int)>(dlsym(handle, "StandIn_Write"));
    reset = reinterpret_cast<void (*)()>(dlsym(handle, "StandIn_Reset"));
    fsCommand = reinterpret_cast<bool (*)(const char*, const char*)>(dlsym(handle, "StandIn_FSCommand"));
  }
  ~StandIn() {
    if (handle)
      dlclose(handle);
  }
  // A negative size marks the end of the recorded writes. The limit of 100 keeps the loop finite
  // if that mark never comes.
  std::vector<int> Writes() const {
    std::vector<int> sizes;
    for (int i = 0; write(i) >= 0 && i < 100; ++i)
      sizes.push_back(write(i));
    return sizes;
  }

  void* handle = nullptr;
  int (*liveInstances)() = nullptr;
  int (*liveObjects)() = nullptr;
  int (*setWindowCalls)() = nullptr;
  int (*streamsEnded)() = nullptr;
  int (*write)(int) = nullptr;
  void (*reset)() = nullptr;
  bool (*fsCommand)(const char*, const char*) = nullptr;
};

// A window of 800 x 600 with its renderer and the stand-in as the configured plug-in.
class FlashPlayerTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(standIn.handle) << dlerror();
    // The counters belong to the library, not to the fixture, so they are cleared before a player
    // exists.
    standIn.reset();
    // A movie of 160 x 90 with 30 frames and 204800 bytes, which is more than three blocks of
    // 65536.
    mwtest::WriteFile(m_temp.File("movie.mwfm"), mwtest::FlashStandInMovie(160, 90, 30, 200 * 1024));
    Start(mwtest::BuiltPath("FlashStandIn.so"));
  }
  void TearDown() override {
    // The counts are read after Stop, so even a player dropped without a further Display must have
    // let go of its instance by then.
    Stop();
    EXPECT_EQ(0, standIn.liveInstances());
    EXPECT_EQ(0, standIn.liveObjects());
  }

  // Fresh services with the plug-in path configured ("" for none), a window and its renderer.
  void Start(const std::string& pluginPath) {
    // Services left from an earlier test go first; the calls below then work on new ones.
    FrameworkSingletonFactory::DeleteAllObjects();
    ApplicationDataStorage::Instance().SetCustomLocation(m_temp.WPath() + L"/root");
    ConfigurePlugin(pluginPath);
    Desktop::Instance().CreateNewWindow(nullptr, VideoMode(800, 600, 32), false, false, L"Flash test",
                                        window);
    MessageLoop loop(false);
    // Gives the window system about 30 ms and three rounds of messages to bring the window up
    // before the first swap.
    for (int i = 0; i < 3; ++i) {
      loop.ProcessMessages(false);
      usleep(10 * 1000);
    }
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window->GetHandle()));
    RendererFactory::Instance().CreateRenderer(*window, {e_RendererTrait_UseOpenGL}, renderer);
    ASSERT_TRUE(renderer);
  }
  void Stop() {
    // Released in the reverse order of creation: the player was made from the renderer, and the
    // renderer from the window. The services go last.
    player = nullptr;
    renderer = nullptr;
    window = nullptr;
    FrameworkSingletonFactory::DeleteAllObjects();
  }

  // A data folder of its own for each configuration, so no cached settings stay.
  void ConfigurePlugin(const std::string& path) {
    // The number grows with each call: SetUp uses data1, and a test that configures again gets
    // data2 and so on.
    const std::string data = "data" + std::to_string(++m_configurations);
    std::filesystem::create_directories(m_temp.File(data + "/GameData/xml"));
    // An empty path leaves the FlashPlugin element out altogether, so the player falls back to its
    // default place.
    mwtest::WriteFile(m_temp.File(data + "/GameData/xml/framework.xml"),
                      path.empty()
                          ? "<framework/>"
                          : "<framework><FlashPlugin><Path>" + path + "</Path></FlashPlugin></framework>");
    ResourceLoader::Instance().SetDataDirectory(m_temp.WPath() + L"/" + CharConv::U8ToW(data));
  }
  void MakePlayer() { player = new FlashPlayer(*renderer, renderer->GetWorldProjection()); }

  // One frame; the player draws itself `draws` times. Returns the pixel at the
  // given window point before the frame is shown.
  Color Frame(int draws, const PointT<int>& at = PointT<int>(0, 0)) {
    renderer->Begin2DScene();
    renderer->ClearScene(Color::Black());
    player->CalcScene();
    // With 0 draws the player is still calculated but not drawn; with 2 it is drawn twice in the
    // same frame.
    for (int i = 0; i < draws; ++i)
      player->Render(true);
    renderer->End2DScene();
    uint8_t p[4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // OpenGL counts rows from the bottom, so window row 0 is read as row 599. The read comes
    // before Display because the back buffer's content is undefined after a swap.
    glReadPixels(at.x, 600 - 1 - at.y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    renderer->Display();
    return Color(p[0], p[1], p[2], 255);
  }

  // Declared first and so destroyed last: the library stays open while the members below are
  // released.
  StandIn standIn;
  mwtest::TempDir m_temp;
  int m_configurations = 0;
  RefCounterPtr<Window> window;
  RefCounterPtr<Renderer> renderer;
  RefCounterPtr<FlashPlayer> player;
};

using mwtest::ErrorOf;

TEST_F(FlashPlayerTest, MissingPluginIsReportedWithItsPath) {
  const std::string missing = m_temp.File("nowhere/FlashPlugin.so");
  // This file exists but cannot be loaded, which must give another error than a path where nothing
  // lies.
  mwtest::WriteFile(m_temp.File("not a library.so"), "text");
  struct Case {
    std::string path;
    std::wstring error;
  };
  const Case cases[] = {
      {missing, L"Flash Plug-In is not installed. Searched path \"" + CharConv::U8ToW(missing) + L"\"."},
      {m_temp.File("not a library.so"), L"Error loading Flash Plug-In bundle."},
      {"", L"/plugins/FlashPlugin.so\"."},
  };
  for (const Case& c : cases) {
    // The plug-in path is looked up when a player is made, so a new configuration is enough and
    // the window and renderer stay.
    ConfigurePlugin(c.path);
    const std::wstring error = ErrorOf([&] { MakePlayer(); });
    EXPECT_NE(std::wstring::npos, error.find(c.error)) << CharConv::WToU8(error);
    // The constructor throws before the assignment, so the pointer keeps its null.
    EXPECT_FALSE(player);
  }
}

TEST_F(FlashPlayerTest, MovieIsFedInStepsAndPlays) {
  MakePlayer();
  player->LoadMovieFile(m_temp.WPath() + L"/movie.mwfm");
  EXPECT_EQ(std::vector<int>{65536}, standIn.Writes()) << "feeding stops once the size is known";
  EXPECT_EQ(PointT<int>(160, 90), player->GetMovieSize());
  // These frames feed the rest: 3 x 65536 + 8192 = 204800, the whole file, and the stream is ended
  // once.
  for (int i = 0; i < 4; ++i)
    Frame(1);
  EXPECT_EQ((std::vector<int>{65536, 65536, 65536, 8192}), standIn.Writes());
  EXPECT_EQ(1, standIn.streamsEnded());
  EXPECT_EQ(30, player->GetTotalFrames());

  EXPECT_FALSE(player->IsPlaying());
  player->Play(false);
  Frame(1);
  Frame(1);
  EXPECT_TRUE(player->IsPlaying());
  EXPECT_GE(player->GetCurrentFrame(), 1);

  EXPECT_TRUE(standIn.fsCommand("gotoFrame", "12"));
  EXPECT_EQ(12, player->GetCurrentFrame());
  player->TogglePause();
  // Trailing text, an empty argument and a number out of range are each refused, and the check
  // below shows that the frame stays at 12.
  for (const char* refused : {"12abc", "", "1e999"})
    EXPECT_FALSE(standIn.fsCommand("gotoFrame", refused)) << refused;
  EXPECT_FALSE(standIn.fsCommand("stop", "3"));
  EXPECT_EQ(12, player->GetCurrentFrame());

  player->Play(true);
  player->TogglePause();
  EXPECT_TRUE(player->IsPlaying()) << "a looping player counts as playing";
}

TEST_F(FlashPlayerTest, DrawingShowsAtThePlayersRectangleOnlyWhenRendered) {
  MakePlayer();
  player->LoadMovieFile(m_temp.WPath() + L"/movie.mwfm");
  player->Placement().SetPosition(PointT<float>(100, 50));
  const RectT<float> rect = player->GetPlacementRect(true);
  // A point 20 pixels inside the rectangle's top left corner.
  const PointT<int> inside(static_cast<int>(rect.left + 20), static_cast<int>(rect.top + 20));
  Frame(1, inside);
  // Taken after a first frame at the new position, so the next frame's calls are counted alone.
  const int calls = standIn.setWindowCalls();
  const Color drawn = Frame(2, inside);
  EXPECT_EQ(calls + 1, standIn.setWindowCalls()) << "two identical draws set the window once";
  EXPECT_EQ(200, drawn.g);
  EXPECT_EQ(60, drawn.b);
  EXPECT_EQ(Color::Black(), Frame(0, inside)) << "not rendered, not shown";
  // Two pixels left of the rectangle the cleared background must show, though the player is drawn.
  EXPECT_EQ(Color::Black(), Frame(1, PointT<int>(static_cast<int>(rect.left) - 2, inside.y)));
  EXPECT_EQ(200, Frame(1, inside).g);
}

TEST_F(FlashPlayerTest, DestroyedPlayerLetsGoOnTheThirdDisplay) {
  MakePlayer();
  player->LoadMovieFile(m_temp.WPath() + L"/movie.mwfm");
  Frame(1);
  // The Display inside Frame came before this release and does not count. The plug-in instance
  // outlives the pointer for two more displays and goes on the third.
  player = nullptr;
  EXPECT_EQ(1, standIn.liveInstances());
  renderer->Display();
  renderer->Display();
  EXPECT_EQ(1, standIn.liveInstances());
  EXPECT_EQ(1, standIn.liveObjects());
  renderer->Display();
  EXPECT_EQ(0, standIn.liveInstances());
  EXPECT_EQ(0, standIn.liveObjects());
}

TEST_F(FlashPlayerTest, MovieSizeKeepsTheAspect) {
  MakePlayer();
  struct Case {
    PointT<int> size, aspect, expected;
  };
  // The size is shrunk to fit the aspect: 640 wide at 16:9 needs a height of 360, which fits in
  // 480. In a height of 300 it does not, so the width becomes 300 * 16 / 9 = 533, rounded down. A
  // zero on either side of the aspect leaves the size as given.
  const Case cases[] = {{{640, 480}, {16, 9}, {640, 360}},
                        {{640, 300}, {16, 9}, {533, 300}},
                        {{640, 480}, {0, 9}, {640, 480}},
                        {{640, 480}, {16, 0}, {640, 480}}};
  for (const Case& c : cases) {
    player->SetMovieSize(c.size, true, c.aspect);
    EXPECT_EQ(c.expected, player->GetMovieSize()) << c.size.x << "x" << c.size.y;
  }
  // The last case left 640 x 480, and the movie's own 160 x 90 must not replace it.
  player->LoadMovieFile(m_temp.WPath() + L"/movie.mwfm");
  EXPECT_EQ(PointT<int>(640, 480), player->GetMovieSize()) << "a preset size stays";
}

} // namespace
