/*
 * Checks which calls a SonoSoundEngine makes to the audio library, using a recording library that
 * stores each call's name and values. An engine starts the library for its folder and sends three
 * volumes; after that, named events, volume changes and window activation become further calls.
 * The library is shared between engines, and it is shut down when the last of them goes or when
 * sound is disabled. Tests clear the recorded calls after construction where the start itself is
 * not of interest.
 */
#include "SoundTestSupport.h"

#include <Tessera/Data/Locale.h>
#include <Tessera/Sound/Sound.h>

using soundtest::Call;
using tsr::RefCounterPtr;
using tsr::SonoSoundEngine;
using tsr::Sound;

namespace {

using SonoSoundEngineTest = soundtest::SoundFixture;

TEST_F(SonoSoundEngineTest, StartsTheLibraryWithTheFolderAndTheThreeVolumes) {
  RefCounterPtr<SonoSoundEngine> engine = new SonoSoundEngine(L"/data/földer", *window);
  EXPECT_TRUE(engine->IsEnabled());
  // One start and three volume events make four calls, in this order.
  ASSERT_EQ(4u, library.calls.size());
  EXPECT_EQ("init:/data/földer", library.calls[0].what);
  const char* volumes[] = {"Sfx Volume", "Environments Volume", "Music Volume"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(volumes[i], library.calls[1 + i].what);
    // The volume is a float widened to double, and 0.7f widened is not equal to the double 0.7, so
    // the expected value takes the same route.
    EXPECT_EQ(std::vector<double>{static_cast<double>(0.7f)}, library.calls[1 + i].values);
  }
  // Dropping the last reference destroys the engine, which shuts the library down and writes the
  // final log records.
  engine = nullptr;
  EXPECT_EQ(1, library.Count("shutdown"));
  const std::string log = SoundLog();
  EXPECT_NE(std::string::npos,
            log.find("(Info) Sound hardware is available and SonoSoundEngine is initialized."));
  EXPECT_NE(std::string::npos, log.find("SonoSoundEngine before shutdown."));
  EXPECT_NE(std::string::npos, log.find("SonoSoundEngine shutdown."));
}

TEST_F(SonoSoundEngineTest, AnEmptyFolderLeavesTheEngineSilent) {
  RefCounterPtr<SonoSoundEngine> engine = new SonoSoundEngine(L"", *window);
  engine->SonoEvent(std::string("Click"), 5);
  // Switching sound off and on would restart a working engine; one without a folder must stay
  // silent through this too.
  Sound::Instance().EnableSound(false);
  Sound::Instance().EnableSound(true);
  engine = nullptr;
  EXPECT_TRUE(library.calls.empty());
}

TEST_F(SonoSoundEngineTest, AVolumeChangeSendsItsEventOnceAndIsLogged) {
  RefCounterPtr<SonoSoundEngine> engine = new SonoSoundEngine(L"data", *window);
  library.calls.clear();
  Sound::Instance().SetVolume(tsr::e_SoundVolume_Music, 0.3f);
  // Setting the same value again must not send a second event.
  Sound::Instance().SetVolume(tsr::e_SoundVolume_Music, 0.3f);
  ASSERT_EQ(1u, library.calls.size());
  EXPECT_EQ("Music Volume", library.calls[0].what);
  EXPECT_EQ(std::vector<double>{static_cast<double>(0.3f)}, library.calls[0].values);
  engine = nullptr;
  EXPECT_NE(std::string::npos, SoundLog().find("Music Volume( 0.3 )"));
}

TEST_F(SonoSoundEngineTest, OnlySoundEffectStartsAreDroppedAtAnInaudibleVolume) {
  RefCounterPtr<SonoSoundEngine> engine = new SonoSoundEngine(L"data", *window);
  // A start with flags 5 is dropped at 0.01 and sent at 0.011, so the limit itself still counts as
  // inaudible. The other flag values go through even at volume 0.
  const struct {
    float volume;
    int flags;
    bool sent;
  } cases[] = {{0.01f, 5, false}, {0.011f, 5, true}, {0.0f, 6, true},
               {0.0f, 17, true},  {0.0f, 9, true},   {0.0f, 0, true}};
  for (const auto& c : cases) {
    Sound::Instance().SetVolume(tsr::e_SoundVolume_SoundEffects, c.volume);
    library.calls.clear();
    engine->SonoEvent(std::wstring(L"Click"), c.flags);
    EXPECT_EQ(c.sent ? 1 : 0, library.Count("Click")) << c.volume << " " << c.flags;
  }
}

TEST_F(SonoSoundEngineTest, TheLanguagePlaceholderIsReplacedEverywhere) {
  tsr::Locale::Instance().SetLanguageId("de", false);
  ASSERT_EQ("de", tsr::Locale::Instance().GetLanguageId());
  RefCounterPtr<SonoSoundEngine> engine = new SonoSoundEngine(L"data", *window);
  library.calls.clear();
  engine->SonoEvent(std::string("Voice {lng} line {lng}"), 9, 1.5);
  engine->SonoEvent(std::string("Plain"), 9);
  // An empty name sends nothing, so three events lead to two calls.
  engine->SonoEvent(std::string(""), 9);
  ASSERT_EQ(2u, library.calls.size());
  EXPECT_EQ("Voice de line de", library.calls[0].what);
  EXPECT_EQ(std::vector<double>{1.5}, library.calls[0].values);
  EXPECT_EQ("Plain", library.calls[1].what);
  EXPECT_TRUE(library.calls[1].values.empty());
}

TEST_F(SonoSoundEngineTest, DisablingShutsDownOnceAndEnablingStartsAgain) {
  RefCounterPtr<SonoSoundEngine> engine = new SonoSoundEngine(L"data", *window);
  library.calls.clear();
  // The window becomes inactive while the library is running, which gives the "Pause" expected
  // below.
  window->SetActive(false);
  Sound::Instance().EnableSound(false);
  EXPECT_FALSE(engine->IsEnabled());
  // While sound is disabled, neither window changes nor events may reach the library. The second
  // change leaves the window inactive, so that activating it later is a real change again.
  window->SetActive(true);
  window->SetActive(false);
  engine->SonoEvent(std::string("Click"), 5);
  EXPECT_EQ((std::vector<std::string>{"Pause", "shutdown"}), library.Names());

  // The same engine starts the library again and resends the volumes, as the new start knows
  // nothing of the earlier ones.
  Sound::Instance().EnableSound(true);
  window->SetActive(true);
  EXPECT_EQ((std::vector<std::string>{"Pause", "shutdown", "init:data", "Sfx Volume", "Environments Volume",
                                      "Music Volume", "Unpause"}),
            library.Names());

  Sound::Instance().EnableSound(false);
  engine = nullptr;
  // Disabling has already shut the library down, so destroying the engine must not do it again.
  // The two are the two times sound was disabled.
  EXPECT_EQ(2, library.Count("shutdown"));

  // The next engine starts the library again.
  library.calls.clear();
  Sound::Instance().EnableSound(true);
  engine = new SonoSoundEngine(L"data", *window);
  EXPECT_EQ(1, library.Count("init:data"));
  engine = nullptr;
}

TEST_F(SonoSoundEngineTest, ASecondEngineSharesTheLibraryTheFirstStarted) {
  RefCounterPtr<SonoSoundEngine> first = new SonoSoundEngine(L"data", *window);
  RefCounterPtr<SonoSoundEngine> second = new SonoSoundEngine(L"data", *window);
  second->SonoEvent(std::string("Click"), 5);
  // The second engine finds the library running and does not start it again, but its events are
  // still sent.
  EXPECT_EQ(1, library.Count("init:data"));
  EXPECT_EQ(1, library.Count("Click"));
  // The engine that started the library goes first, and the library must keep running for the
  // other one.
  first = nullptr;
  EXPECT_EQ(0, library.Count("shutdown"));
  second = nullptr;
  EXPECT_EQ(1, library.Count("shutdown"));
  EXPECT_NE(std::string::npos, SoundLog().find("(Error) Multiple instances of SonoSoundEngine are used."));
}

// Started early, the library comes up on a thread of its own and the first
// engine for the same folder takes it over; an engine for another folder, or
// dropping the early start, shuts it down first. Without sound nothing starts.
TEST_F(SonoSoundEngineTest, AnEarlyStartIsTakenOverOrShutDown) {
  using Names = std::vector<std::string>;
  const Names volumes = {"Sfx Volume", "Environments Volume", "Music Volume"};
  // The first list is taken by value, so the lambda can extend its copy and return it.
  const auto with = [](Names names, const Names& more) {
    names.insert(names.end(), more.begin(), more.end());
    return names;
  };
  const struct {
    const char* name;
    const wchar_t* engineFolder; // null: no engine
    bool soundEnabled;
    Names calls;
  } cases[] = {
      {"same folder", L"data", true, with({"init:data"}, volumes)},
      {"other folder", L"other", true, with({"init:data", "shutdown", "init:other"}, volumes)},
      {"no engine", nullptr, true, {"init:data", "shutdown"}},
      {"sound disabled", L"data", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    library.calls.clear();
    // Each case starts with an empty thread id, so that one left by an earlier case is not
    // mistaken for a new start.
    library.initThread = std::thread::id();
    Sound::Instance().EnableSound(c.soundEnabled);
    SonoSoundEngine::StartEarly(L"data");
    RefCounterPtr<SonoSoundEngine> engine =
        c.engineFolder ? new SonoSoundEngine(c.engineFolder, *window) : nullptr;
    // Once an engine has taken the early start over, there is nothing left to drop, so "same
    // folder" expects no shutdown. Without an engine this call is what shuts the library down.
    SonoSoundEngine::DropEarlyStart();
    // The engine is still alive at this point, so its own shutdown is not among the expected
    // calls.
    EXPECT_EQ(c.calls, library.Names());
    if (c.soundEnabled) {
      EXPECT_NE(library.initThread, std::this_thread::get_id());
    }
    // The engine goes before sound is enabled again; otherwise the silent one of the last case
    // would start the library.
    engine = nullptr;
    Sound::Instance().EnableSound(true);
  }
}

} // namespace
