#include "Tessera/Game/Objects/RecordingSoundSupport.h"

#include <Tessera/Game/GameSound.h>
#include <Tessera/Game/Objects/TSonoMusic.h>
#include <Tessera/Game/Objects/TSonoSound.h>
#include <Tessera/Game/ScreenTransition.h>
#include <Tessera/Game/TSonoSoundList.h>
#include <Tessera/Sound/Sound.h>

#include <algorithm>

using namespace objtest;
using tsr::RefCounterPtr;
using tsr::TObjectList;
using tsr::TSonoMusic;
using tsr::TSonoSound;

namespace {

using EventList = std::vector<std::string>;

const char* const c_ProjectXml = R"(<project><Screens><Menu>
  <TSonoSound>
    <Rain><Start>Rain</Start><Stop>Rain Stop</Stop></Rain>
    <Click>Click</Click>
    <Wind><PlayOnLoad>true</PlayOnLoad><Start>Wind</Start><StopList><Event>Wind Stop</Event></StopList></Wind>
    <Birds><Start>Birds</Start><Stop>Birds Stop</Stop></Birds>
  </TSonoSound>
  <TSonoMusic><Theme><PlayOnLoad>true</PlayOnLoad><Start>Theme</Start><Stop>Theme Stop</Stop></Theme></TSonoMusic>
</Menu></Screens></project>)";

// Sound objects of a plain screen whose context sends its events to the
// recording audio library.
class TSonoSoundTest : public RecordingSoundFixture {
protected:
  void SetUp() override {
    RecordingSoundFixture::SetUp();
    Put("GameData/xml/project.xml", c_ProjectXml);
    list = Load(L"project/Screens/Menu");
    Heard();
  }
  void TearDown() override {
    list = nullptr;
    RecordingSoundFixture::TearDown();
  }
  template <class T = TSonoSound> RefCounterPtr<T> Get(const TObjectList& from, const std::wstring& name) {
    RefCounterPtr<T> sound;
    from.GetExistingObject(name, sound);
    return sound;
  }
  void Transition(bool open) {
    const RefCounterPtr<tsr::ScreenTransition> transition = new tsr::ScreenTransition(*screen, open);
    if (open)
      screen->TransitionOver(*transition);
    else
      screen->TransitionStarted(*transition);
  }

  RefCounterPtr<TObjectList> list;
};

TEST_F(TSonoSoundTest, ObjectsOfOneNodeShareAContinuousPlayer) {
  const RefCounterPtr<TObjectList> second = Load(L"project/Screens/Menu");
  const auto a = Get(*list, L"Rain");
  const auto b = Get(*second, L"Rain");
  EXPECT_TRUE(a->PlaySound(false));
  EXPECT_FALSE(a->PlaySound(false)); // already playing
  EXPECT_TRUE(b->PlaySound(false));
  EXPECT_TRUE(a->IsPlayingSound() && b->IsPlayingSound());
  EXPECT_EQ((EventList{"Rain"}), Heard());
  a->StopSound();
  a->StopSound(); // not playing: the shared count stays with b
  EXPECT_EQ(EventList{}, Heard());
  b->StopSound();
  EXPECT_EQ((EventList{"Rain Stop"}), Heard());
  b->StopSound();
  EXPECT_TRUE(b->PlaySound(false)); // the count never went below 0
  EXPECT_EQ((EventList{"Rain"}), Heard());
  // A clone shares the player too; destroying the last playing user stops it.
  RefCounterPtr<TSonoSound> clone = static_cast<TSonoSound*>(b->Clone());
  EXPECT_TRUE(clone->PlaySound(false));
  list = nullptr;
  b->StopSound();
  EXPECT_EQ(EventList{}, Heard());
  clone = nullptr;
  EXPECT_EQ((EventList{"Rain Stop"}), Heard());
}

TEST_F(TSonoSoundTest, OneShotSoundsPlayEveryTimeAndNeverCountAsPlaying) {
  const auto click = Get(*list, L"Click");
  EXPECT_TRUE(click->PlaySound(false));
  EXPECT_TRUE(click->PlaySound(false));
  EXPECT_FALSE(click->IsPlayingSound());
  EXPECT_FALSE(click->PlaySound(true)); // the screen is inactive
  click->StopSound();
  EXPECT_EQ((EventList{"Click", "Click"}), Heard());
}

TEST_F(TSonoSoundTest, ClearedResourceCacheGivesNewObjectsTheirOwnPlayer) {
  auto old = Get(*list, L"Rain");
  tsr::ResourceLoader::Instance().ClearCache();
  const RefCounterPtr<TObjectList> fresh = Load(L"project/Screens/Menu");
  const auto renewed = Get(*fresh, L"Rain");
  old->PlaySound(false);
  renewed->PlaySound(false);
  EXPECT_EQ((EventList{"Rain", "Rain"}), Heard());
  // The older users leaving does not take the newer users' entry with them.
  list->ReleaseObject(old.Get());
  old = nullptr;
  Heard();
  const RefCounterPtr<TObjectList> after = Load(L"project/Screens/Menu");
  EXPECT_TRUE(Get(*after, L"Rain")->PlaySound(false));
  EXPECT_EQ(EventList{}, Heard()); // the renewed player plays already
}

TEST_F(TSonoSoundTest, MutedEffectsStillCountAsPlayingAndStop) {
  tsr::Sound::Instance().SetVolume(tsr::e_SoundVolume_SoundEffects, 0.01f);
  Heard();
  const auto rain = Get(*list, L"Rain");
  EXPECT_TRUE(rain->PlaySound(false));
  EXPECT_TRUE(rain->IsPlayingSound());
  EXPECT_EQ(EventList{}, Heard()); // the engine drops the start
  rain->StopSound();
  EXPECT_EQ((EventList{"Rain Stop"}), Heard());
}

TEST_F(TSonoSoundTest, PlayOnLoadFollowsScreenActivity) {
  for (int round = 0; round < 2; ++round) {
    screen->SetActive(true);
    EXPECT_TRUE(Get(*list, L"Wind")->IsPlayingSound());
    EXPECT_EQ((EventList{"Wind"}), Heard()) << round; // the music waits for the screen's show
    screen->SetActive(false);
    EXPECT_EQ((EventList{"Wind Stop"}), Heard()) << round;
  }
}

TEST_F(TSonoSoundTest, MusicPushesOnShowAndPopsOnHide) {
  tsr::GameSound& sound = context->GetSound();
  Transition(true);
  EXPECT_EQ(1u, sound.GetMusicCount());
  EXPECT_EQ((EventList{"Wind", "Theme"}), Heard());
  EXPECT_FALSE(Get<TSonoMusic>(*list, L"Theme")->IsPlayingSound());
  Transition(false);
  EXPECT_EQ(0u, sound.GetMusicCount());
  EXPECT_EQ((EventList{"Wind Stop", "Theme Stop"}), Heard());
}

struct NameIs : tsr::TSonoSoundPredicate {
  explicit NameIs(std::vector<std::wstring> names_) : names(std::move(names_)) {}
  bool IsPositiveSound(const TSonoSound* sound) const override {
    return std::find(names.begin(), names.end(), sound->GetObjectName()) != names.end();
  }
  std::vector<std::wstring> names;
};

std::vector<std::wstring> PlayingNames(const tsr::TSonoSoundList& sounds) {
  std::vector<std::wstring> names;
  for (const auto& sound : sounds.GetPlaying())
    names.push_back(sound->GetObjectName());
  return names;
}

TEST_F(TSonoSoundTest, SoundListRecordsWhatItStartedAndStopsByName) {
  tsr::TSonoSoundList& sounds = list->GetSounds();
  sounds.PlaySound(L"Nothing", false);
  sounds.PlaySound(L"Menu/TSonoSound/Rain", false);
  sounds.PlaySound(L"Rain", false); // playing: recorded once
  sounds.PlaySound(L"Click", false);
  sounds.PlaySound(L"Click", false); // a one-shot is recorded every time
  sounds.PlaySound(L"Birds", false);
  sounds.PlaySound(L"Wind", false);
  EXPECT_EQ((std::vector<std::wstring>{L"Rain", L"Click", L"Click", L"Birds", L"Wind"}),
            PlayingNames(sounds));
  EXPECT_EQ((EventList{"Rain", "Click", "Click", "Birds", "Wind"}), Heard());

  sounds.StopAllSounds(L"Birds");
  EXPECT_EQ((std::vector<std::wstring>{L"Birds"}), PlayingNames(sounds));
  EXPECT_EQ((EventList{"Rain Stop", "Wind Stop"}), Heard());
  EXPECT_TRUE(Get(*list, L"Birds")->IsPlayingSound());

  // Releasing an object it started stops it (held here: the last player's
  // end sends the stop events again).
  const auto birds = Get(*list, L"Birds");
  list->ReleaseObject(birds.Get());
  EXPECT_FALSE(birds->IsPlayingSound());
  EXPECT_TRUE(PlayingNames(sounds).empty());
  EXPECT_EQ((EventList{"Birds Stop"}), Heard());
}

TEST_F(TSonoSoundTest, SoundListPredicatesAndLateComers) {
  // A sound already playing is taken in when the list is made.
  Get(*list, L"Rain")->PlaySound(false);
  tsr::TSonoSoundList& sounds = list->GetSounds();
  EXPECT_EQ((std::vector<std::wstring>{L"Rain"}), PlayingNames(sounds));
  // PlaySounds counts every accepted sound and plays only on an active screen.
  EXPECT_EQ(2, sounds.PlaySounds(NameIs({L"Rain", L"Birds"})));
  EXPECT_EQ((std::vector<std::wstring>{L"Rain", L"Birds"}), PlayingNames(sounds));
  EXPECT_FALSE(Get(*list, L"Birds")->IsPlayingSound());
  screen->SetActive(true);
  Heard();
  // Added objects that play are taken in.
  RefCounterPtr<TSonoSound> clone = static_cast<TSonoSound*>(Get(*list, L"Click")->Clone());
  RefCounterPtr<TSonoSound> loop = static_cast<TSonoSound*>(Get(*list, L"Birds")->Clone());
  loop->PlaySound(true);
  list->AddObjects(std::vector<RefCounterPtr<TSonoSound>>{clone, loop}, nullptr);
  EXPECT_EQ((std::vector<std::wstring>{L"Rain", L"Birds", L"Birds"}), PlayingNames(sounds));
  EXPECT_EQ(2, sounds.StopSounds(NameIs({L"Birds"})));
  sounds.StopSound(L"Rain");
  sounds.StopSound(L"Rain"); // no longer recorded: nothing
  EXPECT_TRUE(PlayingNames(sounds).empty());
  EXPECT_EQ((EventList{"Birds", "Birds Stop", "Rain Stop"}), Heard());
  EXPECT_TRUE(Get(*list, L"Wind")->IsPlayingSound()); // started by its screen, not by the list
}

} // namespace
