// The vanish, remove-cover and advice effects and the position and rect
// bindings, over a three-level location on a manual screen.
#include "DelveCore/Location/ObjectTestSupport.h"
#include "Tessera/Game/Objects/KilnEffectSupport.h"

#include <DelveCore/Location/FixedBinding.h>
#include <DelveCore/Location/LocAdviceEffect.h>
#include <DelveCore/Location/LocImage.h>
#include <DelveCore/Location/LocLayer.h>
#include <DelveCore/Location/LocObjectBinding.h>
#include <DelveCore/Location/LocRemoveCoverEffect.h>
#include <DelveCore/Location/LocVanishEffect.h>
#include <DelveCore/Location/LocVocabulary.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/Location/TObjectBinding.h>

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Graphics/RendererClock.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Nucleus/GameRandom.h>
#include <Tessera/Particles/KilnParticleEmitter.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using DelveCore::Location;
using DelveCore::LocEffect;
using DelveCore::LocObject;
using tsr::RefCounterPtr;

namespace {

// One frame at 60 a second. The frame counts expected below follow from it: 0.5 s is 30 frames,
// give or take one for rounding in the added floats.
const float c_Dt = 1.0f / 60;

// Positions that have gone through a conversion are compared to within 0.001 per coordinate, as
// float arithmetic need not give exact results.
void ExpectNear(const tsr::PointT<float>& expected, const tsr::PointT<float>& actual, const char* what = "") {
  EXPECT_NEAR(expected.x, actual.x, 1e-3f) << what;
  EXPECT_NEAR(expected.y, actual.y, 1e-3f) << what;
}

void ExpectNear(const tsr::RectT<float>& expected, const tsr::RectT<float>& actual) {
  ExpectNear(tsr::PointT<float>(expected.left, expected.top), tsr::PointT<float>(actual.left, actual.top));
  ExpectNear(tsr::PointT<float>(expected.right, expected.bottom),
             tsr::PointT<float>(actual.right, actual.bottom));
}

// The cast is to a reference, so an emitter of another kind throws std::bad_cast rather than
// giving a wrong count.
int Particles(const tsr::TParticleEmitter& emitter) {
  return dynamic_cast<const tsr::KilnParticleEmitter&>(emitter.GetEmitter()).GetParticleCount();
}

// "Puff" bursts once and dies within a few frames; "Glow" emits for ever.
const std::string c_Effects = std::string(objtest::c_DotShape) + objtest::c_PuffEmitter + R"(emitter "Glow"
  layer glow
    shape 1
    life 10
    rate 60
  end
end
)";

// The element's name is what the effects and tests look the emitter up by, and the EmitterName
// inside it picks an emitter in the effect file. The source path matches the file SetUp writes;
// extra is put in as raw XML.
std::string Emitter(const std::string& name, const std::string& emitter, const std::string& extra = "") {
  return "<" + name + "><Source>particles/fx.kiln</Source><EmitterName>" + emitter + "</EmitterName>" +
         extra + "</" + name + ">";
}

// Records the two notices of an effect in the order they come, so a test can check both their
// order and that none is repeated.
class Events : public DelveCore::LocEffectEventSink {
public:
  void OnLocEffectOver(LocEffect&) override { log.push_back("over"); }
  void OnLocEffectUIBinded(LocEffect&) override { log.push_back("arrived"); }
  std::vector<std::string> log;
};

// Stands in for an interface element that an effect flies to. Begin hands out the token 7, and
// "end 7" in the log shows that the same token came back.
class Binding : public DelveCore::UIBinding {
public:
  int BeginUIBinding() override {
    log.push_back("begin");
    return 7;
  }
  void EndUIBinding(int token) override { log.push_back("end " + std::to_string(token)); }
  tsr::PointT<float> GetPositionBinding() const override { return point; }
  std::vector<std::string> log;
  // A window position; the trail has to turn it into the world of its own level.
  tsr::PointT<float> point{400, 20};
};

// Holds a location of three levels on a manual screen, each level with one cup and its own scroll.
// Tests write settings with WriteProject, make an effect on a cup and step it with Frame.
class EffectKindsTest : public ::testing::Test {
protected:
  // Order matters here: old singletons go first, then the storage folder is set, and the screen,
  // effect file and project file exist before the location is built and given its screen.
  void SetUp() override {
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
    tsr::ApplicationDataStorage::Instance().SetCustomLocation(temp.WPath() + L"/appdata");
    screens = std::make_unique<loctest::ScreenFixture>(temp);
    const std::string effect = objtest::MakeKilnEffect(c_Effects);
    // A failure here skips the test body but not TearDown, which therefore has to cope with a null
    // location. The screen fixture already exists by then.
    ASSERT_FALSE(effect.empty());
    std::filesystem::create_directories(temp.File("data/GameData/particles"));
    mwtest::WriteFile(temp.File("data/GameData/particles/fx.kiln"), effect);
    // Empty settings, so a test that writes none of its own gets the defaults.
    WriteProject("", "");
    const RefCounterPtr<const DelveCore::LocVocabulary> vocabulary = new DelveCore::LocVocabulary(L"", false);
    std::string folders;
    // The cups have ids 1 to 3 and the same rectangle, left 100, right 140, top 50, bottom 90. Any
    // difference between their window positions therefore comes from the level's conversion.
    for (int i = 0; i < 3; ++i)
      folders += loctest::Group(
          "Folder", "level" + std::to_string(i), 0, false, "",
          loctest::Group("SearchObject", "cup" + std::to_string(i), i + 1, false, "100, 140, 50, 90"));
    location = new Location(L"garden",
                            *loctest::LayerTree("<Location>" +
                                                loctest::Group("Folder", "root", 0, false, "", folders) +
                                                "</Location>"),
                            vocabulary);
    // Cup and Image index this vector by level, so they depend on the objects coming in folder
    // order.
    location->GetObjects(objects);
    for (const RefCounterPtr<LocObject>& object : objects)
      object->State().ResetGameState();
    // Level i shows its world shifted by 100 i pixels.
    for (int i = 0; i < 3; ++i)
      screens->screen->levelConvs.emplace_back(tsr::RectT<float>(100.0f * i, 0, 800 + 100.0f * i, 600),
                                               tsr::RectT<float>(0, 0, 800, 600));
    // The screen already has its three conversions here. Level 2, for example, shows world x from
    // 200 to 1000 in a window from 0 to 800, so window x is world x less 200.
    location->InitializeRendering(*screens->screen, tsr::ProgressInfo::NoProgress());
    // Emitters are tied to this clock one by one with SetClock; Frame then decides how much time
    // they see.
    clock = new tsr::RendererClock;
    clock->SetFrameTime(0);
  }
  // Takes things apart in the reverse of their use: objects, then the location's hold on the
  // screen, then the emitters, then the screen, and the singletons last.
  void TearDown() override {
    objects.clear();
    if (location)
      location->ResetRendering();
    location = nullptr;
    screens->screen->extraObjects = nullptr;
    screens.reset();
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
  }

  // Replaces the vanish settings and the extra emitters in one file. Call it before making an
  // effect, which finds its settings and emitters when it is constructed or reads them.
  void WriteProject(const std::string& vanish, const std::string& emitters) {
    mwtest::WriteFile(temp.File("data/GameData/xml/project.xml"),
                      "<project><Effects><SearchObjectVanish>" + vanish +
                          "</SearchObjectVanish></Effects><Extras><TParticleEmitter>" + emitters +
                          "</TParticleEmitter></Extras></project>");
    // Without this the loader could go on serving the project file it read before. The object list
    // is then built anew from the fresh text.
    tsr::ResourceLoader::Instance().ClearCache();
    screens->screen->extraObjects = tsr::TObjectList::Create(
        *screens->screen, tsr::XmlPath(L"project/Extras"), tsr::ProgressInfo::NoProgress());
  }
  // at() throws for a level outside 0 to 2, so a wrong index doesn't read past the vector.
  LocObject& Cup(int level) const { return *objects.at(static_cast<std::size_t>(level)); }
  DelveCore::LocImage& Image(int level) const {
    return static_cast<DelveCore::LocImage&>(*Cup(level).GetImage());
  }
  // Advances one frame. The clock is set first, so that emitters stepped by the signal see this
  // frame's time. The signal goes to the object's own layer and not to its children.
  void Frame(LocObject& object) {
    clock->SetFrameTime(c_Dt);
    object.Design().GetLayer()->SignalCalcScene(c_Dt, false);
  }

  // The first member, so it is destroyed last, after whatever used its files.
  mwtest::TempDir temp;
  std::unique_ptr<loctest::ScreenFixture> screens;
  RefCounterPtr<Location> location;
  std::vector<RefCounterPtr<LocObject>> objects;
  RefCounterPtr<tsr::RendererClock> clock;
};

// With the defaults the image swells to 2 in 0.5 s turning 40 degrees a
// second, then shrinks toward 0.2 in 0.5 s losing alpha 2 a second, and is
// hidden, back at rest, at the first frame below 0.2.
TEST_F(EffectKindsTest, TheVanishSwellsShrinksAndHidesWithTheDefaults) {
  LocObject& cup = Cup(0);
  DelveCore::LocImage& image = Image(0);
  ASSERT_TRUE(image.IsVisible());
  const RefCounterPtr<Binding> binding = new Binding;
  // Set before the effect is made, because the effect begins the binding in its constructor: the
  // log already holds "begin" before any frame.
  cup.SetUIBinding(binding.Get());
  Events events;
  RefCounterPtr<DelveCore::LocVanishEffect> effect = new DelveCore::LocVanishEffect(cup, *location);
  effect->AddSink(events);
  // The image is lifted to the LocationTop pass at once, and returns to the Layer pass when the
  // effect is over.
  EXPECT_EQ(DelveCore::e_RenderZOrder_LocationTop, image.GetRenderZOrder());
  EXPECT_EQ((std::vector<std::string>{"begin"}), binding->log);

  int frame = 0;
  int swollenAt = 0;
  // The limit of 120 frames keeps a swell that never reaches 2 from hanging the test; the frame
  // count is then checked below.
  for (; frame < 120 && image.GetScaling().x < 2.0f; ++frame) {
    const float before = image.GetScaling().x;
    Frame(cup);
    EXPECT_GT(image.GetScaling().x, before);
    EXPECT_FLOAT_EQ(1.0f, image.GetAlpha());
    // The angle is compared only while the swell goes on, at 40/60 or about 0.667 degrees a frame.
    // The frame that reaches the full size is left out.
    if (image.GetScaling().x < 2.0f) {
      EXPECT_NEAR(40.0f * c_Dt * static_cast<float>(frame + 1), image.GetRotationAngle(), 1e-3f);
    }
  }
  swollenAt = frame;
  EXPECT_GE(swollenAt, 29);
  EXPECT_LE(swollenAt, 31);
  EXPECT_FLOAT_EQ(2.0f, image.GetScaling().x);
  EXPECT_FLOAT_EQ(2.0f, image.GetScaling().y);

  int shrinking = 0;
  // The shrink is judged step by step against the values before the frame, so small rounding
  // errors don't add up.
  while (image.IsVisible() && shrinking < 120) {
    const float alpha = image.GetAlpha();
    const float angle = image.GetRotationAngle();
    Frame(cup);
    ++shrinking;
    // The frame that hides the image also puts scale, angle and alpha back to rest, so the step
    // comparisons no longer hold for it.
    if (!image.IsVisible())
      break;
    // Losing 2 a second is about 0.033 a frame, which uses up the full alpha of 1 in the same 30
    // frames as the shrink.
    EXPECT_NEAR(alpha - 2 * c_Dt, image.GetAlpha(), 1e-4f);
    EXPECT_NEAR(std::fmod(angle + 40 * c_Dt, 360.0f), image.GetRotationAngle(), 1e-3f);
    EXPECT_GE(image.GetScaling().x, 0.2f);
  }
  EXPECT_GE(shrinking, 29);
  EXPECT_LE(shrinking, 31);
  EXPECT_FALSE(image.IsVisible());
  EXPECT_FLOAT_EQ(1.0f, image.GetScaling().x);
  EXPECT_FLOAT_EQ(0.0f, image.GetRotationAngle());
  EXPECT_FLOAT_EQ(1.0f, image.GetAlpha());
  // No bang: over with the image, never arrived.
  EXPECT_TRUE(effect->IsEffectOver());
  EXPECT_EQ((std::vector<std::string>{"over"}), events.log);
  EXPECT_EQ((std::vector<std::string>{"begin", "end 7"}), binding->log);
  EXPECT_EQ(DelveCore::e_RenderZOrder_Layer, image.GetRenderZOrder());
  // One more frame after the end must not report "over" a second time.
  Frame(cup);
  EXPECT_EQ(1u, events.log.size());
}

// Covers a frame much longer than usual and an effect cut short by the end of the location loop.
TEST_F(EffectKindsTest, ALongFrameClampsTheSwellAndLeavingTheLocationEndsTheVanish) {
  LocObject& cup = Cup(1);
  DelveCore::LocImage& image = Image(1);
  // The loop is begun before the effect is made, so that ending it below has a running effect to
  // stop.
  location->BeginLocationLoop();
  Events events;
  RefCounterPtr<DelveCore::LocVanishEffect> effect = new DelveCore::LocVanishEffect(cup, *location);
  effect->AddSink(events);
  // The swell multiplies by 4 a second, since it doubles in 0.5 s. After 0.4 s the scale is about
  // 1.74, and the second step would carry it to about 3.03 without the limit of 2.
  cup.Design().GetLayer()->SignalCalcScene(0.4f, false);
  cup.Design().GetLayer()->SignalCalcScene(0.4f, false);
  EXPECT_FLOAT_EQ(2.0f, image.GetScaling().x) << "4^0.8 would be above 3";
  location->EndLocationLoop();
  EXPECT_TRUE(effect->IsEffectOver());
  EXPECT_EQ((std::vector<std::string>{"over"}), events.log);
  // Cut short, the image stays visible, unlike after a full vanish, but its pass, scale, angle and
  // alpha are all put back.
  EXPECT_TRUE(image.IsVisible());
  EXPECT_EQ(DelveCore::e_RenderZOrder_Layer, image.GetRenderZOrder());
  EXPECT_FLOAT_EQ(1.0f, image.GetScaling().x);
  EXPECT_FLOAT_EQ(0.0f, image.GetRotationAngle());
  EXPECT_FLOAT_EQ(1.0f, image.GetAlpha());
}

// Times are kept above 0; scales that would never let the image vanish fall
// back to the defaults.
TEST_F(EffectKindsTest, VanishSettingsThatCouldStallFallBack) {
  // Two rules show in the table. A time of 0 or -2 becomes 0.0001 and the scales are kept; an
  // unusable scale discards the whole set, so InflateScale 0.5 with InflateTime 2 gives a time of
  // 0.5 again.
  const struct {
    const char* xml;
    float inflateScale, deflateScale, inflateTime, deflateTime;
  } cases[] = {
      {"", 2, 0.2f, 0.5f, 0.5f},
      {"<InflateScale>3</InflateScale><DeflateScale>0.5</DeflateScale><InflateTime>1</InflateTime>", 3, 0.5f,
       1, 0.5f},
      {"<InflateTime>0</InflateTime><DeflateTime>-2</DeflateTime>", 2, 0.2f, 1e-4f, 1e-4f},
      {"<InflateScale>0.5</InflateScale><InflateTime>2</InflateTime>", 2, 0.2f, 0.5f, 0.5f},
      {"<InflateScale>1</InflateScale>", 2, 0.2f, 0.5f, 0.5f},
      {"<DeflateScale>2</DeflateScale><InflateTime>2</InflateTime>", 2, 0.2f, 0.5f, 0.5f},
      {"<DeflateScale>0</DeflateScale>", 2, 0.2f, 0.5f, 0.5f},
  };
  for (const auto& c : cases) {
    // Writing the project also clears the loader's cache, so each case reads its own text.
    WriteProject(c.xml, "");
    const DelveCore::LocVanishEffect::Parameters p = DelveCore::LocVanishEffect::ReadParameters(1.0f);
    EXPECT_FLOAT_EQ(c.inflateScale, p.inflateScale) << c.xml;
    EXPECT_FLOAT_EQ(c.deflateScale, p.deflateScale) << c.xml;
    EXPECT_FLOAT_EQ(c.inflateTime, p.inflateTime) << c.xml;
    EXPECT_FLOAT_EQ(c.deflateTime, p.deflateTime) << c.xml;
  }
  // A zero time still vanishes: one frame to swell, one to shrink away.
  WriteProject("<InflateTime>0</InflateTime><DeflateTime>0</DeflateTime>", "");
  // The settings just written are in force for this effect. A frame of 1/60 s is far longer than
  // 0.0001 s, so the swell ends in the first frame and the shrink in the second.
  RefCounterPtr<DelveCore::LocVanishEffect> effect = new DelveCore::LocVanishEffect(Cup(0), *location);
  Frame(Cup(0));
  EXPECT_FLOAT_EQ(2.0f, Image(0).GetScaling().x);
  Frame(Cup(0));
  EXPECT_FALSE(Image(0).IsVisible());
  EXPECT_TRUE(effect->IsEffectOver());
}

// After the image the bang bursts and the trail homes on the binding through
// the level's own conversion, following a scroll during the flight.
TEST_F(EffectKindsTest, TheTrailHomesOnTheBindingAndArrivesOnce) {
  WriteProject("<InflateTime>0</InflateTime><DeflateTime>0</DeflateTime><TrailSpeed>3000</TrailSpeed>",
               Emitter("SearchObjectVanishBang", "Puff") + Emitter("SearchObjectFoundTrail", "Glow"));
  // The cup of level 2 has the largest shift, so using the wrong level's conversion would show in
  // the trail's final position.
  LocObject& cup = Cup(2);
  const RefCounterPtr<Binding> binding = new Binding;
  cup.SetUIBinding(binding.Get());
  Events events;
  RefCounterPtr<DelveCore::LocVanishEffect> effect = new DelveCore::LocVanishEffect(cup, *location);
  effect->AddSink(events);
  // Both emitters were found under their names in the extras. The effect works on its own copy of
  // the bang, not on the object in the screen's list.
  ASSERT_NE(nullptr, effect->GetBang());
  ASSERT_NE(nullptr, effect->GetTrail());
  EXPECT_NE(static_cast<void*>(effect->GetBang()),
            static_cast<void*>(screens->screen->extraObjects->GetObjectVector()[0].Get()));
  // The copies need the test's clock, or Frame would not control their time.
  effect->GetBang()->SetClock(*clock);
  effect->GetTrail()->SetClock(*clock);
  const tsr::PointT<float> pivot = cup.Settings().GetPivot();
  EXPECT_EQ(pivot, effect->GetBang()->GetEmitter().Placement().GetPosition(false));
  EXPECT_FALSE(effect->GetBang()->IsEnabled()) << "hidden until the image has gone";
  // Rendering gives an emitter a z position, so one that still has the default value has not been
  // drawn yet.
  const auto drawn = [&] { return effect->GetBang()->GetEmitter().GetZPosition() != tsr::ObjectZPosition(); };
  cup.Design().GetLayer()->SignalRenderScene(DelveCore::e_RenderZOrder_InterfaceTop, false);
  EXPECT_FALSE(drawn());

  // With both times at 0, one frame swells the image and the next hides it. The effect is not over
  // yet, because the bang and the trail still have to play.
  Frame(cup);
  Frame(cup);
  ASSERT_FALSE(Image(2).IsVisible());
  EXPECT_TRUE(events.log.empty());
  // The view of level 2 scrolls by 50 during the flight.
  screens->screen->levelConvs[2] =
      tsr::CoordConv(tsr::RectT<float>(250, 0, 1050, 600), tsr::RectT<float>(0, 0, 800, 600));
  int frame = 0;
  // Stops at the first event, so the checks below see the state at the moment of arrival.
  for (; frame < 600 && events.log.empty(); ++frame)
    Frame(cup);
  ASSERT_EQ((std::vector<std::string>{"arrived"}), events.log);
  EXPECT_TRUE(effect->GetBang()->IsEnabled());
  cup.Design().GetLayer()->SignalRenderScene(DelveCore::e_RenderZOrder_LocationTop, false);
  EXPECT_FALSE(drawn()) << "the particles show over the interface only";
  cup.Design().GetLayer()->SignalRenderScene(DelveCore::e_RenderZOrder_InterfaceTop, false);
  EXPECT_TRUE(drawn());
  // The binding is at window (400, 20). After the scroll, level 2 shows world x from 250 at the
  // window's left edge, so the target is 400 + 250 = 650. The earlier shift of 200 would have
  // given 600.
  ExpectNear(tsr::PointT<float>(650, 20), effect->GetTrail()->GetEmitter().Placement().GetPosition(false));
  // On arrival the trail stops emitting but its particles live on, which is why "over" comes in a
  // later frame than "arrived".
  EXPECT_FALSE(effect->GetTrail()->GetEmitter().IsEmitting());
  for (frame = 0; frame < 600 && !effect->IsEffectOver(); ++frame)
    Frame(cup);
  EXPECT_TRUE(effect->IsEffectOver());
  EXPECT_EQ((std::vector<std::string>{"arrived", "over"}), events.log);
  // The binding is ended once, with its own token, although the effect went through several
  // stages.
  EXPECT_EQ((std::vector<std::string>{"begin", "end 7"}), binding->log);
}

// With no trail to reach the binding, the end of the bang counts as the arrival, and "over"
// follows it.
TEST_F(EffectKindsTest, ABangWithoutATrailArrivesWhenItDies) {
  WriteProject("<InflateTime>0</InflateTime><DeflateTime>0</DeflateTime>",
               Emitter("SearchObjectVanishBang", "Puff"));
  Events events;
  RefCounterPtr<DelveCore::LocVanishEffect> effect = new DelveCore::LocVanishEffect(Cup(0), *location);
  effect->AddSink(events);
  ASSERT_NE(nullptr, effect->GetBang());
  // Puts the bang on the test's clock, so that its burst ages with the frames stepped below.
  effect->GetBang()->SetClock(*clock);
  for (int frame = 0; frame < 600 && !effect->IsEffectOver(); ++frame)
    Frame(Cup(0));
  EXPECT_EQ((std::vector<std::string>{"arrived", "over"}), events.log);
}

// Alpha goes from 1 to 0 in one second, which is 60 frames, or 61 if rounding leaves a little
// over. The effect is stepped directly here, without a signal from a layer.
TEST_F(EffectKindsTest, RemoveCoverFadesOverOneSecond) {
  DelveCore::LocImage& image = Image(0);
  Events events;
  RefCounterPtr<DelveCore::LocRemoveCoverEffect> effect = new DelveCore::LocRemoveCoverEffect(image);
  effect->AddSink(events);
  int frames = 0;
  for (; frames < 120 && !effect->IsEffectOver(); ++frames)
    effect->CalcScene(c_Dt);
  EXPECT_GE(frames, 60);
  EXPECT_LE(frames, 61);
  EXPECT_LE(image.GetAlpha(), 0.0f);
  EXPECT_EQ((std::vector<std::string>{"over"}), events.log);
}

// The start delay: exactly the minimum without a maximum, between the two
// when they are swapped; nothing is stepped during it.
TEST_F(EffectKindsTest, TheAdviceWaitsItsStartDelay) {
  WriteProject("", Emitter("Exact", "Glow", "<Properties><MinStartDelay>2</MinStartDelay></Properties>") +
                       Emitter("Swapped", "Puff",
                               "<Properties><MinStartDelay>3</MinStartDelay><MaxStartDelay>1</MaxStartDelay>"
                               "</Properties>"));
  // Clones the emitter from the list and puts the copy on the test's clock, so each advice gets an
  // emitter of its own and the one in the list stays as it was.
  const auto make = [&](const std::wstring& name) {
    RefCounterPtr<tsr::TParticleEmitter> emitter;
    screens->screen->extraObjects->GetObject<tsr::TParticleEmitter>(name, emitter);
    auto* copy = static_cast<tsr::TParticleEmitter*>(emitter->Clone());
    copy->SetClock(*clock);
    return RefCounterPtr<DelveCore::LocAdviceEffect>(new DelveCore::LocAdviceEffect(Cup(1), *copy));
  };
  RefCounterPtr<DelveCore::LocAdviceEffect> exact = make(L"Exact");
  EXPECT_EQ(2.0f, exact->GetStartDelay());
  // With no layer named in the settings, the advice is drawn by the topmost layer of the object's
  // subtree, and its emitter stands at the object's pivot.
  EXPECT_EQ(&Cup(1).Design().GetLayer()->GetRecursiveTopLayer(), &exact->GetDrawingLayer());
  EXPECT_EQ(Cup(1).Settings().GetPivot(), exact->GetEmitter()->GetEmitter().Placement().GetPosition(false));
  // Each starts at the opposite end of the range, so the first delay pulls both to itself.
  float lowest = 3, highest = 1;
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    // Fixed seeds make the delays repeatable. Twenty of them must not all give the same value,
    // which is checked after the loop.
    tsr::GameRandom::Seed(seed);
    const float delay = make(L"Swapped")->GetStartDelay();
    EXPECT_GE(delay, 1.0f);
    EXPECT_LT(delay, 3.0f);
    lowest = std::min(lowest, delay);
    highest = std::max(highest, delay);
  }
  EXPECT_LT(lowest, highest);

  int waited = 0;
  // A delay of 2 s takes 120 frames. Rendering is tried before each step, and the frame that uses
  // up the last of the delay must not step the emitter either.
  for (; waited < 300 && exact->GetStartDelay() > 0; ++waited) {
    exact->GetDrawingLayer().SignalRenderScene(DelveCore::e_RenderZOrder_Layer, false);
    EXPECT_EQ(tsr::ObjectZPosition(), exact->GetEmitter()->GetEmitter().GetZPosition())
        << "not drawn while waiting";
    Frame(Cup(1));
    EXPECT_EQ(0, Particles(*exact->GetEmitter())) << "not stepped while waiting";
  }
  EXPECT_GE(waited, 119);
  EXPECT_LE(waited, 121);
  // Past the delay, ten frames are enough for the emitter to have live particles.
  for (int frame = 0; frame < 10; ++frame)
    Frame(Cup(1));
  EXPECT_GT(Particles(*exact->GetEmitter()), 0);
  exact->GetDrawingLayer().SignalRenderScene(DelveCore::e_RenderZOrder_LocationTop, false);
  EXPECT_EQ(tsr::ObjectZPosition(), exact->GetEmitter()->GetEmitter().GetZPosition())
      << "drawn in pass 1 only";
  exact->GetDrawingLayer().SignalRenderScene(DelveCore::e_RenderZOrder_Layer, false);
  EXPECT_NE(tsr::ObjectZPosition(), exact->GetEmitter()->GetEmitter().GetZPosition());

  // A non-existing object stops it; it ends when its particles have died.
  Events events;
  exact->AddSink(events);
  // The effect notices this by itself: StopEffect is not called here.
  Cup(1).State().SetExisting(false);
  for (int frame = 0; frame < 600 && !exact->IsEffectOver(); ++frame)
    Frame(Cup(1));
  EXPECT_TRUE(exact->IsEffectOver());
  EXPECT_EQ((std::vector<std::string>{"over"}), events.log);
}

// An object binding follows its own level's scroll and gives nothing without a screen.
TEST_F(EffectKindsTest, ObjectBindingsFollowTheirLevel) {
  LocObject& cup = Cup(2);
  // The bindings are given the location and the object and read their place on demand, so later
  // scrolls need no new binding.
  RefCounterPtr<DelveCore::PositionBinding> position =
      new DelveCore::PositionBindingLocObject(*location, cup);
  RefCounterPtr<DelveCore::RectBinding> rect = new DelveCore::RectBindingLocObject(*location, cup);
  const tsr::PointT<float> pivot = cup.Settings().GetPivot();
  const tsr::RectT<float> design = cup.Design().GetPosition();
  // Level 2 starts out shifted by 200, so window x is the pivot's x less 200; the vertical
  // position is unchanged.
  ExpectNear(tsr::PointT<float>(pivot.x - 200, pivot.y), position->GetPositionBinding());
  tsr::RectT<float> r;
  ASSERT_TRUE(rect->GetRectBinding(r));
  ExpectNear(tsr::RectT<float>(design.left - 200, design.top, design.right - 200, design.bottom), r);

  // Scrolling level 0 must leave a binding on level 2 where it was.
  screens->screen->levelConvs[0] =
      tsr::CoordConv(tsr::RectT<float>(-500, 0, 300, 600), tsr::RectT<float>(0, 0, 800, 600));
  ExpectNear(tsr::PointT<float>(pivot.x - 200, pivot.y), position->GetPositionBinding(), "another level");
  screens->screen->levelConvs[2] =
      tsr::CoordConv(tsr::RectT<float>(230, 0, 1030, 600), tsr::RectT<float>(0, 0, 800, 600));
  ExpectNear(tsr::PointT<float>(pivot.x - 230, pivot.y), position->GetPositionBinding());
  // The picture's own movement counts too: with the shift now 230, a translation of 5 gives -230 +
  // 5 = -225, and 6 is added vertically.
  Image(2).Placement().SetTranslation(5, 6);
  ExpectNear(tsr::PointT<float>(pivot.x - 225, pivot.y + 6), position->GetPositionBinding(),
             "a moved picture");

  // Without its screen there is no conversion to use. The position falls back to (0, 0), and the
  // rectangle call returns false.
  location->ResetRendering();
  EXPECT_EQ(tsr::PointT<float>(0, 0), position->GetPositionBinding());
  // Filled with known numbers to show that a refused call doesn't write to its output.
  r = tsr::RectT<float>(1, 2, 3, 4);
  EXPECT_FALSE(rect->GetRectBinding(r));
  EXPECT_EQ(tsr::RectT<float>(1, 2, 3, 4), r);
}

// A disabled control gives no rectangle but still its centre; fixed bindings
// convert through their screen.
TEST_F(EffectKindsTest, ControlAndFixedBindings) {
  // Any object of the list can serve as the control; this one is an emitter placed at 100, 50.
  WriteProject("", Emitter("Spot", "Glow", "<Position>100,50</Position>"));
  RefCounterPtr<tsr::TObject> control = screens->screen->extraObjects->GetObjectVector().at(0);
  const tsr::RectT<float> placed = control->GetGraphic()->GetPlacementRect(true);
  // These bindings go through the screen's general conversion, not through that of a level.
  const tsr::CoordConv conv = screens->screen->GetCoordConv();
  RefCounterPtr<DelveCore::PositionBinding> centre = new DelveCore::PositionBindingTObject(*control);
  RefCounterPtr<DelveCore::RectBinding> rect = new DelveCore::RectBindingTObject(*control);
  // The expected point is the middle of the placement rectangle, found in world coordinates and
  // then converted to the window.
  const tsr::PointT<float> expected = conv.WorldToWindowFloat(
      tsr::PointT<float>((placed.left + placed.right) / 2, (placed.top + placed.bottom) / 2));
  EXPECT_EQ(expected, centre->GetPositionBinding());
  tsr::RectT<float> r;
  ASSERT_TRUE(rect->GetRectBinding(r));
  EXPECT_EQ(conv.WorldToWindowFloat(placed), r);
  // Disabling takes away just the rectangle: the output is left as it was, and the centre is still
  // reported.
  control->SetEnabled(false);
  r = tsr::RectT<float>(1, 2, 3, 4);
  EXPECT_FALSE(rect->GetRectBinding(r));
  EXPECT_EQ(tsr::RectT<float>(1, 2, 3, 4), r);
  EXPECT_EQ(expected, centre->GetPositionBinding());

  // A fixed binding keeps a world point or rectangle and converts it through the screen it was
  // given.
  RefCounterPtr<DelveCore::PositionBinding> point =
      new DelveCore::PositionBindingFixed(*screens->screen, tsr::PointT<float>(10, 20));
  EXPECT_EQ(conv.WorldToWindowFloat(tsr::PointT<float>(10, 20)), point->GetPositionBinding());
  RefCounterPtr<DelveCore::RectBinding> fixed =
      new DelveCore::RectBindingFixed(*screens->screen, tsr::RectT<float>(10, 20, 30, 40));
  ASSERT_TRUE(fixed->GetRectBinding(r));
  EXPECT_EQ(conv.WorldToWindowFloat(tsr::RectT<float>(10, 20, 30, 40)), r);
}

} // namespace

namespace {

// Stopped during its wait, the advice ends at its first step after the delay.
TEST_F(EffectKindsTest, AnAdviceStoppedWhileWaitingEndsAfterTheDelay) {
  // Half a second of delay is 30 frames; the effect then needs up to two more to notice that it
  // was stopped.
  WriteProject("", Emitter("Half", "Glow", "<Properties><MinStartDelay>0.5</MinStartDelay></Properties>"));
  RefCounterPtr<tsr::TParticleEmitter> emitter;
  screens->screen->extraObjects->GetObject<tsr::TParticleEmitter>(L"Half", emitter);
  auto* copy = static_cast<tsr::TParticleEmitter*>(emitter->Clone());
  copy->SetClock(*clock);
  RefCounterPtr<DelveCore::LocAdviceEffect> advice = new DelveCore::LocAdviceEffect(Cup(0), *copy);
  Events events;
  advice->AddSink(events);
  Frame(Cup(0));
  // Stopping doesn't cut the wait short. It is remembered, and acted on when the delay has run
  // out.
  advice->StopEffect();
  // Starts at 1 because one frame was already stepped before the stop.
  int frames = 1;
  for (; frames < 300 && !advice->IsEffectOver(); ++frames)
    Frame(Cup(0));
  EXPECT_TRUE(advice->IsEffectOver());
  EXPECT_GE(frames, 30);
  EXPECT_LE(frames, 32);
  EXPECT_EQ((std::vector<std::string>{"over"}), events.log);
}

// A passage's "EffectsLayer" names a sibling that draws the advice; a name
// that finds nothing keeps the recursive top layer.
TEST_F(EffectKindsTest, APassageDrawsItsAdviceOnItsEffectsLayer) {
  WriteProject("", Emitter("Glow", "Glow"));
  std::filesystem::create_directories(temp.File("data/GameData/xml/locations"));
  const std::string rect = "0, 10, 0, 10";
  // The door has a picture, which has a handle, so its recursive top layer is "handle". The arch
  // beside it has a child of its own, "stones", which tells the named layer from the top of its
  // subtree.
  const std::string layers =
      loctest::Level(loctest::Group("LocationPassage", "door", 1, false, rect,
                                    loctest::Group("Image", "door picture", 0, false, rect,
                                                   loctest::Group("Image", "handle", 0, false, rect))) +
                     loctest::Group("Background", "arch", 2, false, rect,
                                    loctest::Group("Image", "stones", 0, false, rect)));
  const RefCounterPtr<const DelveCore::LocVocabulary> vocabulary = new DelveCore::LocVocabulary(L"", false);
  for (const char* path : {"arch", "nowhere", ""}) {
    // The file name comes from the location's name, "hall", and the Object1 node matches the
    // door's id 1.
    mwtest::WriteFile(temp.File("data/GameData/xml/locations/hall_settings.xml"),
                      std::string("<Settings><Object1><EffectsLayer>") + path +
                          "</EffectsLayer></Object1></Settings>");
    // The same file is rewritten for each path, so the cache has to be cleared before the location
    // reads its settings.
    tsr::ResourceLoader::Instance().ClearCache();
    RefCounterPtr<Location> hall = new Location(L"hall", *loctest::LayerTree(layers), vocabulary);
    std::vector<RefCounterPtr<LocObject>> doors;
    hall->GetObjects(doors);
    LocObject& door = *doors.at(0);
    RefCounterPtr<tsr::TParticleEmitter> emitter;
    screens->screen->extraObjects->GetObject<tsr::TParticleEmitter>(L"Glow", emitter);
    RefCounterPtr<DelveCore::LocAdviceEffect> advice =
        new DelveCore::LocAdviceEffect(door, *static_cast<tsr::TParticleEmitter*>(emitter->Clone()));
    // A name that is found is used as it is, giving "arch" and not "stones". The unknown name and
    // the empty one both give "handle".
    const std::wstring expected = std::string(path) == "arch" ? L"arch" : L"handle";
    EXPECT_EQ(expected, advice->GetDrawingLayer().GetName(false)) << path;
  }
}

} // namespace

namespace {

// The demo's location screen offers the four finding effects from its built
// effects file, and its vanish settings are read.
TEST(DemoFindingEffects, TheLocationScreenTemplateHoldsThem) {
  mwtest::TempDir temp;
  // Starts from fresh singletons, so no cached file or data directory from another test is used.
  tsr::FrameworkSingletonFactory::DeleteAllObjects();
  // The template holds pictures too (the mist's).
  loctest::ScreenFixture screens(temp, true);
  const char* binary = std::getenv("MW_BINARY_DIR");
  // Has to come before the list is created: from here on, files are read from the built demo data
  // and not from the temporary directory.
  tsr::ResourceLoader::Instance().SetDataDirectory(
      tsr::CharConv::AToW(std::string(binary ? binary : ".") + "/data"));
  {
    // The objects come from the demo project's own settings. The enclosing block releases the list
    // before the singletons are deleted below.
    const RefCounterPtr<tsr::TObjectList> extras = tsr::TObjectList::Create(
        *screens.screen, tsr::XmlPath(L"project/Screens/Location/Effects"), tsr::ProgressInfo::NoProgress());
    for (const wchar_t* name :
         {L"SearchObjectVanishBang", L"SearchObjectFoundTrail", L"AdviceEffect", L"CoverAdviceEffect"}) {
      RefCounterPtr<tsr::TParticleEmitter> emitter;
      ASSERT_TRUE(extras->GetObject<tsr::TParticleEmitter>(name, emitter)) << tsr::CharConv::WToA(name);
      // In the demo, the emitter inside the effects file has the same name as the object that uses
      // it.
      EXPECT_EQ(tsr::CharConv::WToA(name), emitter->GetEmitter().GetEmitterName());
    }
    const DelveCore::LocVanishEffect::Parameters p = DelveCore::LocVanishEffect::ReadParameters(1.0f);
    // Read from the demo's project file, so changing the trail speed or the swell there means
    // changing these numbers too.
    EXPECT_FLOAT_EQ(900.0f, p.trailSpeed);
    EXPECT_FLOAT_EQ(2.0f, p.inflateScale);
  }
  tsr::FrameworkSingletonFactory::DeleteAllObjects();
}

} // namespace
