/*
 * Tests the renderer base through fake windows, renderers and textures, so no graphics device is
 * needed. The first fixture covers state held by the renderer: the current projection, the z
 * position, the clocks and named data. The second sends the debug log to a temporary folder and
 * reads back what texture creation and renderer destruction wrote. Display drives the
 * frame-dependent state, and the fake's displayed flag decides whether a call counts as a window
 * frame.
 */
#include "Support/RenderTestDoubles.h"
#include "Support/TestSupport.h"

#include <Tessera/Graphics/FragmentShader.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>

#include <gtest/gtest.h>

using namespace tsr;
using namespace rendertest;

namespace {

// Keeps the flags of each projection signal in order, so a test can check both how many signals
// came and what they carried.
struct EventLog : RendererEventSink {
  void OnBeforeProjectionChange(Renderer&, unsigned int flags) override { events.push_back(flags); }
  std::vector<unsigned> events;
};

class RendererTest : public ::testing::Test {
protected:
  // The window must be declared before the renderer, because members are initialized in this order
  // and the renderer is built from the window.
  RefCounterPtr<FakeWindow> window = new FakeWindow;
  RefCounterPtr<FakeRenderer> renderer = new FakeRenderer(*window);
};

TEST_F(RendererTest, WorldProjectionSwitchesAndSignals) {
  EventLog log;
  renderer->AddSink(log);
  // The reference is kept for the whole test: the default projection stays alive while another one
  // is current and comes back later.
  WorldProjection& original = renderer->GetWorldProjection();
  EXPECT_EQ(RectT<float>(0, 0, 800, 600), original.GetWorldRect());

  // The current projection again: nothing happens.
  EXPECT_EQ(&original, renderer->SetWorldProjection(&original).Get());
  EXPECT_TRUE(log.events.empty());

  RefCounterPtr<WorldProjection> mine = new WorldProjection(RectT<float>(0, 0, 100, 100));
  // SetWorldProjection hands back the projection that was current until now, and the switch sends
  // one signal.
  EXPECT_EQ(&original, renderer->SetWorldProjection(mine).Get());
  EXPECT_EQ(mine.Get(), &renderer->GetWorldProjection());
  EXPECT_EQ(std::vector<unsigned>{3}, log.events);

  // The renderer listens to the current projection only.
  mine->GetWorldView().SetWorldRect(RectT<float>(0, 0, 50, 50));
  EXPECT_EQ(2u, log.events.size());
  // Null puts the default projection back. Changes to the view of the replaced one must then raise
  // no further signal, which the unchanged count shows.
  EXPECT_EQ(mine.Get(), renderer->SetWorldProjection(nullptr).Get());
  EXPECT_EQ(&original, &renderer->GetWorldProjection());
  const std::size_t count = log.events.size();
  mine->GetWorldView().SetWorldRect(RectT<float>(0, 0, 20, 20));
  EXPECT_EQ(count, log.events.size());

  // A window mode change resizes the default projection.
  window->SetVideoMode(VideoMode(1024, 768, 32), false);
  // The test raises the window event itself after setting the mode; the default projection follows
  // from 800x600 to 1024x768.
  window->Signal(&WindowEventSink::OnWindowModeChanged, *window, 1);
  EXPECT_EQ(RectT<float>(0, 0, 1024, 768), original.GetWorldRect());
  renderer->RemoveSink(log);
}

TEST_F(RendererTest, ZPositionsAndClocksAdvanceOnlyWithWindowFrames) {
  // The frame part is -1 until the first window frame has been displayed.
  EXPECT_EQ(ObjectZPosition(-1, 0, 0), renderer->GetZPosition());
  renderer->NextScreenZPosition();
  for (int i = 0; i < 3; ++i)
    renderer->NextObjectZPosition();
  // The screen part had reached 1 and the object part 3; a new screen position raises the former
  // to 2 and restarts the latter at 0.
  EXPECT_EQ(ObjectZPosition(-1, 2, 0), renderer->NextScreenZPosition());
  EXPECT_EQ(ObjectZPosition(-1, 2, 1), renderer->NextObjectZPosition());

  RefCounterPtr<RendererClock> second;
  renderer->CreateClock(second);
  ASSERT_EQ(2u, renderer->GetClocks().size());
  // The main clock stays first in the list, and created clocks come after it.
  EXPECT_EQ(&renderer->GetMainClock(), renderer->GetClocks()[0].Get());

  renderer->displayed = false; // a texture target
  renderer->Display();
  EXPECT_EQ(ObjectZPosition(-1, 2, 1), renderer->GetZPosition());
  renderer->displayed = true;
  // A window frame raises the frame part from -1 to 0 and resets the other two. Three more calls
  // bring it to 3.
  renderer->Display();
  EXPECT_EQ(ObjectZPosition(0, 0, 0), renderer->GetZPosition());
  for (int i = 0; i < 3; ++i)
    renderer->Display();
  EXPECT_EQ(3, renderer->GetZPosition().frame);
  EXPECT_GT(renderer->GetMainClock().GetTime(), 0.0f); // the first frame was swallowed, later ones counted
  EXPECT_GT(second->GetTime(), 0.0f);

  RefCounterPtr<RendererClock> stranger = new RendererClock;
  // Releasing a clock the renderer does not hold, or null, leaves the list as it was.
  renderer->ReleaseClock(stranger);
  renderer->ReleaseClock(nullptr);
  EXPECT_EQ(2u, renderer->GetClocks().size());
  renderer->ReleaseClock(second);
  EXPECT_EQ(1u, renderer->GetClocks().size());
  // The test's own pointer keeps the released clock alive, so its time can be read; Display no
  // longer advances it.
  const float frozen = second->GetTime();
  renderer->Display();
  EXPECT_EQ(frozen, second->GetTime());
}

TEST_F(RendererTest, SmallServices) {
  // The shift is a fraction of the rectangle's own size, taken to the left and up: 800 * 0.5 moves
  // x by -400, and below 10 * 0.5 moves y by -5.
  EXPECT_EQ(RectT<float>(-400, 0, 400, 600),
            renderer->ShiftRectangle(RectT<float>(0, 0, 800, 600), PointT<float>(0.5f, 0)));
  EXPECT_EQ(RectT<float>(10, -5, 20, 5),
            renderer->ShiftRectangle(RectT<float>(10, 0, 20, 10), PointT<float>(0, 0.5f)));

  RefCounterPtr<FakeTexture> texture = new FakeTexture(*renderer, 0); // pieces of 16 x 16
  RectT<float> coords;
  // Pixels are divided by the piece size: 4/16, 8/16, 12/16 and 16/16.
  texture->ConvertCoordinates(0, RectT<int>(4, 8, 12, 16), coords);
  EXPECT_EQ(RectT<float>(0.25f, 0.5f, 0.75f, 1.0f), coords);
  EXPECT_EQ(16, texture->GetUserWidth());

  int value = 0;
  EXPECT_EQ(nullptr, renderer->GetData(L"11batcher"));
  renderer->SetData(L"11batcher", &value);
  EXPECT_EQ(&value, renderer->GetData(L"11batcher"));
  renderer->SetData(L"11batcher", nullptr);
  EXPECT_EQ(nullptr, renderer->GetData(L"11batcher"));

  RefCounterPtr<FragmentShader> shader = new FragmentShader("dx", "gl");
  // This renderer accepts no fragment shader, and the refused call leaves the shader without
  // compiled data.
  EXPECT_FALSE(renderer->SetFragmentShader(shader));
  EXPECT_FALSE(renderer->SetFragmentShader(nullptr));
  EXPECT_FALSE(shader->GetCompiledData());
  RefCounterPtr<CompiledShaderData> data = new CompiledShaderData;
  shader->SetCompiledData(*data);
  EXPECT_EQ(data.Get(), shader->GetCompiledData().Get());
  EXPECT_EQ("gl", shader->GetGLSourceCode());
}

TEST_F(RendererTest, DirectXAloneIsRefused) {
  // The output starts out non-null so the last check can show that a throwing factory call leaves
  // it untouched.
  RefCounterPtr<Renderer> out = renderer.Get();
  try {
    RendererFactory::Instance().CreateRenderer(*window, {e_RendererTrait_UseDirectX}, out);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(L"DirectX renderer is not supported under MacOS.", e.GetText());
  }
  EXPECT_EQ(renderer.Get(), out.Get());
}

class RendererLogTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Fresh singletons are needed first; the location is then set before logging is enabled, so
    // that the log is written under the temporary folder.
    FrameworkSingletonFactory::DeleteAllObjects();
    ApplicationDataStorage::Instance().SetCustomLocation(m_temp.WPath() + L"/root");
    DebugLog::Instance().Enable(true);
  }
  void TearDown() override { FrameworkSingletonFactory::DeleteAllObjects(); }
  std::string Log() {
    // The streams are closed before reading so that buffered text is in the file.
    DebugLog::Instance().CloseStreams();
    return mwtest::ReadFile(m_temp.File("root") + "/ProgramLog/Current/tsr1-debug.log");
  }
  mwtest::TempDir m_temp;
};

TEST_F(RendererLogTest, TexturesAreCountedAndLeaksReported) {
  RefCounterPtr<FakeWindow> window = new FakeWindow;
  RefCounterPtr<FakeRenderer> renderer = new FakeRenderer(*window);
  RefCounterPtr<FakeTexture> kept = new FakeTexture(*renderer, 1048576);
  {
    RefCounterPtr<FakeTexture> gone = new FakeTexture(*renderer, 1048576);
    EXPECT_EQ(2 * 1048576, renderer->GetTakenTextureMemory());
    // Reports the texture as destroyed, which takes its bytes off the total. The peak keeps the 2
    // MB reached while both were alive.
    renderer->OnTextureDestroy(*gone);
  }
  EXPECT_EQ(1048576, renderer->GetTakenTextureMemory());
  EXPECT_EQ(2 * 1048576, renderer->GetPeakTextureMemory());
  // Dropping the renderer writes the final memory report. The texture still counted at that point
  // is the 1 MB leak.
  renderer = nullptr; // the texture is still alive

  const std::string log = Log();
  EXPECT_NE(std::string::npos,
            log.find("(Info) Texture created fake: 1048576 bytes, pixel size: 4(4) [(512x512)]"))
      << log;
  EXPECT_NE(std::string::npos, log.find("(Info) Peak texture memory usage: 2 MB")) << log;
  EXPECT_NE(std::string::npos,
            log.find("(Error) Not all textures were destroyed! Texture memory leaks: 1 MB"))
      << log;
}

} // namespace
