/*
 * Drives particle emitters built from project settings frame by frame and checks their placement,
 * travel, restarts, file sharing and failures. The effect files are compiled in SetUp and written
 * to the game data; Make then builds an emitter from a node under project/Fx and ties it to the
 * fixture's own clock. Time passes for such an emitter when Frame sets a step of 1/60 s and
 * calculates the scene, so periods in the settings can be counted in frames. Restarts listens to
 * an emitter and records when and where it began anew.
 */
#include "Tessera/Game/Objects/KilnEffectSupport.h"
#include "Tessera/Game/Objects/ObjectTestSupport.h"

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Game/Objects/ParticleEffectCache.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Graphics/RendererClock.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/GameRandom.h>
#include <Tessera/Nucleus/RuntimeEnvironment.h>
#include <Tessera/Particles/ParticleEmitterEventSink.h>

using namespace objtest;
using tsr::RefCounterPtr;
using tsr::TParticleEmitter;

namespace {

// "Puff" bursts once and dies out within a few frames; "Glow" emits for ever.
const std::string c_Effect = std::string(c_DotShape) + c_PuffEmitter + mwtest::c_KilnGlowEmitter;

// Nodes under Fx are built one at a time by Make, so the faulty ones among them do no harm until
// asked for. The separate Screen node goes through the normal screen loading, where the element
// name TParticleEmitter selects the type.
const char* const c_ProjectXml = R"(<project><Fx>
  <Plain><Source>particles/fx.kiln</Source></Plain>
  <Puff><Source>particles/fx.kiln</Source><EmitterName>Puff</EmitterName></Puff>
  <True><Source>particles/fx.kiln</Source><RandomPos>true</RandomPos><RestartPeriod>0.5</RestartPeriod></True>
  <Screen><Source>particles/fx.kiln</Source><RandomPos>screen</RandomPos></Screen>
  <World><Source>particles/fx.kiln</Source><RandomPos>world</RandomPos></World>
  <Parent><Source>particles/fx.kiln</Source><RandomPos>parent</RandomPos></Parent>
  <Other><Source>particles/fx.kiln</Source><RandomPos>everywhere</RandomPos></Other>
  <Odd><Source>particles/fx.kiln</Source><TravelPath>10, 20, 30</TravelPath></Odd>
  <Right><Source>particles/fx.kiln</Source><Position>100,50</Position>
    <TravelPath>10, 0, 10, 0</TravelPath><TravelSpeed>60</TravelSpeed></Right>
  <Loop><Source>particles/fx.kiln</Source><Position>100,50</Position><TravelPath>10, 0, 10, 0</TravelPath>
    <TravelSpeed>60</TravelSpeed><RestartPeriod>0.25</RestartPeriod></Loop>
  <RandomLoop><Source>particles/fx.kiln</Source><RandomPos>screen</RandomPos><TravelPath>10, 0</TravelPath>
    <TravelSpeed>60</TravelSpeed><RestartPeriod>0.25</RestartPeriod></RandomLoop>
  <Still><Source>particles/fx.kiln</Source><TravelPath>10, 0, 10, 0</TravelPath></Still>
  <Optional><Optional>true</Optional></Optional>
  <NoSource><EmitterName>Glow</EmitterName></NoSource>
  <Unknown><Source>particles/fx.bad</Source></Unknown>
  <Missing><Source>particles/none.kiln</Source></Missing>
  <Restart><Source>particles/fx.kiln</Source><EmitterName>Puff</EmitterName>
    <RestartNotAliveDelay>0</RestartNotAliveDelay></Restart>
  <Empty><Source>particles/empty.kiln</Source></Empty>
  <EmptyNamed><Source>particles/empty.kiln</Source><EmitterName>Glow</EmitterName></EmptyNamed>
  <Never><Source>particles/fx.kiln</Source><EmitterName>Puff</EmitterName></Never>
</Fx>
  <Screen><TParticleEmitter><Spark><Source>particles/fx.kiln</Source><EmitterName>Puff</EmitterName></Spark>
  </TParticleEmitter></Screen></project>)";

// Tests create it after the emitter it listens to, so it is destroyed first; they therefore call
// RemoveSink before leaving the scope.
class Restarts : public tsr::ParticleEmitterEventSink {
public:
  void OnParticleEmitterStarted(tsr::ParticleEmitter&) override { ++started; }
  void OnParticleEmitterRestarted(tsr::ParticleEmitter& emitter) override {
    ++restarted;
    // Taken inside the callback, because travel may have moved the emitter on by the time the
    // frame is over.
    at = emitter.Placement().GetPosition(false);
  }
  int started = 0, restarted = 0;
  tsr::PointT<float> at; // where the last restart left the emitter
};

class TParticleEmitterTest : public ObjectFixture {
protected:
  void SetUp() override {
    ObjectFixture::SetUp();
    effect = MakeKilnEffect(c_Effect);
    // A fatal failure here keeps the test body from running, so no test works with an effect that
    // did not compile.
    ASSERT_FALSE(effect.empty());
    const std::string empty = MakeKilnEffect(c_DotShape);
    ASSERT_FALSE(empty.empty());
    Put("GameData/particles/empty.kiln", empty);
    Put("GameData/particles/fx.kiln", effect);
    // The same bytes as fx.kiln under another extension: whatever fails for this file fails
    // because of its name, not its contents.
    Put("GameData/particles/fx.bad", effect);
    Put("GameData/particles/other.kiln", effect);
    Put("GameData/xml/project.xml", c_ProjectXml);
    frameClock = new tsr::RendererClock;
    frameClock->SetFrameTime(0); // the first frame is swallowed
  }
  // The environment flags are global. Resetting them here covers a test that ends early while low
  // performance mode is on.
  void TearDown() override {
    tsr::RuntimeEnvironment::Init(false, false);
    ObjectFixture::TearDown();
  }

  // The constructor throws on bad settings, which Failure relies on. The clock is replaced right
  // after construction, before the first CalcScene, so that real time has no influence on the
  // frames.
  RefCounterPtr<TParticleEmitter> Make(const std::wstring& name) {
    RefCounterPtr<tsr::SettingsNode> node;
    tsr::ResourceLoader::Instance().Settings().GetSettingsNode(L"project/Fx/" + name, node);
    RefCounterPtr<TParticleEmitter> emitter = new TParticleEmitter(*screen, *node);
    emitter->SetClock(*frameClock);
    return emitter;
  }
  std::wstring Failure(const std::wstring& name) {
    try {
      Make(name);
    } catch (const tsr::Exception& e) {
      return e.GetText();
    }
    return L"no exception";
  }
  void Frame(TParticleEmitter& emitter) {
    frameClock->SetFrameTime(1.0f / 60);
    emitter.CalcScene();
  }
  static tsr::PointT<float> Position(const TParticleEmitter& emitter) {
    return emitter.GetEmitter().Placement().GetPosition(false);
  }
  // Null when the renderer holds no cache, which some tests expect. The raw pointer adds no user,
  // so asking does not prolong the cache's life; a test that needs the cache to stay wraps the
  // result in a RefCounterPtr.
  tsr::impl::ParticleEffectCache* Cache() const {
    return static_cast<tsr::impl::ParticleEffectCache*>(renderer->GetData(tsr::c_KilnParticleEffectCacheId));
  }

  std::string effect;
  RefCounterPtr<tsr::RendererClock> frameClock;
};

TEST_F(TParticleEmitterTest, RandomPositionModesAndTheirAreas) {
  // The words are matched in exact case: screen selects a mode, Screen gives None. An unknown word
  // is no error either.
  const struct {
    const wchar_t* text;
    tsr::e_EmitterRandomPos mode;
  } words[] = {{L"world", tsr::e_EmitterRandomPos_World}, {L"screen", tsr::e_EmitterRandomPos_Screen},
               {L"true", tsr::e_EmitterRandomPos_Screen}, {L"parent", tsr::e_EmitterRandomPos_Parent},
               {L"", tsr::e_EmitterRandomPos_None},       {L"Screen", tsr::e_EmitterRandomPos_None}};
  for (const auto& w : words)
    EXPECT_EQ(w.mode, tsr::StringToEmitterRandomPos(w.text)) << w.text;

  tsr::RectT<float> area;
  ASSERT_TRUE(screen->GetProjectedRect(area));
  for (const wchar_t* name : {L"True", L"Screen", L"World", L"Parent"}) {
    RefCounterPtr<TParticleEmitter> emitter = Make(name);
    // The generator is seeded twice with the same value, once to learn the next two numbers and
    // once for the emitter to draw them itself. The first number belongs to the vertical position
    // and the second to the horizontal one, so swapping the two draws breaks the test. Make runs
    // before the seeding, so numbers drawn during construction would not shift the sequence.
    tsr::GameRandom::Seed(7);
    const double fy = tsr::GameRandom::Uniform(), fx = tsr::GameRandom::Uniform();
    tsr::GameRandom::Seed(7);
    Frame(*emitter);
    const tsr::PointT<float> placed = Position(*emitter);
    // All four modes are expected to fill the same area here, the projected rectangle of the
    // screen.
    EXPECT_FLOAT_EQ(static_cast<float>(area.left + (area.right - area.left) * fx), placed.x) << name;
    EXPECT_FLOAT_EQ(static_cast<float>(area.top + (area.bottom - area.top) * fy), placed.y) << name;
  }
  RefCounterPtr<TParticleEmitter> other = Make(L"Other");
  EXPECT_EQ(tsr::e_EmitterRandomPos_None, other->GetRandomPos());
  const tsr::PointT<float> before = Position(*other);
  Frame(*other);
  EXPECT_EQ(before, Position(*other));
}

TEST_F(TParticleEmitterTest, ARandomEmitterIsPlacedOncePerStart) {
  RefCounterPtr<TParticleEmitter> emitter = Make(L"True");
  Restarts events;
  emitter->GetEmitter().AddSink(events);
  Frame(*emitter);
  const tsr::PointT<float> first = Position(*emitter);
  // The restart period of 0.5 s is about 30 frames. With the frame above, this loop ends after 21,
  // still before the restart; the next loop allows 20 more, enough to reach it, and stops as soon
  // as it happens.
  for (int frame = 0; frame < 20; ++frame) {
    Frame(*emitter);
    EXPECT_EQ(first, Position(*emitter)) << frame;
  }
  for (int frame = 0; frame < 20 && events.restarted == 0; ++frame)
    Frame(*emitter);
  EXPECT_EQ(1, events.restarted);
  EXPECT_NE(first, Position(*emitter));
  const tsr::PointT<float> second = Position(*emitter);
  Frame(*emitter);
  EXPECT_EQ(second, Position(*emitter));
  emitter->GetEmitter().RemoveSink(events);
}

TEST_F(TParticleEmitterTest, TravelPathsTakeNumbersInPairs) {
  RefCounterPtr<TParticleEmitter> odd = Make(L"Odd");
  ASSERT_NE(nullptr, odd->GetTravelingPath());
  // 10 and 20 form the first point; the 30 has no partner and is dropped without an error.
  EXPECT_EQ((std::vector<tsr::PointT<float>>{{10, 20}}), odd->GetTravelingPath()->GetPath());
  EXPECT_EQ(nullptr, Make(L"Plain")->GetTravelingPath());

  RefCounterPtr<TParticleEmitter> right = Make(L"Right");
  const tsr::PointT<float> start = Position(*right);
  // The pairs are steps from the point before, not positions: 10, 0, 10, 0 leads 20 units to the
  // right in all. At 60 units a second that is one unit a frame, about 20 frames, so 60 is a
  // generous limit. With no restart period, the end of the path also ends the emission.
  for (int frame = 0; frame < 60 && right->GetEmitter().IsEmitting(); ++frame)
    Frame(*right);
  EXPECT_FALSE(right->GetEmitter().IsEmitting()) << "the path ends within a second";
  EXPECT_NEAR(start.x + 20, Position(*right).x, 0.01);
  EXPECT_NEAR(start.y, Position(*right).y, 0.01);

  RefCounterPtr<TParticleEmitter> still = Make(L"Still");
  const tsr::PointT<float> stillStart = Position(*still);
  for (int frame = 0; frame < 30; ++frame)
    Frame(*still);
  EXPECT_EQ(stillStart, Position(*still)) << "no speed, no travel";
  EXPECT_TRUE(still->GetEmitter().IsEmitting());

  // A restart sends the travel back to its start, or to the new random place.
  for (const wchar_t* name : {L"Loop", L"RandomLoop"}) {
    // For Loop, 0.25 s is about 15 frames while its path takes about 20, so the restart interrupts
    // the travel halfway and must still lead back to the built position. RandomLoop has a path of
    // 10 frames and has already arrived when it restarts.
    RefCounterPtr<TParticleEmitter> loop = Make(name);
    Restarts events;
    loop->GetEmitter().AddSink(events);
    const tsr::PointT<float> built = Position(*loop);
    Frame(*loop);
    // Read after the first frame, since a random emitter gets its place there and not during
    // construction.
    const tsr::PointT<float> placed = loop->GetTravelingPath()->GetStartPosition();
    for (int frame = 0; frame < 60 && events.restarted == 0; ++frame)
      Frame(*loop);
    ASSERT_EQ(1, events.restarted) << name;
    EXPECT_EQ(events.at, loop->GetTravelingPath()->GetStartPosition()) << name;
    if (loop->GetRandomPos() == tsr::e_EmitterRandomPos_None)
      EXPECT_EQ(built, events.at) << name;
    else
      EXPECT_NE(placed, events.at) << name;
    loop->GetEmitter().RemoveSink(events);
  }

  // The emitter had stopped at the end of its path; Reset makes it emit again.
  right->Reset();
  EXPECT_TRUE(right->GetEmitter().IsEmitting());
}

TEST_F(TParticleEmitterTest, EmittersOfOneSourceShareTheFileUntilBothAreGone) {
  RefCounterPtr<TParticleEmitter> a = Make(L"Plain"), b = Make(L"Puff");
  EXPECT_EQ(&a->GetEmitter().GetEffectsFile(), &b->GetEmitter().GetEffectsFile());
  ASSERT_NE(nullptr, Cache());
  EXPECT_EQ(1u, Cache()->GetFileCount());
  EXPECT_EQ("Glow", a->GetEmitter().GetEmitterName()) << "the last emitter by default";

  // This reference stands for a preloaded emitter. It alone has to keep fx.kiln in the cache once
  // both emitters are released below.
  RefCounterPtr<tsr::RefCounter> kept;
  RefCounterPtr<tsr::SettingsNode> node;
  tsr::ResourceLoader::Instance().Settings().GetSettingsNode(L"project/Fx/Plain", node);
  TParticleEmitter::CacheParticleEmitter(*context, *node, kept);
  a = nullptr;
  b = nullptr;
  // Holding the cache keeps it alive for the counts that follow, after the emitters that used it
  // are gone.
  RefCounterPtr<tsr::impl::ParticleEffectCache> cache = Cache();
  RefCounterPtr<tsr::ParticleEffectsFile> other;
  cache->GetEffectsFile(tsr::ResourceLocator(L"particles/other.kiln"), other);
  EXPECT_EQ(2u, cache->GetFileCount()) << "the cached emitter keeps its file";
  kept = nullptr;
  // The count is taken after another request to the cache, so what is required is that an unused
  // file is gone by the next request, not at the moment of its release.
  cache->GetEffectsFile(tsr::ResourceLocator(L"particles/other.kiln"), other);
  EXPECT_EQ(1u, cache->GetFileCount());
  tsr::ResourceLoader::Instance().ClearCache();
  EXPECT_EQ(0u, cache->GetFileCount()) << "a cleared loader empties the cache";
  EXPECT_EQ(2u, other->GetEmitterCount()) << "and its files live on with their users";
  other = nullptr;
  cache = nullptr;
  EXPECT_EQ(nullptr, Cache()) << "the cache goes with its last user";
}

// The node Optional has no Source at all. In low performance mode that is accepted, and the
// emitter can be calculated and rendered without effect; the cache exists but holds no file.
TEST_F(TParticleEmitterTest, AnOptionalEmitterInLowPerformanceModeNeedsNoFileAndDrawsNothing) {
  tsr::RuntimeEnvironment::Init(false, true);
  RefCounterPtr<TParticleEmitter> emitter = Make(L"Optional");
  for (int frame = 0; frame < 10; ++frame) {
    Frame(*emitter);
    emitter->Render();
  }
  EXPECT_TRUE(renderer->draws.empty());
  EXPECT_EQ(0u, Cache()->GetFileCount());

  tsr::RuntimeEnvironment::Init(false, false);
  // The same node must fail once the mode is off, so Optional alone does not excuse a missing
  // source.
  EXPECT_NE(std::wstring::npos, Failure(L"Optional").find(L"Source{os}")) << "required when not low";
  // The counter-check: an ordinary emitter run for the same ten frames does draw, so the empty
  // list above is not due to too few frames.
  RefCounterPtr<TParticleEmitter> glow = Make(L"Plain");
  for (int frame = 0; frame < 10; ++frame) {
    Frame(*glow);
    glow->Render();
  }
  EXPECT_FALSE(renderer->draws.empty()) << "a real emitter draws";
}

TEST_F(TParticleEmitterTest, FailuresNameWhatIsWrongAndLeaveNoCacheBehind) {
  EXPECT_NE(std::wstring::npos, Failure(L"NoSource").find(L"Source{os}")) << Failure(L"NoSource");
  EXPECT_NE(std::wstring::npos, Failure(L"Unknown").find(L"Unsupported particle effects file: '"))
      << Failure(L"Unknown");
  EXPECT_NE(std::wstring::npos, Failure(L"Unknown").find(L"fx.bad'.")) << Failure(L"Unknown");
  EXPECT_NE(std::wstring::npos, Failure(L"Missing").find(L"none.kiln")) << Failure(L"Missing");
  EXPECT_EQ(L"Particle effects file has no emitters: 'particles/empty.kiln'.", Failure(L"Empty"));
  EXPECT_NE(L"no exception", Failure(L"EmptyNamed"));
  // Each failed construction above has to give up its hold on the cache; one that kept a reference
  // would leave the cache registered with the renderer.
  EXPECT_EQ(nullptr, Cache());
}

TEST_F(TParticleEmitterTest, ScreensBuildEmittersByTypeName) {
  RefCounterPtr<tsr::TObjectList> list = Load(L"project/Screen");
  RefCounterPtr<TParticleEmitter> spark;
  list->GetExistingObject(L"Spark", spark);
  EXPECT_EQ("Puff", spark->GetEmitter().GetEmitterName());
  EXPECT_EQ(spark->GetEmitter().GetPlacementRect(false), spark->GetGraphic()->GetPlacementRect(false));
  RefCounterPtr<tsr::TObject> copy = spark->Clone();
  // A clone has its own emitter, so the two can run and be placed independently.
  EXPECT_NE(&spark->GetEmitter(), &dynamic_cast<TParticleEmitter&>(*copy).GetEmitter());
}

// Two emitters of the same burst run side by side. The one without a restart delay shows the frame
// in which the burst dies, which cannot be read from the other, as that one is to start again in
// the very same frame.
TEST_F(TParticleEmitterTest, RestartNotAliveDelayZeroRestartsOnTheFirstDeadFrame) {
  RefCounterPtr<TParticleEmitter> restart = Make(L"Restart"), never = Make(L"Never");
  Restarts events;
  restart->GetEmitter().AddSink(events);
  int firstDead = -1, firstRestart = -1;
  // -1 means not seen yet. The loop ends when both events are known, or after 600 frames, ten
  // seconds, in which case a remaining -1 fails the checks below unless the burst never died in
  // either.
  for (int frame = 0; frame < 600 && (firstDead < 0 || firstRestart < 0); ++frame) {
    Frame(*restart);
    Frame(*never);
    if (firstDead < 0 && !never->GetEmitter().IsAlive())
      firstDead = frame;
    if (firstRestart < 0 && events.restarted > 0)
      firstRestart = frame;
  }
  EXPECT_GT(firstDead, 0);
  EXPECT_EQ(firstDead, firstRestart);
  restart->GetEmitter().RemoveSink(events);
}

} // namespace
