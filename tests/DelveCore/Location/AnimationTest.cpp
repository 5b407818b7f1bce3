// Location animations: cases from the settings, the start conditions, stop
// frames, audio events, saved progress and broken frame lists. Stepped like
// frames of the fixed-step clock.
#include "DelveCore/Location/ObjectTestSupport.h"
#include "DelveCore/Location/SoundScreenSupport.h"
#include "Support/WhiteBmp.h"
#include "Tessera/Sound/SoundTestSupport.h"

#include <DelveCore/Location/LocAnimation.h>
#include <DelveCore/Location/LocAnimationSprite.h>
#include <DelveCore/Location/LocVocabulary.h>
#include <DelveCore/Location/Location.h>

#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Game/Tools/FixedStepClock.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Sound/SonoLibrary.h>
#include <Tessera/Sound/SonoSoundEngine.h>
#include <Tessera/Timeline/TimelineAnimation.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using DelveCore::LocAnimation;
using DelveCore::LocAnimationCase;
using loctest::Group;
using tsr::RefCounterPtr;

// The step counts in the tests are sixtieths of a second. With timelines running at one frame a
// second, Step(60) moves one frame and Step(150) moves 2.5.
const float c_Step = static_cast<float>(tsr::FixedStepClock::c_FrameStep);

// An animation layer of count frames, each with a picture.
std::string Animation(const std::string& name, int id, int count = 4) {
  // The children are added from f0 upwards, but the last child is frame 0, so a layer of four
  // starts with the picture called f3. The frames share one bitmap file, which the fixture writes.
  std::string frames;
  for (int i = 0; i < count; ++i)
    frames += Group("Image", name + " f" + std::to_string(i), 0, false, "10, 50, 10, 30",
                    "<Source>gfx/frame.bmp</Source>");
  return Group("Animation", name, id, false, "", frames);
}

RefCounterPtr<tsr::SettingsNode> Node(const std::string& xml) {
  return loctest::Settings(loctest::ParseXml(xml));
}

// Keeps the reported cases in order as plain pointers. They are compared by identity, so they must
// not be used once the host is gone.
class OverRecorder : public DelveCore::LocObjectEventSink {
public:
  void OnAnimationOver(LocAnimationCase& animationCase) override { over.push_back(&animationCase); }
  std::vector<LocAnimationCase*> over;
};

// Animations on a manual screen whose sound reaches a recording library.
class AnimationTest : public loctest::DataFolderTest {
protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    // Only a pointer is handed over. The library is a member of the fixture, so it is still there
    // while TearDown runs.
    tsr::SonoLibrary::Replace(&library);
    std::filesystem::create_directories(temp.File("data/GameData/gfx"));
    // The bitmap that the frames name as their source has to exist before Make initialises
    // rendering.
    mwtest::WriteFile(temp.File("data/GameData/gfx/frame.bmp"), mwtest::WhiteBmp(8, 8));
    // The screen comes before the sound engine, which is set up on it.
    fixture = std::make_unique<loctest::ScreenFixture>(temp, true);
    engine = loctest::UseSoundEngine(*fixture);
  }
  void TearDown() override {
    // Rendering is reset while the objects and the screen still exist, then the host goes, then
    // the screen with its sound. A test that never calls Make has no host, hence the empty list.
    for (DelveCore::LocObject* object : host ? host->Objects() : std::vector<DelveCore::LocObject*>())
      object->ResetRendering();
    host.reset();
    loctest::ReleaseSoundScreen(fixture, engine);
    DataFolderTest::TearDown();
  }
  // The layers in one level; every object initialised, drawn and in a new game.
  void Make(const std::string& layers) {
    // Order matters: objects are initialised, then given their rendering on the screen, and the
    // new game comes last so that it starts from complete objects.
    host = std::make_unique<loctest::TestHost>(loctest::Level(layers));
    host->InitializeObjects();
    for (DelveCore::LocObject* object : host->Objects())
      object->InitializeRendering(*fixture->screen);
    host->NewGame();
  }
  LocAnimation& Get(const std::wstring& name) const { return host->Get<LocAnimation>(name); }
  // Loads one object's settings and resets just that object's progress, so objects loaded earlier
  // keep theirs. The reset also clears runs left over from before, which lets a test load the same
  // object repeatedly.
  void Load(const std::wstring& name, const std::string& settings) {
    Get(name).Settings().LoadSettings(*Node(settings));
    Get(name).State().ResetGameState();
  }
  // Frames of the fixed-step clock.
  void Step(int frames = 1) {
    // Many small steps rather than one long one, so that waits, stop frames and ends are met at
    // the pace of the game's clock.
    for (int i = 0; i < frames; ++i)
      host->root->SignalCalcScene(c_Step, true);
  }
  // The audio events since the last call.
  std::vector<std::string> Heard() { return loctest::HeardSince(library, seen); }

  soundtest::RecordingLibrary library;
  std::unique_ptr<loctest::ScreenFixture> fixture;
  RefCounterPtr<tsr::SonoSoundEngine> engine;
  std::unique_ptr<loctest::TestHost> host;
  // How far Heard has read into the library's record. Because of it each event is reported once,
  // and an empty answer means nothing new since the last call.
  size_t seen = 0;
};

// An object has a main case even without settings, and cases from the settings are added behind
// it. Loading again must replace those added ones, not pile up more.
TEST_F(AnimationTest, CasesComeFromTheSettingsAndDoNotAccumulate) {
  Make(Animation("bird", 1));
  LocAnimation& bird = Get(L"bird");
  EXPECT_EQ(DelveCore::e_LocObjectType_Animation, bird.GetType());
  ASSERT_EQ(1u, bird.GetAllCases().size());
  EXPECT_EQ(L"main", bird.MainCase().GetName());
  // An empty name finds the main case, although that case is called "main" here.
  EXPECT_EQ(&bird.MainCase(), bird.GetCase(L""));
  EXPECT_EQ(4u, bird.MainCase().GetSprite().GetSpriteFrameCount());
  EXPECT_EQ(L"bird f3", bird.GetReferenceLayer()->GetName(false)) << "frame 0 is the last child";

  // Without "AnimationCases" the main case reads its keys from the object's node.
  const std::string plain = "<Object1><CaseName>fly</CaseName><Melting>true</Melting>"
                            "<SonoStart>flap</SonoStart></Object1>";
  Load(L"bird", plain);
  ASSERT_EQ(1u, bird.GetAllCases().size());
  EXPECT_EQ(L"fly", bird.MainCase().GetName());
  EXPECT_TRUE(bird.MainCase().IsMelting());
  // The stop text starts as "old" to show that an event missing from the settings overwrites the
  // caller's string with an empty one.
  std::wstring start, stop = L"old";
  bird.MainCase().GetSonoEvents(&start, &stop);
  EXPECT_EQ(L"flap", start);
  EXPECT_EQ(L"", stop);

  const std::string cases = "<Object1><AnimationCases><Case><CaseName>left</CaseName></Case><Other/>"
                            "<Case><CaseName>right</CaseName><AlwaysRender>true</AlwaysRender></Case>"
                            "</AnimationCases></Object1>";
  // Two Case children plus the main case make three; the Other element doesn't count. Were the
  // cases to accumulate, the second load would give five.
  for (int load = 0; load < 2; ++load) {
    Load(L"bird", cases);
    ASSERT_EQ(3u, bird.GetAllCases().size()) << "load " << load;
  }
  EXPECT_EQ(L"fly", bird.MainCase().GetName()) << "a missing name keeps the current one";
  // The order is that of the settings: main at 0, left at 1, right at 2.
  EXPECT_EQ(bird.GetAllCases()[2].Get(), bird.GetCase(L"right"));
  EXPECT_TRUE(bird.GetCase(L"right")->IsAlwaysRender());
  EXPECT_EQ(nullptr, bird.GetCase(L"Right")) << "names compare exactly";
  // The main case can't be deleted, so the object keeps at least one case. Deleting "left" then
  // takes the count from three to two.
  EXPECT_FALSE(bird.DeleteCase(bird.MainCase()));
  EXPECT_TRUE(bird.DeleteCase(*bird.GetCase(L"left")));
  EXPECT_EQ(2u, bird.GetAllCases().size());
}

// Texts are matched with exact case, and an unknown or empty one falls back to OnEnter. So
// "onclick" makes an animation that starts on entering, not on a click.
TEST_F(AnimationTest, StartConditionTexts) {
  const struct {
    const wchar_t* text;
    DelveCore::e_AnimationStartCondition condition;
  } cases[] = {{L"", DelveCore::e_AnimationStartCondition_OnEnter},
               {L"OnEnter", DelveCore::e_AnimationStartCondition_OnEnter},
               {L"OnClick", DelveCore::e_AnimationStartCondition_OnClick},
               {L"OnMouseover", DelveCore::e_AnimationStartCondition_OnMouseover},
               {L"ByScript", DelveCore::e_AnimationStartCondition_ByScript},
               {L"onclick", DelveCore::e_AnimationStartCondition_OnEnter},
               {L"Sometimes", DelveCore::e_AnimationStartCondition_OnEnter}};
  for (const auto& c : cases)
    EXPECT_EQ(c.condition, DelveCore::StringToAnimationStartCondition(c.text)) << tsr::CharConv::WToA(c.text);
  EXPECT_EQ(L"ByScript",
            DelveCore::AnimationStartConditionToString(DelveCore::e_AnimationStartCondition_ByScript));
  // The value 4 is none of the named conditions and gives an empty text instead of an error.
  EXPECT_EQ(L"",
            DelveCore::AnimationStartConditionToString(static_cast<DelveCore::e_AnimationStartCondition>(4)));
}

// A request starts the objects whose condition matches. For mouseover the name must match too: it
// is compared with StartConditionParam if there is one (door waits for "knob"), else with the
// object's script name (window answers to "pane").
TEST_F(AnimationTest, RequestsStartTheCasesTheirConditionNames) {
  Make(Animation("door", 1) + Animation("window", 2) + Animation("clock", 3) + Animation("fan", 4) +
       Animation("smoke", 5));
  const std::vector<std::wstring> names = {L"door", L"window", L"clock", L"fan", L"smoke"};
  const auto loadAll = [&] {
    Load(L"door", "<Object1><StartCondition>OnMouseover</StartCondition>"
                  "<StartConditionParam>knob</StartConditionParam></Object1>");
    // The added Case is empty, yet it has to start along with the main one; the check on every
    // case below relies on this object.
    Load(L"window", "<Object2><ScriptName>pane</ScriptName><StartCondition>OnMouseover</StartCondition>"
                    "<AnimationCases><Case/></AnimationCases></Object2>");
    Load(L"clock", "<Object3><StartCondition>OnClick</StartCondition></Object3>");
    Load(L"fan", "<Object4><StartCondition>OnClick</StartCondition></Object4>");
    Load(L"smoke", "<Object5><StartCondition>ByScript</StartCondition></Object5>");
  };
  // "door" starts nothing, as the layer's own name plays no part once a parameter is set. An empty
  // mouseover name also matches nothing. A click ignores the name, so both click objects start.
  const struct {
    DelveCore::e_AnimationStartCondition condition;
    const wchar_t* name;
    std::vector<std::wstring> started;
  } requests[] = {
      {DelveCore::e_AnimationStartCondition_OnMouseover, L"knob", {L"door"}},
      {DelveCore::e_AnimationStartCondition_OnMouseover, L"door", {}},
      {DelveCore::e_AnimationStartCondition_OnMouseover, L"pane", {L"window"}},
      {DelveCore::e_AnimationStartCondition_OnMouseover, L"", {}},
      {DelveCore::e_AnimationStartCondition_OnClick, L"anything", {L"clock", L"fan"}},
      {DelveCore::e_AnimationStartCondition_OnEnter, L"", {}},
      {DelveCore::e_AnimationStartCondition_ByScript, L"", {L"smoke"}},
  };
  for (const auto& request : requests) {
    // Loading afresh for each request resets the runs, so a start from one row can't be counted in
    // the next.
    loadAll();
    for (const std::wstring& name : names)
      Get(name).StartAnimations(request.condition, request.name);
    std::vector<std::wstring> started;
    for (const std::wstring& name : names) {
      // An object is listed by its main case; its other cases must then be running as well.
      bool all = true;
      for (const auto& animationCase : Get(name).GetAllCases())
        all = all && animationCase->IsStarted();
      if (Get(name).MainCase().IsStarted()) {
        EXPECT_TRUE(all) << "every case of " << tsr::CharConv::WToA(name);
        // Names are collected in the fixed order of the list above, which is why the expected
        // vectors can be compared as they stand.
        started.push_back(name);
      }
    }
    EXPECT_EQ(request.started, started) << request.condition << " " << tsr::CharConv::WToA(request.name);
  }
}

// Both objects are clicked twice with a finished run between. The one without MultiStart remembers
// that it was started and ignores the second click.
TEST_F(AnimationTest, OnlyMultiStartRunsAgainAfterARunWasStepped) {
  Make(Animation("once", 1) + Animation("often", 2));
  Load(L"once", "<Object1><StartCondition>OnClick</StartCondition></Object1>");
  Load(L"often", "<Object2><StartCondition>OnClick</StartCondition><MultiStart>true</MultiStart></Object2>");
  const auto click = [&] {
    Get(L"once").StartAnimations(DelveCore::e_AnimationStartCondition_OnClick, L"");
    Get(L"often").StartAnimations(DelveCore::e_AnimationStartCondition_OnClick, L"");
  };
  click();
  // Five seconds, one more than four frames need.
  Step(300);
  EXPECT_FALSE(Get(L"once").MainCase().IsStarted()) << "four frames at one a second are over";
  EXPECT_TRUE(Get(L"once").MainCase().WasStarted());
  click();
  EXPECT_FALSE(Get(L"once").MainCase().IsStarted());
  EXPECT_TRUE(Get(L"often").MainCase().IsStarted());
  // The scripts' start always restarts.
  Get(L"once").MainCase().StartAnimation();
  // A direct start doesn't look at MultiStart or at the earlier run, and begins again at frame 0.
  EXPECT_TRUE(Get(L"once").MainCase().IsStarted());
  EXPECT_FLOAT_EQ(0, Get(L"once").MainCase().GetTimeline().GetFrame());
}

TEST_F(AnimationTest, AStopFrameHoldsTheRunWithoutEndingIt) {
  Make(Animation("curtain", 1));
  // The frame count comes from the settings, so the timeline runs to 10 although the layer has
  // four pictures.
  Load(L"curtain", "<Object1><SonoStop>shut</SonoStop><TimelineAnimation><FrameCount>10</FrameCount>"
                   "</TimelineAnimation></Object1>");
  OverRecorder over;
  Get(L"curtain").Events().AddSink(over);
  LocAnimationCase& curtain = Get(L"curtain").MainCase();
  curtain.SetStopFrame(5);
  curtain.StartAnimation();
  // 4.5 seconds bring it to frame 4.5, just short of the stop at 5.
  Step(270);
  EXPECT_NEAR(4.5f, curtain.GetTimeline().GetFrame(), 0.01f);
  // A stalled frame of 2.5 seconds would carry it to frame 7.
  host->root->SignalCalcScene(2.5f, true);
  EXPECT_FLOAT_EQ(5, curtain.GetTimeline().GetFrame());
  // Two more seconds change nothing: the run is held, not over, so it still counts as started and
  // reports neither its stop sound nor its end.
  Step(120);
  EXPECT_FLOAT_EQ(5, curtain.GetTimeline().GetFrame());
  EXPECT_TRUE(curtain.IsStarted());
  EXPECT_EQ(std::vector<std::string>{}, Heard()) << "no stop event while it holds";
  EXPECT_TRUE(over.over.empty());

  // Continue: it plays to its end.
  curtain.SetStopFrame(-1);
  Step(60 * 6);
  EXPECT_FALSE(curtain.IsStarted());
  EXPECT_EQ(std::vector<std::string>{"shut"}, Heard());
  EXPECT_EQ(std::vector<LocAnimationCase*>{&curtain}, over.over);
  // The recorder is a local, so it is taken off the object before it goes out of scope.
  Get(L"curtain").Events().RemoveSink(over);
}

TEST_F(AnimationTest, AudioEventsFollowTheWaitAndTheRestart) {
  Make(Animation("bell", 1));
  // Equal minimum and maximum make the random wait exactly half a second, which is 30 steps.
  Load(L"bell", "<Object1><SonoStart>ring</SonoStart><SonoStop>hush</SonoStop><TimelineAnimation>"
                "<FrameCount>4</FrameCount><WaitBeforeStartMin>0.5</WaitBeforeStartMin>"
                "<WaitBeforeStartMax>0.5</WaitBeforeStartMax></TimelineAnimation></Object1>");
  LocAnimationCase& bell = Get(L"bell").MainCase();
  bell.StartAnimation();
  EXPECT_EQ(std::vector<std::string>{}, Heard()) << "nothing when the run is asked for";
  // One step short of the wait: 29 sixtieths are about 0.483 seconds.
  Step(29);
  EXPECT_TRUE(bell.GetTimeline().IsWaiting());
  EXPECT_EQ(std::vector<std::string>{}, Heard()) << "nothing during the wait";
  int frames = 0;
  // Allows a few steps for rounding at the end of the wait, and the limit of 5 stops the loop if
  // no event comes. The call to Heard also uses up the start event, so the checks below see just
  // what follows it.
  while (Heard().empty() && frames < 5) {
    Step();
    ++frames;
  }
  EXPECT_LT(frames, 5) << "the start event comes right after the wait";
  EXPECT_FALSE(bell.GetTimeline().IsWaiting());

  // A restart of a run that has sounded stops it first.
  bell.StartAnimation();
  EXPECT_EQ(std::vector<std::string>{"hush"}, Heard());
  // The restart began a new wait. Stopping a run that made no sound yet would send a stop event
  // without a start, so nothing is heard.
  bell.StartAnimation();
  EXPECT_EQ(std::vector<std::string>{}, Heard()) << "the new run has not sounded yet";

  // Hidden cases, objects that are hidden or not there stand still.
  Step(45);
  const float frame = bell.GetTimeline().GetFrame();
  Get(L"bell").SetExisting(false);
  Step(60);
  EXPECT_FLOAT_EQ(frame, bell.GetTimeline().GetFrame());
  Get(L"bell").SetExisting(true);
  // Hiding the object's picture hides the case too, and it stands still as it does when the object
  // doesn't exist.
  Get(L"bell").GetImage()->SetVisible(false);
  EXPECT_TRUE(bell.IsHidden());
  Step(60);
  EXPECT_FLOAT_EQ(frame, bell.GetTimeline().GetFrame());
}

// Three cases carry different progress: the main one runs, the second has a stop frame but isn't
// started, and the third is hidden. Each must get its own values back.
TEST_F(AnimationTest, ProgressIsSavedAndLoaded) {
  Make(Animation("flag", 1));
  const std::string settings = "<Object1><TimelineAnimation><FrameCount>10</FrameCount></TimelineAnimation>"
                               "<AnimationCases><Case/><Case/></AnimationCases></Object1>";
  Load(L"flag", settings);
  LocAnimation& flag = Get(L"flag");
  flag.MainCase().StartAnimation();
  flag.GetAllCases()[1]->SetStopFrame(3);
  flag.GetAllCases()[2]->SetHidden(true);
  // 150 steps take the main case to frame 2.5.
  Step(150);
  RefCounterPtr<tsr::XmlNode> saved;
  tsr::XmlFactory::CreateNewRoot(L"Object1", saved);
  flag.State().SaveGameState(*saved);

  // The new game wipes the run first, so a started case at frame 2.5 afterwards can come only from
  // the saved node.
  host->NewGame();
  EXPECT_FALSE(flag.MainCase().IsStarted());
  EXPECT_FLOAT_EQ(0, flag.MainCase().GetTimeline().GetFrame());
  flag.State().LoadGameState(*loctest::Settings(saved));
  EXPECT_TRUE(flag.MainCase().IsStarted());
  EXPECT_TRUE(flag.MainCase().WasStarted());
  EXPECT_NEAR(2.5f, flag.MainCase().GetTimeline().GetFrame(), 0.01f);
  EXPECT_FLOAT_EQ(3, flag.GetAllCases()[1]->GetStopFrame());
  EXPECT_FALSE(flag.GetAllCases()[1]->IsStarted());
  EXPECT_TRUE(flag.GetAllCases()[2]->IsHidden());
  // Nothing calls StartAnimation after loading. One second moves the run from 2.5 to 3.5.
  Step(60);
  EXPECT_NEAR(3.5f, flag.MainCase().GetTimeline().GetFrame(), 0.01f) << "the loaded run goes on";

  // Cases count only "Case" children; extra children are ignored, missing ones keep their state.
  flag.GetAllCases()[2]->SetHidden(false);
  // The single Case is the first one counted, so it belongs to index 1 and sets its stop frame to
  // 7. Index 2 has no element and stays as it was.
  flag.State().LoadGameState(*Node("<Object1><AnimationCases><Other><CaseHidden>true</CaseHidden></Other>"
                                   "<Case><StopFrame>7</StopFrame></Case></AnimationCases></Object1>"));
  EXPECT_FLOAT_EQ(7, flag.GetAllCases()[1]->GetStopFrame());
  EXPECT_FALSE(flag.GetAllCases()[2]->IsHidden());
  EXPECT_FALSE(flag.MainCase().IsStarted()) << "the main case reads the element itself";
}

TEST_F(AnimationTest, FrameListsWithoutPicturesAreRefused) {
  // Returns the text of the exception thrown while the host is built. The frames are thus checked
  // when the layers are read, before InitializeObjects.
  const auto error = [](const std::string& layers) {
    try {
      loctest::TestHost host(loctest::Level(layers));
    } catch (const tsr::Exception& e) {
      return tsr::CharConv::WToA(e.GetText());
    }
    return std::string("no error");
  };
  // The message gives the layer's path, level first, so the broken layer can be found in a large
  // location.
  EXPECT_EQ("There are no frames in animation: level/empty.", error(Group("Animation", "empty", 1)));
  // One frame without a source is enough to refuse the animation, even with a good frame beside
  // it.
  EXPECT_EQ("Animation frame has no image: level/bad/blank.",
            error(Group("Animation", "bad", 1, false, "",
                        Group("Image", "blank", 0, false, "0, 10, 0, 10") +
                            Group("Image", "ok", 0, false, "0, 10, 0, 10", "<Source>a.png</Source>"))));

  // A frame of another layer type only warns.
  loctest::TestHost host(
      loctest::Level(Group("Animation", "odd", 1, false, "",
                           Group("Background", "f", 0, false, "0, 10, 0, 10", "<Source>a.png</Source>"))));
  // The host is built in spite of the wrong layer type. The warning is searched for its fixed
  // part, so further details in the text don't matter.
  const std::vector<std::wstring>& warnings = host.warnings->GetWarnings();
  ASSERT_EQ(1u, warnings.size());
  EXPECT_NE(std::wstring::npos, warnings[0].find(L"Animation frame layer type is incorrect."));
}

// Runs a whole location instead of the test host. The bird names no start condition, so it gets
// OnEnter and starts with the location loop, while the gate waits for a click.
TEST_F(AnimationTest, TheLocationStartsEntryAnimationsAndReportsTheirEnd) {
  mwtest::WriteFile(temp.File("data/GameData/xml/locations/yard_settings.xml"),
                    "<Settings><Object1><Attributes><normal-world/></Attributes></Object1>"
                    "<Object2><StartCondition>OnClick</StartCondition></Object2></Settings>");
  // The settings file was written just now, so the loader's cache is dropped to have it read from
  // disk.
  tsr::ResourceLoader::Instance().ClearCache();
  RefCounterPtr<DelveCore::Location> location = new DelveCore::Location(
      L"yard", *loctest::LayerTree(loctest::Level(Animation("bird", 1) + Animation("gate", 2))),
      new DelveCore::LocVocabulary(L"", false));
  location->GameState().ResetGameState();
  // Listens on the location, which passes on the ends reported by its objects.
  struct Over : DelveCore::LocationEventSink {
    void OnAnimationOver(DelveCore::Location&, LocAnimationCase* animationCase) override {
      cases.push_back(animationCase);
    }
    std::vector<LocAnimationCase*> cases;
  } over;
  location->AddSink(over);
  std::vector<RefCounterPtr<DelveCore::LocObject>> objects;
  location->GetObjects(objects);
  ASSERT_EQ(2u, objects.size());
  // The objects come in layer order, bird before gate. Casting to a reference throws if one isn't
  // an animation.
  auto& bird = dynamic_cast<LocAnimation&>(*objects[0]);
  auto& gate = dynamic_cast<LocAnimation&>(*objects[1]);
  location->BeginLocationLoop();
  EXPECT_TRUE(bird.MainCase().IsStarted());
  EXPECT_FALSE(gate.MainCase().IsStarted());
  // Five seconds, enough for the bird's four frames. The gate never started, so it must not be
  // reported.
  for (int i = 0; i < 300; ++i)
    location->GetRootLayer().SignalCalcScene(c_Step, true);
  EXPECT_EQ(std::vector<LocAnimationCase*>{&bird.MainCase()}, over.cases);
  location->EndLocationLoop();
  // The sink is declared after the location and so is destroyed before it; without the removal the
  // location would keep a pointer to a dead object.
  location->RemoveSink(over);
  EXPECT_NE(std::string::npos, Log().find("SIGNAL OnAnimationOver: 'level/bird'"));
}

// The error from an animation without frames must leave the location's constructor. Swallowing it
// would give a location with an animation that has nothing to show.
TEST_F(AnimationTest, ALocationWithABrokenAnimationFailsToLoad) {
  RefCounterPtr<DelveCore::Location> location;
  EXPECT_THROW(location = new DelveCore::Location(
                   L"yard", *loctest::LayerTree(loctest::Level(Group("Animation", "empty", 1))),
                   new DelveCore::LocVocabulary(L"", false)),
               tsr::Exception);
}

} // namespace
