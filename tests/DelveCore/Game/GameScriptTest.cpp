// The level-script runtime over the small test locations: checkpoints and
// replays, recreation, navigation, the level jump, the library's globals and
// argument conventions, the sandbox, and errors raised inside a wait.
#include "DelveCore/Game/GameScreenTestSupport.h"
#include "Tessera/Game/ScreenTreeSupport.h"

#include <DelveCore/Game/Equipment.h>
#include <DelveCore/Game/GameRunner.h>
#include <DelveCore/Game/GameScript.h>
#include <DelveCore/Game/GameScriptEquipmentWaitedOp.h>
#include <DelveCore/GameUI/FadeShieldScreen.h>
#include <DelveCore/Level/LevelScript.h>
#include <DelveCore/Location/LocationGameState.h>

#include <Tessera/Game/GameSound.h>
#include <Tessera/Game/ScreenManagerEventSink.h>
#include <Tessera/Lua/LuaMachine.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Sound/Sound.h>

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

namespace {

using tsr::RefCounterPtr;

// Calls the step once a frame with the frame's number.
class EachFrame : public tsr::ScreenManagerEventSink {
public:
  // The step is moved into the sink, which calls it for as long as it is registered with the
  // manager.
  explicit EachFrame(std::function<void(int)> step) : m_step(std::move(step)) {}
  // The number is raised before the call, so the first frame is 1. It goes on counting when the
  // screens are recreated within one run, because the sink stays the same.
  void OnSuperCalcScene(tsr::ScreenManager&, float) override { m_step(++m_frame); }

private:
  std::function<void(int)> m_step;
  int m_frame = 0;
};

std::string Cdata(const std::string& text) {
  // Keeps characters such as < and & in a Lua chunk from being read as markup. The text itself
  // must not contain the closing mark, which Lua can produce in an expression like t[u[1]]>2.
  return "<![CDATA[" + text + "]]>";
}

// garden_a runs the chunk under test; hall_a, hall_ghost (ghost world) and
// cellar_a are there to be enabled and jumped to.
class GameScriptTest : public runnertest::GameScreenFixture {
protected:
  void SetUp() override {
    GameScreenFixture::SetUp();
    // The sound object is global to the process, so an earlier test could have left other volumes.
    // The volume test compares with exactly these two values.
    tsr::GameSound::GlobalSound().SetVolume(tsr::e_SoundVolume_SoundEffects, 0.7f);
    tsr::GameSound::GlobalSound().SetVolume(tsr::e_SoundVolume_Music, 0.5f);
  }
  void TearDown() override {
    // The runner was built on the manager and screen of the base fixture, so it is released before
    // they are. The bare script pointer must not be used after this.
    runner = nullptr;
    GameScreenFixture::TearDown();
  }

  // The game with the garden's chunk and the cheat chunks by level name.
  void MakeGame(const std::string& chunk, std::map<std::string, std::string> cheats = {}) {
    struct Level {
      const char* location;
      const char* name;
      const char* world;
    };
    // The hall has two levels, one for each world; the garden and the cellar have one. The level
    // names are what EnableLevel and the cheat chunks refer to.
    const Level levels[] = {{"garden", "garden_a", "normal-world"},
                            {"hall", "hall_a", "normal-world"},
                            {"hall", "hall_ghost", "ghost-world"},
                            {"cellar", "cellar_a", "normal-world"}};
    std::map<std::string, std::string> xml;
    std::map<std::string, std::string> texts;
    int number = 0;
    for (const Level& level : levels) {
      const std::string element = "Level" + std::to_string(++number);
      // Appending collects both hall levels under the one location. Only garden_a receives the
      // chunk under test. A level without an entry in the cheat map gets an empty cheat script,
      // since operator[] creates the missing entry.
      xml[level.location] +=
          "<" + element + "><LevelName>" + level.name + "</LevelName><World>" + level.world +
          "</World><LuaScript>" + Cdata(std::string(level.name) == "garden_a" ? chunk : std::string()) +
          "</LuaScript><CheatLuaScript>" + Cdata(cheats[level.name]) + "</CheatLuaScript></" + element + ">";
      texts[level.location] += "<" + element + "/>";
    }
    std::string levelsXml = "<levels>";
    std::string textsXml = "<text_levels>";
    int index = 0;
    // The map is walked by name, so the cellar becomes Location1, the garden Location2 and the
    // hall Location3. Both documents are numbered in the same loop and therefore keep matching
    // element names.
    for (const auto& location : xml) {
      const std::string element = "Location" + std::to_string(++index);
      levelsXml += "<" + element + "><LocationName>" + location.first + "</LocationName>" + location.second +
                   "</" + element + ">";
      textsXml += "<" + element + ">" + texts[location.first] + "</" + element + ">";
    }
    Put("GameData/xml/levels.xml", levelsXml + "</levels>");
    Put("GameData/xml/text_levels.xml", textsXml + "</text_levels>");
    // Tests call MakeGame several times with the same paths, so the cached documents of the call
    // before have to go before the new state is built.
    tsr::ResourceLoader::Instance().ClearCache();
    state = new DelveCore::GameState(tsr::ProgressInfo::NoProgress());
    state->SetCurrentLocation(L"garden");
    // Sets the normal-world level of each location. The hall's ghost world is left without one,
    // which the EnableLevel test relies on.
    Find(L"garden").GameState().SetCurrentLevel(false, L"garden_a");
    Find(L"hall").GameState().SetCurrentLevel(false, L"hall_a");
    Find(L"cellar").GameState().SetCurrentLevel(false, L"cellar_a");
    MakeScreen();
    auto owned = std::make_unique<DelveCore::GameScript>();
    // The bare pointer is taken before ownership moves to the runner. It stays valid until the
    // runner is released or replaced by another MakeGame.
    script = owned.get();
    runner = new DelveCore::GameRunner(*manager, *screen, std::move(owned));
    runner->CacheLocations(tsr::ProgressInfo::NoProgress());
  }
  // One visit of the garden; the step runs each frame. Bounded by frames.
  int Play(std::function<void(int)> step, int limit = 900) {
    EachFrame each(std::move(step));
    gametest::FrameLimit frameLimit(limit);
    manager->GetManagerEvents().AddSink(each);
    manager->GetManagerEvents().AddSink(frameLimit);
    // The result is the navigation code the visit ended with. In these tests 2 is going to a
    // location and 13 the main menu.
    int result = -1;
    try {
      result = static_cast<int>(script->Run(*runner));
    } catch (...) {
      // The sinks live on this stack frame, so they are removed on the error path too. The
      // exception is thrown on because several tests check its text.
      manager->GetManagerEvents().RemoveSink(frameLimit);
      manager->GetManagerEvents().RemoveSink(each);
      throw;
    }
    manager->GetManagerEvents().RemoveSink(frameLimit);
    manager->GetManagerEvents().RemoveSink(each);
    return result;
  }
  // Ends the visit with the main menu at that frame.
  std::function<void(int)> QuitAt(int at) {
    // The frame number is captured by value, since the returned function outlives this call.
    return [this, at](int frame) {
      if (frame == at)
        screen->QuitScreenLoop(DelveCore::e_GameNavigate_MainMenu, L"");
    };
  }
  // Takes the bare number so that tests can ask for any navigation; the target is the hall in each
  // case, even for codes that need none.
  void Quit(int code) { screen->QuitScreenLoop(static_cast<DelveCore::e_GameNavigate>(code), L"hall"); }
  int Checkpoint() const { return Find(L"garden").GameState().LevelState().GetScriptCheckpoint(); }
  void SetCheckpoint(int checkpoint) {
    // Must be called after MakeGame, which builds a new state and so loses a checkpoint set
    // earlier. A value of -1 marks the level as finished.
    Find(L"garden").GameState().LevelState().SetScriptCheckpoint(checkpoint);
  }
  bool Flag(const wchar_t* name) const { return state->GetStateFlag(name); }
  static float Volume(tsr::e_SoundVolume kind) { return tsr::GameSound::GlobalSound().GetVolume(kind); }
  // Runs the chunk and returns the text of the exception it ended with.
  std::wstring ErrorOf(const std::string& chunk) {
    MakeGame("");
    // The chunk goes straight into the level and not through the XML, since one case starts with
    // an escape character, which an XML document may not contain.
    state->GetCurrentLevel()->SetLuaScript(tsr::CharConv::AToW(chunk));
    try {
      // Ends the visit at frame 5 in case the chunk raises nothing; the text returned below then
      // makes the caller's comparison fail.
      Play(QuitAt(5));
    } catch (const tsr::Exception& e) {
      return e.GetText();
    }
    return L"(no exception)";
  }

  // Not owned: it points into the runner below and is valid only as long as that runner lives.
  DelveCore::GameScript* script = nullptr;
  RefCounterPtr<DelveCore::GameRunner> runner;
};

TEST_F(GameScriptTest, AChunkIsReplayedUpToItsCheckpointAndGoesOnLive) {
  MakeGame(R"(
    before1 = IsBeforeCheckpoint()
    query = GetStateFlag("seen") == nil and CheckInventoryItem("key") == nil and GetSoundVolume("music") == nil
    SonoEvent("Search Quiet")
    SonoEvent("Search Loud", true)
    WaitOp()
    SolveMinigame("Collapse")
    before2 = IsBeforeCheckpoint()
    WaitTime(100)
    after = IsBeforeCheckpoint()
    SonoEvent("Live")
    SetStateFlag("before1", before1)
    SetStateFlag("before2", before2)
    SetStateFlag("after", after)
    SetStateFlag("query", query)
    WaitState("end")
  )");
  state->SetStateFlag(L"seen", true);
  // The waits are counted in order: WaitOp is 1, SolveMinigame 2 and WaitTime(100) 3. So before2
  // is still taken during the search, and "after" is the first value taken live. The flags are set
  // live from values the replay kept in Lua globals.
  SetCheckpoint(3);
  // Remembers how many sounds were sent before the visit, so that only the later ones are
  // compared.
  const size_t heard = library.Names().size();
  int ended = 0;
  const int result = Play([&](int frame) {
    if (frame == 1) {
      EXPECT_TRUE(Flag(L"before1")) << "live after the third wait, before the first frame";
      EXPECT_EQ(3, Checkpoint()) << "the replayed checkpoints are not stored again";
      state->SetStateFlag(L"end", true);
    }
    // Checkpoint -1 appears when the chunk has run to its end. The visit itself goes on after
    // that, so the step has to quit it.
    if (!ended && Checkpoint() == -1) {
      ended = frame;
      screen->QuitScreenLoop(DelveCore::e_GameNavigate_MainMenu, L"");
    }
  });
  EXPECT_EQ(13, result);
  EXPECT_TRUE(Flag(L"before1"));
  EXPECT_TRUE(Flag(L"before2"));
  EXPECT_FALSE(Flag(L"after"));
  EXPECT_TRUE(Flag(L"query")) << "queries give nil while searching";
  std::vector<std::string> sent;
  // Other events, such as those of the location, may be among the names. Only the chunk's own are
  // kept, including "Search Quiet" if it were sent by mistake.
  for (const std::string& event : Events(heard))
    if (event.rfind("Search", 0) == 0 || event == "Live")
      sent.push_back(event);
  EXPECT_EQ((std::vector<std::string>{"Search Loud", "Live"}), sent);
  EXPECT_LE(ended, 3) << "the wait of 100 seconds was passed";
}

// A finished level's chunk does nothing live on a later visit, but sends again
// the events it replays on every visit (its music): after a load, what the
// level left playing plays again.
TEST_F(GameScriptTest, AFinishedLevelOnlyReplaysItsRepeatedEvents) {
  // No one sets the flag "never", so hearing "Later Theme" shows that waits are passed over and
  // the search goes on to the end of the chunk.
  MakeGame(R"(
    SonoEvent("Theme", true)
    SonoEvent("Quiet")
    SetStateFlag("ran")
    WaitOp()
    WaitState("never")
    SonoEvent("Later Theme", true)
    EndScript()
  )");
  SetCheckpoint(-1);
  const size_t heard = library.Names().size();
  EXPECT_EQ(13, Play(QuitAt(3)));
  EXPECT_FALSE(Flag(L"ran"));
  EXPECT_EQ(-1, Checkpoint());
  std::vector<std::string> sent;
  for (const std::string& event : Events(heard))
    if (event.find("Theme") != std::string::npos || event == "Quiet")
      sent.push_back(event);
  EXPECT_EQ((std::vector<std::string>{"Theme", "Later Theme"}), sent);
}

// A visit left for another location ends the chunk with "scriptbreak"; the
// checkpoint reached is kept, 0 when none was passed.
TEST_F(GameScriptTest, LeavingCutsTheChunkShortAndKeepsTheCheckpointReached) {
  struct Case {
    const char* chunk;
    int checkpoint;
  };
  // A wait counts once it is over: in row one nothing is, in row two WaitOp is. WaitForever()
  // counts although it is cut short, giving 2. In row four the missing operation and the puzzle
  // that cannot be built make 2. With false as last argument a wait does not count, so the last
  // row stays at 1.
  for (const Case& c :
       {Case{"WaitTime(5) SetStateFlag('after')", 0}, Case{"WaitOp() WaitTime(5) SetStateFlag('after')", 1},
        Case{"WaitOp() WaitForever() SetStateFlag('after')", 2},
        Case{"WaitOneOp('absent') SolveMinigame('NoKind') WaitTime(5)", 2},
        Case{"WaitTime(-1) WaitTime(0, false) WaitForever(false)", 1}}) {
    MakeGame(c.chunk);
    // Ten frames are far less than the five seconds of the waits, so the quit always falls inside
    // the last wait of the row.
    EXPECT_EQ(2, Play([&](int frame) {
                if (frame == 10)
                  Quit(2);
              }))
        << c.chunk;
    EXPECT_EQ(c.checkpoint, Checkpoint()) << c.chunk;
    EXPECT_FALSE(Flag(L"after")) << c.chunk;
    EXPECT_EQ(L"hall", screen->GetQuitInfo());
  }
}

// A navigation asked for between two waits is not lost: the next wait ends
// the chunk at once, whatever it waits for, and the level is not finished.
TEST_F(GameScriptTest, TheWaitAfterANavigationRequestEndsTheChunk) {
  struct Case {
    const char* chunk;
    int result;
  };
  // The waits after the request would take two seconds or never end. The result is the code of the
  // request, 2 for the hall and 13 for the main menu, and GameOver gives the main menu's code too.
  for (const Case& c :
       {Case{"GotoLocation('hall') WaitState('never')", 2}, Case{"GotoLocation('hall') WaitForever()", 2},
        Case{"GotoLocation('hall') WaitTime(2)", 2}, Case{"GotoLocation('hall') WaitOp()", 2},
        Case{"GameOver() WaitTime(2)", 13}, Case{"GameOver() WaitForever(false)", 13},
        Case{"GotoMainMenu() WaitState('never')", 13}, Case{"GotoMainMenu() WaitTime(2)", 13}}) {
    MakeGame(std::string(c.chunk) + " SetStateFlag('after')");
    int frames = 0;
    // The limit of 300 frames ends a run whose wait ignored the request; the test then fails
    // instead of hanging.
    EXPECT_EQ(c.result, Play([&](int frame) { frames = frame; }, 300)) << c.chunk;
    EXPECT_LE(frames, 2) << c.chunk;
    EXPECT_FALSE(Flag(L"after")) << c.chunk;
    // Checkpoint -1 would mean that the chunk was treated as completed, and a later visit would no
    // longer run it live.
    EXPECT_NE(-1, Checkpoint()) << c.chunk << ": the level is not finished";
  }
}

// An operation that ends during the wait does not shorten it.
TEST_F(GameScriptTest, AWaitForTimeRunsItsFullTime) {
  // The uncounted WaitForever keeps the chunk from finishing, so the checkpoint stays at 1 long
  // enough for the step to see it.
  MakeGame("WaitTime(1) WaitForever(false)");
  RefCounterPtr<runnertest::OpDouble> op = new runnertest::OpDouble;
  // The operation is over from the start, so it ends as soon as the loop looks at it, in the
  // middle of the timed wait.
  op->over = true;
  int waited = 0;
  Play([&](int frame) {
    if (frame == 5)
      screen->AddWaitedOp(*op);
    if (!waited && Checkpoint() == 1) {
      waited = frame;
      screen->QuitScreenLoop(DelveCore::e_GameNavigate_MainMenu, L"");
    }
  });
  EXPECT_GE(waited, 60) << "a second at 60 frames a second";
  EXPECT_LE(waited, 66);
}

TEST_F(GameScriptTest, RecreatingTheScreensReplaysWithinTheSameRun) {
  MakeGame(R"(
    replay = IsBeforeCheckpoint()
    WaitTime(1)
    if replay then SetStateFlag("replayed") end
    WaitState("go")
    SetStateFlag("done")
  )");
  int recreated = 0;
  int done = 0;
  const int result = Play([&](int frame) {
    // Checkpoint 1 means the wait of one second is over. Code 6 makes the run recreate its screens
    // and start the chunk again, this time with "replay" true, so "replayed" can only be set by
    // the second pass.
    if (!recreated && Checkpoint() == 1) {
      recreated = frame;
      Quit(6);
    } else if (recreated && frame == recreated + 3) {
      // Three frames are left for the new screens before the flag lets the chunk go on.
      state->SetStateFlag(L"go", true);
    } else if (recreated && !done && Flag(L"done")) {
      done = frame;
      screen->QuitScreenLoop(DelveCore::e_GameNavigate_MainMenu, L"");
    }
  });
  EXPECT_EQ(13, result);
  EXPECT_GT(recreated, 55);
  EXPECT_TRUE(Flag(L"replayed"));
  EXPECT_LT(done - recreated, 10) << "the replay passed the wait of one second";
  EXPECT_EQ(-1, Checkpoint());
}

// The cheat chunks of garden_a, hall_a and cellar_a lead round in a circle.
TEST_F(GameScriptTest, TheLevelJumpStopsAtItsTargetOrAtACycle) {
  struct Case {
    const wchar_t* target;
    const wchar_t* location;
    std::vector<const wchar_t*> flags;
  };
  // Names are compared without regard to case. To reach the cellar the cheats of the garden and
  // hall run, but not that of the target itself. For "nowhere" all three run, the last one leads
  // back to garden_a, and the jump stops there.
  for (const Case& c : {Case{L"HALL_A", L"hall", {L"cheat_garden"}},
                        Case{L"Cellar_A", L"cellar", {L"cheat_garden", L"cheat_hall"}},
                        Case{L"nowhere", L"garden", {L"cheat_garden", L"cheat_hall", L"cheat_cellar"}}}) {
    // Each cheat chunk sets a flag to show that it ran and returns the name of the level to go to
    // next.
    MakeGame("", {{"garden_a", "SetStateFlag('cheat_garden') return 'hall_a'"},
                  {"hall_a", "SetStateFlag('cheat_hall') return 'cellar_a'"},
                  {"cellar_a", "SetStateFlag('cheat_cellar') return 'garden_a'"}});
    EXPECT_TRUE(script->RunCheat(*runner, c.target));
    EXPECT_EQ(c.location, state->GetCurrentLocationName()) << c.target;
    for (const wchar_t* flag : {L"cheat_garden", L"cheat_hall", L"cheat_cellar"})
      EXPECT_EQ(std::count(c.flags.begin(), c.flags.end(), std::wstring(flag)) == 1, Flag(flag))
          << c.target << " " << tsr::CharConv::WToA(flag);
    // The garden's level was left by the jump, so it must not run live again on a later visit.
    EXPECT_EQ(-1, Checkpoint()) << "the garden counts as finished";
  }
}

TEST_F(GameScriptTest, EnableLevelSetsTheLevelOfItsWorldOrFails) {
  MakeGame(R"(EnableLevel("hall_ghost") EnableLevel("cellar_a"))");
  Play(QuitAt(2));
  const DelveCore::LocationGameStateData& hall = Find(L"hall").GameState().Data();
  // The ghost level goes into its own slot, and the hall's normal level stays as MakeGame set it.
  EXPECT_EQ(L"hall_ghost", hall.currentGhostWorldLevel);
  EXPECT_EQ(L"hall_a", hall.currentLevel);
  std::wstring world;
  std::wstring location;
  // The level enabled last is the next one, so the cellar is expected and not the hall.
  state->GetNextLevel(&world, &location);
  EXPECT_EQ(L"cellar", location);
}

// Every error but "scriptbreak" leaves Run as an exception with its text;
// the checkpoint stored before stays.
TEST_F(GameScriptTest, ErrorsLeaveRunWithTheirText) {
  struct Case {
    const char* chunk;
    const wchar_t* text;
  };
  // All chunks but the last pass a WaitOp first, so their error comes after checkpoint 1 was
  // stored. The last begins with the mark of a precompiled Lua chunk and is refused before
  // anything runs.
  for (const Case& c :
       {Case{"WaitOp() EnableLevel('nope')", L"There is no level with name 'nope'."},
        Case{"WaitOp() WaitOneOp()", L"bad argument #1 to 'WaitOneOp'"},
        Case{"WaitOp() CancelWaitedOp({})", L"bad argument #1 to 'CancelWaitedOp'"},
        Case{"WaitOp() TutorArrow('north')", L"bad argument #2 to 'TutorArrow'"},
        Case{"WaitOp() error('by the script')", L"by the script"},
        Case{"\x1bLua\x51", L"A level script must be source text, not a precompiled chunk."}}) {
    const std::wstring error = ErrorOf(c.chunk);
    // Only a part is searched for, since Lua may add the place of the error to its text.
    EXPECT_NE(std::wstring::npos, error.find(c.text)) << c.chunk << ": " << tsr::CharConv::WToA(error);
    // The first letter separates the rows: those starting with "WaitOp()" must have kept
    // checkpoint 1, the refused chunk never got past 0.
    EXPECT_EQ(c.chunk[0] == 'W' ? 1 : 0, Checkpoint()) << c.chunk;
  }
}

// A puzzle that cannot be built (here: no puzzle data at all) is logged and
// counted as skipped; the level goes on past it instead of failing at every load.
TEST_F(GameScriptTest, APuzzleThatCannotBeBuiltCountsAsSkipped) {
  MakeGame("WaitOp() SolveMinigame('Collapse') SetStateFlag('after')");
  // The chunk runs to its end within five frames, and the skipped puzzle leaves a flag made of its
  // name and "_WasSkipped".
  EXPECT_EQ(13, Play(QuitAt(5)));
  EXPECT_TRUE(Flag(L"after"));
  EXPECT_TRUE(Flag(L"Collapse_WasSkipped"));
  EXPECT_EQ(-1, Checkpoint());
}

// Booleans, texts and numbers as the scripts pass them.
TEST_F(GameScriptTest, ArgumentsFollowTheConventions) {
  struct Case {
    const char* chunk;
    const wchar_t* flag;
    bool set;
  };
  // SetStateFlag without a second argument sets the flag, while an explicit nil clears it. Zero
  // and a text set it, as in Lua. The number 5 is taken as the name "5". OpenPassage gives no
  // value, so its comparison with nil is true.
  MakeGame(R"(
    SetStateFlag("default")
    SetStateFlag("nil", nil)
    SetStateFlag("false", false)
    SetStateFlag("zero", 0)
    SetStateFlag("empty", "")
    SetStateFlag(5)
    SetStateFlag("platform_" .. GetPlatformName())
    SetStateFlag("pending", OpenPassage("door") == nil)
    WaitOp(nil)
    SetStateFlag("nil_wait", true)
    WaitOp()
  )");
  EXPECT_EQ(13, Play(QuitAt(2)));
  // The first text of each row is only a label for the failure message here, not a chunk.
  for (const Case& c : {Case{"one argument", L"default", true}, Case{"explicit nil", L"nil", false},
                        Case{"false", L"false", false}, Case{"zero", L"zero", true},
                        Case{"empty text", L"empty", true}, Case{"number for a text", L"5", true},
                        Case{"platform", L"platform_PC", true}, Case{"pending function", L"pending", true}})
    EXPECT_EQ(c.set, Flag(c.flag)) << c.chunk;
  EXPECT_EQ(-1, Checkpoint());

  // "WaitOp(nil)" counts nothing, "WaitOp()" one: cut short after both, 1 is stored.
  MakeGame("WaitOp(nil) WaitOp() WaitForever(false)");
  // Leaving at frame 3 cuts the chunk short. Had it run to its end, the stored value would be -1
  // and the count could not be read.
  EXPECT_EQ(2, Play([&](int frame) {
              if (frame == 3)
                Quit(2);
            }));
  EXPECT_EQ(1, Checkpoint());
}

TEST_F(GameScriptTest, ServiceFunctionsClampAndSend) {
  struct Case {
    const char* level;
    float stored;
  };
  // Levels are held between 0 and 1: 1.5 becomes 1, -3 becomes 0, and 0.25 is stored as given.
  for (const Case& c : {Case{"1.5", 1.0f}, Case{"-3", 0.0f}, Case{"0.25", 0.25f}}) {
    MakeGame(std::string("SetHintTankWaterLevel(") + c.level + ")");
    Play(QuitAt(2));
    EXPECT_FLOAT_EQ(c.stored, state->GetHintTankWaterLevel()) << c.level;
  }
  // The activate and deactivate blocks of one item are kept apart: clearing the second must leave
  // the first set. Here a missing flag means false, unlike in SetStateFlag.
  MakeGame(R"(SetEquipmentActivateBlock("flashlight", true) SetStateFlag("set", true)
    SetEquipmentDeactivateBlock("flashlight", true) SetEquipmentDeactivateBlock("flashlight"))");
  Play(QuitAt(2));
  EXPECT_TRUE(
      state->GetEquipment()->IsEquipmentBlockSet(DelveCore::e_EquipmentBlock_Activate, L"flashlight"));
  EXPECT_FALSE(
      state->GetEquipment()->IsEquipmentBlockSet(DelveCore::e_EquipmentBlock_Deactivate, L"flashlight"))
      << "one argument clears the block";

  MakeGame(R"(Remark("hall/Downstairs") Remark(7, 0) CloseRemark())");
  Play(QuitAt(2));
  // The interface double notes each remark as text. The number 7 is taken as a text id, and the
  // flag 0 counts as true, giving 1, while a flag that is left out gives 0.
  EXPECT_EQ((std::vector<std::string>{"hall/Downstairs 0 1", "7 1 1"}), UI().remarks);
  EXPECT_EQ(2, std::count(UI().calls.begin(), UI().calls.end(), "close remark"))
      << "putting the location in closes one, the script the other";
}

// The direction word turns into its compass value and the script goes on at once.
TEST_F(GameScriptTest, TutorArrowPointsWithoutWaiting) {
  // The second target is a number and is passed on as the text "7". No waits follow, so the flag
  // "after" proves that neither arrow held the script up.
  MakeGame(R"(TutorArrow("NorthEast", "parallax_switch") TutorArrow("up", 7) SetStateFlag("after", true))");
  Play(QuitAt(2));
  EXPECT_EQ((std::vector<std::string>{"arrow 4 parallax_switch", "arrow 0 7"}), UI().remarks);
  EXPECT_TRUE(Flag(L"after"));
}

// The volume before the first change comes back when the script part of
// the visit ends; a volume outside 0..1 is clamped.
TEST_F(GameScriptTest, SoundVolumesComeBackAfterTheScript) {
  // Each wait of a tenth of a second lasts about six frames, so frame 2 falls into the first and
  // frame 9 into the second. The music is changed twice to show that the volume before the first
  // change, 0.5, is the one restored.
  MakeGame(R"(
    SetSoundVolume("music", 3)
    WaitTime(0.1)
    SetSoundVolume("music", 0.2)
    SetSoundVolume("Music", 0.3)
    WaitTime(0.1)
  )");
  float during = 0.0f;
  float effects = 0.0f;
  Play([&](int frame) {
    if (frame == 2)
      during = Volume(tsr::e_SoundVolume_Music);
    if (frame == 9)
      effects = Volume(tsr::e_SoundVolume_SoundEffects);
    // By frame 30 the chunk is long over, so the volumes checked below are those left after the
    // script part.
    if (frame == 30)
      screen->QuitScreenLoop(DelveCore::e_GameNavigate_MainMenu, L"");
  });
  EXPECT_FLOAT_EQ(1.0f, during);
  EXPECT_FLOAT_EQ(0.3f, effects) << "any other word than \"music\" and \"background\" is the effects";
  EXPECT_FLOAT_EQ(0.5f, Volume(tsr::e_SoundVolume_Music));
  EXPECT_FLOAT_EQ(0.7f, Volume(tsr::e_SoundVolume_SoundEffects));
}

TEST_F(GameScriptTest, TheLibraryDefinesItsGlobalsByTheirNames) {
  // The order counts as well, since the list is compared as a whole with the order in which the
  // script keeps its functions. A function that is added, removed or moved must be changed here
  // too.
  const std::vector<std::string> names = {"RunHOTask",
                                          "CheatHOTask",
                                          "WaitOp",
                                          "WaitOneOp",
                                          "CancelWaitedOp",
                                          "WaitForever",
                                          "WaitState",
                                          "WaitEquipment",
                                          "WaitTime",
                                          "EnableLevel",
                                          "SetLevelHint",
                                          "SetStateFlag",
                                          "GetStateFlag",
                                          "AddInventoryItem",
                                          "RemoveInventoryItem",
                                          "CheckInventoryItem",
                                          "ActivateEquipment",
                                          "CheckEquipmentActive",
                                          "SetEquipmentActivateBlock",
                                          "SetEquipmentDeactivateBlock",
                                          "ShowTask",
                                          "ShowInventory",
                                          "CloseGameBoards",
                                          "FreezeInventory",
                                          "ReleaseInventory",
                                          "Trophy",
                                          "GameOver",
                                          "SetHintTankWaterLevel",
                                          "IsWithParallax",
                                          "Zoom",
                                          "EnsureVisible",
                                          "FadeOut",
                                          "FadeOutLoad",
                                          "FadeIn",
                                          "RemoveObject",
                                          "RemoveObjectEx",
                                          "DisplayObject",
                                          "DisplayObjectEx",
                                          "ActivateObject",
                                          "MoveObject",
                                          "MoveObjectByObject",
                                          "ZoomObject",
                                          "FadeObject",
                                          "RotateObject",
                                          "SwayObject",
                                          "SetObjectLinearInterpolation",
                                          "CollectObject",
                                          "DropObject",
                                          "UndropObject",
                                          "ShowObjectAdvice",
                                          "ShowObjectAdviceEx",
                                          "OpenPassage",
                                          "OpenPassageEx",
                                          "ClosePassage",
                                          "ClosePassageEx",
                                          "GotoPassage",
                                          "GotoLocation",
                                          "SetLocationExitBlock",
                                          "RemoveLocationExitBlock",
                                          "OpenPortal",
                                          "ClosePortal",
                                          "StartAnimation",
                                          "ContinueAnimation",
                                          "StartParticleEffect",
                                          "StopParticleEffect",
                                          "SetNight",
                                          "SetDark",
                                          "CaptureFlashlight",
                                          "ReleaseFlashlight",
                                          "MoveFlashlight",
                                          "SetLocationExtraEnvironment",
                                          "Remark",
                                          "CloseRemark",
                                          "TutorArrow",
                                          "SelectActionRemark",
                                          "EnableActionRemark",
                                          "DisableActionRemark",
                                          "StoryStart",
                                          "StoryFinish",
                                          "StoryAutoPlay",
                                          "StoryNextSection",
                                          "StoryNextRemark",
                                          "StoryShowObject",
                                          "StoryHideObject",
                                          "StoryMoveObject",
                                          "StoryWaitOp",
                                          "StoryWaitTime",
                                          "SolveMinigame",
                                          "SonoEvent",
                                          "GetSoundVolume",
                                          "SetSoundVolume",
                                          "GetPlatformName",
                                          "GetExpertMode",
                                          "LogGameStarted",
                                          "LogEvent",
                                          "CustomAction",
                                          "GotoMainMenu"};
  ASSERT_EQ(97u, names.size());
  MakeGame("");
  std::vector<std::string> listed;
  for (const RefCounterPtr<DelveCore::ScriptFunction>& function : script->GetFunctions())
    listed.push_back(function->GetName());
  EXPECT_EQ(names, listed);

  // Live and searching: everything is a function but "EndScript" while searching.
  for (const bool searching : {false, true}) {
    // A new machine for each pass: globals left by the first registration would otherwise hide one
    // missing from the second.
    const RefCounterPtr<tsr::LuaMachine> machine = new tsr::LuaMachine;
    lua_State* L = machine->GetState();
    if (searching)
      script->RegisterFunctionsCheckpointSearch(L);
    else
      script->RegisterFunctions(L);
    std::vector<std::string> all = names;
    // These three are registered beside the function list, so they are not among the names above.
    all.insert(all.end(), {"Checkpoint", "IsBeforeCheckpoint", "EndScript"});
    for (const std::string& name : all) {
      lua_getglobal(L, name.c_str());
      // While searching, "EndScript" must not be a function; each other name must be one in both
      // passes, so that a replayed chunk finds it.
      EXPECT_EQ(!(searching && name == "EndScript"), lua_isfunction(L, -1)) << name << " " << searching;
      // Takes the value off again to keep the Lua stack level through the loop.
      lua_pop(L, 1);
    }
  }
}

TEST_F(GameScriptTest, LevelScriptsRunInASandbox) {
  // A failed check inside the chunk calls error, which leaves Play as an exception and fails the
  // test. Text given to loadstring still compiles, while the bytecode of string.dump must give nil
  // and a message. The last call works although both globals were overwritten, so the functions do
  // not find the game through them.
  MakeGame(R"lua(
    for _, name in ipairs({"os", "io", "package", "debug", "require", "dofile", "loadfile", "load"}) do
      if _G[name] ~= nil then error("reachable: " .. name) end
    end
    local compiled, message = loadstring(string.dump(function() end))
    if compiled ~= nil or type(message) ~= "string" then error("bytecode loaded") end
    loadstring("SetStateFlag('from source')")()
    GameRunnerPtr = 1
    GameScriptPtr = nil
    SetStateFlag("forged pointers ignored")
  )lua");
  Play(QuitAt(2));
  EXPECT_TRUE(Flag(L"from source"));
  EXPECT_TRUE(Flag(L"forged pointers ignored"));
}

// The equipment keeps one waited item: the first wait to go clears it.
TEST_F(GameScriptTest, EquipmentWaitsShareTheWaitedItem) {
  MakeGame("");
  DelveCore::Equipment& equipment = *state->GetEquipment();
  // Each wait writes its item into the equipment when it is made, so after both the goggles are
  // the waited item.
  RefCounterPtr<DelveCore::GameWaitedOp> hammer = new DelveCore::EquipmentWaitedOp(equipment, L"hammer");
  RefCounterPtr<DelveCore::GameWaitedOp> goggles =
      new DelveCore::EquipmentWaitedOp(equipment, L"spiritgoggles");
  EXPECT_EQ(L"spiritgoggles", equipment.GetWaitedEquipment());
  EXPECT_EQ(std::wstring(L"equipment"), hammer->GetWaitedOpId());
  EXPECT_FALSE(hammer->IsWaitedOpOver());
  equipment.AddItem(L"hammer");
  // The item has to be in the equipment before it can be switched on. The assertion stops the test
  // here, as the next check depends on it.
  ASSERT_TRUE(equipment.SetItemActive(L"hammer", true));
  EXPECT_TRUE(hammer->IsWaitedOpOver());
  // Releasing this wait clears the shared item although the goggles had replaced the hammer in it.
  // The goggles' own wait still goes on, as the check below shows.
  hammer = nullptr;
  EXPECT_EQ(L"", equipment.GetWaitedEquipment());
  EXPECT_FALSE(goggles->IsWaitedOpOver());
  // Released before MakeGame builds a new state, because the operation refers to the equipment of
  // the old one.
  goggles = nullptr;

  MakeGame("WaitEquipment('hammer') SetStateFlag('armed')");
  // Taken anew: the reference above belongs to the state that MakeGame has just replaced.
  DelveCore::Equipment& held = *state->GetEquipment();
  int armed = 0;
  Play([&](int frame) {
    if (frame == 3) {
      EXPECT_EQ(L"hammer", held.GetWaitedEquipment()) << "the hint names the waited item";
      // Adding the item alone is not what the wait is for; it ends when the item is switched on in
      // the next line.
      held.AddItem(L"hammer");
      held.SetItemActive(L"hammer", true);
    }
    if (!armed && Flag(L"armed")) {
      armed = frame;
      screen->QuitScreenLoop(DelveCore::e_GameNavigate_MainMenu, L"");
    }
  });
  EXPECT_LE(armed, 5) << "the wait ends within two frames of the switch";
  EXPECT_EQ(L"", held.GetWaitedEquipment());
  EXPECT_EQ(-1, Checkpoint());
}

int ThrowInsideTheWait(lua_State*) {
  // Plays a script function that fails with a C++ exception. It is called through the Guarded
  // wrapper, which carries the error across Lua.
  throw tsr::Exception(L"broken inside the wait");
}

// Counts its destructor: the frame that raised the error was unwound.
struct UnwindGuard {
  // Refers to the caller's counter, which is still there after the guard has gone.
  int& count;
  ~UnwindGuard() { ++count; }
};

TEST_F(GameScriptTest, AnExceptionInsideAWaitUnwindsTheLoopAndLeavesRun) {
  // The changed volume is there to check the restoring, and the ten seconds make sure that the
  // wait is still running in frame 3.
  MakeGame(R"(SetSoundVolume("music", 0.2) WaitTime(10))");
  int unwound = 0;
  int reached = 0;
  std::wstring error;
  try {
    Play([&](int frame) {
      if (frame != 3)
        return;
      // Lives in the step, below Run, the wait function and the loop it plays. Its destructor runs
      // only if the error unwinds C++ frames and does not jump over them.
      UnwindGuard guard{unwound};
      lua_State* L = script->GetLuaState();
      // The script has a Lua state while it runs; after the run it must be null again, as checked
      // at the end.
      ASSERT_NE(nullptr, L);
      lua_pushcfunction(L, &DelveCore::ScriptFunction::Guarded<&ThrowInsideTheWait>);
      // An unprotected call, so the error is not caught here but passes up through the loop and
      // the wait to Run. The line after it must not be reached.
      lua_call(L, 0, 0);
      ++reached;
    });
  } catch (const tsr::Exception& e) {
    error = e.GetText();
  }
  EXPECT_EQ(L"broken inside the wait", error);
  // Exactly one: the guard was made once, in frame 3, and destroyed once on the way out.
  EXPECT_EQ(1, unwound);
  EXPECT_EQ(0, reached);
  // The operation of the interrupted WaitTime must not stay on the screen, where a later wait
  // would find it.
  EXPECT_FALSE(screen->IsOpWaited(L""));
  EXPECT_EQ(nullptr, script->GetLuaState());
  EXPECT_FLOAT_EQ(0.5f, Volume(tsr::e_SoundVolume_Music)) << "restored on the error path too";
}

} // namespace

// The fade forms: (colour, duration), (duration), (colour), (); "white" only
// when spelt so; no duration is the shield's default (1 s here). The wait
// ends when the view is covered.
TEST_F(GameScriptTest, FadesTakeTheirColourAndDurationFromTheForms) {
  struct Case {
    const char* arguments;
    bool white;
    int frames;
  };
  // One argument is a duration if it reads as a number, even as text: '3' gives 180 frames. Other
  // words are colours, and 'White' with a capital is not the known one, so it fades to black in
  // the default second.
  for (const Case& c : {Case{"'white'", true, 60}, Case{"2", false, 120}, Case{"'white', 0.5", true, 30},
                        Case{"", false, 60}, Case{"'White'", false, 60}, Case{"'3'", false, 180}}) {
    // WaitOp(false) waits for the fade without counting a checkpoint. The last wait keeps the
    // chunk from finishing before the shield is read.
    MakeGame(std::string("FadeOut(") + c.arguments +
             ") WaitOp(false) SetStateFlag('covered') WaitForever(false)");
    int covered = 0;
    Play([&](int frame) {
      if (!covered && Flag(L"covered")) {
        covered = frame;
        screen->QuitScreenLoop(DelveCore::e_GameNavigate_MainMenu, L"");
      }
    });
    // Red alone is enough to tell white, 255, from black, 0.
    const tsr::Color color = screen->GetFadeShield().GetAnimator().GetColor();
    EXPECT_EQ(c.white ? 255 : 0, color.r) << c.arguments;
    // The loop's first frames and the wait's own frame come on top.
    EXPECT_GE(covered, c.frames) << c.arguments;
    EXPECT_LE(covered, c.frames + 6) << c.arguments;
    EXPECT_FALSE(screen->GetFadeShield().IsLoadingTextShown()) << c.arguments;
  }
  MakeGame(
      "FadeOutLoad(0.2) WaitOp(false) FadeIn(0.2) WaitOp(false) SetStateFlag('clear') WaitForever(false)");
  bool textShown = false;
  Play([&](int) {
    // The text may be shown for only some frames of the fade, so once seen it is remembered.
    textShown = textShown || screen->GetFadeShield().GetAnimator().IsTextShown();
    if (Flag(L"clear"))
      screen->QuitScreenLoop(DelveCore::e_GameNavigate_MainMenu, L"");
  });
  EXPECT_TRUE(Flag(L"clear"));
  EXPECT_TRUE(screen->GetFadeShield().IsFadedIn());
  EXPECT_TRUE(textShown) << "a loading fade asks for its text";
}

// Boards change through the interface; a frozen inventory is released by the
// id in the last argument.
TEST_F(GameScriptTest, BoardsShowAndTheInventoryIsHeldByItsId) {
  // The number held + 1 is an id that was never handed out. In the second release it comes first
  // and the right id last, which must release the inventory. The waits between the steps let the
  // test look at the records after each one.
  MakeGame(R"(
    ShowTask() WaitOp(false)
    SetStateFlag("task", true)
    held = FreezeInventory()
    SetStateFlag("held", type(held) == "number")
    WaitState("release")
    ReleaseInventory(held + 1)
    SetStateFlag("still held")
    WaitState("release again")
    ReleaseInventory(held + 1, held)
    CloseGameBoards()
    WaitForever(false))");
  std::vector<int> shown;
  std::vector<size_t> records;
  Play([&](int frame) {
    const runnertest::UIDouble& ui = UI();
    // The script is let go at frames 3 and 6, and each result is read three frames later, when the
    // chunk has reached its next wait. The records should be 1 after the freeze, 1 after the wrong
    // id and 0 after the right one.
    if (frame == 3) {
      shown.push_back(ui.shown);
      records.push_back(ui.m_boardManager.GetRecords().size());
      state->SetStateFlag(L"release", true);
    } else if (frame == 6) {
      records.push_back(ui.m_boardManager.GetRecords().size());
      state->SetStateFlag(L"release again", true);
    } else if (frame == 9) {
      records.push_back(ui.m_boardManager.GetRecords().size());
      shown.push_back(ui.shown);
      screen->QuitScreenLoop(DelveCore::e_GameNavigate_MainMenu, L"");
    }
  });
  EXPECT_TRUE(Flag(L"task"));
  EXPECT_TRUE(Flag(L"held"));
  // Read at frames 3 and 9, the second after CloseGameBoards.
  EXPECT_EQ((std::vector<int>{DelveCore::e_GameBoard_Inventory, DelveCore::e_GameBoard_None}), shown);
  EXPECT_EQ((std::vector<size_t>{1, 1, 0}), records) << "a wrong id releases nothing";
}

// A game saved while the inventory is held resumes: the replayed freeze gives
// an id that the live release takes and that releases nothing.
TEST_F(GameScriptTest, AScriptResumedWhileTheInventoryIsHeldReleasesIt) {
  struct Case {
    int checkpoint;
    size_t heldWhileWaiting;
  };
  // WaitState is the only counted wait. From checkpoint 0 the freeze runs live and holds one
  // record. From checkpoint 1 the freeze and the wait are only replayed, so nothing is held and
  // the chunk goes on live with the release.
  for (const Case& c : {Case{0, 1}, Case{1, 0}}) {
    MakeGame(R"(
      held = FreezeInventory()
      WaitState("go")
      ReleaseInventory(held)
      SetStateFlag("released")
      WaitForever(false))");
    SetCheckpoint(c.checkpoint);
    // Neither row expects 99, so a visit that never reached its first frame fails the comparison.
    size_t heldWhileWaiting = 99;
    EXPECT_NO_THROW(Play([&](int frame) {
      if (frame == 1) {
        heldWhileWaiting = UI().m_boardManager.GetRecords().size();
        state->SetStateFlag(L"go", true);
      } else if (frame == 5 || Flag(L"released")) {
        // Frame 5 ends the visit even if the flag never came; the check for "released" then
        // reports it.
        screen->QuitScreenLoop(DelveCore::e_GameNavigate_MainMenu, L"");
      }
    })) << c.checkpoint;
    EXPECT_TRUE(Flag(L"released")) << c.checkpoint;
    EXPECT_EQ(c.heldWhileWaiting, heldWhileWaiting) << c.checkpoint;
    EXPECT_TRUE(UI().m_boardManager.GetRecords().empty()) << c.checkpoint;
  }
}

// Action remarks name their location by its ending; they change the pools of
// the objects holding them, and an id without "/" or location changes nothing.
TEST_F(GameScriptTest, ActionRemarksChangeThePoolsThatHoldThem) {
  // The vase holds both remarks and the coin only "den/vase_b", so a change of that one has to
  // reach two pools. The ending "den" is meant to match "garden".
  Put("GameData/xml/locations/garden_settings.xml",
      "<Settings><Object1><GotoLocation>hall</GotoLocation><InitiallyOpen>false</InitiallyOpen></Object1>"
      "<Object2><Remarks><Remark><RemarkId>den/vase_a</RemarkId></Remark>"
      "<Remark><RemarkId>den/vase_b</RemarkId></Remark></Remarks></Object2>"
      "<Object4><Remarks><Remark><RemarkId>den/vase_b</RemarkId></Remark></Remarks></Object4></Settings>");
  // Writes two digits for each pool, first the vase and then the coin. The coin has a single
  // remark, so its second digit is 0, and the untouched state reads "11 10 ".
  const auto pools = [&]() {
    DelveCore::Location& garden = Find(L"garden");
    std::string text;
    for (const wchar_t* name : {L"vase", L"coin"}) {
      const auto& pool = runnertest::FindObject<DelveCore::LocObject>(garden, name).Remarks().gameState;
      for (int i = 0; i < 2; ++i)
        text += pool.IsRemarkEnabled(i) ? "1" : "0";
      text += " ";
    }
    return text;
  };
  struct Case {
    const char* chunk;
    const char* pools;
  };
  // Disabling vase_b clears the vase's second digit and the coin's first. Selecting it leaves it
  // as the only enabled one in each pool, so the vase reads 01. The next two ids match nothing,
  // and the last row switches a remark off and on again.
  for (const Case& c :
       {Case{"DisableActionRemark('den/vase_b')", "10 00 "},
        Case{"SelectActionRemark('den/vase_b')", "01 10 "}, Case{"DisableActionRemark('vase_b')", "11 10 "},
        Case{"DisableActionRemark('attic/vase_b')", "11 10 "},
        Case{"DisableActionRemark('den/vase_a') EnableActionRemark('den/vase_a')", "11 10 "}}) {
    // A new game for each row, so every chunk starts with all remarks enabled. The uncounted wait
    // keeps the level unfinished until the visit is ended at frame 2.
    MakeGame(std::string(c.chunk) + " WaitForever(false)");
    Play(QuitAt(2));
    EXPECT_EQ(c.pools, pools()) << c.chunk;
  }
}
