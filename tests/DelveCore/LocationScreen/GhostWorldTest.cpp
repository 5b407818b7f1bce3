// The ghost world and its mist over locations of one and three levels on a
// manual screen with a fake renderer: tints, sway, particles and clouds.
#include "DelveCore/Location/ObjectTestSupport.h"
#include "Support/WhiteBmp.h"

#include <DelveCore/Location/LocGhostEffectAttribute.h>
#include <DelveCore/Location/LocGraphic.h>
#include <DelveCore/Location/LocLayer.h>
#include <DelveCore/Location/LocVocabulary.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/LocationScreen/LocGhostEffect.h>
#include <DelveCore/LocationScreen/LocGhostEffectDefaultSettings.h>
#include <DelveCore/LocationScreen/LocGhostMode.h>
#include <DelveCore/LocationScreen/LocMistEffect.h>
#include <DelveCore/LocationScreen/LocModeScreen.h>
#include <DelveCore/LocationScreen/LocRandomParticlesEffect.h>

#include <Tessera/Config/XmlValue.h>
#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Graphics/RendererClock.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Nucleus/GameRandom.h>
#include <Tessera/Nucleus/RuntimeEnvironment.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using DelveCore::Location;
using DelveCore::LocGhostEffect;
using DelveCore::LocGraphic;
using DelveCore::LocMistEffect;
using DelveCore::LocObject;
using tsr::RefCounterPtr;

namespace {

// Each simulated frame lasts this long, so 60 frames make one second: the sway test's 300 frames
// cover five seconds and the particle test's 600 cover ten.
const float c_Dt = 1.0f / 60;

// A location screen of one or three levels with the fixture's extra objects.
class LevelsScreen : public loctest::ExtraObjectsScreen {
public:
  using ExtraObjectsScreen::ExtraObjectsScreen;
  // The empty bodies leave the caller's effect reference as it was, so vanishing, advice and cover
  // removal add no effects of their own to what the tests count.
  void StartVanishEffect(LocObject&, RefCounterPtr<DelveCore::LocEffect>&) override {}
  void StartAdviceEffect(LocObject&, DelveCore::e_AdviceType,
                         RefCounterPtr<DelveCore::LocStoppableEffect>&) override {}
  void StartRemoveCoverEffect(DelveCore::LocBackground&, RefCounterPtr<DelveCore::LocEffect>&) override {}
  void EnableClickOvercast(bool) override {}
  bool IsClickOvercastEnabled() const override { return false; }
};

// The screen as the modes see it: shade calls, the location and its context.
class ModeScreen : public DelveCore::LocModeScreen {
public:
  // Only references are kept, so the location and the context must outlive this screen.
  ModeScreen(Location& location, tsr::GameContext& context) : m_location(location), m_context(context) {}
  // Turns each call into one line of text, so a test can compare the whole sequence at once. The
  // casts to int make the channels print as numbers: colour 10203080 with shade 0 and duration 0
  // becomes "shade 0 16,32,48,128 0".
  void SetShade(DelveCore::e_LocationScreenShade shade, const tsr::Color& color, float duration) override {
    std::ostringstream s;
    s << "shade " << shade << " " << int(color.r) << "," << int(color.g) << "," << int(color.b) << ","
      << int(color.a) << " " << duration;
    calls.push_back(s.str());
  }
  void SetShadeAlphaDelta(DelveCore::e_LocationScreenShade, float, float) override {}
  // Throwing makes a test fail at once if the mode under test ever asks for the night drawer.
  DelveCore::LocationNightDrawer& GetNightDrawer() override { throw std::logic_error("no night drawer"); }
  Location* GetModeLocation() override { return &m_location; }
  tsr::GameContext* GetModeContext() override { return &m_context; }
  // Calls are kept in order and repeats are not merged, so a redundant call shows up as well.
  std::vector<std::string> calls;

private:
  Location& m_location;
  tsr::GameContext& m_context;
};

// "Spark" emits a few particles that die within half a second.
const char* const c_Effects = R"(shape 1 dot
  frame dot.png 8 8
end
emitter "Spark"
  layer spark
    shape 1
    life 20
    single_burst
    burst_count 2
  end
end
)";

// A copy of an image's colour state at one moment, which later frames do not change.
struct Tint {
  tsr::Color color;
  tsr::e_EnvColorMode mode;
  float alpha;
};

// Holds everything one test builds. A test calls Project, then Build, then Enter, and after that
// Frames to let time pass. The order matters: Build reads the file Project wrote, and Enter needs
// the location Build made.
class GhostWorldTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Starts from fresh singletons, so nothing cached or configured by an earlier test carries
    // over.
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
    // Set before the log is switched on, because Log() later reads the log from this folder.
    tsr::ApplicationDataStorage::Instance().SetCustomLocation(temp.WPath() + L"/appdata");
    tsr::DebugLog::Instance().Enable(true);
    screens = std::make_unique<loctest::ScreenFixture>(temp, true);
    std::filesystem::create_directories(temp.File("data/GameData/gfx"));
    std::filesystem::create_directories(temp.File("data/GameData/xml/locations"));
    std::filesystem::create_directories(temp.File("data/GameData/particles"));
    mwtest::WriteFile(temp.File("data/GameData/gfx/mist.bmp"), mwtest::WhiteBmp(64, 32));
    // The emitter file is built from text by the real tool, so SetUp stops here with a clear
    // message if that tool is missing.
    const std::string tool = mwtest::BuiltPath("kilnmake");
    ASSERT_TRUE(mwtest::FileExists(tool)) << "kilnmake not built";
    // The shape in c_Effects names "dot.png" with a relative path, so an existing particle picture
    // is copied under that name next to fx.txt.
    mwtest::WriteFile(temp.File("dot.png"),
                      mwtest::ReadFile(mwtest::SourceDir() + "/data/GameData/particles/sparkle.png"));
    mwtest::WriteFile(temp.File("fx.txt"), c_Effects);
    // A non-zero exit code ends SetUp and shows what the tool wrote to its error file.
    ASSERT_EQ(0, mwtest::RunProgram({tool, temp.File("fx.txt"), temp.File("data/GameData/particles/fx.kiln")},
                                    "", temp.File("err")))
        << mwtest::ReadFile(temp.File("err"));
    // A fixed seed makes the random tints, sways, clouds and particle starts repeat from run to
    // run.
    tsr::GameRandom::Seed(7);
  }
  void TearDown() override {
    // The screen was built on the context owned by the screen fixture, so it has to go before that
    // fixture, and the singletons go last.
    Drop();
    screens.reset();
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
  }
  // Takes the scene apart from the user down to the used: first the effect, which works on the
  // location, then the objects, then the location and last the screen. Null checks let it run
  // before anything was built, as it does at the first Build, and again in TearDown.
  void Drop() {
    effect = nullptr;
    objects.clear();
    // Rendering was initialised with the screen, so it is reset while the screen still exists.
    if (location)
      location->ResetRendering();
    location = nullptr;
    // The extra objects were created for this screen and are released before it.
    if (screen)
      screen->extraObjects = nullptr;
    screen = nullptr;
  }

  // The project's effects and the screen's extra objects (mist pictures and emitters).
  void Project(const std::string& effects, bool mistImages = true, const std::string& emitters = "") {
    // Both mist pictures share one bitmap; without them the extras still hold the passage emitter.
    std::string extras = "<Extras>";
    if (mistImages)
      extras +=
          "<TImage><Mist1><Source>gfx/mist</Source></Mist1><Fog><Source>gfx/mist</Source></Fog></TImage>";
    // Passages draw their highlight with "ActivePassage".
    extras += "<TParticleEmitter><ActivePassage><Source>particles/fx.kiln</Source><EmitterName>Spark</"
              "EmitterName></ActivePassage>" +
              emitters + "</TParticleEmitter></Extras>";
    mwtest::WriteFile(temp.File("data/GameData/xml/project.xml"),
                      "<project><Effects>" + effects + "</Effects>" + extras + "</project>");
    // The file is rewritten under the same name within a test, so a cached earlier version must
    // not be read again.
    tsr::ResourceLoader::Instance().ClearCache();
  }
  // One or three level folders; level i holds a wall, a cup and a door.
  void Build(bool parallax, const std::string& settings = "") {
    // The previous scene goes first, which also leaves the effect null until Enter is called.
    Drop();
    // The file name carries the location's name, "garden", which is how the settings reach the
    // location created below.
    mwtest::WriteFile(temp.File("data/GameData/xml/locations/garden_settings.xml"),
                      "<Settings>" + settings + "</Settings>");
    tsr::ResourceLoader::Instance().ClearCache();
    std::string folders;
    const int levels = parallax ? 3 : 1;
    // Ids are 10 times the level plus 1 for the wall, 2 for the cup and 3 for the door. The cup on
    // level 0 is therefore "Object2" in the settings, and the cup on level 1 is "Object12".
    for (int i = 0; i < levels; ++i) {
      const std::string n = std::to_string(i);
      folders += loctest::Group(
          "Folder", "level" + n, 0, false, "",
          loctest::Group("Background", "wall" + n, 10 * i + 1, false, "0, 300, 0, 300") +
              loctest::Group("SearchObject", "cup" + n, 10 * i + 2, false, "100, 140, 50, 90") +
              loctest::Group("LocationPassage", "door" + n, 10 * i + 3, false, "200, 260, 100, 200",
                             loctest::Group("Image", "door picture" + n, 0, false, "200, 260, 100, 200")));
    }
    screen = new LevelsScreen(parallax, *screens->context);
    // The extras come from the project file last written by Project and are in place before the
    // location initialises its rendering with this screen.
    screen->extraObjects =
        tsr::TObjectList::Create(*screen, tsr::XmlPath(L"project/Extras"), tsr::ProgressInfo::NoProgress());
    location = new Location(L"garden",
                            *loctest::LayerTree("<Location>" +
                                                loctest::Group("Folder", "root", 0, false, "", folders) +
                                                "</Location>"),
                            new DelveCore::LocVocabulary(L"", false));
    // The fixture keeps its own references, which keep the raw pointers from OfType valid until
    // Drop.
    location->GetObjects(objects);
    for (const RefCounterPtr<LocObject>& object : objects)
      object->State().ResetGameState();
    location->InitializeRendering(*screen, tsr::ProgressInfo::NoProgress());
  }
  // Constructing the effect already applies the tints, so tests may read colours straight after
  // this call without running a frame.
  void Enter() { effect = new LocGhostEffect(*screens->context, *location); }
  // The inactive screen's clock stands still: the emitters run on the test's.
  void Frames(int count) {
    // Advances the clock first and then the effect. The clock is handed out again on each frame
    // because CalcScene may start new emitters; one started in this frame gets the clock at the
    // beginning of the next.
    for (int i = 0; i < count; ++i) {
      clock->SetFrameTime(c_Dt);
      if (effect->GetParticles()) {
        for (int level = 0; level <= screen->GetFrontLevel(); ++level) {
          for (const auto& running : Particles().GetLevelEffects(level).GetEffects())
            dynamic_cast<tsr::TParticleEmitter&>(running->GetObject()).SetClock(*clock);
        }
      }
      effect->CalcScene(c_Dt);
    }
  }
  // Keeps the order of the object list. The sway test relies on that order when it takes index 1
  // for the cup on level 1.
  std::vector<LocObject*> OfType(DelveCore::e_LocObjectType type) const {
    std::vector<LocObject*> out;
    for (const RefCounterPtr<LocObject>& object : objects) {
      if (object->GetType() == type)
        out.push_back(object.Get());
    }
    return out;
  }
  static Tint TintOf(const LocObject& object) {
    const LocGraphic& image = *object.GetImage();
    return {image.GetColor(), image.GetColorMode(), image.GetAlpha()};
  }
  // One colour per object in list order, so two snapshots can be compared element by element.
  std::vector<tsr::Color> Tints() const {
    std::vector<tsr::Color> out;
    for (const RefCounterPtr<LocObject>& object : objects)
      out.push_back(object->GetImage()->GetColor());
    return out;
  }
  // At rest means white, modulating, fully opaque and not rotated.
  static void ExpectAtRest(const LocObject& object) {
    const Tint tint = TintOf(object);
    EXPECT_EQ(tsr::Color::White(), tint.color);
    EXPECT_EQ(tsr::e_EnvColorMode_Modulate, tint.mode);
    EXPECT_FLOAT_EQ(1.0f, tint.alpha);
    EXPECT_FLOAT_EQ(0.0f, object.GetImage()->GetRotationAngle());
  }
  // Needs an effect that has mist, since the pointer is dereferenced unchecked; a mist of another
  // type makes the cast throw.
  LocMistEffect& Mist() const { return dynamic_cast<LocMistEffect&>(*effect->GetMist()); }
  DelveCore::LocRandomParticlesEffect& Particles() const {
    return dynamic_cast<DelveCore::LocRandomParticlesEffect&>(*effect->GetParticles());
  }
  // The streams are closed before reading, so that the messages logged so far are in the file.
  std::string Log() {
    tsr::DebugLog::Instance().CloseStreams();
    return mwtest::ReadFile(temp.File("appdata/ProgramLog/Current/tsr1-debug.log"));
  }

  // Declared first and so destroyed last: the folder outlives the members that use files in it.
  mwtest::TempDir temp;
  std::unique_ptr<loctest::ScreenFixture> screens;
  RefCounterPtr<LevelsScreen> screen;
  RefCounterPtr<Location> location;
  std::vector<RefCounterPtr<LocObject>> objects;
  RefCounterPtr<LocGhostEffect> effect;
  RefCounterPtr<tsr::RendererClock> clock = new tsr::RendererClock;
};

// Adds an "Other" element with pure green beside the ranges. It must not be taken for a range,
// which the tests would notice by a green tint or a wrong range count.
std::string Ranges(std::initializer_list<const char*> texts) {
  std::string xml = "<GhostWorldColor>";
  for (const char* text : texts)
    xml += std::string("<ColorRange>") + text + "</ColorRange>";
  return xml + "<Other>00FF00</Other></GhostWorldColor>";
}

// A range tints between its ends, a single colour tints all alike; a range
// that does not parse is reported when read and left out, and without any
// range the objects keep their colours.
TEST_F(GhostWorldTest, ColorRangesTintEveryObject) {
  Project(Ranges({"FF0000-0000FF"}));
  Build(false);
  Enter();
  std::set<int> reds;
  for (const RefCounterPtr<LocObject>& object : objects) {
    const Tint tint = TintOf(*object);
    EXPECT_EQ(tsr::e_EnvColorMode_Add, tint.mode);
    EXPECT_EQ(0, tint.color.g);
    // Red falls as blue rises, so their sum stays at 255 apart from rounding down. At 30 percent
    // of the way, 178.5 and 76.5 become 178 and 76, which add up to 254.
    EXPECT_GE(tint.color.r + tint.color.b, 254);
    EXPECT_LE(tint.color.r + tint.color.b, 255);
    EXPECT_FLOAT_EQ(1.0f, tint.alpha);
    reds.insert(tint.color.r);
  }
  EXPECT_GT(reds.size(), 1u) << "each object draws its own tint";

  // One colour without alpha and one in lower case with alpha 40; the expected value comes from
  // the library's own colour parser.
  for (const char* single : {"80FF80", "80ff8040"}) {
    Project(Ranges({single}));
    Build(false);
    Enter();
    tsr::Color expected;
    ASSERT_TRUE(tsr::FromXml(tsr::CharConv::AToW(single), expected));
    for (const RefCounterPtr<LocObject>& object : objects)
      EXPECT_EQ(expected, TintOf(*object).color) << single;
  }

  // The first text is no colour and the second lacks its upper end, so one range of three remains.
  // Having no alpha digits, it gives an alpha of FF.
  Project(Ranges({"zz", "80FF80-", "80FF80"}));
  Build(false);
  Enter();
  EXPECT_EQ(1u, effect->GetDefaults().GetColorRanges().size());
  for (const RefCounterPtr<LocObject>& object : objects)
    EXPECT_EQ(tsr::Color(0x80, 0xFF, 0x80, 0xFF), TintOf(*object).color);
  const std::string log = Log();
  EXPECT_NE(std::string::npos, log.find("Invalid ghost color range: 'zz'.")) << log;
  EXPECT_NE(std::string::npos, log.find("Invalid ghost color range: '80FF80-'.")) << log;

  // The first case has no colour section at all; in the second the only range starts with "#" and
  // yields no tint. The two frames show that running the effect does not add a tint later either.
  for (const std::string& ranges : {std::string(), Ranges({"#FF0000"})}) {
    Project(ranges);
    Build(false);
    Enter();
    Frames(2);
    for (const RefCounterPtr<LocObject>& object : objects) {
      EXPECT_EQ(tsr::Color::White(), TintOf(*object).color) << ranges;
      EXPECT_EQ(tsr::e_EnvColorMode_Modulate, TintOf(*object).mode) << ranges;
    }
  }
}

// An object's own "ghost-effect" colour shows exactly; taking it away brings
// a random default tint back.
TEST_F(GhostWorldTest, AnOwnColorShowsExactly) {
  Project(Ranges({"80FF80"}));
  // "Object2" is the cup on level 0. Its colour has an alpha byte of its own, 40, which is
  // separate from the image alpha of 0.25.
  Build(false, "<Object2><Attributes><normal-world/><ghost-world/><ghost-effect><DefaultColor>false</"
               "DefaultColor><AddColor>10203040</AddColor><Alpha>0.25</Alpha></ghost-effect></Attributes></"
               "Object2>");
  Enter();
  LocObject& cup = *OfType(DelveCore::e_LocObjectType_Search).at(0);
  Frames(1);
  Tint tint = TintOf(cup);
  EXPECT_EQ(tsr::Color(0x10, 0x20, 0x30, 0x40), tint.color);
  EXPECT_EQ(tsr::e_EnvColorMode_Add, tint.mode);
  EXPECT_FLOAT_EQ(0.25f, tint.alpha);
  // The change reaches the image with the next frame, and the image alpha has to return to 1 along
  // with the default colour.
  cup.Settings().Attributes().SetAttribute(DelveCore::LocGhostEffectAttribute(), false);
  Frames(1);
  tint = TintOf(cup);
  EXPECT_EQ(tsr::Color(0x80, 0xFF, 0x80, 0xFF), tint.color);
  EXPECT_FLOAT_EQ(1.0f, tint.alpha);
}

// Backgrounds and passages keep still; other objects swing within the
// configured span, an own sway replacing the random one.
TEST_F(GhostWorldTest, OnlyObjectsThatAreNeitherBackgroundNorPassageSway) {
  Project("<GhostWorldMove><OscillationSpanMin>4</OscillationSpanMin><OscillationSpanMax>6</"
          "OscillationSpanMax><OscillationSpeedMin>20</OscillationSpeedMin><OscillationSpeedMax>40</"
          "OscillationSpeedMax></GhostWorldMove>");
  // "Object12" is the cup on level 1, whose span of 2 lies outside the configured 4 to 6 and so
  // cannot be mistaken for a random one.
  Build(true,
        "<Object12><Attributes><normal-world/><ghost-world/><ghost-effect><DefaultOscillation>false</"
        "DefaultOscillation><OscillationSpan>2</OscillationSpan><OscillationSpeed>30</OscillationSpeed></"
        "ghost-effect></Attributes></Object12>");
  Enter();
  std::vector<LocObject*> still = OfType(DelveCore::e_LocObjectType_Background);
  for (LocObject* door : OfType(DelveCore::e_LocObjectType_Passage))
    still.push_back(door);
  // Three walls and three doors, one of each per level.
  ASSERT_EQ(6u, still.size());
  const std::vector<LocObject*> cups = OfType(DelveCore::e_LocObjectType_Search);
  ASSERT_EQ(3u, cups.size());
  // Both extremes start from the rest angle 0, so a cup that never moved would fail the checks
  // below.
  std::vector<float> high(3, 0), low(3, 0);
  for (int frame = 0; frame < 300; ++frame) {
    Frames(1);
    // Checked on every frame, because a swing could happen to pass through 0 at the end of the
    // loop.
    for (LocObject* object : still)
      ASSERT_EQ(0.0f, object->GetImage()->GetRotationAngle());
    for (std::size_t i = 0; i < cups.size(); ++i) {
      const float angle = cups[i]->GetImage()->GetRotationAngle();
      high[i] = std::max(high[i], angle);
      low[i] = std::min(low[i], angle);
    }
  }
  // cup1 (id 12) has its own span of 2.
  EXPECT_FLOAT_EQ(2.0f, high[1]);
  // Exact equality on both sides means the swing reaches its full span and does not overshoot it.
  EXPECT_FLOAT_EQ(-2.0f, low[1]);
  // These two cups draw a random span, so their peaks on either side only have to lie between 4
  // and 6.
  for (std::size_t i : {0u, 2u}) {
    EXPECT_GE(high[i], 4.0f);
    EXPECT_LE(high[i], 6.0f);
    EXPECT_LE(low[i], -4.0f);
    EXPECT_GE(low[i], -6.0f);
  }
}

// Through its mode: the effect joins the list with the ghost shade; off, it
// leaves and every object is back at rest; on again draws new tints.
TEST_F(GhostWorldTest, SwitchingOffRestoresAndOnAgainDrawsNewTints) {
  // A range rather than a single colour is needed here, since with a single one the tints drawn
  // the second time would equal the first.
  Project(Ranges({"FF0000-0000FF"}) + "<GhostWorldNoGoggles><Color>10203080</Color></GhostWorldNoGoggles>");
  Build(true);
  ModeScreen modeScreen(*location, *screens->context);
  const RefCounterPtr<DelveCore::LocGhostMode> mode = new DelveCore::LocGhostMode;
  mode->ApplyMode(modeScreen, *screen->effects, true);
  mode->ApplyMode(modeScreen, *screen->effects, true);
  ASSERT_TRUE(mode->GetGhostEffect());
  EXPECT_EQ(1u, screen->effects->GetSlots().size()) << "on twice builds one effect";
  // The effect belongs to the mode here and the fixture's own is null, so the frames go through
  // the screen's effect list and not through Frames.
  for (int i = 0; i < 30; ++i)
    screen->effects->CalcScene(c_Dt);
  const std::vector<tsr::Color> first = Tints();
  mode->ApplyMode(modeScreen, *screen->effects, false);
  EXPECT_FALSE(mode->GetGhostEffect());
  // Switching off empties the slot but does not remove it; at(0) would throw if the list had
  // shrunk.
  EXPECT_FALSE(screen->effects->GetSlots().at(0));
  for (const RefCounterPtr<LocObject>& object : objects)
    ExpectAtRest(*object);
  mode->ApplyMode(modeScreen, *screen->effects, true);
  EXPECT_NE(first, Tints());
  // Every ApplyMode call sets the shade, even the second "on" that builds nothing. Off sets
  // transparent black, and the configured 10203080 appears as 16,32,48,128.
  EXPECT_EQ((std::vector<std::string>{"shade 0 16,32,48,128 0", "shade 0 16,32,48,128 0", "shade 0 0,0,0,0 0",
                                      "shade 0 16,32,48,128 0"}),
            modeScreen.calls);
  // Takes the effect out of the screen's list before TearDown dismantles the location.
  mode->ApplyMode(modeScreen, *screen->effects, false);
}

// Particles come from the "GhostWorld" emitters only; with three levels they
// appear on levels 1 and 2, without parallax on the single level. Low
// performance drops the mist but keeps the particles.
TEST_F(GhostWorldTest, ParticlesAppearOnTheFrontLevels) {
  // Both emitters use the same source, so only the name decides: "GhostWorldSpark" counts and
  // "Sparkle" does not. The short start periods give plenty of emitters within the run.
  const std::string emitters =
      "<GhostWorldSpark><Source>particles/fx.kiln</Source><EmitterName>Spark</"
      "EmitterName><StartPeriodMin>0.05</"
      "StartPeriodMin><StartPeriodMax>0.1</StartPeriodMax></GhostWorldSpark>"
      "<Sparkle><Source>particles/fx.kiln</Source><EmitterName>Spark</EmitterName></Sparkle>";
  Project("", true, emitters);
  for (bool parallax : {true, false}) {
    Build(parallax);
    Enter();
    ASSERT_EQ(1u, Particles().GetFactories().size());
    // The pattern serves as a template and does not run itself; the running emitters are found in
    // the level lists.
    EXPECT_FALSE(Particles().GetFactories()[0].pattern->IsEnabled());
    // Adds up the emitters running in each frame, so one that lives for 30 frames counts 30 times.
    // The sums compare how busy the levels are, not how many emitters were started.
    std::vector<int> seen(parallax ? 3 : 1, 0);
    for (int frame = 0; frame < 600; ++frame) {
      Frames(1);
      for (std::size_t level = 0; level < seen.size(); ++level)
        seen[level] +=
            static_cast<int>(Particles().GetLevelEffects(static_cast<int>(level)).GetEffects().size());
    }
    if (parallax) {
      EXPECT_EQ(0, seen[0]);
      EXPECT_GT(seen[1], 0);
      EXPECT_GT(seen[2], seen[1]) << "the wide front level gets more";
    } else {
      EXPECT_GT(seen[0], 0);
    }
  }
  // Dead emitters are dropped: the number running stays level.
  const std::size_t running = Particles().GetLevelEffects(0).GetEffects().size();
  Frames(600);
  // With 100 running before, fewer than 155 may run after another 600 frames; if dead ones were
  // kept, the number would roughly double.
  EXPECT_LT(Particles().GetLevelEffects(0).GetEffects().size(), running * 3 / 2 + 5);

  // Low performance is switched on before the effect is built, since the mist is left out at
  // construction.
  tsr::RuntimeEnvironment::Init(false, true);
  Build(true);
  Enter();
  EXPECT_FALSE(effect->GetMist());
  EXPECT_TRUE(effect->GetParticles());
  // Put back before the next build, which must have its mist again.
  tsr::RuntimeEnvironment::Init(false, false);
  Build(true);
  Enter();
  EXPECT_TRUE(effect->GetMist());
}

// The defaults give 8 clouds on the front level and 3 on the middle one;
// swapped speed bounds are put right; clouds that leave are replaced, the
// count never changes; only pass 2 draws.
TEST_F(GhostWorldTest, MistCloudsDriftAndAreReplaced) {
  // The lower bound is above the upper one and the upper one is negative. The sign is dropped and
  // the two are put in order, giving 50 and 100.
  Project("<GhostWorldMist><FlySpeedMin>100</FlySpeedMin><FlySpeedMax>-50</FlySpeedMax></GhostWorldMist>");
  Build(true);
  Enter();
  LocMistEffect& mist = Mist();
  EXPECT_FLOAT_EQ(50.0f, mist.flySpeedMin);
  EXPECT_FLOAT_EQ(100.0f, mist.flySpeedMax);
  ASSERT_EQ(11u, mist.GetClouds().size());
  int front = 0;
  for (const LocMistEffect::Cloud& cloud : mist.GetClouds()) {
    // Speeds scale with the width of the level, so the 1500 wide middle level gets 3/7 of the
    // configured range, about 21.4 to 42.9. The small tolerance allows for float rounding.
    const float width = cloud.level == 2 ? 3500.0f : 1500.0f;
    EXPECT_TRUE(cloud.level == 2 || cloud.level == 1);
    front += cloud.level == 2;
    EXPECT_GE(cloud.speed, 50.0f * width / 3500.0f - 1e-3f);
    EXPECT_LE(cloud.speed, 100.0f * width / 3500.0f + 1e-3f);
  }
  EXPECT_EQ(8, front);

  // A cloud drifts with the wind; a slot whose cloud stands further back
  // against the wind than a frame before holds a new one (the addresses of
  // the clouds' images tell nothing: a freed one is given out again).
  const auto left = [](const LocMistEffect::Cloud& cloud) {
    // The sprite's x position is used to follow a cloud from frame to frame.
    return cloud.image->GetSprite()->Placement().GetPosition(false).x;
  };
  std::vector<float> was;
  for (const LocMistEffect::Cloud& cloud : mist.GetClouds())
    was.push_back(left(cloud));
  int replaced = 0;
  // Runs for at most 4800 frames, or 80 seconds. Twelve replacements among eleven slots mean that
  // at least one slot was refilled twice, so replacements are replaced too.
  for (int frame = 0; frame < 60 * 80 && replaced < 12; ++frame) {
    Frames(1);
    ASSERT_EQ(11u, mist.GetClouds().size());
    for (std::size_t i = 0; i < was.size(); ++i) {
      const LocMistEffect::Cloud& cloud = mist.GetClouds()[i];
      const float x = left(cloud);
      // The exchange yields the old position and stores the new one. With wind 1, a move from 900
      // to -300 gives -1200, which is negative and so a new cloud; ordinary drift gives a positive
      // product.
      if ((x - std::exchange(was[i], x)) * static_cast<float>(mist.GetWind()) < 0) {
        ++replaced;
        // With the wind to the right, a new cloud's left edge lies beyond the left border. With
        // the wind to the left it starts at the right border and may already have moved for one
        // frame, at most 100/60 or about 1.67 units, hence the allowance.
        const tsr::RectT<float> world = screen->GetParallaxCoord().GetWorldRect(cloud.level);
        // A new cloud enters from the wind's side.
        if (mist.GetWind() > 0)
          EXPECT_LT(x, world.left);
        else
          EXPECT_GE(x, world.right - 100.0f * c_Dt);
      }
    }
  }
  EXPECT_GE(replaced, 12);

  // A cloud's sprite takes a new drawing position whenever it is drawn.
  const auto drawn = [&mist](const std::function<void()>& render) {
    // Positions are noted before and compared after the call, so the result is the number of
    // clouds that were drawn.
    std::vector<tsr::ObjectZPosition> before;
    for (const LocMistEffect::Cloud& cloud : mist.GetClouds())
      before.push_back(cloud.image->GetSprite()->GetZPosition());
    render();
    int count = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
      count += mist.GetClouds()[i].image->GetSprite()->GetZPosition() != before[i];
    return count;
  };
  // Every level is tried with each of the other passes, so a cloud drawn in the wrong pass on one
  // level only would still be found.
  for (int level = 0; level < 3; ++level) {
    for (DelveCore::e_RenderZOrder pass :
         {DelveCore::e_RenderZOrder_Layer, DelveCore::e_RenderZOrder_LayerOver,
          DelveCore::e_RenderZOrder_LocationTop, DelveCore::e_RenderZOrder_OverlayTop,
          DelveCore::e_RenderZOrder_InterfaceTop})
      EXPECT_EQ(0, drawn([&] { mist.Render(pass, level); })) << pass;
  }
  // In the right pass, only the clouds of the requested level are drawn: none, 3 and 8, which
  // together make up the eleven.
  EXPECT_EQ(0, drawn([&] { mist.Render(DelveCore::e_RenderZOrder_LevelTop, 0); }));
  EXPECT_EQ(3, drawn([&] { mist.Render(DelveCore::e_RenderZOrder_LevelTop, 1); }));
  EXPECT_EQ(8, drawn([&] { mist.Render(DelveCore::e_RenderZOrder_LevelTop, 2); }));
}

// Without parallax every cloud is on the one level, "CloudCount" of them;
// without "Mist" pictures there are none.
TEST_F(GhostWorldTest, MistCountsWithoutParallaxAndWithoutPictures) {
  // The configured count replaces the default for the single level.
  Project("<GhostWorldMist><CloudCount>4</CloudCount></GhostWorldMist>");
  Build(false);
  Enter();
  ASSERT_EQ(4u, Mist().GetClouds().size());
  for (const LocMistEffect::Cloud& cloud : Mist().GetClouds()) {
    EXPECT_EQ(0, cloud.level);
    const float scale = cloud.image->GetSprite()->GetScaling().x;
    EXPECT_GE(scale, 0.5f);
    EXPECT_LE(scale, 2.0f);
    EXPECT_GE(cloud.image->GetSprite()->GetAlpha(), 0.5f);
  }
  // Leaves out the pictures, but the mist effect itself must still exist, since Mist()
  // dereferences it.
  Project("", false);
  Build(true);
  Enter();
  EXPECT_TRUE(Mist().GetClouds().empty());
  // Updating and drawing must also work with an empty cloud list; nothing is compared here, the
  // calls just have to return.
  Frames(10);
  Mist().Render(DelveCore::e_RenderZOrder_LevelTop, 2);
}

} // namespace
