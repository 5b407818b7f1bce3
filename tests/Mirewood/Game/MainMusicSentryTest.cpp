// The menu's intro music gives way to the main music after its duration,
// heard through the recording audio library on the fixed-step clock.
#include "Support/SoundScreens.h"
#include "Tessera/Game/GameTestSupport.h"

#include <Mirewood/MainMusicSentry.h>

#include <Tessera/Game/GameSound.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Sound/SonoSoundEngine.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;
using tsr::RefCounterPtr;

// Checks when the sentry swaps the menu's intro theme for the main theme, judged by the start and
// stop events the sound library records. Each test writes settings with a chosen duration, creates
// a sentry, and then moves the clock and runs frames by hand. The settings must be in place before
// the sentry is made, because writing them also replaces the context and manager it is built on.
class MainMusicSentryTest : public gametest::ContextFixture {
protected:
  void SetUp() override {
    ContextFixture::SetUp();
    context = nullptr;
    // A fatal failure inside the helper would only leave the helper; the macro ends SetUp as well.
    ASSERT_NO_FATAL_FAILURE(mwtest::OpenSoundScreens(*window, *renderer, engine, context, manager));
  }
  void TearDown() override {
    mwtest::CloseSoundScreens(engine, context, manager);
    ContextFixture::TearDown();
  }
  // The framework settings with the intro music's extra elements.
  void IntroMusic(const std::string& extra) {
    Put("GameData/xml/framework.xml",
        "<framework><TSonoMusic><MainMusic><Start>Garden Theme</Start><Stop>Garden Theme Stop</Stop>"
        "</MainMusic></TSonoMusic><Screens><MainMenu><IntroMusic><Start>Intro Theme</Start>"
        "<Stop>Intro Theme Stop</Stop>" +
            extra + "</IntroMusic></MainMenu></Screens></framework>");
    // The first test writes this file three times, and settings cached from an earlier round must
    // not be served again.
    tsr::ResourceLoader::Instance().ClearCache();
    // The main music is read with the sound of a new context.
    context = new tsr::GameContext(*renderer, engine);
    manager->ReleaseScreens();
    manager = new tsr::ScreenManager(*context, nullptr);
  }
  // The events heard since the last call.
  Names Heard() {
    // The start index counts recorded library calls, not returned names, so it moves to the end of
    // the calls after each reading.
    Names heard = Events(start);
    start = library.calls.size();
    return heard;
  }
  void Frame() { sentry->OnSuperCalcScene(*manager, 1.0f / 60); }

  RefCounterPtr<tsr::SonoSoundEngine> engine;
  RefCounterPtr<tsr::ScreenManager> manager;
  RefCounterPtr<Mirewood::MainMusicSentry> sentry;
  size_t start = 0;
};

TEST_F(MainMusicSentryTest, WithoutADurationTheMainMusicFollowsOnTheFirstFrame) {
  // "{os}": the platform's key is read first.
  for (const char* duration :
       {"", "<Duration>0</Duration>", "<Duration>5</Duration><Duration_PC>0</Duration_PC>"}) {
    SCOPED_TRACE(duration);
    IntroMusic(duration);
    // Discards what the setup caused, so the next reading holds the sentry's events alone.
    Heard();
    sentry = new Mirewood::MainMusicSentry(*manager);
    EXPECT_EQ((Names{"Intro Theme"}), Heard());
    Frame();
    EXPECT_EQ((Names{"Intro Theme Stop", "Garden Theme"}), Heard());
    EXPECT_TRUE(sentry->IsDone());
    Frame();
    EXPECT_EQ(Names{}, Heard()) << "the swap happens once";
    // Letting the sentry go stops the music it has on, here the main theme, before the next round
    // replaces the manager.
    sentry = nullptr;
    EXPECT_EQ((Names{"Garden Theme Stop"}), Heard());
    EXPECT_EQ(0u, context->GetSound().GetMusicCount());
  }
}

TEST_F(MainMusicSentryTest, TheIntroMusicPlaysForItsDuration) {
  IntroMusic("<Duration>2.5</Duration>");
  Heard();
  sentry = new Mirewood::MainMusicSentry(*manager);
  Heard();
  clock->Advance(2.4);
  Frame();
  EXPECT_EQ(Names{}, Heard());
  // 2.4 and 0.1 make exactly 2.5: the swap is due on reaching the duration, not only past it.
  clock->Advance(0.1);
  Frame();
  EXPECT_EQ((Names{"Intro Theme Stop", "Garden Theme"}), Heard());
  EXPECT_EQ(1u, context->GetSound().GetMusicCount());
}

TEST_F(MainMusicSentryTest, ACancelledSentryLeavesTheIntroMusicUntilItGoes) {
  IntroMusic("<Duration>1</Duration>");
  Heard();
  sentry = new Mirewood::MainMusicSentry(*manager);
  Heard();
  sentry->Cancel();
  // Well past the duration of 1, so only the cancelling can hold the swap back.
  clock->Advance(5.0);
  Frame();
  EXPECT_EQ(Names{}, Heard());
  EXPECT_EQ(1u, context->GetSound().GetMusicCount());
  sentry = nullptr;
  // Only the intro's stop is heard, as the main theme never started.
  EXPECT_EQ((Names{"Intro Theme Stop"}), Heard());
  EXPECT_EQ(0u, context->GetSound().GetMusicCount());
}

} // namespace
