// A location's particle samples: automatic and named starts, what waits for a
// screen, stopping, the saved names, and broken effects files.
#include "DelveCore/Location/ObjectTestSupport.h"
#include "Support/KilnEffectFile.h"
#include "Support/WhiteBmp.h"

#include <DelveCore/Location/LocVocabulary.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/Location/LocationParticles.h>

#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Game/Tools/FixedStepClock.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using DelveCore::Location;
using DelveCore::LocationParticles;
using DelveCore::LocParticleEffect;
using loctest::Group;
using tsr::RefCounterPtr;

// "Glow" runs for ever; "Puff" bursts once and dies; "Sparse" runs for ever with a second between
// two dots of a tenth of a second each; "Ebb" emits for one second, then no more.
const char* const c_PuffEmitter = R"(emitter "Puff"
  layer puff
    shape 1
    life 20
    single_burst
    burst_count 10
  end
end
emitter "Sparse"
  layer sparse
    shape 1
    life 5
    rate 1
  end
end
emitter "Ebb"
  layer ebb
    shape 1
    life 5
    rate 0:20 50:20 51:0
  end
end
)";

// Builds one sample element. The extra text lands inside it after the position, so a test can add
// a start condition, a start delay or a layer there. Without extra the sample names no start
// condition, and the tests expect it to start by itself with the screen.
std::string Sample(const std::string& name, const std::string& file, const std::string& emitter,
                   const std::string& extra = std::string()) {
  return "<ParticleSample><Name>" + name + "</Name><File>" + file + "</File><Emitter>" + emitter +
         "</Emitter><Position>20, 30</Position>" + extra + "</ParticleSample>";
}

// Keeps a sample from starting with the screen, so that a test decides when it runs by calling
// StartEffect with its name.
const std::string c_External = "<StartCondition>OnExternalEvent</StartCondition>";

// Runs a real location against a fake screen. A test first calls Make, which writes the settings
// and builds the location, then Show to give it the screen, and then Frames to let time pass.
// Names started before Show are only remembered, and Running stays empty until then.
class ParticlesTest : public loctest::DataFolderTest {
protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    const std::string effects = temp.File("data/GameData/gfx/project/effects");
    std::filesystem::create_directories(effects);
    mwtest::WriteFile(effects + "/fx.kiln",
                      mwtest::MakeKilnEffect(std::string(mwtest::c_KilnDotShape) + mwtest::c_KilnGlowEmitter +
                                             c_PuffEmitter));
    mwtest::WriteFile(effects + "/broken.kiln", "not an effects file");
    mwtest::WriteFile(temp.File("data/GameData/gfx/frame.bmp"), mwtest::WhiteBmp(8, 8));
    fixture = std::make_unique<loctest::ScreenFixture>(temp, true);
    // The clock of the inactive screen runs, and swallows its first frame.
    fixture->screen->GetClock().ResumeTime();
    for (int i = 0; i < 2; ++i)
      fixture->screen->GetClock().SetFrameTime(static_cast<float>(tsr::FixedStepClock::c_FrameStep));
  }
  // The order matters: the location lets go of the screen while the screen still exists, and is
  // itself dropped before the fixture takes the renderer and desktop down. The check covers tests
  // that never call Make, such as StartConditionTexts.
  void TearDown() override {
    if (location)
      location->ResetRendering();
    location = nullptr;
    fixture.reset();
    DataFolderTest::TearDown();
  }
  // A location of one level with a layer "bush", the given samples and
  // objects.
  void Make(const std::string& samples, const std::string& layers = std::string(),
            const std::string& objects = std::string()) {
    // The file name carries the location's own name, "yard", which is also passed to the
    // constructor below. The extra "Other" child stands among the samples to show that unknown
    // elements are passed over.
    mwtest::WriteFile(temp.File("data/GameData/xml/locations/yard_settings.xml"),
                      "<Settings>" + objects + "<Particles>" + samples + "<Other/></Particles></Settings>");
    // Drops what the loader holds from earlier reads, so the location sees the settings just
    // written.
    tsr::ResourceLoader::Instance().ClearCache();
    location = new Location(
        L"yard",
        *loctest::LayerTree(loctest::Level(Group("Folder", "bush", 0, false, "0, 100, 0, 100") + layers)),
        new DelveCore::LocVocabulary(L"", false));
    // Begins a new game at once. No screen is attached yet, so even samples that start by
    // themselves do not run before Show.
    location->GameState().ResetGameState();
  }
  // Needs a location, so Make has to come first.
  LocationParticles& Particles() const { return *location->GetParticles(); }
  void Show() { location->InitializeRendering(*fixture->screen, tsr::ProgressInfo::NoProgress()); }
  // The running effects' sample names, in start order.
  std::vector<std::string> Running() const {
    std::vector<std::string> names;
    for (const RefCounterPtr<LocParticleEffect>& effect : Particles().GetEffects())
      names.push_back(tsr::CharConv::WToA(effect->GetSample().GetName()) +
                      (effect->IsEffectStopped() ? " stopped" : ""));
    return names;
  }
  // The names that would be saved, joined by commas. Unlike Running, this keeps its content while
  // no screen is attached and leaves out stopped effects.
  std::string Started() const { return tsr::CharConv::WToA(Particles().GetStartedEffects()); }
  RefCounterPtr<tsr::XmlNode> Save() const {
    RefCounterPtr<tsr::XmlNode> root;
    tsr::XmlFactory::CreateNewRoot(L"Loc_yard", root);
    location->GameState().SaveGameState(*root);
    return root;
  }
  // Signals the root layer directly, one fixed clock step per frame, so the tests depend on a
  // number of steps and not on real time.
  void Frames(int count) {
    for (int i = 0; i < count; ++i)
      location->GetRootLayer().SignalCalcScene(static_cast<float>(tsr::FixedStepClock::c_FrameStep), true);
  }

  std::unique_ptr<loctest::ScreenFixture> fixture;
  RefCounterPtr<Location> location;
};

// Follows one automatic sample through leaving, saving, loading and a new game. The second sample
// waits for an external event and must not turn up unless it is started by name.
TEST_F(ParticlesTest, AutoSamplesStartOnceAndSurviveLeavingAndSaving) {
  Make(Sample("glow", "fx.kiln", "Glow") + Sample("later", "fx.kiln", "Glow", c_External));
  ASSERT_EQ(2u, Particles().GetSamples().size()) << "other children are skipped";
  EXPECT_TRUE(Running().empty()) << "nothing runs without a screen";
  Show();
  EXPECT_EQ(std::vector<std::string>{"glow"}, Running());
  EXPECT_TRUE(Particles().AreAutoEffectsStarted());
  const RefCounterPtr<LocParticleEffect> glow = Particles().GetEffects()[0];
  // The sample names no layer, so its effect hangs on the root layer and is drawn in the topmost
  // location pass. A sample with a layer gets another pass, as the test of broken samples shows.
  EXPECT_EQ(&location->GetRootLayer(), &glow->GetLayer());
  EXPECT_EQ(DelveCore::e_RenderZOrder_LocationTop, glow->GetRenderPass());
  // The 20 is the first number of the position "20, 30" that Sample writes.
  EXPECT_FLOAT_EQ(20, glow->GetEmitter().GetEmitter().Placement().GetPosition(false).x);
  EXPECT_NE(Particles().GetSamples()[0]->GetEmitter(), &glow->GetEmitter()) << "each effect has its own copy";

  // Leaving and entering again: the same effect once more, not a second one.
  location->ResetRendering();
  // Leaving ends the running effects but keeps their names, and the next Show restarts them from
  // those names.
  EXPECT_TRUE(Running().empty());
  EXPECT_EQ("glow", Started());
  Show();
  EXPECT_EQ(std::vector<std::string>{"glow"}, Running());

  const RefCounterPtr<tsr::XmlNode> saved = Save();
  RefCounterPtr<tsr::XmlNode> particles;
  ASSERT_TRUE(saved->GetChild(L"Particles", particles));
  EXPECT_EQ(L"glow", particles->GetString(L"StartedEffects", L"?"));
  EXPECT_TRUE(particles->Get<bool>(L"AutoEffectsStarted", false));
  location->GameState().LoadGameState(*loctest::Settings(saved));
  // The screen is still attached, so loading restarts the saved name at once. The saved flag says
  // the automatic samples have already started, which keeps "glow" from running twice.
  EXPECT_EQ(std::vector<std::string>{"glow"}, Running());

  // Loading a state without "Particles" cancels everything; the "Auto"
  // samples start again with the next screen.
  location->GameState().LoadGameState(*loctest::Settings(loctest::ParseXml("<Loc_yard/>")));
  // The flag is cleared as well, yet nothing starts although a screen is attached. Only the next
  // InitializeRendering starts the automatic samples again.
  EXPECT_TRUE(Running().empty());
  EXPECT_FALSE(Particles().AreAutoEffectsStarted());
  EXPECT_EQ("", Started());
  location->ResetRendering();
  Show();
  EXPECT_EQ(std::vector<std::string>{"glow"}, Running());

  // A new game cancels everything and starts them again.
  Particles().StartEffect(L"later");
  location->GameState().ResetGameState();
  // "later" was running too, so a single "glow" shows that the reset removed it. With the screen
  // still attached, the automatic sample starts without another Show.
  EXPECT_EQ(std::vector<std::string>{"glow"}, Running());
}

TEST_F(ParticlesTest, NamesWaitForAScreenAndAreSavedSortedAndOnce) {
  Make(Sample("zeta", "fx.kiln", "Glow", c_External) + Sample("alpha", "fx.kiln", "Glow", c_External) +
       Sample("alpha", "fx.kiln", "Puff", c_External));
  Particles().StartEffect(L"zeta");
  Particles().StartEffect(L"alpha");
  Particles().StartEffect(L"alpha");
  EXPECT_TRUE(Running().empty());
  // Three requests, zeta, alpha and alpha, give two names: sorted, with the repeat dropped.
  EXPECT_EQ("alpha,zeta", Started());
  Show();
  // Requests are carried out in the order they were made: one effect for zeta, then two starts of
  // alpha times two samples of that name, which makes five.
  EXPECT_EQ((std::vector<std::string>{"zeta", "alpha", "alpha", "alpha", "alpha"}), Running())
      << "both samples of the name, for each of the two starts";
  EXPECT_EQ("alpha,zeta", Started());

  // Loading restarts exactly the saved names.
  location->GameState().LoadGameState(*loctest::Settings(
      loctest::ParseXml("<Loc_yard><Particles><StartedEffects>zeta, ,missing</StartedEffects>"
                        "<AutoEffectsStarted>true</AutoEffectsStarted></Particles></Loc_yard>")));
  // The blank entry and the unknown name in the list start nothing, and the alpha effects from
  // before the load are gone.
  EXPECT_EQ(std::vector<std::string>{"zeta"}, Running());
  EXPECT_EQ("zeta", Started());
}

TEST_F(ParticlesTest, AStoppedEffectLivesUntilItsParticlesDie) {
  Make(Sample("glow", "fx.kiln", "Glow", c_External) + Sample("puff", "fx.kiln", "Puff", c_External) +
       Sample("late", "fx.kiln", "Glow", c_External + "<StartDelay>5</StartDelay>"));
  Show();
  Particles().StartEffect(L"glow");
  // Lets some particles appear first; without them the stopped effect would have nothing to wait
  // for and would go at once.
  Frames(10);
  Particles().StopEffect(L"glow");
  EXPECT_EQ(std::vector<std::string>{"glow stopped"}, Running());
  EXPECT_EQ("", Started()) << "a stopped effect is not saved";
  Frames(5);
  EXPECT_EQ(std::vector<std::string>{"glow stopped"}, Running()) << "its particles still fly";
  int frames = 0;
  // The limit of 600 frames turns an effect that never ends into a failed check instead of an
  // endless loop.
  while (!Running().empty() && frames < 600) {
    Frames(1);
    ++frames;
  }
  EXPECT_TRUE(Running().empty()) << "gone once its particles died";

  // Stopped before its start delay ran out, it never shows a particle and goes at once.
  Particles().StartEffect(L"late");
  // One frame is far less than the delay of 5, so the effect is stopped while still waiting.
  Frames(1);
  Particles().StopEffect(L"late");
  Frames(1);
  EXPECT_TRUE(Running().empty());

  // An effect that dies without a restart delay ends by itself.
  Particles().StartEffect(L"puff");
  frames = 0;
  while (!Running().empty() && frames < 600) {
    Frames(1);
    ++frames;
  }
  EXPECT_TRUE(Running().empty());
}

TEST_F(ParticlesTest, ASteadyEffectBetweenTwoParticlesIsNotOver) {
  Make(Sample("sparse", "fx.kiln", "Sparse", c_External) + Sample("ebb", "fx.kiln", "Ebb", c_External));
  Show();
  Particles().StartEffect(L"sparse");
  for (int frame = 0; frame < 600; ++frame) {
    Frames(1);
    // Checked after every frame, because an effect wrongly taken for finished could vanish in any
    // gap without a living particle.
    ASSERT_EQ(std::vector<std::string>{"sparse"}, Running()) << "frame " << frame;
  }
  EXPECT_EQ("sparse", Started());
  Particles().StopEffect(L"sparse");
  Frames(60);
  EXPECT_TRUE(Running().empty());

  // Once its rate has fallen to 0 for good, the effect ends when its last particle dies.
  Particles().StartEffect(L"ebb");
  Frames(30);
  EXPECT_EQ(std::vector<std::string>{"ebb"}, Running());
  // Nobody calls StopEffect here; the effect has to notice by itself that no more particles will
  // come.
  Frames(120);
  EXPECT_TRUE(Running().empty());
}

TEST_F(ParticlesTest, ABrokenSampleLogsItsFileAndTheOthersRun) {
  Make(Sample("missing", "nothing.kiln", "Glow") + Sample("broken", "broken.kiln", "Glow") +
       Sample("lost", "fx.kiln", "Glow", "<Layer>nowhere</Layer>") +
       Sample("bush", "fx.kiln", "Glow", "<Layer>Level/Bush</Layer>"));
  Show();
  // Three of the four samples fail, by a missing file, an unreadable file and an unknown layer.
  // The working one comes last, so it runs only if the failures before it are contained.
  ASSERT_EQ(std::vector<std::string>{"bush"}, Running());
  EXPECT_EQ(L"bush", Particles().GetEffects()[0]->GetLayer().GetName(false)) << "paths ignore case";
  EXPECT_EQ(DelveCore::e_RenderZOrder_LayerOver, Particles().GetEffects()[0]->GetRenderPass());
  // A sample whose file cannot be loaded stays in the list, so indexes keep matching the settings,
  // but it has no emitter.
  EXPECT_EQ(nullptr, Particles().GetSamples()[0]->GetEmitter());
  EXPECT_EQ(nullptr, Particles().GetSamples()[1]->GetEmitter());
  EXPECT_THROW(Particles().StartEffect(*Particles().GetSamples()[0]), tsr::Exception)
      << "a direct start passes the error on";
  // Starting by name swallows the error that the direct start above throws.
  Particles().StartEffect(L"broken");
  EXPECT_EQ(std::vector<std::string>{"bush"}, Running());

  const std::string log = Log();
  for (const char* file : {"nothing.kiln", "broken.kiln"}) {
    const std::string error = std::string("cannot load emitter 'Glow' of 'gfx/project/effects/") + file;
    const size_t first = log.find(error);
    EXPECT_NE(std::string::npos, first) << log;
    // Both files have been asked for twice by now, once by Show and once by a start above, so a
    // second search from just past the first hit proves that the error is logged only once.
    EXPECT_EQ(std::string::npos, log.find(error, first + 1)) << "one error for " << file;
  }
  EXPECT_NE(std::string::npos, log.find("Invalid drawing layer: 'nowhere'.")) << log;
}

TEST_F(ParticlesTest, AnimationKeyFramesStartSamples) {
  const auto particle = [&](const std::string& name) {
    return "<Effect><EffectType>particle</EffectType><EffectString>" + name + "</EffectString></Effect>";
  };
  // The key frame lists the broken and the unknown sample before "glow", so "glow" starts only if
  // the effects after a failing one are still handled.
  Make(Sample("glow", "fx.kiln", "Glow", c_External) + Sample("broken", "broken.kiln", "Glow", c_External),
       Group("Animation", "chimney", 1, false, "",
             Group("Image", "f0", 0, false, "0, 10, 0, 10", "<Source>gfx/frame.bmp</Source>")),
       "<Object1><Attributes><normal-world/></Attributes><TimelineAnimation><FrameCount>3</FrameCount>"
       "<ObjectAnimation><ObjectId>TimelineEffect</ObjectId><KeyFrame><Type>effect</Type><Frame>1</Frame>"
       "<Effects>" +
           particle("broken") + particle("nothing") + particle("glow") +
           "</Effects></KeyFrame></ObjectAnimation></TimelineAnimation></Object1>");
  location->GameState().ResetGameState();
  Show();
  location->BeginLocationLoop();
  // All samples here wait for an external event, so nothing runs until the animation reaches its
  // key frame.
  EXPECT_TRUE(Running().empty());
  Frames(90);
  EXPECT_EQ(std::vector<std::string>{"glow"}, Running()) << "a broken or unknown sample stops no other";
  EXPECT_NE(std::string::npos,
            Log().find("Animation 'level/chimney': particle sample 'broken' did not start"));
  location->EndLocationLoop();
}

TEST_F(ParticlesTest, StartConditionTexts) {
  EXPECT_EQ(DelveCore::e_ParticleEffectStartCondition_OnExternalEvent,
            DelveCore::StringToParticleEffectStartCondition(L"OnExternalEvent"));
  // Only the exact spelling counts: the lower-case text, the empty one and an unknown word all
  // fall back to Auto.
  for (const wchar_t* text : {L"", L"Auto", L"onexternalevent", L"Later"})
    EXPECT_EQ(DelveCore::e_ParticleEffectStartCondition_Auto,
              DelveCore::StringToParticleEffectStartCondition(text));
  // A value outside the enumeration, here 7, is also written as "Auto".
  EXPECT_EQ(L"Auto", DelveCore::ParticleEffectStartConditionToString(
                         static_cast<DelveCore::e_ParticleEffectStartCondition>(7)));
}

} // namespace
