// What the playthrough takes from the sound project and from the events heard.
#include "Mirewood/Playthrough/SoundRecorder.h"

#include <gtest/gtest.h>

namespace {

using playthrough::SoundRecorder;

// Three property sets of different player types, of which only Theme is an arrangement clip. Theme
// Arrangement shows that a type merely beginning like the clip's is not taken for music.
const char* const c_Project =
    "<Project>\n"
    "  <PropertySet><Name>Click</Name><PlayerType>LoopBox</PlayerType></PropertySet>\n"
    "  <PropertySet>\n"
    "    <Name>Theme</Name><PlayerType>ArrangementClip</PlayerType>\n"
    "  </PropertySet>\n"
    "  <PropertySet><Name>Theme Arrangement</Name><PlayerType>Arrangement</PlayerType>\n"
    "    <SoundList><StringList><String>Loop</String></StringList></SoundList>\n"
    "  </PropertySet>\n"
    "</Project>\n";

// Stands in for the audio library, so that the recorder has something to forward to and no sound
// is played.
class SilentLibrary : public tsr::SonoLibrary {
public:
  void Init(const std::string&, void*) override {}
  void Event(const std::string&, uint32_t, const double*) override {}
  void Shutdown() override {}
};

TEST(SoundRecorderTest, MusicIsTheLastClipStartedSinceTheLibraryStarted) {
  EXPECT_EQ((std::set<std::string>{"Theme"}), SoundRecorder::MusicOf(c_Project));
  EXPECT_EQ((std::set<std::string>{"Click", "Theme", "Theme Arrangement"}),
            SoundRecorder::SoundsOf(c_Project));
  SilentLibrary silent;
  // The library in place is kept aside and put back at the end, so that no pointer to the local
  // one outlives the test.
  tsr::SonoLibrary* previous = tsr::SonoLibrary::Replace(&silent);
  {
    SoundRecorder sound(SoundRecorder::MusicOf(c_Project));
    std::wstring location = L"garden";
    // The lambda refers to the local variable, so changing it later moves the recorder to another
    // place.
    sound.where = [&location] { return location; };
    sound.Event("Theme", 0, nullptr);
    location = L"hall";
    sound.Event("Click", 0, nullptr);
    // Click is heard in the hall but is no clip, so the music and its garden location stay.
    EXPECT_EQ("Theme", sound.GetMusic().event);
    EXPECT_EQ(L"garden", sound.GetMusic().location);
    sound.Shutdown();
    sound.Init("data", nullptr);
    EXPECT_EQ("", sound.GetMusic().event) << "a restarted library plays nothing";
  }
  // The inner block has ended, so the recorder's destructor has run.
  EXPECT_EQ(&silent, &tsr::SonoLibrary::Current()) << "the library in place before is back";
  tsr::SonoLibrary::Replace(previous);
}

TEST(SoundRecorderTest, EventsWithoutASoundAreReportedButStopsAndPausesAreNot) {
  SilentLibrary silent;
  tsr::SonoLibrary* previous = tsr::SonoLibrary::Replace(&silent);
  {
    // With no music names no event is kept as music, which Unknown doesn't need.
    SoundRecorder sound({});
    for (const char* event :
         {"Click", "Bang", "Bang", "Pause", "Unpause", "Stop Sfx", "stop_bang", "Bang Stop", "Stopper"})
      sound.Event(event, 0, nullptr);
    // Bang was sent twice and comes back once, because the result is a set.
    EXPECT_EQ((std::set<std::string>{"Bang", "Stopper"}), sound.Unknown(SoundRecorder::SoundsOf(c_Project)));
  }
  tsr::SonoLibrary::Replace(previous);
}

} // namespace
