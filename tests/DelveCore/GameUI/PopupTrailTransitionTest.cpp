// The popup trail: a popup rises from below the view into place and leaves
// past the top, with a trail scaled to its width; a closing popup waits for
// its trail, but not for ever; other screens get the plain timed transition.
#include "Tessera/Game/Objects/KilnEffectSupport.h"
#include "Tessera/Game/Objects/RecordingSoundSupport.h"

#include <DelveCore/GameUI/PopupTrailTransition.h>

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Game/CustomTransitionRegistry.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Game/TransitionInfo.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Particles/ParticleEmitter.h>

#include <algorithm>

namespace {

using DelveCore::PopupTrailTransition;
using DelveCore::PopupTrailTransitionFactory;
using tsr::RefCounterPtr;

// "Linger": dots that outlive any test, so the emitter never dies out.
const char* const c_LingerEmitter = R"(emitter "Linger"
  layer linger
    shape 1
    life 100000
    rate 60
  end
end
)";

// 400 x 400 popups in the middle of the 800 x 600 view, half a second each way.
std::string Popup(const char* name, const std::string& trail) {
  // The element name doubles as the key in the settings path, so MakePopup finds the popup by the
  // same name. An empty trail leaves just the type and the duration, which is how "Bare" comes to
  // have no emitter.
  return std::string("<") + name +
         "><Width>400</Width><Height>400</Height><Position>center,center</Position><Center>0.5</Center>"
         "<Transition><Type>popuptrail</Type><Duration>0.5</Duration>" +
         trail + "</Transition></" + name + ">";
}

// The extra markup lands inside TrailEmitter, after the sound. "Designed" uses this to add a Width
// of 200, while the other trails leave the width out.
std::string Trail(const char* emitter, const std::string& extra = std::string()) {
  return std::string("<TrailEmitter><Source>particles/fx.kiln</Source><EmitterName>") + emitter +
         "</EmitterName><Sound><Start>Whoosh</Start></Sound>" + extra + "</TrailEmitter>";
}

// Drives popup transitions by hand, without a running screen loop. SetUp writes the effect and the
// popup settings and registers the factory; MakePopup builds a screen from those settings, Make
// obtains its transition through the registry, and Step feeds the transition frames of a chosen
// length. Tests then read the transition, its trail or the popup's placement.
class PopupTrailTransitionTest : public objtest::RecordingSoundFixture {
protected:
  void SetUp() override {
    RecordingSoundFixture::SetUp();
    const std::string effect = objtest::MakeKilnEffect(std::string(objtest::c_DotShape) +
                                                       mwtest::c_KilnGlowEmitter + c_LingerEmitter);
    // An empty result means the effect could not be built. Stopping here reports that directly
    // instead of through missing trails in every test.
    ASSERT_FALSE(effect.empty());
    Put("GameData/particles/fx.kiln", effect);
    Put("GameData/xml/project.xml", "<project><Popups>" + Popup("Glowing", Trail("Glow")) +
                                        Popup("Designed", Trail("Glow", "<Width>200</Width>")) +
                                        Popup("Lingering", Trail("Linger")) + Popup("Bare", "") +
                                        "</Popups></project>");
    // The fixture keeps its own reference to the registered factory, so a test can ask that same
    // object whether it has cached the effect.
    factory = new PopupTrailTransitionFactory;
    tsr::CustomTransitionRegistry::Instance().Register(factory.Get());
  }
  void TearDown() override {
    // The registry is one shared instance that outlives the test, so the factory is taken out by
    // name before the fixture drops its reference. Left registered, it would leak into the next
    // test.
    tsr::CustomTransitionRegistry::Instance().Unregister(PopupTrailTransitionFactory::GetEffectNameStatic());
    factory = nullptr;
    popup = nullptr;
    RecordingSoundFixture::TearDown();
  }
  // The new screen also replaces the popup member, which TranslationY reads. A test that calls
  // this twice therefore measures the later popup, and must hold its own reference if it still
  // needs the earlier one.
  RefCounterPtr<tsr::TScreen> MakePopup(const std::string& name) {
    popup =
        new tsr::TScreen(*context, tsr::ProgressInfo::NoProgress(),
                         tsr::TScreenSettings(tsr::XmlPath(L"project/Popups/" + tsr::CharConv::AToW(name)),
                                              tsr::e_TScreenType_Popup, nullptr));
    return popup;
  }
  // Made through the framework's transition settings and the registry.
  RefCounterPtr<PopupTrailTransition> Make(tsr::Screen& screen, bool open, tsr::ScreenTransition* previous) {
    // The popup's own settings hold an opening and a closing transition, and the direction picks
    // between them. The previous transition is passed on untouched, so that a closing one can take
    // over the trail of its opening.
    const tsr::TransitionInfo& info =
        screen.GetTransition(open ? tsr::e_Transition_Open : tsr::e_Transition_Close);
    RefCounterPtr<tsr::ScreenTransition> out;
    info.CreateTransition(screen, open, previous, out);
    auto* made = dynamic_cast<PopupTrailTransition*>(out.Get());
    EXPECT_NE(nullptr, made) << "the registered factory makes the transition";
    // The local pointer still holds the object while the returned one takes its reference, because
    // locals are destroyed after the return value is built.
    return made;
  }
  // Frames of the given length; the transition's first frame is swallowed by its clock.
  static void Step(PopupTrailTransition& transition, int frames, float dt = 0.125f) {
    // The frame time is set again before every CalcScene, so progress depends on these numbers and
    // not on real time. As the first frame counts for nothing, five frames of 0.125 s add up to 4
    // x 0.125 = 0.5 s, the whole duration of a popup's transition.
    for (int i = 0; i < frames; ++i) {
      transition.GetClock().SetFrameTime(dt);
      transition.CalcScene();
    }
  }
  // Reads whichever screen the member holds now; after a recreation the member must be pointed at
  // the replacement first.
  float TranslationY() const { return popup->Placement().GetTranslation().y; }

  RefCounterPtr<PopupTrailTransitionFactory> factory;
  RefCounterPtr<tsr::TScreen> popup;
};

TEST_F(PopupTrailTransitionTest, APopupRisesFromBelowTheViewAndLeavesPastTheTop) {
  // Positive offsets lie below the resting place and negative ones above it. Opening runs from 500
  // down to 0 and closing from 0 to -500, so both directions travel the same distance upwards.
  const struct {
    bool open;
    float first;
    float half;
    float last;
  } cases[] = {{true, 500.0f, 250.0f, 0.0f}, {false, 0.0f, -250.0f, -500.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.open ? "opening" : "closing");
    MakePopup("Bare");
    RefCounterPtr<PopupTrailTransition> transition = Make(*popup, c.open, nullptr);
    // With a popup 400 high in a view 600 high, 200 + 300 = 500 moves a centred popup just out of
    // sight.
    EXPECT_FLOAT_EQ(500.0f, transition->GetDrop()) << "half the popup and half the view";
    Step(*transition, 1);
    EXPECT_FLOAT_EQ(c.first, TranslationY());
    Step(*transition, 3);
    EXPECT_FLOAT_EQ(c.half, TranslationY()) << "halfway";
    EXPECT_TRUE(transition->IsTransparent()) << "the screens behind keep being drawn";
    Step(*transition, 2);
    EXPECT_TRUE(transition->IsTransitionOver()) << "no trail: over with its progress";
    EXPECT_FLOAT_EQ(c.last, TranslationY());
    EXPECT_EQ(!c.open, transition->IsTransparent()) << "opaque once in place";
    // Letting go of the transition must put the placement back. The closing case shows it best,
    // since the popup stands at -500 until then.
    transition = nullptr;
    EXPECT_EQ(0.0f, TranslationY()) << "a popup shown again by another effect appears in place";
  }
}

TEST_F(PopupTrailTransitionTest, TheTrailScalesWithThePopupWidthOverTheDesignWidth) {
  // "Designed" gives a width of 200, so its scale is 400 / 200 = 2. "Glowing" gives none, and the
  // expected 4 corresponds to a default design width of 100.
  const struct {
    const char* popup;
    float scaling;
  } cases[] = {{"Glowing", 4.0f}, {"Designed", 2.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.popup);
    MakePopup(c.popup);
    const RefCounterPtr<PopupTrailTransition> transition = Make(*popup, true, nullptr);
    ASSERT_NE(nullptr, transition->GetTrail());
    EXPECT_FLOAT_EQ(c.scaling, transition->GetTrail()->GetEmitter().GetScaling());
  }
  // Each transition is gone by the end of its loop pass, so it is the factory, not a living trail,
  // that has to keep the effect loaded.
  EXPECT_TRUE(factory->IsEffectCached()) << "the first trail's effects stay loaded";
}

TEST_F(PopupTrailTransitionTest, AClosingPopupContinuesTheTrailOfItsOpening) {
  MakePopup("Glowing");
  const RefCounterPtr<PopupTrailTransition> opening = Make(*popup, true, nullptr);
  // Handing over the opening as the previous transition is what makes the trail shared: both must
  // return the very same object, not an equal copy.
  const RefCounterPtr<PopupTrailTransition> closing = Make(*popup, false, opening.Get());
  ASSERT_NE(nullptr, opening->GetTrail());
  EXPECT_EQ(opening->GetTrail(), closing->GetTrail());

  // A plain framework transition has no popup trail to pass on, which forces the closing one to
  // create its own. The opening is still alive here, so the two trail addresses cannot coincide by
  // reuse of memory.
  const RefCounterPtr<tsr::ScreenTransition> other = new tsr::ScreenTransition(*popup, true);
  const RefCounterPtr<PopupTrailTransition> own = Make(*popup, false, other.Get());
  ASSERT_NE(nullptr, own->GetTrail()) << "after another opening it makes its own";
  EXPECT_NE(opening->GetTrail(), own->GetTrail());

  MakePopup("Bare");
  EXPECT_EQ(nullptr, Make(*popup, false, nullptr)->GetTrail());
}

TEST_F(PopupTrailTransitionTest, TheTrailEmitsAndSoundsWhileThePopupMoves) {
  MakePopup("Glowing");
  // Heard hands over the recorded sounds and starts afresh, so this call discards whatever was
  // noted before the transition existed. The later calls likewise see just the sounds since the
  // one before.
  Heard();
  const RefCounterPtr<PopupTrailTransition> transition = Make(*popup, true, nullptr);
  tsr::ParticleEmitter& emitter = transition->GetTrail()->GetEmitter();
  Step(*transition, 1);
  EXPECT_TRUE(emitter.IsEmitting());
  const std::vector<std::string> heard = Heard();
  EXPECT_EQ(1, std::count(heard.begin(), heard.end(), "Whoosh")) << "the sound starts with the movement";
  Step(*transition, 6);
  EXPECT_TRUE(transition->IsTransitionOver());
  EXPECT_FALSE(emitter.IsEmitting());
  // Frames after the end must neither restart the sound nor repeat it, hence the count of zero
  // over the whole rest of the run.
  Step(*transition, 3);
  const std::vector<std::string> later = Heard();
  EXPECT_EQ(0, std::count(later.begin(), later.end(), "Whoosh"));
}

TEST_F(PopupTrailTransitionTest, AClosingPopupWaitsForItsTrailButNotForEver) {
  const struct {
    const char* popup;
    bool overWithProgress;
    int minFramesAfter; // of 1/8 s after the movement ended
    int maxFramesAfter;
  } cases[] = {
      {"Bare", true, 0, 0},
      {"Glowing", false, 2, 12},    // dots of 40 frames die out after the emission
      {"Lingering", false, 24, 24}, // a trail that never dies: 3 s more
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.popup);
    MakePopup(c.popup);
    // Without a previous transition the closing popup makes its own trail, so each case waits for
    // an emitter that started with this very movement.
    const RefCounterPtr<PopupTrailTransition> transition = Make(*popup, false, nullptr);
    // Five frames cover the half second exactly. A closing transition counts its progress down, so
    // the finished movement reads 0 and not 1.
    Step(*transition, 5);
    EXPECT_FLOAT_EQ(0.0f, transition->GetProgress());
    // The end of the movement and the end of the transition are separate: the first is signalled
    // at once, while the second may be held back by the trail.
    EXPECT_TRUE(transition->IsOverSignalled()) << "the screen hears of the end of the movement";
    EXPECT_EQ(c.overWithProgress, transition->IsTransitionOver());
    int after = 0;
    // The cap of 100 frames, far above the 24 expected at most, turns an endless wait into a
    // failed check instead of a hanging test.
    while (!transition->IsTransitionOver() && after < 100) {
      Step(*transition, 1);
      ++after;
    }
    EXPECT_TRUE(transition->IsTransitionOver());
    EXPECT_GE(after, c.minFramesAfter);
    EXPECT_LE(after, c.maxFramesAfter);
  }
}

TEST_F(PopupTrailTransitionTest, ARecreatedPopupMovesWithoutTheOldTrail) {
  MakePopup("Glowing");
  const RefCounterPtr<PopupTrailTransition> transition = Make(*popup, true, nullptr);
  Step(*transition, 2);
  ASSERT_NE(nullptr, transition->GetTrail());
  // Holding the old screen keeps it alive through its own recreation, and makes the address
  // comparison below meaningful.
  const RefCounterPtr<tsr::TScreen> old = popup;
  old->Recreate(tsr::ProgressInfo::NoProgress());
  EXPECT_EQ(nullptr, transition->GetTrail());
  EXPECT_NE(old.Get(), &transition->GetScreen()) << "the transition follows the replacement";
  // From here on TranslationY has to measure the replacement, because that is the screen the
  // transition now moves.
  popup = dynamic_cast<tsr::TScreen*>(&transition->GetScreen());
  ASSERT_NE(nullptr, popup);
  Step(*transition, 6);
  EXPECT_TRUE(transition->IsTransitionOver());
  EXPECT_FLOAT_EQ(0.0f, TranslationY());
}

TEST_F(PopupTrailTransitionTest, AScreenThatIsNotATScreenGetsThePlainTimedTransition) {
  // The node does contain a trail, so the missing trail further down is owed to the kind of screen
  // and not to the settings.
  Put("GameData/xml/project.xml", "<project><Node>" + Trail("Glow") + "</Node></project>");
  // SetUp already wrote another project.xml under this name; clearing the cache makes the loader
  // read the new contents.
  tsr::ResourceLoader::Instance().ClearCache();
  RefCounterPtr<tsr::SettingsNode> node;
  tsr::ResourceLoader::Instance().Settings().GetSettingsNode(tsr::XmlPath(L"project/Node"), node);
  for (bool open : {true, false}) {
    SCOPED_TRACE(open);
    RefCounterPtr<tsr::ScreenTransition> out;
    // The factory is called directly with the fixture's plain screen and the duration as an
    // argument, since this node carries no transition settings for Make to go through.
    factory->CreateTransition(*screen, open, nullptr, 0.5f, node.Get(), out);
    auto* transition = dynamic_cast<PopupTrailTransition*>(out.Get());
    ASSERT_NE(nullptr, transition);
    EXPECT_FLOAT_EQ(0.0f, transition->GetDrop());
    EXPECT_EQ(nullptr, transition->GetTrail());
    // Four frames reach 3 x 0.125 = 0.375 s, short of the 0.5 s; the fifth completes it.
    Step(*transition, 4);
    EXPECT_FALSE(transition->IsTransparent());
    EXPECT_FALSE(transition->IsTransitionOver());
    Step(*transition, 1);
    EXPECT_TRUE(transition->IsTransitionOver());
  }
  EXPECT_EQ(L"popuptrail", factory->GetEffectName());
}

} // namespace
