/*
 * Lets tests run the real game screen and real location screens against an interface that only
 * records what it is asked to do. SetUp writes a complete set of small data files and loads the
 * game state from them, so a test need only call MakeScreen. The game screen gets its interface
 * through UIFactoryDouble, and the fixture's UI() hands the test that same UIDouble. What reaches
 * the double ends up as short strings in its calls and remarks lists, ready to be compared. The
 * objects refer to one another, so SetUp builds them from the renderer upwards and TearDown lets
 * them go from the screens downwards.
 */
#pragma once
// A game state over small demo-like locations in a temporary data folder, a
// game context with a recording audio library, and doubles of the in-game
// interface, its factory, waited operations and a collector.
#include "DelveCore/GameUI/GameUITestSupport.h"
#include "DelveCore/Location/ObjectTestSupport.h"
#include "Support/WhiteBmp.h"
#include "Tessera/Game/GameTestSupport.h"

#include <DelveCore/Game/GameScreen.h>
#include <DelveCore/Game/GameState.h>
#include <DelveCore/Game/GameWaitedOp.h>
#include <DelveCore/GameUI/GameUIFactory.h>
#include <DelveCore/GameUI/GameUIScreen.h>
#include <DelveCore/HOTaskUI/HOPanel.h>
#include <DelveCore/Level/HOCollector.h>
#include <DelveCore/Level/HOCollectorEventSink.h>
#include <DelveCore/Location/LocFindOperations.h>
#include <DelveCore/Location/LocPassage.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/LocationScreen/LocationScreen.h>

#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Nucleus/EventSource.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Sound/SonoSoundEngine.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include <string>
#include <vector>

namespace runnertest {

using tsr::RefCounterPtr;

// Casts character by character, so only plain ASCII comes through unchanged; use it for ids, names
// and messages, not for translated text.
inline std::string Narrow(const std::wstring& text) {
  return std::string(text.begin(), text.end());
}

// A loop renderer that makes a texture of every picture.
class TexturingLoopRenderer : public gametest::LoopRenderer {
public:
  using LoopRenderer::LoopRenderer;
  // The picture is ignored and a fake texture takes its place. The method is const while the fake
  // texture is handed a non-const renderer, hence the cast.
  void CreateTexture(int, tsr::Image&, unsigned int, RefCounterPtr<tsr::Texture>& texture) const override {
    texture = new rendertest::FakeTexture(const_cast<TexturingLoopRenderer&>(*this), 1024);
  }
  // Tiles of tiled pictures too.
  void CreateTexture(int, tsr::Image&, const tsr::RectT<int>&,
                     RefCounterPtr<tsr::Texture>& texture) const override {
    texture = new rendertest::FakeTexture(const_cast<TexturingLoopRenderer&>(*this), 1024);
  }
};

// The object of the location with the reference name; throws without one.
template <class T> T& FindObject(DelveCore::Location& location, const std::wstring& name) {
  std::vector<RefCounterPtr<DelveCore::LocObject>> objects;
  location.GetObjects(objects);
  for (const RefCounterPtr<DelveCore::LocObject>& object : objects) {
    // The first object with the name decides. If it is not a T, the reference cast throws
    // std::bad_cast instead of going on to a later object of the same name.
    if (object->Design().GetReferenceName(false) == name)
      return dynamic_cast<T&>(*object);
  }
  throw std::runtime_error("no object " + Narrow(name));
}

// Records remarks as "id flag priority", closes, story ends, locations and tasks.
class UIDouble : public DelveCore::GameUIScreen {
public:
  // The remark is made by its member initializer, so it exists here and only needs its owner. The
  // story is made in the body because it asks this screen for its screen manager, which the base
  // constructor must have set up first.
  UIDouble(DelveCore::GameState& state, tsr::ScreenManager& manager,
           DelveCore::GameScreenLoopController& controller, DelveCore::GameUIFactory& factory)
      : GameUIScreen(state, manager, controller, factory, tsr::ProgressInfo::NoProgress()) {
    remark->owner = this;
    story = new StoryDouble(*this, factory);
  }
  void CalcScene() override {}
  void SetHOTaskImpl(DelveCore::HOCollector* collector, DelveCore::HOPanel*) override {
    calls.push_back(collector ? "task" : "no task");
    // A null collector is logged as "no task" but does not clear the member, so a test can still
    // look at the last task after it was taken away.
    if (collector)
      task = collector;
  }
  void SetLocationScreenImpl(DelveCore::LocationScreen* screen) override {
    calls.push_back(screen ? "location" : "no location");
  }
  // Stored and returned unchanged by the getter below, so the game screen reads back the board it
  // last asked for.
  void ShowGameBoardImpl(DelveCore::e_GameBoard board) override { shown = board; }
  DelveCore::e_GameBoard GetShownGameBoardImpl() const override { return shown; }
  // Over from the start, so whoever waits for the board to change does not have to wait for
  // frames.
  bool IsShowGameBoardAnimationOverImpl() const override { return true; }
  void UpdateScore(const std::wstring&) override {}
  DelveCore::Remark& GetRemark() const override { return *remark; }
  DelveCore::Story& GetStory() const override { return *story; }

  struct RemarkDouble : DelveCore::Remark {
    RefCounterPtr<DelveCore::GameWaitedOp> ShowRemark(const std::wstring& id, bool flag,
                                                      DelveCore::e_RemarkPriority priority) override {
      // Flag and priority are written as numbers: the id door_locked with a set flag and a
      // priority of value 2 is recorded as "door_locked 1 2".
      owner->remarks.push_back(Narrow(id) + (flag ? " 1 " : " 0 ") + std::to_string(priority));
      if (shows)
        DelveCore::Remark::ShowRemark(id, flag, priority);
      // Null even when the base class has shown the remark, so the caller gets no operation to
      // wait for.
      return nullptr;
    }
    // Each request to close is logged, whether or not a remark was shown before it.
    void CloseRemark() override {
      owner->calls.push_back("close remark");
      if (shows)
        DelveCore::Remark::CloseRemark();
    }
    // Goes into remarks rather than calls, so that arrows and remarks keep their order among
    // themselves.
    void ShowTutorArrow(DelveCore::e_HintArrowDir dir, const std::wstring& name) override {
      owner->remarks.push_back("arrow " + std::to_string(dir) + " " + Narrow(name));
    }
    // A plain pointer, because the owner holds this remark by a counted one; counting in both
    // directions would keep the two alive for ever.
    UIDouble* owner = nullptr;
    // Keeps the remark it shows, as the interface does, until it is closed.
    bool shows = false;
  };
  // A real story over the factory's renderer that records its ends.
  struct StoryDouble : DelveCore::Story {
    // Within the initializer list the name owner means the parameter. The member is set only after
    // the base story has been built.
    StoryDouble(UIDouble& owner, DelveCore::GameUIFactory& factory)
        : Story(owner.GetScreenManager(), factory, owner, tsr::ProgressInfo::NoProgress()), owner(&owner) {}
    // Logged before the base class runs, so this entry stands ahead of whatever ending the story
    // adds to the list.
    void FinishStory() override {
      owner->calls.push_back("finish story");
      Story::FinishStory();
    }
    UIDouble* owner;
  };

  // Each of the two lists keeps its own order, but nothing tells how an entry in one lies in time
  // to an entry in the other.
  std::vector<std::string> calls;
  std::vector<std::string> remarks;
  DelveCore::e_GameBoard shown = DelveCore::e_GameBoard_None;
  RefCounterPtr<RemarkDouble> remark = new RemarkDouble;
  RefCounterPtr<StoryDouble> story;
  // The last task handed over.
  RefCounterPtr<DelveCore::HOCollector> task;
};

class UIFactoryDouble : public DelveCore::GameUIFactory {
public:
  void CreateGameUI(DelveCore::GameState& state, tsr::ScreenManager& manager,
                    DelveCore::GameScreenLoopController& controller, tsr::ProgressInfo,
                    tsr::ScreenRefCounterPtr<DelveCore::GameUIScreen>& screen) override {
    // Kept by a counted pointer as well as handed out, so the test can inspect the interface that
    // the screen under test was given.
    made = new UIDouble(state, manager, controller, *this);
    screen = made.Get();
  }
  // Leaves the output pointer as the caller passed it.
  void CreateRemarkUI(tsr::ScreenManager&, tsr::TScreen&, tsr::ProgressInfo,
                      tsr::RefCounterPtr<DelveCore::RemarkUI>&) override {}
  void CreateStoryUI(tsr::ScreenManager&, tsr::TScreen&, tsr::ProgressInfo,
                     tsr::RefCounterPtr<DelveCore::StoryUI>& ui) override {
    ui = storyUI;
  }
  RefCounterPtr<UIDouble> made;
  // Handed to every story made; null by default.
  RefCounterPtr<DelveCore::StoryUI> storyUI;
};

class OpDouble : public DelveCore::GameWaitedOp {
public:
  // The operation is pending until the test sets over, which is how a test chooses the moment a
  // wait ends.
  explicit OpDouble(const wchar_t* id = L"") : id(id) {}
  const wchar_t* GetWaitedOpId() const override { return id; }
  bool IsWaitedOpOver() override { return over; }
  // Only the pointer is kept, so the text must outlive the operation; a string literal does.
  const wchar_t* id;
  bool over = false;
};

// What a task wait needs of a collector.
class CollectorDouble : public tsr::RefCounter, public tsr::EventSourceT<DelveCore::HOCollectorEventSink> {
public:
  // The solved flag is whatever the test sets, with no puzzle behind it. Changing it signals
  // nothing by itself; the test sends the event through the event source base.
  CollectorDouble(DelveCore::Location& location, bool solved) : location(&location), solved(solved) {}
  DelveCore::Location& GetLocation() const { return *location; }
  bool IsHOTaskSolved() const { return solved; }
  RefCounterPtr<DelveCore::Location> location;
  bool solved;
};

// Both passage emitters name the same particle file and the same emitter in it, so the one file
// that SetUp copies serves the two. Being inline, the string is one object shared by the sources
// that include this header.
inline const std::string c_ProjectXml =
    "<project><Screens>" + gameuitest::MinimalGameUIXml() +
    "<Game><Cache/></Game><Location><Effects><TParticleEmitter>"
    "<ActivePassage><Source>particles/passage.kiln</Source><EmitterName>ActivePassage</EmitterName></"
    "ActivePassage>"
    "<GhostPortal_PC><Source>particles/passage.kiln</Source><EmitterName>ActivePassage</EmitterName>"
    "</GhostPortal_PC></TParticleEmitter></Effects><TImage>"
    "<FlashlightCircle><Source>gfx/white.bmp</Source></FlashlightCircle>"
    "<FlashlightWhite><Source>gfx/white.bmp</Source></FlashlightWhite></TImage></Location></Screens>"
    "<GameParameters><Remark><EquipmentCheckPeriod>10</EquipmentCheckPeriod></Remark></GameParameters>"
    "<Effects><SonoEvents><EquipmentArmed>Equipment Armed</EquipmentArmed>"
    "<EquipmentFail>Equipment Fail</EquipmentFail></SonoEvents></Effects></project>";

// The remarks are numbered from zero: a count of 2 gives R0 and R1, and a count of 0 gives an
// element with nothing in it.
inline std::string RemarkClass(const std::string& name, int count) {
  std::string xml = "<" + name + ">";
  for (int i = 0; i < count; ++i)
    xml += "<R" + std::to_string(i) + "><EN>text</EN></R" + std::to_string(i) + ">";
  return xml + "</" + name + ">";
}

// garden: a passage to hall (id 1), a search object with two remarks (id 2)
// and an inventory object "key" (id 3); hall: an existing ghost portal (id
// 1); cellar: an inventory object "lamp" (id 1).
class GameScreenFixture : public gametest::ContextFixture {
protected:
  void SetUp() override {
    ContextFixture::SetUp();
    // Sound events reach the recording library; pictures make textures.
    context = nullptr;
    // The old context was dropped first because it stood on the old renderer. The clock must let
    // go of that renderer too before the assignment below replaces it, and is then attached to the
    // new one.
    clock->Detach();
    renderer = new TexturingLoopRenderer(*window);
    clock->Attach(*renderer);
    engine = new tsr::SonoSoundEngine(L"data", *window);
    context = new tsr::GameContext(*renderer, engine);
    Put("GameData/xml/project.xml", c_ProjectXml);
    for (const auto& file : gameuitest::MinimalGameUIFiles())
      Put(file.first, file.second);
    // The demo passage effect serves every emitter of the location screens.
    const char* binary = std::getenv("MW_BINARY_DIR");
    // Stops the set-up here, since the std::string below must not be built from a null pointer.
    ASSERT_NE(nullptr, binary);
    Put("GameData/particles/passage.kiln",
        mwtest::ReadFile(std::string(binary) + "/data/GameData/particles/passage.kiln"));
    // The framework's settings with the manual location screen's node.
    Put("GameData/xml/framework.xml",
        "<framework><TSonoMusic><MainMusic/></TSonoMusic><ManualScreen/></framework>");
    // WrongInventoryItem has three texts so that a choice among several can be seen, while Empty
    // has none and covers a class with nothing to say.
    Put("GameData/xml/text_project.xml",
        "<Texts><Remarks><common>" + RemarkClass("WrongInventoryItem", 3) +
            RemarkClass("WrongInventorySite", 1) + RemarkClass("FlashlightNotNeeded", 1) +
            RemarkClass("FlashlightStillNeeded", 1) + RemarkClass("FlashlightNeeded", 1) +
            RemarkClass("SpiritgogglesNeeded", 1) + RemarkClass("SpiritgogglesNotNeeded", 1) +
            RemarkClass("SpiritgogglesStillNeeded", 1) + RemarkClass("DivingSetNotNeeded", 1) +
            RemarkClass("ArmorNotNeeded", 1) + RemarkClass("ArmorStillNeeded", 1) + RemarkClass("Empty", 0) +
            "</common></Remarks></Texts>");
    std::string items;
    for (const char* name : {"flashlight", "spiritgoggles", "divingset", "armor", "hammer"})
      items += std::string("<InventoryItem><Name>") + name +
               "</Name><Equipment>true</Equipment><Custom>true</Custom>"
               "</InventoryItem>";
    // The items key and lamp share their names with the Inventory objects of garden and cellar.
    // The name coin belongs to a search object of the garden instead.
    for (const char* name : {"key", "lamp", "coin"})
      items += std::string("<InventoryItem><Name>") + name + "</Name><Custom>true</Custom></InventoryItem>";
    Put("GameData/xml/inventory.xml",
        "<inventory><InventoryItems>" + items + "</InventoryItems></inventory>");
    Put("GameData/xml/locations.xml",
        "<Locations><StartLocation>garden</StartLocation>"
        "<Location><Name>garden</Name><Source>garden.psd</Source></Location>"
        "<Location><Name>hall</Name><Source>hall.psd</Source></Location>"
        "<Location><Name>cellar</Name><Source>cellar.psd</Source></Location></Locations>");
    // The number after the layer name is the object's id, and the settings file refers to it:
    // Object1 there is the door and Object2 the vase. The key and the coin have no settings.
    Put("GameData/xml/locations/garden.xml",
        loctest::Level(loctest::Group("LocationPassage", "door", 1, false, "0, 100, 0, 100") +
                       loctest::Group("SearchObject", "vase", 2, false, "200, 210, 0, 10") +
                       loctest::Group("Inventory", "key", 3, false, "300, 310, 0, 10") +
                       loctest::Group("SearchObject", "coin", 4, false, "400, 410, 0, 10")));
    Put("GameData/xml/locations/garden_settings.xml",
        "<Settings><Object1><GotoLocation>hall</GotoLocation><InitiallyOpen>false</InitiallyOpen>"
        "<Remarks><Remark><RemarkId>door_locked</RemarkId></Remark></Remarks></Object1>"
        "<Object2><Remarks><Remark><RemarkId>vase_a</RemarkId></Remark></Remarks></Object2></Settings>");
    Put("GameData/xml/locations/hall.xml",
        loctest::Level(loctest::Group("GhostPortal", "portal", 1, false, "100, 200, 0, 100")));
    Put("GameData/xml/locations/hall_settings.xml", "<Settings><Object1/></Settings>");
    Put("GameData/xml/locations/cellar.xml",
        loctest::Level(loctest::Group("Inventory", "lamp", 1, false, "0, 10, 0, 10")));
    // The files have just been written anew. Whatever an earlier test in this process left in the
    // cache must go before the game state reads them.
    tsr::ResourceLoader::Instance().ClearCache();
    state = new DelveCore::GameState(tsr::ProgressInfo::NoProgress());
    state->SetCurrentLocation(L"garden");
    manager = new tsr::ScreenManager(*context, nullptr);
  }
  void TearDown() override {
    // The game screen goes first, while the state, the manager and the factory it was built on
    // still exist.
    if (screen)
      screen->Dispose();
    screen = nullptr;
    for (const tsr::ScreenRefCounterPtr<DelveCore::LocationScreen>& made : locationScreens)
      made->Dispose(false);
    locationScreens.clear();
    factory = nullptr;
    // The manager lets its screens go while the state and the context are still there.
    manager->ReleaseScreens();
    manager = nullptr;
    state = nullptr;
    context = nullptr;
    engine = nullptr;
    // The base comes last, because the window and the clock it set up are needed until everything
    // above is released.
    ContextFixture::TearDown();
  }

  void MakeScreen() {
    factory = new UIFactoryDouble;
    screen = new DelveCore::GameScreen(*state, *manager, *factory, tsr::ProgressInfo::NoProgress());
  }
  // Valid only once a game screen has asked the factory for its interface; until then made is
  // null.
  UIDouble& UI() const { return *factory->made; }
  // A location screen of the named location, disposed at the end of the test.
  DelveCore::LocationScreen& MakeLocationScreen(const std::wstring& name) {
    tsr::ScreenRefCounterPtr<DelveCore::LocationScreen> made;
    try {
      DelveCore::LocationScreen::Create(*context, nullptr, Find(name), tsr::ProgressInfo::NoProgress(), made);
    } catch (const tsr::Exception& e) {
      // Puts the exception's wide text into the test's output; the rethrow then ends the test as
      // usual.
      ADD_FAILURE() << Narrow(e.GetText());
      throw;
    }
    // The list keeps the screen alive after this call, so the returned reference holds until
    // TearDown disposes the screen.
    locationScreens.push_back(made);
    return *made;
  }
  // The name must be one from locations.xml, as the result is dereferenced at once.
  DelveCore::Location& Find(const std::wstring& name) const {
    return *state->GetLocationManager().FindLocation(name);
  }
  template <class T> static T& Object(DelveCore::Location& location, const std::wstring& name) {
    return FindObject<T>(location, name);
  }

  // TearDown sets these to null one by one, so their order of declaration does not decide the
  // order of release.
  RefCounterPtr<tsr::SonoSoundEngine> engine;
  RefCounterPtr<DelveCore::GameState> state;
  RefCounterPtr<tsr::ScreenManager> manager;
  RefCounterPtr<UIFactoryDouble> factory;
  RefCounterPtr<DelveCore::GameScreen> screen;
  std::vector<tsr::ScreenRefCounterPtr<DelveCore::LocationScreen>> locationScreens;
};

} // namespace runnertest
