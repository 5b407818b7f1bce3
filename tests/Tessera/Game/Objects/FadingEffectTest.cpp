#include "Tessera/Game/Objects/KilnEffectSupport.h"
#include "Tessera/Game/Objects/ObjectTestSupport.h"
#include "Tessera/Sprites/FontFixture.h"

#include <Tessera/Game/FadingEffectList.h>
#include <Tessera/Game/Objects/TFlyingText.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Game/Objects/TSpriteAni.h>

using namespace objtest;
using tsr::FadingEffectList;
using tsr::RefCounterPtr;
using tsr::TFlyingText;
using tsr::TParticleEmitter;
using tsr::TSpriteAni;

namespace {

const char* const c_ProjectXml = R"(<project>
  <Effects>
    <TFlyingText>
      <TFlyingText><Text>ab</Text><Source>Main</Source><Width>50</Width><Height>20</Height>
        <Position>left+100,top+50</Position><Alpha>1.0</Alpha><FadeSpeed>0.5</FadeSpeed></TFlyingText>
      <Score><FlySpeed>30, -60</FlySpeed></Score>
      <Steady><FadeSpeed>0</FadeSpeed><FlySpeed>12</FlySpeed></Steady>
      <Gone><Alpha>0</Alpha></Gone>
    </TFlyingText>
    <TSpriteAni>
      <Spark><Source>gfx/spark.bmp</Source><AlphaSpeed>-1</AlphaSpeed></Spark>
    </TSpriteAni>
  </Effects>
  <Emitters><TParticleEmitter>
    <TParticleEmitter><Source>particles/fx.kiln</Source><EmitterName>Puff</EmitterName></TParticleEmitter>
    <Fresh/><Spent/>
  </TParticleEmitter></Emitters>
  <Glows><TParticleEmitter>
    <TParticleEmitter><Source>particles/fx.kiln</Source><EmitterName>Glow</EmitterName></TParticleEmitter>
    <Running/><Fresh/><Delayed><StartDelay>0.5</StartDelay></Delayed>
  </TParticleEmitter></Glows>
</project>)";

// Emits for ever.
const char* const c_GlowEmitter = R"(emitter "Glow"
  layer glow
    shape 1
    life 6
    rate 30
  end
end
)";

class FadingEffectTest : public ObjectFixture {
protected:
  void SetUp() override {
    ObjectFixture::SetUp();
    Put("GameData/xml/project.xml", c_ProjectXml);
    Put("GameData/gfx/project/fonts/Main.txt", spritetest::Describe(spritetest::Row(L"ab", 8, 8, 10)));
    Put("GameData/gfx/project/fonts/_Main.bmp", spritetest::WhiteBmp(16, 10));
    Put("GameData/gfx/spark.bmp", spritetest::WhiteBmp(8, 8));
    tsr::ResourceLoader::Instance().ClearCache();
    screen->SetActive(true);
    list = Load(L"project/Effects");
  }
  void TearDown() override {
    list = nullptr;
    ObjectFixture::TearDown();
  }
  template <class T> RefCounterPtr<T> Get(const std::wstring& name) {
    RefCounterPtr<T> object;
    list->GetExistingObject(name, object);
    return object;
  }
  // Frames of 1/60 s in which the given objects are calculated.
  void Run(int frames, const std::vector<tsr::TObject*>& objects) {
    for (int i = 0; i < frames; ++i) {
      renderer->Display();
      for (tsr::TObject* object : objects)
        object->CalcScene();
    }
  }
  // The named list of the project, its emitters those of the given Kiln
  // source (with the dot shape) as "particles/fx.kiln".
  void LoadEmitters(const std::string& emitters, const std::wstring& name) {
    const std::string effect = MakeKilnEffect(std::string(c_DotShape) + emitters);
    ASSERT_FALSE(effect.empty());
    Put("GameData/particles/fx.kiln", effect);
    list = Load(name);
  }
  size_t DrawsOf(FadingEffectList& effects) {
    renderer->draws.clear();
    effects.Render();
    size_t vertices = 0;
    for (const rendertest::Draw& draw : renderer->draws)
      vertices += draw.count;
    return vertices;
  }

  RefCounterPtr<tsr::TObjectList> list;
};

TEST_F(FadingEffectTest, FlySpeedReadsTwoNumbers) {
  struct Case {
    const wchar_t* text;
    float x, y;
  } cases[] = {{L"", 0, 0}, {L"30", 30, 0}, {L" 30 , -60 ", 30, -60}, {L"fast, 5", 0, 5}, {L"1,2,3", 1, 2}};
  for (const Case& c : cases) {
    const tsr::PointT<float> speed = TFlyingText::ParseFlySpeed(c.text);
    EXPECT_FLOAT_EQ(c.x, speed.x) << c.text;
    EXPECT_FLOAT_EQ(c.y, speed.y) << c.text;
  }
}

// Alpha 1.0 at 0.5 a second: alive for two seconds of screen time.
TEST_F(FadingEffectTest, FlyingTextMovesFadesAndResets) {
  const RefCounterPtr<TFlyingText> score = Get<TFlyingText>(L"Score");
  const RefCounterPtr<TFlyingText> steady = Get<TFlyingText>(L"Steady");
  const tsr::PointT<float> start = score->GetText().Placement().GetPosition(false);
  Run(60, {score.Get(), steady.Get()});
  tsr::PointT<float> moved = score->GetText().Placement().GetPosition(false);
  EXPECT_NEAR(start.x + 30, moved.x, 1);
  EXPECT_NEAR(start.y - 60, moved.y, 1);
  EXPECT_NEAR(0.5f, score->GetText().GetAlpha(), 0.02f);
  Run(55, {score.Get(), steady.Get()});
  EXPECT_TRUE(score->IsAlive());
  Run(10, {score.Get(), steady.Get()});
  EXPECT_FALSE(score->IsAlive());
  EXPECT_LT(score->GetText().GetAlpha(), 0); // not clamped
  Run(600, {steady.Get()});
  EXPECT_TRUE(steady->IsAlive());
  EXPECT_NEAR(steady->GetText().Placement().GetPosition(false).y, start.y, 0.001f); // horizontal only
  score->Reset();
  EXPECT_TRUE(score->IsAlive());
  EXPECT_FLOAT_EQ(1, score->GetText().GetAlpha());
  EXPECT_EQ(start, score->GetText().Placement().GetPosition(false));
}

// An effect over a logging object whose aliveness the test sets.
class TestEffect : public tsr::FadingEffect {
public:
  explicit TestEffect(tsr::TObject& object) : m_object(&object) {}
  tsr::TObject& GetObject() const override { return *m_object; }
  bool IsAlive() const override { return alive; }
  bool alive = true;

private:
  RefCounterPtr<tsr::TObject> m_object;
};

TEST_F(FadingEffectTest, ListCalculatesDrawsAndDropsInOrder) {
  Put("GameData/xml/project.xml", "<project><Items><TTestItem><A/><B/><C/></TTestItem></Items></project>");
  tsr::ResourceLoader::Instance().ClearCache();
  list = Load(L"project/Items");
  FadingEffectList effects;
  std::vector<RefCounterPtr<TestEffect>> made;
  for (const auto& object : list->GetObjectVector()) {
    made.push_back(new TestEffect(*object));
    effects.Add(*made.back());
  }
  made[0]->alive = false;
  made[1]->GetObject().SetEnabled(false);
  log.clear();
  effects.CalcScene();
  EXPECT_EQ(Log{L"calc C"}, log); // A dropped uncalculated, B disabled
  ASSERT_EQ(2u, effects.GetEffects().size());
  made[2]->alive = false;
  log.clear();
  effects.Render();
  EXPECT_EQ(Log{L"render C"}, log); // drawn once more although dead
  made[1]->alive = false;           // disabled and dead: dropped too
  log.clear();
  effects.CalcScene();
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(effects.GetEffects().empty());
  effects.Add(*made[0]);
  effects.Clear();
  EXPECT_TRUE(effects.GetEffects().empty());
}

// The kinds follow their objects: a flying text while its alpha is above 0,
// a sprite animation while its sprite's alpha is.
TEST_F(FadingEffectTest, KindsDieWithTheirAlpha) {
  FadingEffectList effects;
  effects.Add(*Get<TFlyingText>(L"Score"));
  effects.Add(*Get<TSpriteAni>(L"Spark"));
  const RefCounterPtr<TFlyingText> gone = Get<TFlyingText>(L"Gone");
  const tsr::PointT<float> goneStart = gone->GetText().Placement().GetPosition(false);
  effects.Add(*gone);
  list = nullptr; // the list holds the only references
  std::vector<size_t> sizes;
  for (int frame = 1; frame <= 130; ++frame) {
    renderer->Display();
    effects.CalcScene();
    if (frame == 1 || frame == 55 || frame == 65 || frame == 115 || frame == 125)
      sizes.push_back(effects.GetEffects().size());
  }
  EXPECT_EQ((std::vector<size_t>{2, 2, 1, 1, 0}), sizes);
  EXPECT_EQ(goneStart, gone->GetText().Placement().GetPosition(false)); // never calculated
}

// An emitter is shown until its particles have died out; one that has none
// left when it is added goes at the next calculation.
TEST_F(FadingEffectTest, AnEmitterLastsWhileItHasLiveParticles) {
  ASSERT_NO_FATAL_FAILURE(LoadEmitters(c_PuffEmitter, L"project/Emitters"));
  const RefCounterPtr<TParticleEmitter> spent = Get<TParticleEmitter>(L"Spent");
  for (int frame = 0; frame < 600 && spent->GetEmitter().IsAlive(); ++frame)
    Run(1, {spent.Get()});
  ASSERT_FALSE(spent->GetEmitter().IsAlive());
  TParticleEmitter* fresh = Get<TParticleEmitter>(L"Fresh").Get();
  const RefCounterPtr<tsr::ParticleEmitter> freshGraphic = &fresh->GetEmitter();
  FadingEffectList effects;
  effects.Add(*spent);
  effects.Add(*fresh);
  ASSERT_EQ(2u, effects.GetEffects().size());
  for (const RefCounterPtr<tsr::FadingEffect>& added : effects.GetEffects())
    EXPECT_NE(nullptr, dynamic_cast<tsr::ParticleEmitterFadingEffect*>(added.Get()));
  EXPECT_EQ(fresh, &effects.GetEffects()[1]->GetObject());
  list = nullptr;
  EXPECT_EQ(1, fresh->GetRefCount()) << "the list holds the only reference";
  const int graphicRefs = freshGraphic->GetRefCount();

  renderer->Display();
  effects.CalcScene();
  ASSERT_EQ(1u, effects.GetEffects().size());
  EXPECT_EQ(fresh, &effects.GetEffects()[0]->GetObject()) << "the spent one dropped";
  // Calculated and drawn by the list alone until its particles are gone.
  int frames = 1, drawnFrames = 0;
  while (!effects.GetEffects().empty() && frames < 600) {
    const bool alive = fresh->GetEmitter().IsAlive();
    drawnFrames += DrawsOf(effects) > 0;
    renderer->Display();
    effects.CalcScene();
    ++frames;
    EXPECT_EQ(alive, !effects.GetEffects().empty()) << "frame " << frames;
  }
  EXPECT_TRUE(effects.GetEffects().empty());
  EXPECT_GE(drawnFrames, 2);
  EXPECT_EQ(graphicRefs - 1, freshGraphic->GetRefCount()) << "the emitter object is gone";
}

// A handed-over emitter is retired: switched off, so that even a steady one
// ends once its particles have died. One that has not started yet is kept and
// switched off after its first step; one in its start delay is kept, still
// emitting, through the delay.
TEST_F(FadingEffectTest, AHandedOverEmitterIsSwitchedOffAndEnds) {
  ASSERT_NO_FATAL_FAILURE(LoadEmitters(c_GlowEmitter, L"project/Glows"));
  const RefCounterPtr<TParticleEmitter> running = Get<TParticleEmitter>(L"Running");
  const RefCounterPtr<TParticleEmitter> fresh = Get<TParticleEmitter>(L"Fresh");
  const RefCounterPtr<TParticleEmitter> delayed = Get<TParticleEmitter>(L"Delayed");
  Run(30, {running.Get()});
  ASSERT_TRUE(running->GetEmitter().IsAlive());

  FadingEffectList effects;
  effects.Add(*running);
  effects.Add(*fresh);
  effects.Add(*delayed);
  EXPECT_FALSE(running->GetEmitter().IsEmitting()) << "switched off when handed over";
  EXPECT_TRUE(fresh->GetEmitter().IsEmitting()) << "not started yet";
  renderer->Display();
  effects.CalcScene();
  EXPECT_FALSE(fresh->GetEmitter().IsEmitting()) << "after its first step";
  for (int frame = 1; frame < 25; ++frame) {
    renderer->Display();
    effects.CalcScene();
    ASSERT_EQ(delayed.Get(), &effects.GetEffects().back()->GetObject()) << "frame " << frame;
    EXPECT_TRUE(delayed->GetEmitter().IsEmitting()) << "frame " << frame;
  }
  for (int frame = 25; frame < 600 && !effects.GetEffects().empty(); ++frame) {
    renderer->Display();
    effects.CalcScene();
  }
  EXPECT_TRUE(effects.GetEffects().empty());
  EXPECT_FALSE(delayed->GetEmitter().IsEmitting());
}

// The list, not the emitter's own alive test, keeps one in its start delay:
// switched off there by its owner, a Kiln emitter is not alive by its own
// test, yet it stays until it has started.
TEST_F(FadingEffectTest, AnEmitterInItsStartDelayStaysWhateverItsOwnTest) {
  ASSERT_NO_FATAL_FAILURE(LoadEmitters(c_GlowEmitter, L"project/Glows"));
  const RefCounterPtr<TParticleEmitter> delayed = Get<TParticleEmitter>(L"Delayed");
  delayed->GetEmitter().SetEmitting(false);
  ASSERT_FALSE(delayed->GetEmitter().IsAlive());

  FadingEffectList effects;
  effects.Add(*delayed);
  int frames = 0;
  for (; frames < 600 && !effects.GetEffects().empty(); ++frames) {
    renderer->Display();
    effects.CalcScene();
  }
  EXPECT_TRUE(delayed->GetEmitter().IsStarted());
  EXPECT_GE(frames, 29) << "half a second of frames";
}

} // namespace
