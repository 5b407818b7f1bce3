// The demo level scripts against the demo data: every object, passage,
// level, location, item, remark and custom action they name exists (the
// game itself stays silent about missing ones), and a replay of each before
// its checkpoint changes nothing of the game.
#include "DelveCore/Game/GameScriptFunctionTestSupport.h"

#include <DelveCore/Game/GameScriptCustomActionRegistry.h>
#include <DelveCore/Game/Inventory.h>
#include <DelveCore/Game/InventoryComposer.h>
#include <DelveCore/Level/LevelManager.h>
#include <DelveCore/Level/LevelScript.h>
#include <DelveCore/Location/LocFindOperations.h>

#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Game/Objects/TText.h>
#include <Tessera/Nucleus/MemoryOutputStream.h>

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using tsr::RefCounterPtr;

const wchar_t* const c_Locations[] = {L"garden", L"hall", L"cellar"};

// What the first text argument of a function names.
enum e_Name {
  e_Name_Object,
  e_Name_ObjectElsewhere,
  e_Name_Level,
  e_Name_Location,
  e_Name_Item,
  e_Name_Remark,
  e_Name_Action
};

const struct {
  const char* function;
  e_Name name;
} c_Functions[] = {
    {"RemoveObject", e_Name_Object},
    {"DisplayObject", e_Name_Object},
    {"ActivateObject", e_Name_Object},
    {"MoveObject", e_Name_Object},
    {"ZoomObject", e_Name_Object},
    {"FadeObject", e_Name_Object},
    {"RotateObject", e_Name_Object},
    {"SwayObject", e_Name_Object},
    {"CollectObject", e_Name_Object},
    {"ShowObjectAdvice", e_Name_Object},
    {"OpenPassage", e_Name_Object},
    {"ClosePassage", e_Name_Object},
    {"GotoPassage", e_Name_Object},
    {"StartAnimation", e_Name_Object},
    {"ContinueAnimation", e_Name_Object},
    {"RemoveObjectEx", e_Name_ObjectElsewhere},
    {"DisplayObjectEx", e_Name_ObjectElsewhere},
    {"OpenPassageEx", e_Name_ObjectElsewhere},
    {"ClosePassageEx", e_Name_ObjectElsewhere},
    {"EnableLevel", e_Name_Level},
    {"GotoLocation", e_Name_Location},
    {"AddInventoryItem", e_Name_Item},
    {"RemoveInventoryItem", e_Name_Item},
    {"CheckInventoryItem", e_Name_Item},
    {"WaitEquipment", e_Name_Item},
    {"ActivateEquipment", e_Name_Item},
    {"Remark", e_Name_Remark},
    {"CustomAction", e_Name_Action},
};

class DemoScriptNamesTest : public scripttest::ScriptFunctionFixture {
protected:
  bool ObjectExists(const std::wstring& location, const std::wstring& id) const {
    const RefCounterPtr<DelveCore::Location> where = state->GetLocationManager().FindLocation(location);
    RefCounterPtr<DelveCore::LocObject> object;
    return where && DelveCore::FindObjectForScript(*where, id, object);
  }
  bool Exists(e_Name kind, const std::wstring& location, const std::wstring& name,
              const std::wstring& second) {
    RefCounterPtr<DelveCore::LevelScript> level;
    bool found = false;
    switch (kind) {
    case e_Name_Object:
      return ObjectExists(location, name);
    case e_Name_ObjectElsewhere:
      return ObjectExists(second, name);
    case e_Name_Level:
      return state->FindLevelByName(name, level, nullptr);
    case e_Name_Location:
      return state->GetLocationManager().FindLocation(name) != nullptr;
    case e_Name_Item:
      return state->GetInventory()->GetComposer().FindItem(name) != nullptr;
    case e_Name_Remark:
      tsr::ResourceText(L"project/Remarks/" + name, &found);
      return found;
    case e_Name_Action:
      return DelveCore::CustomActionFactoryRegistry::Instance().GetActionFactory(name) != nullptr;
    }
    return false;
  }
  // Every level script and cheat script of the demo locations.
  std::vector<std::pair<std::wstring, RefCounterPtr<DelveCore::LevelScript>>> Levels() const {
    std::vector<std::pair<std::wstring, RefCounterPtr<DelveCore::LevelScript>>> all;
    for (const wchar_t* location : c_Locations) {
      DelveCore::LevelManager::Levels levels;
      state->GetLevelManager().GetLevels(location, levels);
      for (const RefCounterPtr<DelveCore::LevelScript>& level : levels)
        all.emplace_back(location, level);
    }
    return all;
  }
  // The saved game as text.
  std::string SavedGame() const {
    state->SaveGameState();
    RefCounterPtr<tsr::XmlNode> saved;
    tsr::ActivePlayerDataStorage().Load(L"delve", saved);
    if (!saved)
      return "none";
    tsr::MemoryOutputStream text(L"saved");
    tsr::XmlFactory::SaveToStream(text, *saved);
    return std::string(text.GetData().begin(), text.GetData().end());
  }
};

TEST_F(DemoScriptNamesTest, EveryNameTheDemoScriptsUseExists) {
  const std::regex call(R"re(\b([A-Za-z]+)\(\s*"([^"]*)"\s*(?:,\s*"([^"]*)")?)re");
  const std::regex answer(R"re(return\s+"[a-z]+\s*,\s*([^"]+)")re");
  const std::regex customWait(R"re(WaitOneOp\(\s*"custom_([^"]+)")re");
  const std::regex target(R"re(target\s*==\s*"([^"]*)")re");
  const std::regex item(R"re(item\s*==\s*"([^"]*)")re");
  int names = 0;
  std::set<std::string> seen;
  for (const auto& entry : Levels()) {
    const std::wstring& location = entry.first;
    for (const std::wstring& wide : {entry.second->GetLuaScript(), entry.second->GetCheatLuaScript()}) {
      const std::string chunk = tsr::CharConv::WToU8(wide);
      const auto check = [&](e_Name kind, const std::string& name, const std::string& second) {
        ++names;
        seen.insert(name);
        EXPECT_TRUE(Exists(kind, location, tsr::CharConv::U8ToW(name), tsr::CharConv::U8ToW(second)))
            << runnertest::Narrow(entry.second->GetLevelName()) << ": '" << name << "'";
      };
      for (std::sregex_iterator it(chunk.begin(), chunk.end(), call), end; it != end; ++it) {
        for (const auto& function : c_Functions)
          if ((*it)[1] == function.function)
            check(function.name, (*it)[2], (*it)[3]);
      }
      for (std::sregex_iterator it(chunk.begin(), chunk.end(), answer), end; it != end; ++it)
        check(e_Name_Remark, (*it)[1], "");
      for (std::sregex_iterator it(chunk.begin(), chunk.end(), customWait), end; it != end; ++it)
        check(e_Name_Action, (*it)[1], "");
      for (std::sregex_iterator it(chunk.begin(), chunk.end(), target), end; it != end; ++it)
        check(e_Name_Object, (*it)[1], "");
      for (std::sregex_iterator it(chunk.begin(), chunk.end(), item), end; it != end; ++it)
        check(e_Name_Item, (*it)[1], "");
    }
  }
  // The scripts' own words are among them.
  for (const char* name :
       {"amulet_left", "JoinAmulet", "garden/NotTheWell", "grapple", "well", "cellar_door"})
    EXPECT_EQ(1u, seen.count(name)) << name;
  EXPECT_GE(names, 20);

  // And the check itself tells a missing name.
  EXPECT_FALSE(Exists(e_Name_Object, L"cellar", L"amulet_middle", L""));
  EXPECT_FALSE(Exists(e_Name_Remark, L"", L"garden/Nothing", L""));
  EXPECT_FALSE(Exists(e_Name_Item, L"", L"rope2", L""));
}

// Before the checkpoint the scripts only run through: the saved game, the
// remarks and the wait list stay as they were.
TEST_F(DemoScriptNamesTest, AReplayBeforeItsCheckpointChangesNothing) {
  int replayed = 0;
  for (const auto& entry : Levels()) {
    SCOPED_TRACE(runnertest::Narrow(entry.second->GetLevelName()));
    Enter(entry.first, true);
    factory->made->remarks.clear();
    const std::string before = SavedGame();
    ASSERT_NE(std::string::npos, before.find("GameState")) << "the game was saved";
    EXPECT_EQ("", Run(tsr::CharConv::WToU8(entry.second->GetLuaScript())));
    EXPECT_EQ(before, SavedGame());
    EXPECT_TRUE(factory->made->remarks.empty());
    EXPECT_FALSE(Waited(L""));
    ++replayed;
  }
  EXPECT_GE(replayed, 6);
}

} // namespace
