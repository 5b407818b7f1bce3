/*
 * Drives the stack of playing music against a recording audio library and compares the event names
 * it hears. Pushing stops the music below and starts the new one, popping goes back, and a null
 * push stands for the default music that the fixture's framework settings name. Events are read
 * from a saved position, so earlier calls don't count.
 */
#include "Tessera/Game/GameTestSupport.h"

#include <Tessera/Game/GameSound.h>
#include <Tessera/Nucleus/Exception.h>

#include <memory>

using tsr::e_SonoEventType_Music;
using tsr::GameSound;
using tsr::RefCounterPtr;
using tsr::SonoSoundEngine;
using tsr::SonoSoundXml;

namespace {

class GameSoundTest : public gametest::GameFixture {
protected:
  void SetUp() override {
    GameFixture::SetUp();
    engine = new SonoSoundEngine(L"data", *window);
    ASSERT_TRUE(engine->IsEnabled());
    sound = std::make_unique<GameSound>(*engine);
    // Taken after the engine and the sound object exist, so what they sent while being built is
    // left out.
    start = library.calls.size();
  }
  void TearDown() override {
    // The sound object was built on the engine, so it goes first, while the library still listens.
    sound.reset();
    engine = nullptr;
    GameFixture::TearDown();
  }
  static RefCounterPtr<SonoSoundXml> Music(const std::string& name) {
    return new SonoSoundXml(e_SonoEventType_Music, name, name + " off");
  }
  RefCounterPtr<SonoSoundEngine> engine;
  std::unique_ptr<GameSound> sound;
  size_t start = 0;
};

TEST_F(GameSoundTest, SwitchesMusicOnPushAndPop) {
  const auto a = Music("A"), b = Music("B");
  sound->PushPlayMusic(a);
  sound->PushPlayMusic(b);
  sound->PopMusic();
  EXPECT_EQ((std::vector<std::string>{"A", "A off", "B", "B off", "A"}), Events(start));
  sound->PopMusic();
  sound->PopMusic(); // empty: nothing
  EXPECT_EQ((std::vector<std::string>{"A", "A off", "B", "B off", "A", "A off"}), Events(start));
}

TEST_F(GameSoundTest, EqualStartEventsSendNothing) {
  // Shares the start event "A" but not the stop event: the start event alone decides whether music
  // changes.
  const RefCounterPtr<SonoSoundXml> same = new SonoSoundXml(e_SonoEventType_Music, "A", "other stop");
  sound->PushPlayMusic(Music("A"));
  sound->PushPlayMusic(same);
  sound->PopMusic();
  EXPECT_EQ((std::vector<std::string>{"A"}), Events(start));
  // The default music twice and popped once keeps playing without an event.
  sound->PushPlayMusic(nullptr);
  sound->PushPlayMusic(nullptr);
  sound->PopMusic();
  EXPECT_EQ((std::vector<std::string>{"A", "A off", "Garden Theme"}), Events(start));
}

TEST_F(GameSoundTest, DestructionStopsEveryMusicBottomFirst) {
  sound->PushPlayMusic(Music("A"));
  sound->PushPlayMusic(Music("B"));
  sound->PushPlayMusic(nullptr);
  const size_t before = library.calls.size();
  sound.reset();
  EXPECT_EQ((std::vector<std::string>{"A off", "B off", "Garden Theme Stop"}), Events(before));
}

TEST_F(GameSoundTest, MissingMainMusicFailsConstruction) {
  Put("GameData/xml/framework.xml", "<framework/>");
  // Drops the settings already loaded in SetUp; otherwise the new file would not be read.
  tsr::ResourceLoader::Instance().ClearCache();
  EXPECT_THROW(GameSound other(*engine), tsr::Exception);
}

} // namespace
