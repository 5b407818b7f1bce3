// The demo level scripts against the demo data: every object, passage,
// level, location, item, remark, custom action, puzzle, story and trophy
// they name exists (the game itself stays silent about missing ones), and a
// replay of each before its checkpoint changes nothing of the game. The
// demo's texts are there in both languages, every search names objects in
// each form of its location, and every location shows with its effects.

// gcc 12 warns inside <regex>'s own automaton (a false maybe-uninitialized).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include "DelveCore/Game/GameScriptFunctionTestSupport.h"
#include "DelveCore/Game/PuzzlePictureCheck.h"
#include "Support/TestSupport.h"

#include <DelveCore/Game/GameScriptCustomActionRegistry.h>
#include <DelveCore/Game/Inventory.h>
#include <DelveCore/Game/InventoryComposer.h>
#include <DelveCore/Game/InventoryItem.h>
#include <DelveCore/GameUI/InventoryTooltip.h>
#include <DelveCore/HOTaskUI/WordListHOPanel.h>
#include <DelveCore/Level/HOTask.h>
#include <DelveCore/Level/LevelManager.h>
#include <DelveCore/Level/LevelScript.h>
#include <DelveCore/Level/SearchDisplayText.h>
#include <DelveCore/Level/SearchPool.h>
#include <DelveCore/Location/LocBackground.h>
#include <DelveCore/Location/LocFindOperations.h>
#include <DelveCore/Location/LocLayer.h>
#include <DelveCore/Location/LocObject.h>
#include <DelveCore/Location/LocObjectDesign.h>
#include <DelveCore/Location/LocObjectGameState.h>
#include <DelveCore/Location/LocObjectMultiPos.h>
#include <DelveCore/Location/LocObjectOperation.h>
#include <DelveCore/Location/LocObjectSettings.h>
#include <DelveCore/Location/LocParticleEffect.h>
#include <DelveCore/Location/LocPassage.h>
#include <DelveCore/Location/LocWarningList.h>
#include <DelveCore/Location/LocationNames.h>
#include <DelveCore/Location/LocationParticles.h>
#include <DelveCore/Location/LocationSettings.h>
#include <DelveCore/MiniGames/InfluenceActivator/InfluenceActivatorPuzzleScreen.h>
#include <DelveCore/MiniGames/MinigameLoaders.h>
#include <DelveCore/MiniGames/Pivot/PivotPuzzleEngine.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Data/DataResourceLoader.h>
#include <Tessera/Data/ImageResourceLoader.h>
#include <Tessera/Data/Locale.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Data/XmlResourceLoader.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Game/Objects/TText.h>
#include <Tessera/Game/TObject.h>
#include <Tessera/Graphics/BitmapFontManager.h>
#include <Tessera/Graphics/CoordParser.h>
#include <Tessera/Graphics/Text.h>
#include <Tessera/Imaging/Image.h>
#include <Tessera/Nucleus/MemoryOutputStream.h>
#include <Tessera/Nucleus/Stream.h>

#include <gtest/gtest.h>

#include <cwchar>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numeric>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tsr::RefCounterPtr;

const wchar_t* const c_Locations[] = {L"garden", L"hall", L"cellar", L"workshop", L"tower"};

// What the first text argument of a function names.
enum e_Name {
  e_Name_Object,
  e_Name_ObjectElsewhere,
  e_Name_Level,
  e_Name_Location,
  e_Name_Item,
  e_Name_Remark,
  e_Name_Action,
  e_Name_Puzzle,
  e_Name_Story,
  e_Name_Trophy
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
    {"SetLevelHint", e_Name_Remark},
    {"SolveMinigame", e_Name_Puzzle},
    {"StoryStart", e_Name_Story},
    {"Trophy", e_Name_Trophy},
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
    case e_Name_Puzzle: {
      RefCounterPtr<DelveCore::MinigameLoader> loader;
      return DelveCore::ScriptFunctionMinigame::CreateLoader(name, loader);
    }
    case e_Name_Story:
      return HasSetting(L"project/StoryScript", name);
    case e_Name_Trophy:
      return HasSetting(L"project/Trophies", name);
    }
    return false;
  }
  static bool HasSetting(const wchar_t* parent, const std::wstring& name) {
    RefCounterPtr<tsr::SettingsNode> child;
    return !name.empty() && tsr::EasySettings(parent)->GetChild(name, false, child);
  }
  // A text document of the data folder, as the game loads it.
  static RefCounterPtr<tsr::XmlNode> TextDocument(const wchar_t* name) {
    RefCounterPtr<tsr::XmlNode> document;
    tsr::ResourceLoader::Instance().Xml().LoadXmlFile(tsr::ResourceLocator(name), document, false);
    return document;
  }
  // Calls `visit` with each story of the settings and each of its remarks, in order.
  static void ForEachStoryRemark(const std::function<void(tsr::SettingsNode&, tsr::SettingsNode&)>& visit) {
    RefCounterPtr<tsr::SettingsNodeEnumerator> stories;
    RefCounterPtr<tsr::SettingsNode> story;
    tsr::EasySettings(L"project/StoryScript")->EnumChildren(stories);
    while (stories->Next(story)) {
      RefCounterPtr<tsr::SettingsNode> group;
      RefCounterPtr<tsr::SettingsNodeEnumerator> remarks;
      RefCounterPtr<tsr::SettingsNode> remark;
      if (!story->GetChild(L"Remarks", false, group))
        continue;
      group->EnumChildren(remarks);
      while (remarks->Next(remark))
        visit(*story, *remark);
    }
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
  // The search ids a level's search task looks for; false when it has none.
  static bool SearchIdsOf(DelveCore::LevelScript& level, std::vector<DelveCore::SearchId>& ids) {
    auto* task = dynamic_cast<DelveCore::SearchPoolBaseHOTask*>(level.GetHOTask());
    if (!task)
      return false;
    DelveCore::SearchPool pool;
    task->GetSearchPool(pool);
    pool.GetAllSearchObjects(ids);
    return true;
  }
  // The search ids of a level whose search is a word list; false for any other.
  static bool WordListIdsOf(DelveCore::LevelScript& level, std::vector<DelveCore::SearchId>& ids) {
    return SearchIdsOf(level, ids) && level.GetHOTask()->GetTaskType() == DelveCore::e_HOTaskType_WordList;
  }
  // Whether the demo sound project defines an event of the name.
  static std::function<bool(const std::wstring&)> SoundEvents() {
    const char* source = std::getenv("MW_SOURCE_DIR");
    EXPECT_NE(nullptr, source);
    std::ifstream in(std::string(source ? source : "") + "/data/sound/Demo.xml");
    std::stringstream read;
    read << in.rdbuf();
    const std::string project = read.str();
    EXPECT_FALSE(project.empty());
    return [project](const std::wstring& event) {
      return project.find("<Name>" + tsr::CharConv::WToU8(event) + "</Name>") != std::string::npos;
    };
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
  const std::regex object(R"re(name\s*==\s*"([^"]*)")re");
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
      for (std::sregex_iterator it(chunk.begin(), chunk.end(), object), end; it != end; ++it)
        check(e_Name_Object, (*it)[1], "");
    }
  }
  // The scripts' own words are among them.
  for (const char* name : {"amulet_left", "JoinAmulet", "garden/NotTheWell", "grapple", "well", "cellar_door",
                           "barrel", "cellar/Barrel", "Collapse", "Way", "hall_intro", "demo_end"})
    EXPECT_EQ(1u, seen.count(name)) << name;
  EXPECT_GE(names, 20);

  // And the check itself tells a missing name.
  EXPECT_FALSE(Exists(e_Name_Object, L"cellar", L"amulet_middle", L""));
  EXPECT_FALSE(Exists(e_Name_Remark, L"", L"garden/Nothing", L""));
  EXPECT_FALSE(Exists(e_Name_Item, L"", L"rope2", L""));
  EXPECT_FALSE(Exists(e_Name_Puzzle, L"", L"Chess", L""));
  EXPECT_FALSE(Exists(e_Name_Story, L"", L"demo_middle", L""));
  EXPECT_FALSE(Exists(e_Name_Trophy, L"", L"BlindEye", L""));
}

// Every text of the demo in English and German: the element holding one
// language holds the other too. What the player reads elsewhere is there:
// the names of the searched objects, the stories' remarks and the names of
// the places the passages lead to.
TEST_F(DemoScriptNamesTest, EveryTextThePlayerReadsIsThereInBothLanguages) {
  std::vector<std::string> missing;
  std::function<void(const tsr::XmlNode&)> walk = [&](const tsr::XmlNode& node) {
    const bool en = !node.GetString(L"EN", L"").empty();
    const bool de = !node.GetString(L"DE", L"").empty();
    if (en != de)
      missing.push_back(runnertest::Narrow(node.GetPath()) + (en ? " DE" : " EN"));
    for (RefCounterPtr<tsr::XmlNode> child = node.GetFirstChild(); child; child = child->GetNextSibling())
      walk(*child);
  };
  std::map<std::wstring, RefCounterPtr<tsr::XmlNode>> texts;
  for (const wchar_t* name : {L"text_framework", L"text_project", L"text_levels", L"text_objects"}) {
    texts[name] = TextDocument((std::wstring(L"xml/") + name).c_str());
    ASSERT_TRUE(texts[name]) << runnertest::Narrow(name);
    walk(*texts[name]);
  }
  const auto need = [&](const wchar_t* document, const std::wstring& path) {
    if (texts[document]->GetString(path + L"/EN", L"").empty())
      missing.push_back(runnertest::Narrow(std::wstring(document) + L" " + path));
  };

  // What the player is told about the saved games.
  for (const wchar_t* id :
       {L"Errors/GameStateLoad", L"Errors/GameStateUnreadable", L"Errors/GameStateNewerUnread",
        L"Errors/GameStateQuitUnsaved", L"Errors/GameStateQuitUnread", L"Errors/GameStateSave",
        L"Errors/GameStateQuitSave", L"Errors/GameStateNotDurable", L"Errors/GameStateSwitchLost",
        L"Errors/DocumentRead", L"Errors/DocumentDamaged"})
    need(L"text_framework", id);
  // The exit question while nothing is saved, and after a failed save.
  need(L"text_project", L"Popups/GameExit/TText/QuestionUnsaved");
  need(L"text_project", L"Popups/GameExit/TText/QuestionLost");
  // And about the other documents and the player list.
  for (const wchar_t* id :
       {L"Errors/DocumentDamagedStays", L"Errors/PlayerListRebuilt", L"Errors/PlayerListUnread",
        L"Errors/PlayerCreate", L"Errors/PlayerActivate", L"Errors/PlayerChange",
        L"Errors/PlayerChangeThisRun", L"Errors/PlayerDelete", L"Errors/PlayerDeleteFiles",
        L"Errors/PlayerListShow", L"Errors/SettingsSave", L"Errors/File", L"Errors/Folder",
        L"Errors/PlayerChangedBut", L"Errors/PlayerDeletedBut", L"Errors/PlayerListNotDurable",
        L"Errors/PlayerDeleteFilesKept"})
    need(L"text_framework", id);
  // About settings out of reach, a data folder that cannot be made, play or
  // the game stopped by an error, and full screen that cannot be had.
  for (const wchar_t* id : {L"Errors/SettingsUnread", L"Errors/DataFolder", L"Errors/PlayFailed",
                            L"Errors/GameStopped", L"Errors/FullScreenSwitch", L"Errors/FullScreenHeldBack"})
    need(L"text_framework", id);

  // The searches' objects have names.
  for (const auto& entry : Levels()) {
    std::vector<DelveCore::SearchId> ids;
    if (!SearchIdsOf(*entry.second, ids))
      continue;
    for (const DelveCore::SearchId& id : ids) {
      std::wstring textId;
      if (id.GetTextId(textId))
        need(L"text_objects", textId);
    }
  }
  // The stories' remarks.
  int remarks = 0;
  ForEachStoryRemark([&](tsr::SettingsNode& story, tsr::SettingsNode& remark) {
    ++remarks;
    need(L"text_project", L"StoryScript/" + story.GetName() + L"/Remarks/" + remark.GetName());
  });
  EXPECT_GE(remarks, 6) << "both stories";
  // The places the passages lead to.
  std::set<std::wstring> targets;
  for (const RefCounterPtr<DelveCore::Location>& location : state->GetLocationManager().GetLocations()) {
    DelveCore::LocFindObjectsByTypeOperation find(DelveCore::e_LocObjectType_Passage);
    location->ForEachObject(find);
    for (const RefCounterPtr<DelveCore::LocObject>& passage : find.GetObjects())
      targets.insert(static_cast<DelveCore::LocPassage&>(*passage).GetGotoLocation());
  }
  EXPECT_EQ(5u, targets.size());
  for (const std::wstring& target : targets)
    need(L"text_project", L"LocationNames/loc_" + target);
  // The items' tooltips.
  DelveCore::InventoryComposer::Items items;
  state->GetInventory()->GetComposer().GetItems(items);
  EXPECT_FALSE(items.empty());
  for (const auto& item : items)
    need(L"text_project", L"InventoryTooltips/" + item->GetName());
  EXPECT_EQ(std::vector<std::string>(), missing);
}

// Every text id the screens' settings name is there in both languages, in
// the table the id resolves to as a text object reads it.
TEST_F(DemoScriptNamesTest, EveryTextIdTheScreensNameIsThereInBothLanguages) {
  std::map<std::wstring, RefCounterPtr<tsr::XmlNode>> tables;
  const auto inBoth = [&](const std::wstring& id) {
    const size_t slash = id.find(L'/');
    if (slash == std::wstring::npos)
      return false;
    const std::wstring table = L"text_" + id.substr(0, slash);
    if (!tables.count(table))
      tables[table] = TextDocument((L"xml/" + table).c_str());
    const std::wstring key = id.substr(slash + 1);
    return tables[table] && !tables[table]->GetString(key + L"/EN", L"").empty() &&
           !tables[table]->GetString(key + L"/DE", L"").empty();
  };
  EXPECT_FALSE(inBoth(L"project/Common/OK")) << "the check itself";
  EXPECT_TRUE(inBoth(L"framework/Common/OK"));
  std::vector<std::string> missing;
  int ids = 0;
  std::function<void(const tsr::XmlNode&, const std::wstring&)> walk = [&](const tsr::XmlNode& node,
                                                                           const std::wstring& path) {
    for (RefCounterPtr<tsr::XmlNode> child = node.GetFirstChild(); child; child = child->GetNextSibling()) {
      if (child->GetName() != L"TextId") {
        walk(*child, path + L"/" + child->GetName());
        continue;
      }
      ++ids;
      const std::wstring id = tsr::TText::GetTextId(*tsr::EasySettings(path));
      if (!inBoth(id))
        missing.push_back(runnertest::Narrow(id + L" (" + path + L")"));
    }
  };
  for (const wchar_t* document : {L"framework", L"project", L"minigames"}) {
    const RefCounterPtr<tsr::XmlNode> root = TextDocument((std::wstring(L"xml/") + document).c_str());
    ASSERT_TRUE(root) << runnertest::Narrow(document);
    walk(*root, document);
  }
  EXPECT_GE(ids, 50);
  EXPECT_EQ(std::vector<std::string>(), missing);
}

// What a text of both languages looks like laid out in a box of the given
// font and width: too wide when a line (a word, unwrapped) overflows it.
// A caption or a label keeps this much of its box free, half at each end:
// words that touch the edges of their panel read as cut off.
const float c_TextRoom = 8.0f;

struct Layout {
  float width = 0.0f;
  int lines = 0;
};

// The buttons, the puzzles' instructions and the resources of the demo: every
// button on the plain button picture shows a caption that is there in both
// languages and fits the button; every instruction a puzzle asks for is there
// in both languages and fits the remark bubble; every picture, mask and
// effect file the settings name is in the data folder. Each finding names the
// id or the resource and where it was asked for.
class DemoDataCheckTest : public DemoScriptNamesTest {
protected:
  // The text of a table id in one language; empty when missing.
  std::wstring TextOf(const std::wstring& id, const wchar_t* language) {
    const size_t slash = id.find(L'/');
    if (slash == std::wstring::npos)
      return std::wstring();
    const std::wstring table = L"xml/text_" + id.substr(0, slash);
    if (!tables.count(table))
      tables[table] = TextDocument(table.c_str());
    return tables[table] ? tables[table]->GetString(id.substr(slash + 1) + L"/" + language, L"")
                         : std::wstring();
  }
  Layout Measure(const std::wstring& font, const std::wstring& text, float width, bool wrap) const {
    RefCounterPtr<tsr::BitmapFont> bitmap;
    screen->GetFontManager().GetFont(font, bitmap);
    const tsr::Text laid(*bitmap, text, tsr::PointT<float>(width, -1.0f),
                         tsr::e_TextStyle_CenterH | (wrap ? 0u : tsr::e_TextStyle_SingleLine),
                         tsr::PointT<float>(0.0f, 0.0f));
    return Layout{laid.GetMeasuredWidth(), laid.GetMeasuredLines()};
  }
  // Findings about a text id shown in a box: missing in a language, or too
  // wide for the box, or more lines than it may have.
  void CheckText(const std::wstring& id, const std::wstring& place, const std::wstring& font, float width,
                 int maxLines, std::vector<std::string>& findings) {
    for (const wchar_t* language : {L"EN", L"DE"}) {
      const std::wstring text = TextOf(id, language);
      const std::string where = runnertest::Narrow(id + L" (" + place + L") " + language);
      if (text.empty()) {
        findings.push_back(where + ": missing");
        continue;
      }
      const Layout layout = Measure(font, text, width, maxLines > 1);
      if (layout.width > width || layout.lines > maxLines)
        findings.push_back(where + ": " + std::to_string(static_cast<int>(layout.width)) + " wide, " +
                           std::to_string(layout.lines) + " lines in " +
                           std::to_string(static_cast<int>(width)));
    }
  }
  // A key of the node, or of the list's template when the node has none.
  static std::wstring Key(const tsr::XmlNode& node, const tsr::XmlNode* model, const std::wstring& key) {
    const std::wstring own = node.GetString(key, L"");
    return own.empty() && model ? model->GetString(key, L"") : own;
  }
  static RefCounterPtr<tsr::XmlNode> Child(const tsr::XmlNode& node, const wchar_t* name) {
    for (RefCounterPtr<tsr::XmlNode> child = node.GetFirstChild(); child; child = child->GetNextSibling())
      if (child->GetName() == name)
        return child;
    return nullptr;
  }
  // Calls `visit` for every node of the game's settings documents with its path.
  static void Walk(const std::function<void(const tsr::XmlNode&, const std::wstring&)>& visit) {
    std::function<void(const tsr::XmlNode&, const std::wstring&)> walk = [&](const tsr::XmlNode& node,
                                                                             const std::wstring& path) {
      visit(node, path);
      for (RefCounterPtr<tsr::XmlNode> child = node.GetFirstChild(); child; child = child->GetNextSibling())
        walk(*child, path + L"/" + child->GetName());
    };
    for (const wchar_t* document : {L"framework", L"project", L"minigames", L"inventory"}) {
      const RefCounterPtr<tsr::XmlNode> root = TextDocument((std::wstring(L"xml/") + document).c_str());
      EXPECT_TRUE(root) << runnertest::Narrow(document);
      if (root)
        walk(*root, document);
    }
  }
  std::vector<std::string> ButtonFindings() {
    std::vector<std::string> findings;
    Walk([&](const tsr::XmlNode& list, const std::wstring& path) {
      if (list.GetName() != L"TButton" || !list.GetFirstChild() ||
          list.GetFirstChild()->GetFirstChild() == nullptr)
        return;
      const RefCounterPtr<tsr::XmlNode> model = Child(list, L"TButton");
      for (RefCounterPtr<tsr::XmlNode> button = list.GetFirstChild(); button;
           button = button->GetNextSibling()) {
        if (button->GetName() == L"TButton")
          continue;
        const std::wstring place = path + L"/" + button->GetName();
        // The plain button picture has no words of its own.
        if (Key(*button, model.Get(), L"Source") != L"gfx/framework/controls/button")
          continue;
        const RefCounterPtr<tsr::XmlNode> caption = Child(*button, L"Caption");
        if (!caption) {
          findings.push_back(runnertest::Narrow(place) + ": no caption");
          continue;
        }
        const RefCounterPtr<tsr::XmlNode> look = model ? Child(*model, L"Caption") : nullptr;
        const std::wstring font = Key(*caption, look.Get(), L"Source");
        const std::wstring width = Key(*caption, look.Get(), L"Width");
        const float room = width.empty() ? 120.0f : std::stof(width);
        // A caption's own text stands for itself in every language.
        const std::wstring literal = caption->GetString(L"Text", L"");
        if (!literal.empty()) {
          if (Measure(font, literal, room, false).width > room - c_TextRoom)
            findings.push_back(runnertest::Narrow(place) + ": too wide");
          continue;
        }
        CheckText(tsr::TText::GetTextId(*tsr::EasySettings(place + L"/Caption")), place, font,
                  room - c_TextRoom, 1, findings);
      }
    });
    return findings;
  }
  // Every instruction id the puzzles' code asks for ("instructions/..."),
  // with the file asking for it.
  static std::map<std::wstring, std::string> InstructionIds() {
    const char* source = std::getenv("MW_SOURCE_DIR");
    EXPECT_NE(nullptr, source);
    const std::string root = std::string(source ? source : "") + "/sources/DelveCore/MiniGames/";
    const std::regex literal(R"re(L"(instructions/[A-Za-z/]+)")re");
    std::map<std::wstring, std::string> ids;
    for (const char* kind : {"Calculate", "Collapse", "Difference", "DynJigsaw", "InfluenceActivator",
                             "Interlocked", "Jigsaw", "Maze", "Pivot", "Sliding", "Way"}) {
      for (const auto& file : std::filesystem::directory_iterator(root + kind)) {
        const std::string code = mwtest::ReadFile(file.path().string());
        for (std::sregex_iterator it(code.begin(), code.end(), literal), end; it != end; ++it)
          ids.emplace(tsr::CharConv::U8ToW((*it)[1]),
                      std::string(kind) + "/" + file.path().filename().string());
      }
    }
    return ids;
  }
  std::vector<std::string> InstructionFindings() {
    const RefCounterPtr<tsr::SettingsNode> bubble =
        tsr::EasySettings(L"project/Screens/GameUI/RemarkUI/TText/Message");
    const std::wstring font = bubble->GetString(L"Source", L"");
    const float width = bubble->Get(L"Width", 0.0f);
    std::vector<std::string> findings;
    for (const auto& asked : InstructionIds())
      CheckText(L"project/Remarks/" + asked.first, tsr::CharConv::U8ToW(asked.second), font, width, 4,
                findings);
    return findings;
  }
  using Objects = std::vector<RefCounterPtr<DelveCore::LocObject>>;
  // Each word-list search in each form of its place (the garden with and
  // without parallax): its level, the form and the objects it wants there.
  void ForEachWordListForm(const std::function<void(const DelveCore::LevelScript&, const std::wstring&,
                                                    DelveCore::Location&, const Objects&)>& visit) {
    for (const auto& entry : Levels()) {
      std::vector<DelveCore::SearchId> ids;
      if (!WordListIdsOf(*entry.second, ids))
        continue;
      std::vector<std::wstring> forms{entry.first};
      if (entry.first == L"garden")
        forms.push_back(L"garden-nop");
      for (const std::wstring& form : forms) {
        const RefCounterPtr<DelveCore::Location> location = state->GetLocationManager().FindLocation(form);
        EXPECT_TRUE(location) << runnertest::Narrow(form);
        if (!location)
          continue;
        Objects objects;
        for (const DelveCore::SearchId& id : ids) {
          DelveCore::LocFindObjectsBySearchIdOperation find(id);
          location->ForEachObject(find);
          objects.insert(objects.end(), find.GetObjects().begin(), find.GetObjects().end());
        }
        visit(*entry.second, form, *location, objects);
      }
    }
  }
  // Each place of an object: its layer and the attributes of that place.
  static std::vector<std::pair<const DelveCore::LocLayer*, const DelveCore::LocAttributeList*>>
  PlacesOf(DelveCore::LocObject& object) {
    std::vector<std::pair<const DelveCore::LocLayer*, const DelveCore::LocAttributeList*>> places;
    if (const DelveCore::LocObjectMultiPos* multi = object.QueryObjectMultiPos()) {
      for (unsigned long k = 0; k < multi->GetMultiPositionCount(); ++k)
        places.emplace_back(multi->GetMultiPositionLayer(k), &multi->MultiPosAttributes(k));
    } else {
      places.emplace_back(object.Design().GetLayer(), &object.Settings().Attributes());
    }
    return places;
  }
  // A picture of one colour throughout: a placeholder square.
  static bool IsFlat(const tsr::Image& picture) {
    std::set<uint32_t> colours;
    for (int y = 0; y < picture.GetHeight() && colours.size() < 2; ++y)
      for (int x = 0; x < picture.GetWidth() && colours.size() < 2; ++x) {
        const tsr::Color c = picture.GetPixelColor(tsr::PointT<int>(x, y));
        colours.insert(static_cast<uint32_t>(c.r) << 24 | static_cast<uint32_t>(c.g) << 16 |
                       static_cast<uint32_t>(c.b) << 8 | c.a);
      }
    return colours.size() < 2;
  }
  // Whether the data folder has the resource, as the loader finds it.
  static bool Present(const std::wstring& name) {
    RefCounterPtr<tsr::InputStream> stream;
    return tsr::ResourceLoader::Instance().Data().OpenDataStream(tsr::ResourceLocator(name), stream);
  }
  // Whether the data folder has a picture set of the name: its looks or states
  // ("button_s", "checkbox_true_m") or a slide series ("intro1").
  static bool PresentSet(const std::wstring& name) {
    const char* binary = std::getenv("MW_BINARY_DIR");
    const std::filesystem::path path =
        std::filesystem::path(binary ? binary : "") / "data" / "GameData" / tsr::CharConv::WToU8(name);
    std::error_code error;
    for (const auto& file : std::filesystem::directory_iterator(path.parent_path(), error)) {
      const std::string found = file.path().filename().string();
      const std::string base = path.filename().string();
      if (found.compare(0, base.size(), base) == 0 && found.size() > base.size() &&
          (found[base.size()] == '_' || std::isdigit(static_cast<unsigned char>(found[base.size()]))))
        return true;
    }
    return false;
  }
  static std::vector<std::string> ResourceFindings() {
    std::vector<std::string> findings;
    Walk([&](const tsr::XmlNode& node, const std::wstring& path) {
      const std::wstring key = node.GetName();
      const bool named = key == L"Source" || key == L"Mask" || key == L"SlideSource" ||
                         (key.size() > 6 && key.compare(key.size() - 6, 6, L"Source") == 0);
      const std::wstring value = node.GetFirstChild() ? std::wstring() : node.GetString();
      if (!named || value.find(L'/') == std::wstring::npos || value.compare(0, 5, L"rect:") == 0)
        return;
      for (const wchar_t* language : {L"EN", L"DE"}) {
        std::wstring name = value;
        const size_t wildcard = name.find(L"{lng}");
        if (wildcard != std::wstring::npos)
          name.replace(wildcard, 5, language);
        if (!Present(name) && !PresentSet(name))
          findings.push_back(runnertest::Narrow(name + L" (" + path + L")"));
        if (wildcard == std::wstring::npos)
          break;
      }
    });
    return findings;
  }

  // Whether the emitter the settings at `path` describe ends by itself within
  // three minutes of emitting (the holder of a handed-over emitter waits for
  // that); an emitter in its start delay has not ended.
  bool EndsByItself(const std::wstring& path) {
    const RefCounterPtr<tsr::SettingsNode> node = tsr::EasySettings(tsr::XmlPath(path));
    tsr::TObject::MakeObjectNode(*node);
    const RefCounterPtr<tsr::TParticleEmitter> object = new tsr::TParticleEmitter(*screen, *node);
    tsr::ParticleEmitter& emitter = object->GetEmitter();
    for (int step = 0; step < 3600; ++step) {
      emitter.Animate(0.05f);
      if (emitter.IsStarted() && !emitter.IsAlive())
        return true;
    }
    return false;
  }
  // The emitters handed over to end by themselves that never do: the ghost
  // world's random particles (a fading list keeps each until it dies) and the
  // inventory's item effect (which holds a board switch while it plays).
  std::vector<std::string> EndlessHandedOverEmitters() {
    std::vector<std::wstring> paths;
    Walk([&](const tsr::XmlNode& node, const std::wstring& path) {
      const std::wstring name = node.GetName();
      const std::wstring parent = L"/TParticleEmitter/" + name;
      const bool ghost = name.compare(0, 10, L"GhostWorld") == 0 && path.size() > parent.size() &&
                         path.compare(path.size() - parent.size(), parent.size(), parent) == 0;
      if (ghost || name == L"SampleEffect")
        paths.push_back(path);
    });
    EXPECT_GE(paths.size(), 2u) << "the ghost world's and the inventory's";
    std::vector<std::string> findings;
    for (const std::wstring& path : paths)
      if (!EndsByItself(path))
        findings.push_back(runnertest::Narrow(path) + ": never ends");
    return findings;
  }

  std::map<std::wstring, RefCounterPtr<tsr::XmlNode>> tables;
};

TEST_F(DemoDataCheckTest, EveryButtonOnThePlainPictureShowsACaptionThatFits) {
  EXPECT_EQ(std::vector<std::string>(), ButtonFindings());
  // The captions the saved games' question gives the message box's buttons.
  std::vector<std::string> asked;
  const std::wstring yes = L"framework/Popups/Message/TButton/Yes/Caption";
  for (const wchar_t* id : {L"framework/Common/Wait", L"framework/Common/GoOn"})
    CheckText(id, yes, tsr::EasySettings(yes)->GetString(L"Source", L""), 120.0f - c_TextRoom, 1, asked);
  EXPECT_EQ(std::vector<std::string>(), asked);
  // The check itself: a missing id, a missing language and an overflow are found.
  std::vector<std::string> findings;
  CheckText(L"project/Nowhere", L"here", L"Text", 120.0f, 1, findings);
  CheckText(L"framework/Menu/Play", L"here", L"Text", 4.0f, 1, findings);
  ASSERT_EQ(4u, findings.size());
  EXPECT_EQ("project/Nowhere (here) EN: missing", findings[0]);
  EXPECT_NE(std::string::npos, findings[2].find("framework/Menu/Play (here) EN: ")) << findings[2];
}

TEST_F(DemoDataCheckTest, EveryInstructionAPuzzleAsksForIsThereAndFitsTheBubble) {
  const std::map<std::wstring, std::string> ids = InstructionIds();
  EXPECT_GE(ids.size(), 14u) << "every kind, the pivot's and the interlocked frame's two";
  EXPECT_EQ(1u, ids.count(L"instructions/JigsawTangramPuzzle"));
  EXPECT_EQ(std::vector<std::string>(), InstructionFindings());
}

TEST_F(DemoDataCheckTest, EveryResourceTheSettingsNameIsThere) {
  EXPECT_TRUE(PresentSet(L"gfx/framework/controls/button"));
  EXPECT_TRUE(PresentSet(L"gfx/framework/slides/intro"));
  EXPECT_FALSE(Present(L"gfx/framework/controls/knob_x")) << "the check itself";
  EXPECT_FALSE(PresentSet(L"gfx/framework/controls/knob_x")) << "the check itself";
  EXPECT_EQ(std::vector<std::string>(), ResourceFindings());
}

// Every button of the game's own pictures shows something on its face: a
// picture of one flat colour is a placeholder square.
TEST_F(DemoDataCheckTest, EveryButtonOfTheGamesPicturesShowsADrawing) {
  std::set<std::wstring> sources;
  Walk([&](const tsr::XmlNode& list, const std::wstring&) {
    if (list.GetName() != L"TButton")
      return;
    const RefCounterPtr<tsr::XmlNode> model = Child(list, L"TButton");
    for (RefCounterPtr<tsr::XmlNode> button = list.GetFirstChild(); button;
         button = button->GetNextSibling()) {
      const std::wstring source = Key(*button, model.Get(), L"Source");
      if (source.compare(0, 12, L"gfx/project/") == 0)
        sources.insert(source);
    }
  });
  EXPECT_EQ(1u, sources.count(L"gfx/project/inventory/left"));
  std::vector<std::string> flat;
  for (const std::wstring& source : sources) {
    RefCounterPtr<tsr::Image> picture;
    if (tsr::ResourceLoader::Instance().Image().LoadImageEx(tsr::ResourceLocator(source + L"_s.png"),
                                                            picture) &&
        IsFlat(*picture))
      flat.push_back(runnertest::Narrow(source));
  }
  EXPECT_EQ(std::vector<std::string>(), flat);
}

// Every trophy's icon, in its popup and in the list, shows a drawing, not a
// placeholder square of one colour.
TEST_F(DemoDataCheckTest, EveryTrophyShowsADrawing) {
  const RefCounterPtr<tsr::XmlNode> project = TextDocument(L"xml/project");
  ASSERT_TRUE(project);
  const RefCounterPtr<tsr::XmlNode> trophies = Child(*project, L"Trophies");
  ASSERT_TRUE(trophies);
  std::vector<std::string> flat;
  int icons = 0;
  for (RefCounterPtr<tsr::XmlNode> trophy = trophies->GetFirstChild(); trophy;
       trophy = trophy->GetNextSibling()) {
    const std::wstring icon = trophy->GetString(L"Icon", L"");
    RefCounterPtr<tsr::Image> picture;
    ASSERT_TRUE(
        tsr::ResourceLoader::Instance().Image().LoadImageEx(tsr::ResourceLocator(icon + L".png"), picture))
        << runnertest::Narrow(icon);
    ++icons;
    if (IsFlat(*picture))
      flat.push_back(runnertest::Narrow(trophy->GetName() + L": " + icon));
  }
  EXPECT_GE(icons, 3);
  EXPECT_EQ(std::vector<std::string>(), flat);
}

// Every item shows its tooltip as the inventory strip looks it up, in both
// languages.
TEST_F(DemoDataCheckTest, EveryItemHasTheTooltipTheStripShows) {
  DelveCore::InventoryComposer::Items items;
  state->GetInventory()->GetComposer().GetItems(items);
  ASSERT_GE(items.size(), 15u);
  std::vector<std::string> missing;
  const std::wstring before = tsr::ResourceLoader::Instance().GetLanguageId();
  for (const char* language : {"EN", "DE"}) {
    tsr::ResourceLoader::Instance().SetLanguageId(tsr::CharConv::U8ToW(language));
    for (const auto& item : items) {
      bool found = false;
      if (DelveCore::InventoryTooltipText(*item, &found).empty() || !found)
        missing.push_back(runnertest::Narrow(item->GetTextId(true)) + " " + language);
    }
  }
  tsr::ResourceLoader::Instance().SetLanguageId(before);
  EXPECT_EQ(std::vector<std::string>(), missing);
}

// Every item's tooltip and every label of the options fits its box on one
// line in both languages, with room to spare at its ends.
TEST_F(DemoDataCheckTest, TooltipsAndOptionLabelsFitTheirBoxes) {
  std::vector<std::string> findings;
  const float tooltip =
      tsr::EasySettings(L"project/Screens/Location/Tooltip/TText/Text")->Get(L"Width", 0.0f);
  ASSERT_GT(tooltip, 0.0f);
  DelveCore::InventoryComposer::Items items;
  state->GetInventory()->GetComposer().GetItems(items);
  const std::wstring before = tsr::ResourceLoader::Instance().GetLanguageId();
  for (const wchar_t* language : {L"EN", L"DE"}) {
    tsr::ResourceLoader::Instance().SetLanguageId(language);
    for (const auto& item : items) {
      const std::wstring text = DelveCore::InventoryTooltipText(*item);
      const float width = Measure(L"Text", text, tooltip, false).width;
      if (width > tooltip - c_TextRoom)
        findings.push_back(runnertest::Narrow(text) + ": " + std::to_string(static_cast<int>(width)) +
                           " wide in the tooltip");
    }
  }
  tsr::ResourceLoader::Instance().SetLanguageId(before);
  const float label = tsr::EasySettings(L"framework/Popups/Settings/TText/TText")->Get(L"Width", 0.0f);
  ASSERT_GT(label, 0.0f);
  for (const wchar_t* name : {L"FullscreenText", L"CursorText", L"LeftHandedText", L"ParallaxText",
                              L"ExpertModeText", L"MusicText", L"SoundText"})
    CheckText(std::wstring(L"framework/Popups/Settings/TText/") + name, L"options", L"Text",
              label - c_TextRoom, 1, findings);
  EXPECT_EQ(std::vector<std::string>(), findings);
}

// Every item's picture is there, those of the things a location gives too
// (a missing one shows as a crossed box in the strip).
TEST_F(DemoDataCheckTest, EveryItemShowsItsPicture) {
  DelveCore::InventoryComposer::Items items;
  state->GetInventory()->GetComposer().GetItems(items);
  std::vector<std::string> missing;
  for (const auto& item : items) {
    const std::wstring picture = item->GetThumbnailImageSource(true);
    if (!Present(picture + L".png") && !PresentSet(picture))
      missing.push_back(runnertest::Narrow(item->GetName() + L": " + picture));
  }
  EXPECT_EQ(std::vector<std::string>(), missing);
}

// The difference puzzle as a 4:3 window (800 x 600) shows it: the panes,
// where its pieces are drawn and clicked, lie in the location's world, whose
// middle 800 columns show (from 112 on), while its pictures and their frame
// are placed in window pixels: each picture must stand on its pane, in a hole
// of the frame, inside the window and clear of the workshop's keys, whose
// keyholes have their colours. The
// Calculate drums' numbers a player is asked for are named by the
// instruction, the same in every level.
TEST_F(DemoDataCheckTest, ThePuzzlesShowAndSayWhatAPersonNeeds) {
  const char* binary = std::getenv("MW_BINARY_DIR");
  const char* source = std::getenv("MW_SOURCE_DIR");
  ASSERT_TRUE(binary && source);
  const auto numbers = [](const std::wstring& text) {
    std::vector<int> values;
    std::wstringstream in(text);
    for (std::wstring word; std::getline(in, word, L',');)
      values.push_back(std::stoi(word));
    return values;
  };
  RefCounterPtr<tsr::Image> frame;
  ASSERT_TRUE(tsr::ResourceLoader::Instance().Image().LoadImageEx(
      tsr::ResourceLocator(L"gfx/minigames/difference_frame.png"), frame));
  ASSERT_EQ(tsr::e_PixelType_RGBA8, frame->GetPixelType());
  const auto alpha = [&](int x, int y) {
    return static_cast<int>(frame->GetPixels(tsr::PointT<int>(x, y))[3]);
  };
  // The keys lying about the workshop, in window pixels.
  std::vector<std::array<int, 4>> keys;
  const std::string workshop = mwtest::ReadFile(std::string(source) + "/data/locations/workshop.loc");
  const std::regex key(R"re(Inventory "key [a-z]+".* rect=(\d+),(\d+),(\d+),(\d+))re");
  for (std::sregex_iterator it(workshop.begin(), workshop.end(), key), end; it != end; ++it)
    keys.push_back(
        {std::stoi((*it)[1]) - 112, std::stoi((*it)[2]), std::stoi((*it)[3]) - 112, std::stoi((*it)[4])});
  EXPECT_EQ(6u, keys.size());
  // Each keyhole of the lock shows which key it takes: the key's colour.
  std::map<std::string, std::string> colours;
  const std::regex coloured(R"re("key ?(?:hole_)?([a-z]+)".* colour=([0-9a-f]+))re");
  for (std::sregex_iterator it(workshop.begin(), workshop.end(), coloured), end; it != end; ++it)
    colours[(*it)[1]] += (colours[(*it)[1]].empty() ? "" : " ") + std::string((*it)[2]);
  EXPECT_EQ(6u, colours.size());
  for (const auto& [key, found] : colours)
    EXPECT_EQ(found.substr(0, 6) + " " + found.substr(0, 6), found)
        << "the " << key << " key and its keyhole";
  const RefCounterPtr<tsr::XmlNode> puzzles = TextDocument(L"xml/minigames");
  ASSERT_TRUE(puzzles);
  // The levels of a kind.
  const auto levels = [&](const wchar_t* kind) {
    std::vector<RefCounterPtr<tsr::XmlNode>> found;
    const RefCounterPtr<tsr::XmlNode> node = Child(*puzzles, kind);
    const RefCounterPtr<tsr::XmlNode> list = node ? Child(*node, L"Levels") : nullptr;
    for (RefCounterPtr<tsr::XmlNode> level = list ? list->GetFirstChild() : nullptr; level;
         level = level->GetNextSibling())
      found.push_back(level);
    return found;
  };
  int panes = 0;
  for (const RefCounterPtr<tsr::XmlNode>& level : levels(L"DifferencePuzzle")) {
    for (const wchar_t* side : {L"Left", L"Right"}) {
      const std::vector<int> world = numbers(level->GetString(std::wstring(side) + L"Pane", L""));
      ASSERT_EQ(4u, world.size());
      const std::vector<int> pane = {world[0] - 112, world[1] - 112, world[2], world[3]};
      ++panes;
      const std::string name = runnertest::Narrow(level->GetName() + L" " + side);
      EXPECT_TRUE(pane[0] >= 0 && pane[1] <= 800 && pane[2] >= 0 && pane[3] <= 600)
          << name << " off the window";
      const std::vector<int> picture =
          numbers(tsr::EasySettings(L"project/Screens/MiniGames/DifferencePuzzle/TImage/" +
                                    std::wstring(side) + L"Picture")
                      ->GetString(L"Position", L""));
      EXPECT_EQ((std::vector<int>{pane[0], pane[2]}), picture) << name << ": the picture off its pane";
      EXPECT_EQ(0, alpha((pane[0] + pane[1]) / 2, (pane[2] + pane[3]) / 2))
          << name << ": its frame covers it";
      EXPECT_EQ(255, alpha(pane[0] - 20, pane[2] - 20)) << name << ": its frame has no edge";
      for (const auto& k : keys)
        EXPECT_FALSE(k[0] < pane[1] && pane[0] < k[2] && k[1] < pane[3] && pane[2] < k[3])
            << name << " covers a key at " << k[0] << "," << k[1];
    }
  }
  EXPECT_GE(panes, 2);

  const std::wstring instruction = L"project/Remarks/instructions/CalculatePuzzle";
  const std::vector<RefCounterPtr<tsr::XmlNode>> calculate = levels(L"CalculatePuzzle");
  EXPECT_FALSE(calculate.empty());
  for (const RefCounterPtr<tsr::XmlNode>& level : calculate) {
    // A drum at position p shows the number p + 1.
    std::vector<std::wstring> shown;
    for (int position : numbers(level->GetString(L"WinningPositions", L"")))
      shown.push_back(std::to_wstring(position + 1));
    for (const wchar_t* language : {L"EN", L"DE"}) {
      const std::wstring text = TextOf(instruction, language);
      size_t at = 0;
      for (const std::wstring& number : shown) {
        at = text.find(number, at);
        EXPECT_NE(std::wstring::npos, at)
            << runnertest::Narrow(level->GetName() + L" " + language + L": " + text) << " does not name "
            << runnertest::Narrow(number);
        if (at == std::wstring::npos)
          break;
        at += number.size();
      }
    }
  }
}

// The lock's and the pivot's parts are drawn over pictures of their location
// (keyholes, the plate and its windows): placed in the location's own
// coordinates, not from the left edge of what a window shows of it, which
// moves with the window's width.
TEST_F(DemoDataCheckTest, TheLockAndThePivotSitOnTheirPlacesInTheLocationInEveryWindow) {
  const char* source = std::getenv("MW_SOURCE_DIR");
  ASSERT_NE(nullptr, source);
  struct Part {
    const wchar_t* kind;
    const wchar_t* image;
    const char* location;
    const char* object;
    int hole; // the object's window it sits in; -1: the object itself
  };
  const Part parts[] = {
      {L"InfluenceActivatorPuzzle", L"Activator0", "workshop", "keyhole_blue", -1},
      {L"InfluenceActivatorPuzzle", L"Activator1", "workshop", "keyhole_yellow", -1},
      {L"InfluenceActivatorPuzzle", L"Activator2", "workshop", "keyhole_red", -1},
      {L"InfluenceActivatorPuzzle", L"Activator3", "workshop", "keyhole_green", -1},
      {L"InfluenceActivatorPuzzle", L"Activator4", "workshop", "keyhole_white", -1},
      {L"InfluenceActivatorPuzzle", L"Activator5", "workshop", "keyhole_orange", -1},
      {L"PivotPuzzle", L"Disk1", "tower", "back", 0},
      {L"PivotPuzzle", L"Disk2", "tower", "back", 1},
      {L"PivotPuzzle", L"Disk3", "tower", "back", 2},
      {L"PivotPuzzle", L"PieceHolder1", "tower", "back", -1},
      {L"PivotPuzzle", L"PieceHolder2", "tower", "back", -1},
      {L"PivotPuzzle", L"PieceHolder3", "tower", "back", -1},
  };
  const std::regex box(R"re((?:^| )(?:rect|hole)=(\d+),(\d+),(\d+),(\d+))re");
  for (const Part& part : parts) {
    const std::string name = runnertest::Narrow(std::wstring(part.kind) + L"/" + part.image);
    const std::string text =
        mwtest::ReadFile(std::string(source) + "/data/locations/" + part.location + ".loc");
    std::smatch line;
    ASSERT_TRUE(std::regex_search(text, line,
                                  std::regex("Background \"[^\"]*\" [^\n]*script=\"(?:pivot_)?" +
                                             std::string(part.object) + "\"[^\n]*")))
        << part.object;
    // The rectangles of the line: the object's, then its windows.
    std::vector<std::array<int, 4>> rects;
    const std::string found = line.str();
    for (std::sregex_iterator it(found.begin(), found.end(), box), end; it != end; ++it)
      rects.push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4])});
    ASSERT_GT(rects.size(), static_cast<size_t>(part.hole + 1)) << name;
    const std::array<int, 4>& r = rects[static_cast<size_t>(part.hole + 1)];
    const RefCounterPtr<tsr::SettingsNode> image =
        tsr::EasySettings(L"project/Screens/MiniGames/" + std::wstring(part.kind) + L"/TImage/" + part.image);
    tsr::RelPosOrigin origin;
    tsr::PointT<float> at;
    tsr::impl::CoordParser::ParseXYString(image->GetString(L"Position", L""), &origin, &at);
    EXPECT_TRUE(origin.horizontal == tsr::e_RelPos_Absolute && origin.vertical == tsr::e_RelPos_Absolute)
        << name << " is placed from the edge of the window's view: off its " << part.object
        << " in a window narrower than the location";
    EXPECT_TRUE(r[0] <= at.x && at.x < r[2] && r[1] <= at.y && at.y < r[3])
        << name << " at " << at.x << "," << at.y << " lies outside its " << part.object;
    if (part.hole < 0)
      continue;
    // A window shows one position of its strip, so that only the solved one shows the mark.
    RefCounterPtr<tsr::Image> strip;
    ASSERT_TRUE(tsr::ResourceLoader::Instance().Image().LoadImageEx(
        tsr::ResourceLocator(image->GetString(L"Source", L"") + L".png"), strip))
        << name;
    const int positions = tsr::EasySettings(L"minigames/PivotPuzzle")->Get(L"DiskPositionsCount", 4);
    EXPECT_EQ(strip->GetWidth() / positions, r[2] - r[0])
        << name << ": its window shows more than one position";
  }
}

// The jigsaw's, the tangram's and the strip's answers are what their pictures
// show a person: each piece's picture is the target's picture at its place,
// the tangram's pieces at their places fill its frame, and the strip's bond
// lists name the elements whose drawn gaps fit the drawn tabs.
TEST_F(DemoDataCheckTest, ThePuzzlesPicturesShowTheirAnswers) {
  const RefCounterPtr<tsr::XmlNode> root = TextDocument(L"xml/minigames");
  ASSERT_TRUE(root);
  // A copy of a puzzle's settings, free to change.
  const auto copy = [&](const wchar_t* kind) {
    RefCounterPtr<tsr::XmlNode> node, own;
    EXPECT_TRUE(root->GetChild(kind, node)) << runnertest::Narrow(kind);
    tsr::XmlFactory::CreateNewRoot(kind, own);
    if (node)
      node->DuplicateTo(*own);
    return own;
  };
  const auto target = [](const wchar_t* kind) {
    return tsr::EasySettings(L"project/Screens/MiniGames/" + std::wstring(kind) + L"/TImage/Target")
        ->GetString(L"Source", L"");
  };
  using Check = std::function<std::vector<std::string>(const tsr::XmlNode&)>;
  const Check jigsaw = [&](const tsr::XmlNode& n) {
    return puzzlepictures::JigsawFindings(n, target(L"JigsawPuzzle"));
  };
  const Check tangram = [&](const tsr::XmlNode& n) {
    return puzzlepictures::TangramFindings(n, target(L"JigsawTangramPuzzle"));
  };
  const Check strip = [](const tsr::XmlNode& n) { return puzzlepictures::StripFindings(n); };
  // Each answer swapped behind unchanged pictures is found, naming what changed.
  const struct {
    const wchar_t* kind;
    const Check* check;
    const wchar_t* a;
    const wchar_t* b;
    std::vector<std::string> named;
  } swaps[] = {
      {L"JigsawPuzzle",
       &jigsaw,
       L"Levels/Level1/Tiles/p2/Position",
       L"Levels/Level1/Tiles/p9/Position",
       {"Level1/p2 at 96,96", "Level1/p9 at 48,0"}},
      {L"JigsawTangramPuzzle",
       &tangram,
       L"Levels/Level1/Tiles/b/Position",
       L"Levels/Level1/Tiles/c/Position",
       {"Level1: "}},
      {L"DynJigsawPuzzle",
       &strip,
       L"TileSamples/knob_top/CompatibleTiles",
       L"TileSamples/peg_top/CompatibleTiles",
       {"knob_top names notch_top", "peg_top names hole_top"}},
      {L"DynJigsawPuzzle",
       &strip,
       L"TileSamples/start_bottom/Source",
       L"TileSamples/end_bottom/Source",
       {"start_bottom names knob_bottom", "start_bottom does not name end_bottom"}},
  };
  for (const auto& swap : swaps) {
    const RefCounterPtr<tsr::XmlNode> node = copy(swap.kind);
    EXPECT_EQ(std::vector<std::string>(), (*swap.check)(*node)) << runnertest::Narrow(swap.kind);
    const std::wstring a = node->GetString(swap.a, L""), b = node->GetString(swap.b, L"");
    node->SetString(swap.a, b, false);
    node->SetString(swap.b, a, false);
    const std::vector<std::string> findings = (*swap.check)(*node);
    std::string all;
    for (const std::string& finding : findings)
      all += finding + "\n";
    for (const std::string& named : swap.named)
      EXPECT_NE(std::string::npos, all.find(named))
          << runnertest::Narrow(swap.a) << " swapped with " << runnertest::Narrow(swap.b) << ": " << all;
  }
}

// Each thing a word-list search wants shows its middle, in either form of its
// place: nothing drawn after it in its folder covers that point, but the cover
// it lies beneath until a click moves that away.
TEST_F(DemoDataCheckTest, EveryThingToFindShowsItsMiddle) {
  // A layer with a picture of its own or of a part; an empty one marks a place.
  std::function<bool(const DelveCore::LocLayer&)> drawn = [&](const DelveCore::LocLayer& layer) {
    if (layer.GetType() == DelveCore::e_LocLayerType_Mask)
      return false;
    if (!layer.GetImageSource().empty() || !layer.GetPackedImageSource().empty())
      return true;
    const DelveCore::LocLayer::Children& parts = layer.GetChildren();
    return std::any_of(parts.begin(), parts.end(), [&](const auto& part) { return drawn(*part); });
  };
  std::vector<std::string> hidden;
  int searched = 0;
  ForEachWordListForm([&](const DelveCore::LevelScript&, const std::wstring& form,
                          DelveCore::Location& location, const Objects& objects) {
    for (const RefCounterPtr<DelveCore::LocObject>& object : objects) {
      for (const auto& [layer, attributes] : PlacesOf(*object)) {
        ++searched;
        const RefCounterPtr<DelveCore::LocBackground> cover =
            DelveCore::FindObjectCover(location, *attributes);
        const DelveCore::LocLayer* coverLayer = cover ? cover->Design().GetLayer() : nullptr;
        const DelveCore::LocLayer::Children& folder = layer->GetParent()->GetChildren();
        const auto self = std::find_if(folder.begin(), folder.end(),
                                       [layer = layer](const auto& child) { return child.Get() == layer; });
        ASSERT_NE(folder.end(), self);
        const tsr::RectT<float> at = layer->GetRecursivePosition();
        const float x = (at.left + at.right) / 2, y = (at.top + at.bottom) / 2;
        for (auto later = self + 1; later != folder.end(); ++later) {
          const DelveCore::LocLayer& over = **later;
          if (&over == coverLayer || !drawn(over))
            continue;
          const tsr::RectT<float> r = over.GetRecursivePosition();
          if (r.left <= x && x < r.right && r.top <= y && y < r.bottom)
            hidden.push_back(
                runnertest::Narrow(form + L": " + layer->GetName(false) + L" under " + over.GetName(false)));
        }
      }
    }
  });
  EXPECT_GE(searched, 20);
  EXPECT_EQ(std::vector<std::string>(), hidden);
}

// A picture's look: its outline stretched over a small grid whatever its
// size (each cell the share it covers), its light and dark on the same grid,
// and its colours (the share of its opaque pixels in each of 64 colour
// boxes, and in each exact colour). Empty when it cannot load.
struct Look {
  std::vector<float> cover;
  std::vector<float> light;
  std::map<int, float> colours;
  std::map<uint32_t, float> exact;
  bool empty() const { return cover.empty(); }
};

Look LookOf(const std::wstring& source) {
  const int cells = 12;
  RefCounterPtr<tsr::Image> picture;
  if (!tsr::ResourceLoader::Instance().Image().LoadImageEx(tsr::ResourceLocator(source), picture) ||
      picture->GetPixelType() != tsr::e_PixelType_RGBA8)
    return Look();
  const int w = picture->GetWidth(), h = picture->GetHeight();
  Look look;
  look.cover.resize(cells * cells);
  look.light.resize(cells * cells);
  for (int cy = 0; cy < cells; ++cy) {
    for (int cx = 0; cx < cells; ++cx) {
      const int x0 = cx * w / cells, x1 = std::max(x0 + 1, (cx + 1) * w / cells);
      const int y0 = cy * h / cells, y1 = std::max(y0 + 1, (cy + 1) * h / cells);
      float& cell = look.cover[cy * cells + cx];
      float& light = look.light[cy * cells + cx];
      for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
          const uint8_t* p = picture->GetPixels(tsr::PointT<int>(x, y));
          cell += p[3] / 255.0f;
          light += p[3] / 255.0f * (0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]) / 255.0f;
        }
      }
      cell /= static_cast<float>((x1 - x0) * (y1 - y0));
      light /= static_cast<float>((x1 - x0) * (y1 - y0));
    }
  }
  int opaque = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = picture->GetPixels(tsr::PointT<int>(x, y));
      if (p[3] < 128)
        continue;
      ++opaque;
      look.colours[(p[0] >> 6) << 4 | (p[1] >> 6) << 2 | p[2] >> 6] += 1.0f;
      look.exact[static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2]] += 1.0f;
    }
  }
  for (auto& box : look.colours)
    box.second /= static_cast<float>(std::max(1, opaque));
  for (auto& colour : look.exact)
    colour.second /= static_cast<float>(std::max(1, opaque));
  return look;
}

// The share two colour tables have in common.
template <typename Key> float Shared(const std::map<Key, float>& a, const std::map<Key, float>& b) {
  float shared = 0;
  for (const auto& box : a) {
    const auto other = b.find(box.first);
    if (other != b.end())
      shared += std::min(box.second, other->second);
  }
  return shared;
}

// How alike two grids' light and dark fall: their correlation, 0 for a flat one.
float Correlation(const std::vector<float>& a, const std::vector<float>& b) {
  const size_t n = std::min(a.size(), b.size());
  if (n == 0)
    return 0;
  const float ma = std::accumulate(a.begin(), a.begin() + n, 0.0f) / n;
  const float mb = std::accumulate(b.begin(), b.begin() + n, 0.0f) / n;
  float ab = 0, aa = 0, bb = 0;
  for (size_t i = 0; i < n; ++i) {
    ab += (a[i] - ma) * (b[i] - mb);
    aa += (a[i] - ma) * (a[i] - ma);
    bb += (b[i] - mb) * (b[i] - mb);
  }
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

// Two looks alike: outlines that differ in under a tenth of the grid and most
// colours shared, as the same picture drawn at another size; or the same
// marks (a fifth of each picture in exactly the same colours, as a label)
// on a like outline with its light and dark in like places, as a jar with
// the bottle's label.
bool LooksAlike(const Look& a, const Look& b) {
  float outline = 0;
  for (size_t i = 0; i < a.cover.size() && i < b.cover.size(); ++i)
    outline += std::fabs(a.cover[i] - b.cover[i]);
  outline /= static_cast<float>(std::max<size_t>(1, a.cover.size()));
  if (outline < 0.1f && Shared(a.colours, b.colours) > 0.5f)
    return true;
  return outline < 0.3f && Shared(a.exact, b.exact) > 0.2f && Correlation(a.light, b.light) > 0.6f;
}

// Nothing a word-list search does not want, drawn in its place when it runs,
// looks like a thing it wants: no picture of it is the same as, or nearly the
// same as, a picture of a wanted thing, at whatever size each is drawn, nor
// carries a wanted thing's marks on a like shape (a player clicks it and
// nothing happens).
TEST_F(DemoDataCheckTest, NoDecoyLooksLikeAThingASearchWants) {
  // The pictures of an object's layer and its parts, each with its name.
  std::function<void(const DelveCore::LocLayer&, std::vector<std::pair<std::wstring, Look>>&)> pictures =
      [&](const DelveCore::LocLayer& layer, std::vector<std::pair<std::wstring, Look>>& out) {
        if (layer.GetType() == DelveCore::e_LocLayerType_Mask)
          return;
        if (!layer.GetImageSource().empty()) {
          const Look look = LookOf(layer.GetImageSource());
          EXPECT_FALSE(look.empty()) << runnertest::Narrow(layer.GetImageSource());
          out.emplace_back(layer.GetName(false), look);
        }
        for (const auto& part : layer.GetChildren())
          pictures(*part, out);
      };
  // The check itself: the word task's smaller candle is the night's candle at another size.
  EXPECT_TRUE(
      LooksAlike(LookOf(L"gfx/locations/4/all-candle.png"), LookOf(L"gfx/locations/4/all-candle_left.png")));
  EXPECT_FALSE(
      LooksAlike(LookOf(L"gfx/locations/4/all-candle.png"), LookOf(L"gfx/locations/4/all-bottle.png")));
  std::vector<std::string> alike;
  int compared = 0;
  ForEachWordListForm([&](const DelveCore::LevelScript& level, const std::wstring& form,
                          DelveCore::Location& location, const Objects& objects) {
    std::set<const DelveCore::LocObject*> wantedObjects;
    std::vector<std::pair<std::wstring, Look>> wanted, decoys;
    for (const RefCounterPtr<DelveCore::LocObject>& object : objects)
      if (wantedObjects.insert(object.Get()).second)
        for (const auto& place : PlacesOf(*object))
          pictures(*place.first, wanted);
    // What a new game shows there; things shown later by another level are left out.
    DelveCore::ForEachLocObject(location, [&](DelveCore::LocObject& object) {
      if (!wantedObjects.count(&object) && object.State().IsExisting())
        for (const auto& place : PlacesOf(object))
          pictures(*place.first, decoys);
    });
    for (const auto& thing : wanted) {
      for (const auto& decoy : decoys) {
        ++compared;
        if (LooksAlike(thing.second, decoy.second))
          alike.push_back(runnertest::Narrow(level.GetLevelName() + L" in " + form + L": " + decoy.first +
                                             L" looks like " + thing.first));
      }
    }
  });
  EXPECT_GE(compared, 100);
  EXPECT_EQ(std::vector<std::string>(), alike);
}

// In a 4:3 window (800 x 600) the interface's world (1024 x 768) is drawn at
// 600 / 768, moved down by its narrow shift, and the location's middle 800
// columns show unscaled (from 112 on). The boards slide up from below: the
// word list passes over everything under its rows, and the open items row
// stands above the buttons. Nothing a player must reach lies there: the
// objects of each word-list search, in the form a new game shows (the garden
// without parallax), nor the lock's keyholes, keys and pistons, which are
// played with the items row open.
TEST_F(DemoDataCheckTest, TheBoardsLeaveWhatAPlayerMustReachFree) {
  using Box = tsr::RectT<float>;
  const float scale = 600.0f / 768.0f;
  const std::wstring ui = L"project/Screens/GameUI/";
  // A box placed by its settings in its parent's box (interface world).
  const auto place = [](const Box& parent, const std::wstring& path) {
    const RefCounterPtr<tsr::SettingsNode> node = tsr::EasySettings(path);
    tsr::RelPosOrigin origin;
    tsr::PointT<float> at;
    tsr::impl::CoordParser::ParseXYString(node->GetString(L"Position", L""), &origin, &at);
    tsr::impl::AddRelPosOrigins(origin.horizontal, origin.vertical, parent, at);
    return Box(at.x, at.y, at.x + node->Get(L"Width", 0.0f), at.y + node->Get(L"Height", 0.0f));
  };
  const auto toWindow = [&](const Box& r) {
    return Box(r.left * scale, r.top * scale, r.right * scale, r.bottom * scale);
  };
  const auto ofLocation = [](const Box& r) { return Box(r.left - 112, r.top, r.right - 112, r.bottom); };
  const auto apart = [](const Box& a, const Box& b) {
    return a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
  };
  const auto text = [](const Box& r) {
    std::ostringstream out;
    out << r.left << "," << r.top << " " << r.right << "," << r.bottom;
    return out.str();
  };
  const tsr::PointT<float> shift =
      tsr::EasySettings(ui + L"Properties/NarrowShift")->Get(L"Trolley", tsr::PointT<float>());
  Box trolley = place(Box(0, 0, 1024, 768), ui + L"TPanel/Trolley");
  trolley =
      Box(trolley.left + shift.x, trolley.top + shift.y, trolley.right + shift.x, trolley.bottom + shift.y);

  // The word list's rows, and all below them.
  const Box taskBoard = place(trolley, ui + L"TPanel/Trolley/TPanel/TaskBoard");
  const Box list = place(taskBoard, ui + L"HOModi/TPanel/WordList");
  const Box firstRow = place(list, ui + L"HOModi/TPanel/WordList/TText/ItemText1");
  Box column = toWindow(Box(list.left, firstRow.top, list.right, 768));
  // The items row: it opens over a search when a found thing goes among the
  // items, and stays open while the pointer rests on it, over the rest.
  const Box itemBoard = place(trolley, ui + L"TPanel/Trolley/TPanel/InventoryBoard");
  const Box row = toWindow(place(itemBoard, ui + L"Inventory/TPanel/InventoryUIPanel"));
  std::vector<std::string> covered;
  int searched = 0;
  for (const auto& entry : Levels()) {
    std::vector<DelveCore::SearchId> ids;
    if (!WordListIdsOf(*entry.second, ids))
      continue;
    const std::wstring form = entry.first == L"garden" ? L"garden-nop" : entry.first;
    const RefCounterPtr<DelveCore::Location> location = state->GetLocationManager().FindLocation(form);
    ASSERT_TRUE(location) << runnertest::Narrow(form);
    std::vector<RefCounterPtr<DelveCore::LocObject>> objects;
    for (const DelveCore::SearchId& id : ids) {
      DelveCore::LocFindObjectsBySearchIdOperation find(id);
      location->ForEachObject(find);
      objects.insert(objects.end(), find.GetObjects().begin(), find.GetObjects().end());
    }
    const bool opensRow = std::any_of(objects.begin(), objects.end(), [](const auto& object) {
      return object->GetType() == DelveCore::e_LocObjectType_Inventory;
    });
    for (const RefCounterPtr<DelveCore::LocObject>& object : objects) {
      ++searched;
      const Box at = ofLocation(object->Design().GetPosition());
      const std::string name =
          runnertest::Narrow(entry.second->GetLevelName() + L": " + object->Design().GetReferenceName(true));
      if (!apart(at, column))
        covered.push_back(name + " at " + text(at) + " under the word list's way " + text(column));
      if (opensRow && !apart(at, row))
        covered.push_back(name + " at " + text(at) + " under the items row, open with a found item " +
                          text(row));
    }
  }
  EXPECT_GE(searched, 15);

  // The items row, open in the lock's level.
  const RefCounterPtr<DelveCore::Location> workshop = state->GetLocationManager().FindLocation(L"workshop");
  ASSERT_TRUE(workshop);
  std::vector<std::pair<std::string, Box>> lock;
  for (const wchar_t* keyhole : {L"keyhole_blue", L"keyhole_yellow", L"keyhole_red", L"keyhole_green",
                                 L"keyhole_white", L"keyhole_orange"}) {
    RefCounterPtr<DelveCore::LocObject> object;
    ASSERT_TRUE(DelveCore::FindObjectForScript(*workshop, keyhole, object)) << runnertest::Narrow(keyhole);
    lock.emplace_back(runnertest::Narrow(keyhole), ofLocation(object->Design().GetPosition()));
  }
  const std::wstring kind = L"project/Screens/MiniGames/InfluenceActivatorPuzzle/";
  const float slide = tsr::EasySettings(kind + L"Properties")->Get(L"PistonSlideDistance", 0.0f);
  for (int i = 0; i < 6; ++i) {
    for (const std::wstring& part : {L"Activator" + std::to_wstring(i), L"Piston" + std::to_wstring(i)}) {
      const RefCounterPtr<tsr::SettingsNode> image = tsr::EasySettings(kind + L"TImage/" + part);
      RefCounterPtr<tsr::Image> picture;
      ASSERT_TRUE(tsr::ResourceLoader::Instance().Image().LoadImageEx(
          tsr::ResourceLocator(image->GetString(L"Source", L"") + L".png"), picture));
      tsr::RelPosOrigin origin;
      tsr::PointT<float> at;
      tsr::impl::CoordParser::ParseXYString(image->GetString(L"Position", L""), &origin, &at);
      const float w = static_cast<float>(picture->GetWidth()), h = static_cast<float>(picture->GetHeight());
      // A key turns about its centre; a piston slides left when it opens.
      const float reach = part[0] == L'A' ? std::max(w, h) : 0.0f;
      Box box(at.x, at.y, at.x + w, at.y + h);
      if (part[0] == L'A')
        box = Box(at.x + w / 2 - reach / 2, at.y + h / 2 - reach / 2, at.x + w / 2 + reach / 2,
                  at.y + h / 2 + reach / 2);
      else
        box.left -= slide;
      lock.emplace_back(runnertest::Narrow(part), ofLocation(box));
    }
  }
  for (const auto& [name, at] : lock) {
    if (!apart(at, row))
      covered.push_back("the lock's " + name + " at " + text(at) + " under the items row " + text(row));
  }
  // Each thing of the rooms the puzzles are played in (the workshop and the
  // tower), with its window box and its name; not the room itself (its
  // walls, floor and layers).
  const auto forEachRoomThing =
      [&](const std::function<void(const DelveCore::LocObject&, const Box&, const std::string&)>& visit) {
        for (const wchar_t* room : {L"workshop", L"tower"}) {
          const RefCounterPtr<DelveCore::Location> location = state->GetLocationManager().FindLocation(room);
          ASSERT_TRUE(location) << runnertest::Narrow(room);
          std::vector<RefCounterPtr<DelveCore::LocObject>> objects;
          location->GetObjects(objects);
          for (const RefCounterPtr<DelveCore::LocObject>& object : objects) {
            const Box at = ofLocation(object->Design().GetPosition());
            if (at.right - at.left < 800)
              visit(*object, at,
                    runnertest::Narrow(room + std::wstring(L": ") + object->Design().GetReferenceName(true)));
          }
        }
      };
  // The items row is open while the lock and the pivot are played, their
  // keys picked up by then: the rest of their rooms' things lie clear of it.
  forEachRoomThing([&](const DelveCore::LocObject& object, const Box& at, const std::string& name) {
    const DelveCore::LocLayer* layer = object.Design().GetLayer();
    if (object.GetType() != DelveCore::e_LocObjectType_Inventory && layer &&
        !layer->GetRecursiveImageSource().empty() && !apart(at, row))
      covered.push_back(name + " at " + text(at) + " under the items row " + text(row));
  });

  // The puzzle's skip and undo buttons and the skip gauge, over the rooms
  // the puzzles are played in: no thing of those rooms lies under them.
  const Box screenBox(0, 0, 1024, 768);
  const std::wstring effects = L"project/Screens/MiniGames/MinigameEffects/";
  const auto button = [&](const std::wstring& name) {
    const Box at = place(screenBox, effects + L"TButton/" + name);
    const RefCounterPtr<tsr::SettingsNode> caption = tsr::EasySettings(effects + L"TButton/TButton/Caption");
    return Box(at.left, at.top, at.left + caption->Get(L"Width", 0.0f),
               at.top + caption->Get(L"Height", 0.0f));
  };
  const Box gauge = place(screenBox, effects + L"TImage/SkipEmpty");
  RefCounterPtr<tsr::Image> gaugePicture;
  ASSERT_TRUE(tsr::ResourceLoader::Instance().Image().LoadImageEx(
      tsr::ResourceLocator(tsr::EasySettings(effects + L"TImage/SkipEmpty")->GetString(L"Source", L"") +
                           L".png"),
      gaugePicture));
  const std::vector<std::pair<std::string, Box>> controls = {
      {"the skip button", toWindow(button(L"Skip"))},
      {"the skip gauge", toWindow(Box(gauge.left, gauge.top, gauge.left + gaugePicture->GetWidth(),
                                      gauge.top + gaugePicture->GetHeight()))},
      {"the undo button", toWindow(button(L"Undo"))},
  };
  int things = 0;
  forEachRoomThing([&](const DelveCore::LocObject&, const Box& at, const std::string& thing) {
    ++things;
    for (const auto& [name, r] : controls) {
      if (!apart(at, r))
        covered.push_back(thing + " at " + text(at) + " under " + name + " " + text(r));
    }
  });
  EXPECT_GE(things, 25);
  EXPECT_EQ(std::vector<std::string>(), covered);
}

// Each holder of the pivot shows which key it takes: the colour of its key,
// as the lock's keyholes do.
TEST_F(DemoDataCheckTest, EachPivotHolderHasTheColourOfItsKey) {
  const char* source = std::getenv("MW_SOURCE_DIR");
  ASSERT_NE(nullptr, source);
  const std::string tower = mwtest::ReadFile(std::string(source) + "/data/locations/tower.loc");
  std::wstringstream keys(tsr::EasySettings(L"minigames/PivotPuzzle")->GetString(L"KeyItems", L""));
  int holder = 0;
  for (std::wstring key; std::getline(keys, key, L',');) {
    key.erase(0, key.find_first_not_of(L' '));
    const std::string item = runnertest::Narrow(key);
    std::smatch found;
    ASSERT_TRUE(
        std::regex_search(tower, found, std::regex("colour=([0-9a-f]{6})[^\n]*script=\"" + item + "\"")))
        << item;
    RefCounterPtr<tsr::Image> picture;
    const std::wstring name = L"PieceHolder" + std::to_wstring(++holder);
    ASSERT_TRUE(tsr::ResourceLoader::Instance().Image().LoadImageEx(
        tsr::ResourceLocator(tsr::EasySettings(L"project/Screens/MiniGames/PivotPuzzle/TImage/" + name)
                                 ->GetString(L"Source", L"") +
                             L".png"),
        picture));
    ASSERT_EQ(tsr::e_PixelType_RGBA8, picture->GetPixelType());
    // A point of the holder's face, between its rim and its slot.
    const uint8_t* face =
        picture->GetPixels(tsr::PointT<int>(picture->GetWidth() / 2, picture->GetWidth() / 4));
    char shown[8];
    std::snprintf(shown, sizeof(shown), "%02x%02x%02x", face[0], face[1], face[2]);
    EXPECT_EQ(found[1].str(), shown) << runnertest::Narrow(name) << " and its key " << item;
  }
  EXPECT_EQ(3, holder);
}

// A puzzle level takes away what it showed for its puzzle once the puzzle has
// ended, so nothing of the puzzle stays drawn over the location.
TEST_F(DemoDataCheckTest, EveryPuzzleLevelRemovesWhatItShowedForItsPuzzle) {
  const std::regex shown(R"re(\bDisplayObject\(\s*"([^"]*)")re");
  int puzzles = 0;
  std::vector<std::string> left;
  for (const auto& entry : Levels()) {
    const std::string chunk = tsr::CharConv::WToU8(entry.second->GetLuaScript());
    const size_t solve = chunk.find("SolveMinigame(");
    if (solve == std::string::npos)
      continue;
    ++puzzles;
    const std::string before = chunk.substr(0, solve), after = chunk.substr(solve);
    for (std::sregex_iterator it(before.begin(), before.end(), shown), end; it != end; ++it)
      if (after.find("RemoveObject(\"" + (*it)[1].str() + "\")") == std::string::npos)
        left.push_back(runnertest::Narrow(entry.second->GetLevelName()) + ": " + (*it)[1].str());
  }
  EXPECT_GE(puzzles, 12);
  EXPECT_EQ(std::vector<std::string>(), left);
}

// The lock's instruction says which way an open piston has slid: towards its
// key, as the lock's pictures place them.
TEST_F(DemoDataCheckTest, TheLockSaysWhichWayAnOpenPistonSlides) {
  const std::wstring kind = L"project/Screens/MiniGames/InfluenceActivatorPuzzle/";
  const auto x = [&](const wchar_t* image) {
    tsr::RelPosOrigin origin;
    tsr::PointT<float> at;
    tsr::impl::CoordParser::ParseXYString(
        tsr::EasySettings(kind + L"TImage/" + image)->GetString(L"Position", L""), &origin, &at);
    return at.x;
  };
  // A positive distance slides an open piston left.
  const float distance = tsr::EasySettings(kind + L"Properties")->Get(L"PistonSlideDistance", 0.0f);
  ASSERT_GT(distance, 0.0f);
  ASSERT_LT(x(L"Activator0"), x(L"Piston0")) << "the keys lie left of their pistons";
  const std::pair<const wchar_t*, const wchar_t*> words[] = {{L"EN", L"left"}, {L"DE", L"links"}};
  for (const auto& [language, word] : words) {
    const std::wstring text = TextOf(L"project/Remarks/instructions/InfluenceActivatorPuzzle", language);
    EXPECT_NE(std::wstring::npos, text.find(word)) << runnertest::Narrow(text);
  }
}

// The puzzles' skip countdown bar lies over its Skip button, no wider than it
// and inside the window.
TEST_F(DemoDataCheckTest, TheSkipBarFitsItsButton) {
  const std::wstring effects = L"project/Screens/MiniGames/MinigameEffects/";
  const auto fromRight = [](const std::wstring& position) {
    tsr::RelPosOrigin origin;
    tsr::PointT<float> at;
    tsr::impl::CoordParser::ParseXYString(position, &origin, &at);
    EXPECT_EQ(tsr::e_RelPos_Right, origin.horizontal) << runnertest::Narrow(position);
    return at.x; // from the right edge
  };
  const float button = fromRight(tsr::EasySettings(effects + L"TButton/Skip")->GetString(L"Position", L""));
  const float buttonWidth = tsr::EasySettings(effects + L"TButton/TButton/Caption")->Get(L"Width", 0.0f);
  ASSERT_GT(buttonWidth, 0.0f);
  for (const wchar_t* bar : {L"SkipEmpty", L"SkipFilled"}) {
    const RefCounterPtr<tsr::SettingsNode> image = tsr::EasySettings(effects + L"TImage/" + bar);
    RefCounterPtr<tsr::Image> picture;
    ASSERT_TRUE(tsr::ResourceLoader::Instance().Image().LoadImageEx(
        tsr::ResourceLocator(image->GetString(L"Source", L"") + L".png"), picture));
    const float from = fromRight(image->GetString(L"Position", L""));
    const float to = from + static_cast<float>(picture->GetWidth());
    EXPECT_TRUE(button <= from && to <= button + buttonWidth && to < 0.0f)
        << runnertest::Narrow(bar) << " spans right" << from << "..right" << to << ", the button right"
        << button << "..right" << button + buttonWidth;
  }
}

// Every location's first layer fills its whole height with a full picture:
// between the shapes drawn over it (the tops of a hedge, of grass) nothing
// of an earlier frame may show through.
TEST_F(DemoDataCheckTest, EveryLocationHasABackdropThatFillsIt) {
  const char* source = std::getenv("MW_SOURCE_DIR");
  ASSERT_NE(nullptr, source);
  const std::string folder = std::string(source) + "/data/locations/";
  // The shapes whose first step fills their whole box.
  std::set<std::string> full;
  const std::string shapes = mwtest::ReadFile(folder + "shapes.txt");
  const std::regex fills(R"re(\nshape ([a-z-]+)\n  rect 0,0,100,100\n)re");
  for (std::sregex_iterator it(shapes.begin(), shapes.end(), fills), end; it != end; ++it)
    full.insert((*it)[1]);
  EXPECT_EQ(1u, full.count("stones"));
  const std::regex backdrop(R"re(Background "[^"]*".* rect=-?\d+,(-?\d+),-?\d+,(-?\d+)([^\n]*))re");
  const std::regex shape(R"re(shape=([a-z-]+))re");
  int locations = 0;
  for (const auto& file : std::filesystem::directory_iterator(folder)) {
    if (file.path().extension() != ".loc")
      continue;
    ++locations;
    const std::string text = mwtest::ReadFile(file.path().string());
    std::smatch first;
    ASSERT_TRUE(std::regex_search(text, first, backdrop)) << file.path();
    const std::string rest = first[3];
    std::smatch named;
    const bool filled = !std::regex_search(rest, named, shape) || full.count(named[1]) == 1;
    EXPECT_TRUE(first[1] == "0" && first[2] == "600" && filled)
        << file.path().filename() << ": its first layer " << first.str() << " leaves gaps";
  }
  EXPECT_GE(locations, 6);
}

// The hint tank's water moves with its level: the back of the surface goes
// down by the span of the water (an empty tank) and must still end inside the
// water's picture, and so inside the tank's frame.
TEST_F(DemoDataCheckTest, TheHintWaterStaysInsideItsTankAtEveryLevel) {
  const char* binary = std::getenv("MW_BINARY_DIR");
  ASSERT_NE(nullptr, binary);
  const std::wstring tank = L"project/Screens/GameUI/TPanel/HintTank/";
  // Top and height of an image of the tank: its "top+N" and its picture's size.
  const auto box = [&](const wchar_t* kind, const wchar_t* name) {
    const RefCounterPtr<tsr::SettingsNode> node = tsr::EasySettings(tank + kind + L"/" + name);
    const std::wstring position = node->GetString(L"Position", L"");
    const size_t top = position.find(L"top+");
    const std::string png = mwtest::ReadFile(std::string(binary) + "/data/GameData/" +
                                             tsr::CharConv::WToU8(node->GetString(L"Source", L"")) +
                                             (kind == std::wstring(L"TButton") ? "_s.png" : ".png"));
    EXPECT_GE(png.size(), 24u) << runnertest::Narrow(name);
    const auto byte = [&](size_t i) { return i < png.size() ? static_cast<unsigned char>(png[i]) : 0u; };
    const float height = static_cast<float>((byte(20) << 24) | (byte(21) << 16) | (byte(22) << 8) | byte(23));
    return std::make_pair(top == std::wstring::npos ? 0.0f : std::stof(position.substr(top + 4)), height);
  };
  const RefCounterPtr<tsr::SettingsNode> properties = tsr::EasySettings(tank + L"Properties");
  const float extra = properties->Get(L"HintWaterFrontTopExtra", 4.0f) +
                      properties->Get(L"HintWaterFrontBottomExtra", 3.0f) +
                      properties->Get(L"HintWaterMinHeight", 4.0f);
  const auto frame = box(L"TButton", L"HintTankFront");
  const auto water = box(L"TImage", L"HintWaterFront");
  const auto back = box(L"TImage", L"HintWaterBack");
  const float span = water.second - extra;
  EXPECT_GE(water.first, frame.first);
  EXPECT_LE(water.first + water.second, frame.first + frame.second) << "the water in the frame";
  EXPECT_LE(back.first + span + back.second, water.first + water.second)
      << "the surface's back at an empty tank: top " << back.first << ", span " << span << ", height "
      << back.second;
}

// The lock's keys lie about the workshop where no puzzle of its levels draws
// a part: a key on a drum or a dial reads as part of that puzzle.
TEST_F(DemoDataCheckTest, NoKeyOfTheLockLiesOnAPuzzlesPart) {
  using Box = tsr::RectT<float>;
  const RefCounterPtr<DelveCore::Location> workshop = state->GetLocationManager().FindLocation(L"workshop");
  ASSERT_TRUE(workshop);
  const std::wstring calculate = L"project/Screens/MiniGames/CalculatePuzzle/";
  std::vector<std::pair<std::string, Box>> parts;
  for (const wchar_t* group : {L"DrumHoles", L"DiskHoles"}) {
    RefCounterPtr<tsr::SettingsNodeEnumerator> holes;
    RefCounterPtr<tsr::SettingsNode> hole;
    const RefCounterPtr<tsr::SettingsNode> node = tsr::EasySettings(calculate + group);
    node->EnumChildren(holes);
    while (holes->Next(hole)) {
      float l = 0, r = 0, t = 0, b = 0;
      const std::wstring box = node->GetString(hole->GetName(), L"");
      ASSERT_EQ(4, std::swscanf(box.c_str(), L"%f, %f, %f, %f", &l, &r, &t, &b))
          << runnertest::Narrow(hole->GetName());
      // A disk stands a quarter of its height above its hole.
      if (group == std::wstring(L"DiskHoles"))
        t -= (b - t) / 4;
      parts.emplace_back(runnertest::Narrow(hole->GetName()), Box(l, t, r, b));
    }
  }
  EXPECT_EQ(7u, parts.size());
  std::vector<std::string> covered;
  for (const wchar_t* key : {L"keyblue", L"keyyellow", L"keyred", L"keygreen", L"keywhite", L"keyorange"}) {
    RefCounterPtr<DelveCore::LocObject> object;
    ASSERT_TRUE(DelveCore::FindObjectForScript(*workshop, key, object)) << runnertest::Narrow(key);
    const Box at = object->Design().GetPosition();
    for (const auto& [name, part] : parts) {
      if (!(at.right <= part.left || part.right <= at.left || at.bottom <= part.top || part.bottom <= at.top))
        covered.push_back(runnertest::Narrow(key) + " on the Calculate " + name);
    }
  }
  EXPECT_EQ(std::vector<std::string>(), covered);
}

// Every speaker's lines are written as the narrator's, in the story's text
// font: a style's own font is for a look of its own, not a bigger voice.
TEST_F(DemoDataCheckTest, EveryStoryLineIsWrittenInTheStorysTextFont) {
  const std::wstring text =
      tsr::EasySettings(L"project/Screens/GameUI/StoryUI/TText/Remark")->GetString(L"Source", L"");
  ASSERT_FALSE(text.empty());
  RefCounterPtr<tsr::SettingsNodeEnumerator> styles;
  RefCounterPtr<tsr::SettingsNode> style;
  int count = 0;
  tsr::EasySettings(L"project/StoryData/RemarkStyles")->EnumChildren(styles);
  while (styles->Next(style)) {
    ++count;
    RefCounterPtr<tsr::SettingsNode> font;
    if (style->GetChild(L"Font", false, font)) {
      EXPECT_EQ(runnertest::Narrow(text), runnertest::Narrow(font->GetString(L"Source", L"")))
          << runnertest::Narrow(style->GetName());
    }
  }
  EXPECT_GE(count, 2);
}

// Every story line stays whole on the screen as long as a reader needs for
// it, in each language: a second to find it and twelve characters a second
// to read it. An untimed line stays its style's ShowTime once typed; a timed
// one the rest of its duration after typing, before it fades.
TEST_F(DemoDataCheckTest, EveryStoryLineStaysLongEnoughToBeRead) {
  const auto reading = [](const std::wstring& line) {
    return 1.0f + static_cast<float>(line.size()) / 12.0f;
  };
  std::vector<std::string> findings;
  int lines = 0;
  ForEachStoryRemark([&](tsr::SettingsNode& story, tsr::SettingsNode& remark) {
    const std::wstring styleName = remark.GetString(L"Style", L"");
    const RefCounterPtr<tsr::SettingsNode> style =
        tsr::EasySettings(L"project/StoryData/RemarkStyles/" + styleName);
    const float typing = style->Get(L"TypingDelay", 0.05f);
    const float duration = remark.Get(L"Duration", 0.0f);
    const std::wstring id = L"project/StoryScript/" + story.GetName() + L"/Remarks/" + remark.GetName();
    for (const wchar_t* language : {L"EN", L"DE"}) {
      const std::wstring line = TextOf(id, language);
      ++lines;
      const float shown = duration > 0.0f ? duration - style->Get(L"FadeOutTime", 0.5f) -
                                                typing * static_cast<float>(line.size())
                                          : style->Get(L"ShowTime", 5.0f);
      if (line.empty() || shown < reading(line))
        findings.push_back(runnertest::Narrow(id + L" " + language + L" (" + styleName + L"): " +
                                              std::to_wstring(line.size()) + L" characters shown ") +
                           std::to_string(shown) + " s, read in " + std::to_string(reading(line)) + " s");
    }
  });
  EXPECT_GE(lines, 12) << "both stories in both languages";
  EXPECT_EQ(std::vector<std::string>(), findings);
}

// Every name a word list shows fits each row's dark box on one line, with
// room at its ends, in both languages, a count before it ("2x ") included;
// and each row's strike reaches across it.
TEST_F(DemoDataCheckTest, EveryNameOfAWordListFitsItsRow) {
  const std::wstring list = L"project/Screens/GameUI/HOModi/TPanel/WordList/";
  const float extra = tsr::EasySettings(list + L"Properties")->Get(L"StrikeExtraWidth", 10.0f);
  // The narrowest row box and strike, and the row box's font.
  float box = 1e9f, strike = 1e9f;
  std::wstring font;
  for (int row = 1; row <= DelveCore::WordListHOPanel::c_RowCount; ++row) {
    const RefCounterPtr<tsr::SettingsNode> text =
        tsr::EasySettings(list + L"TText/ItemText" + std::to_wstring(row));
    box = std::min(box, text->Get(L"Width", 0.0f));
    if (row > 1)
      EXPECT_EQ(runnertest::Narrow(font), runnertest::Narrow(text->GetString(L"Source", L""))) << row;
    font = text->GetString(L"Source", L"");
    RefCounterPtr<tsr::Image> picture;
    bool missing = false;
    tsr::ResourceLoader::Instance().Image().LoadImage(
        tsr::ResourceLocator(
            tsr::EasySettings(list + L"TImage/ItemStrike" + std::to_wstring(row))->GetString(L"Source", L"")),
        picture, &missing);
    ASSERT_TRUE(picture && !missing) << row;
    strike = std::min(strike, static_cast<float>(picture->GetWidth()));
  }
  RefCounterPtr<tsr::BitmapFont> bitmap;
  screen->GetFontManager().GetFont(font, bitmap);
  ASSERT_TRUE(bitmap) << runnertest::Narrow(font);
  std::vector<std::string> findings;
  int names = 0;
  const std::wstring before = tsr::ResourceLoader::Instance().GetLanguageId();
  for (const auto& entry : Levels()) {
    std::vector<DelveCore::SearchId> ids;
    if (!WordListIdsOf(*entry.second, ids))
      continue;
    const RefCounterPtr<DelveCore::Location> location = state->GetLocationManager().FindLocation(entry.first);
    ASSERT_TRUE(location) << runnertest::Narrow(entry.first);
    for (const char* language : {"EN", "DE"}) {
      tsr::Locale::Instance().SetLanguageId(language, false);
      for (const DelveCore::SearchId& id : ids) {
        ++names;
        const std::wstring name = DelveCore::GetSearchDisplayText(*location, id, true);
        // Laid from the left, the line's measure is its drawn width.
        const tsr::Text laid(*bitmap, name, tsr::PointT<float>(box, -1.0f), tsr::e_TextStyle_SingleLine,
                             tsr::PointT<float>(0.0f, 0.0f));
        const float width = laid.GetMeasuredWidth();
        const std::string where = runnertest::Narrow(entry.second->GetLevelName() + L" " + name + L" ") +
                                  language + ": " + std::to_string(static_cast<int>(width)) + " wide";
        if (name.empty() || width > box - c_TextRoom)
          findings.push_back(where + " in a row of " + std::to_string(static_cast<int>(box)));
        if (strike < width + extra)
          findings.push_back(where + ", struck by " + std::to_string(static_cast<int>(strike)));
      }
    }
  }
  tsr::Locale::Instance().SetLanguageId(runnertest::Narrow(before), false);
  EXPECT_GE(names, 20);
  EXPECT_EQ(std::vector<std::string>(), findings);
}

// A thing found in one search of a place is gone for the later ones: a later
// task naming it would count it found at once, its counter disagreeing with
// the number its text asks for.
TEST_F(DemoDataCheckTest, NoSearchAsksForWhatAnEarlierSearchOfItsPlaceFound) {
  std::map<std::wstring, std::map<std::wstring, std::wstring>> searched;
  std::vector<std::string> again;
  for (const auto& entry : Levels()) {
    std::vector<DelveCore::SearchId> ids;
    if (!SearchIdsOf(*entry.second, ids))
      continue;
    std::map<std::wstring, std::wstring>& found = searched[entry.first];
    for (const DelveCore::SearchId& id : ids) {
      const auto earlier = found.find(id.ToString());
      if (earlier != found.end() && earlier->second != entry.second->GetLevelName())
        again.push_back(runnertest::Narrow(entry.second->GetLevelName() + L": " + id.ToString() +
                                           L" found in " + earlier->second));
    }
    for (const DelveCore::SearchId& id : ids)
      found.emplace(id.ToString(), entry.second->GetLevelName());
  }
  EXPECT_EQ(std::vector<std::string>(), again);
}

// Every drag object of the demo has its picture in a target of its family, so
// that its drop is taken and its task can finish.
TEST_F(DemoDataCheckTest, EveryDragObjectHasAPlaceInATargetOfItsFamily) {
  int drags = 0;
  std::vector<std::string> findings;
  for (const RefCounterPtr<DelveCore::Location>& location : state->GetLocationManager().GetLocations()) {
    struct Count : DelveCore::LocObjectOperation {
      void DoLocObjectOperation(DelveCore::LocObject& object) override {
        drags += object.GetType() == DelveCore::e_LocObjectType_Drag ? 1 : 0;
      }
      int drags = 0;
    } count;
    location->ForEachObject(count);
    drags += count.drags;
    for (const std::wstring& warning : location->GetWarnings().GetWarnings())
      if (warning.find(L"can never be dropped") != std::wstring::npos)
        findings.push_back(runnertest::Narrow(location->GetName() + L": " + warning));
  }
  EXPECT_GE(drags, 3);
  EXPECT_EQ(std::vector<std::string>(), findings);
}

// Every item the demo gives (by a script, found in a location, or made of
// given items) is used: combined into another, accepted where a level's
// script takes it from the player, taken by a puzzle the levels play, or a
// tool the demo has a need of. A given item with no use is a dead end in the
// player's hands.
TEST_F(DemoDataCheckTest, EveryEmitterHandedOverToEndEnds) {
  EXPECT_EQ(std::vector<std::string>(), EndlessHandedOverEmitters());
  // The check itself: the passage's motes rise for ever.
  EXPECT_FALSE(EndsByItself(L"project/Screens/Location/Effects/TParticleEmitter/ActivePassage"));
  EXPECT_TRUE(EndsByItself(L"project/Screens/Location/Effects/TParticleEmitter/GhostWorldWisp"));
}

TEST_F(DemoDataCheckTest, EveryItemTheDemoGivesIsUsed) {
  const std::regex add(R"re(\bAddInventoryItem\(\s*"([^"]*)")re");
  const std::regex applied(R"re(function OnInventoryApplied\b[\s\S]*?\nend\b)re");
  const std::regex item(R"re(item\s*==\s*"([^"]*)")re");
  const std::regex puzzle(R"re(\bSolveMinigame\(\s*"([^"]*)")re");
  std::set<std::wstring> given;
  std::set<std::wstring> used;
  std::set<std::string> puzzles;
  bool night = false;
  bool ghost = false;
  for (const auto& entry : Levels()) {
    ghost = ghost || entry.second->GetWorld() == L"ghost-world";
    for (const std::wstring& wide : {entry.second->GetLuaScript(), entry.second->GetCheatLuaScript()}) {
      const std::string chunk = tsr::CharConv::WToU8(wide);
      night = night || chunk.find("SetNight(true)") != std::string::npos;
      for (std::sregex_iterator it(chunk.begin(), chunk.end(), add), end; it != end; ++it)
        given.insert(tsr::CharConv::U8ToW((*it)[1]));
      for (std::sregex_iterator it(chunk.begin(), chunk.end(), puzzle), end; it != end; ++it)
        puzzles.insert((*it)[1]);
      // An item the handler names where it accepts.
      for (std::sregex_iterator it(chunk.begin(), chunk.end(), applied), end; it != end; ++it) {
        const std::string handler = (*it)[0];
        if (handler.find("\"accepted") == std::string::npos)
          continue;
        for (std::sregex_iterator named(handler.begin(), handler.end(), item); named != end; ++named)
          used.insert(tsr::CharConv::U8ToW((*named)[1]));
      }
    }
  }
  for (const RefCounterPtr<DelveCore::Location>& location : state->GetLocationManager().GetLocations()) {
    DelveCore::LocFindObjectsByTypeOperation find(DelveCore::e_LocObjectType_Inventory);
    location->ForEachObject(find);
    for (const RefCounterPtr<DelveCore::LocObject>& object : find.GetObjects())
      given.insert(DelveCore::MakeInventoryItemName(*location, *object));
  }
  DelveCore::InventoryComposer::Items items;
  state->GetInventory()->GetComposer().GetItems(items);
  for (bool more = true; more;) {
    more = false;
    for (const auto& made : items) {
      if (!made->IsComposite())
        continue;
      const DelveCore::InventoryItemSources sources = made->GetSourceItems();
      used.insert(sources.first.name);
      used.insert(sources.second.name);
      if (given.count(sources.first.name) && given.count(sources.second.name))
        more = given.insert(made->GetName()).second || more;
    }
  }
  if (puzzles.count("InfluenceActivator"))
    used.insert(std::begin(DelveCore::InfluenceActivatorPuzzleScreen::c_KeyItems),
                std::end(DelveCore::InfluenceActivatorPuzzleScreen::c_KeyItems));
  if (puzzles.count("Pivot")) {
    DelveCore::PivotPuzzleEngine pivot;
    pivot.LoadConfiguration(*tsr::EasySettings(L"minigames/PivotPuzzle"));
    used.insert(pivot.GetKeyItems().begin(), pivot.GetKeyItems().end());
  }
  // The tools are used where the demo needs them.
  if (night)
    used.insert(L"flashlight");
  if (ghost)
    used.insert(L"spiritgoggles");

  EXPECT_GE(given.size(), 15u) << "the rope, the hook, the lights, the goggles and the keys at least";
  std::vector<std::string> unused;
  for (const std::wstring& name : given)
    if (!used.count(name))
      unused.push_back(runnertest::Narrow(name));
  EXPECT_EQ(std::vector<std::string>(), unused);
}

// Every search names objects that are there in every form of its location:
// the garden with parallax and its twin without.
TEST_F(DemoScriptNamesTest, EverySearchFindsItsObjectsInEachFormOfItsLocation) {
  std::vector<std::string> missing;
  int searched = 0;
  for (const auto& entry : Levels()) {
    std::vector<DelveCore::SearchId> ids;
    if (!SearchIdsOf(*entry.second, ids))
      continue;
    for (const std::wstring& name : {entry.first, entry.first + L"-nop"}) {
      const RefCounterPtr<DelveCore::Location> location = state->GetLocationManager().FindLocation(name);
      if (!location)
        continue;
      for (const DelveCore::SearchId& id : ids) {
        DelveCore::LocFindObjectsBySearchIdOperation find(id);
        location->ForEachObject(find);
        ++searched;
        if (find.GetObjects().empty())
          missing.push_back(
              runnertest::Narrow(entry.second->GetLevelName() + L": " + id.ToString() + L" in " + name));
      }
    }
  }
  EXPECT_GE(searched, 25);
  EXPECT_EQ(std::vector<std::string>(), missing);
}

// A location saves each object's state under its id, so every object of
// every form of every location has one of its own: an object without one
// would be saved as "Object0", which no location knows when it loads.
TEST_F(DemoScriptNamesTest, EveryObjectALocationSavesHasAnIdOfItsOwn) {
  std::vector<std::string> findings;
  int objects = 0;
  for (const wchar_t* name : c_Locations) {
    for (const std::wstring& form : {std::wstring(name), std::wstring(name) + L"-nop"}) {
      const RefCounterPtr<DelveCore::Location> location = state->GetLocationManager().FindLocation(form);
      if (!location)
        continue;
      std::map<int, std::wstring> ids;
      DelveCore::ForEachLocObject(*location, [&](DelveCore::LocObject& object) {
        ++objects;
        const int id = object.Design().GetExtractId();
        const std::wstring what = form + L": " + object.Design().GetReferenceName(true);
        if (id == 0)
          findings.push_back(runnertest::Narrow(what + L" has no id"));
        else if (!ids.emplace(id, what).second)
          findings.push_back(runnertest::Narrow(what + L" shares its id with " + ids[id]));
      });
    }
  }
  EXPECT_GE(objects, 100);
  EXPECT_EQ(std::vector<std::string>(), findings);
}

// The location descriptions (data/locations/*.loc): a thing to find looks
// like no other object that shows beside it, in the same world and at the
// same time of day, so a click on a look-alike is never a click on the wrong
// one. Objects that are absent at the start show only once a level wants them.
TEST_F(DemoScriptNamesTest, NoThingToFindHasALookAlikeBesideIt) {
  const char* source = std::getenv("MW_SOURCE_DIR");
  ASSERT_NE(nullptr, source);
  struct Shown {
    std::string name, type, look, when;
    bool multi;
  };
  const std::regex object(R"re(^ {2,}(\w+) "([^"]*)"(.*)$)re");
  const std::regex shape(R"re(\bshape=([\w-]+))re");
  const std::regex colour(R"re(\bcolour=([0-9a-fA-F]+))re");
  std::vector<std::string> findings;
  int things = 0;
  for (const auto& file : std::filesystem::directory_iterator(std::string(source) + "/data/locations")) {
    if (file.path().extension() != ".loc")
      continue;
    std::istringstream lines(mwtest::ReadFile(file.path().string()));
    std::vector<Shown> shown;
    for (std::string line; std::getline(lines, line);) {
      std::smatch m, s, c;
      if (!std::regex_match(line, m, object))
        continue;
      const std::string type = m[1], rest = m[3];
      // Object layers with their own picture, present at the start.
      if (type == "Folder" || type == "Mask" || type == "Environment" || type == "ParticleSample" ||
          rest.find(" absent") != std::string::npos || !std::regex_search(rest, s, shape) ||
          !std::regex_search(rest, c, colour))
        continue;
      auto has = [&](const char* flag) {
        return std::regex_search(rest, std::regex(std::string("(^| )") + flag + "( |$)"));
      };
      std::string when = has("ghost-only") ? "ghost" : "normal";
      when += has("hide-at-day") ? "/night" : has("hide-at-night") ? "/day" : "";
      shown.push_back(Shown{m[2], type, s[1].str() + " " + c[1].str(), when, has("multi")});
    }
    auto together = [](const Shown& a, const Shown& b) {
      const auto world = [](const std::string& when) { return when.substr(0, when.find('/')); };
      return world(a.when) == world(b.when) && (a.when.find('/') == std::string::npos ||
                                                b.when.find('/') == std::string::npos || a.when == b.when);
    };
    for (const Shown& thing : shown) {
      if (thing.type != "SearchObject" && thing.type != "Inventory")
        continue;
      ++things;
      for (const Shown& other : shown) {
        // The positions of one object are one thing.
        const bool positions =
            thing.multi && other.multi && thing.type == other.type &&
            thing.name.substr(0, thing.name.find(' ')) == other.name.substr(0, other.name.find(' '));
        if (&other != &thing && !positions && other.look == thing.look && together(thing, other))
          findings.push_back(file.path().filename().string() + ": \"" + thing.name + "\" looks like \"" +
                             other.name + "\"");
      }
    }
  }
  EXPECT_GE(things, 20);
  EXPECT_EQ(std::vector<std::string>(), findings);
}

// Every bitmap font the settings name (a text's "Source", a caption's or a
// font's) is made into the project's or the framework's fonts folder.
TEST_F(DemoScriptNamesTest, EveryFontTheSettingsNameIsMade) {
  const char* binary = std::getenv("MW_BINARY_DIR");
  ASSERT_NE(nullptr, binary);
  const std::string gfx = std::string(binary) + "/data/GameData/gfx/";
  const auto made = [&](const std::string& font) {
    return mwtest::FileExists(gfx + "project/fonts/" + font + ".txt") ||
           mwtest::FileExists(gfx + "framework/fonts/" + font + ".txt");
  };
  EXPECT_FALSE(made("Gothic32")) << "the check itself";
  std::set<std::string> fonts;
  std::function<void(const tsr::XmlNode&, const std::wstring&, const std::wstring&)> walk =
      [&](const tsr::XmlNode& node, const std::wstring& parent, const std::wstring& grandParent) {
        const std::wstring name = node.GetName();
        if (name == L"Source" && !node.GetFirstChild() &&
            (parent == L"Font" || parent == L"Caption" || grandParent == L"TText")) {
          const std::wstring value = node.GetString();
          if (value.find(L'/') == std::wstring::npos)
            fonts.insert(tsr::CharConv::WToU8(value));
        }
        for (RefCounterPtr<tsr::XmlNode> child = node.GetFirstChild(); child; child = child->GetNextSibling())
          walk(*child, name, parent);
      };
  for (const wchar_t* document :
       {L"xml/framework", L"xml/project", L"xml/minigames", L"xml/demo_controls", L"xml/demo_animation"}) {
    const RefCounterPtr<tsr::XmlNode> root = TextDocument(document);
    ASSERT_TRUE(root) << runnertest::Narrow(document);
    walk(*root, L"", L"");
  }
  EXPECT_GE(fonts.size(), 2u);
  for (const std::string& font : fonts)
    EXPECT_TRUE(made(font)) << font;
}

// Every location of the demo shows: its particle samples run as effects, and
// the environment sound it starts is an event of the demo's sound project.
TEST_F(DemoScriptNamesTest, EveryLocationShowsWithItsEffectsAndKnownSounds) {
  const std::function<bool(const std::wstring&)> known = SoundEvents();
  EXPECT_FALSE(known(L"Thunder")) << "the check itself";
  int shown = 0;
  int sounding = 0;
  std::vector<std::wstring> names;
  for (const RefCounterPtr<DelveCore::Location>& location : state->GetLocationManager().GetLocations())
    names.push_back(location->GetName());
  for (const std::wstring& name : names) {
    SCOPED_TRACE(runnertest::Narrow(name));
    try {
      // The twin without parallax shows only with parallax off.
      DelveCore::GameExtraSettingsObserver::Instance().SetParallaxEnabled(
          !DelveCore::IsNoParallaxLocationName(name));
      DelveCore::Location& location = Enter(name);
      EXPECT_EQ(name, location.GetName());
      Frames(3);
      const DelveCore::LocationParticles& particles = *location.GetParticles();
      EXPECT_FALSE(particles.GetSamples().empty()) << "every location has particles";
      EXPECT_EQ(particles.GetSamples().size(), particles.GetEffects().size()) << "and they run";
      const std::wstring environment = location.Settings().GetEnvironmentSound();
      if (!environment.empty()) {
        ++sounding;
        EXPECT_TRUE(known(environment)) << runnertest::Narrow(environment);
      }
      ++shown;
    } catch (const tsr::Exception& e) {
      ADD_FAILURE() << runnertest::Narrow(e.GetText());
    }
  }
  DelveCore::GameExtraSettingsObserver::Instance().SetParallaxEnabled(true);
  EXPECT_EQ(6, shown);
  EXPECT_GE(sounding, 3);
  EXPECT_TRUE(known(tsr::EasySettings(L"framework/TSonoMusic/MainMusic")->GetString(L"Start", L"")));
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

// A flag a script reads (GetStateFlag, WaitState) is set by some script: one
// set nowhere reads false for ever, and a wait on it never ends.
TEST_F(DemoScriptNamesTest, EveryFlagAScriptReadsIsSetByAScript) {
  const std::regex read(R"re(\b(?:GetStateFlag|WaitState)\(\s*"([^"]*)")re");
  const std::regex set(R"re(\bSetStateFlag\(\s*"([^"]*)")re");
  std::map<std::string, std::string> reads; // flag -> the first level reading it
  std::set<std::string> sets;
  for (const auto& entry : Levels()) {
    for (const std::wstring& wide : {entry.second->GetLuaScript(), entry.second->GetCheatLuaScript()}) {
      const std::string chunk = tsr::CharConv::WToU8(wide);
      for (std::sregex_iterator it(chunk.begin(), chunk.end(), read), end; it != end; ++it)
        reads.emplace((*it)[1], runnertest::Narrow(entry.second->GetLevelName()));
      for (std::sregex_iterator it(chunk.begin(), chunk.end(), set), end; it != end; ++it)
        sets.insert((*it)[1]);
    }
  }
  EXPECT_GE(reads.size(), 3u);
  EXPECT_EQ(1u, sets.count("puzzles_solved")) << "the last puzzle's flag";
  std::vector<std::string> never;
  for (const auto& flag : reads) {
    if (!sets.count(flag.first))
      never.push_back(flag.second + ": " + flag.first);
  }
  EXPECT_EQ(std::vector<std::string>(), never);
}

// A remark given after a script opens a passage sends the player there: the
// view goes to that passage first, for a door scrolled out of view seems gone.
TEST_F(DemoScriptNamesTest, EveryRemarkAfterAnOpenedPassageComesWithThePassageInView) {
  const std::regex opened(R"re(\bOpenPassage\(\s*"([^"]*)")re");
  const std::regex remark(R"re(\bRemark\()re");
  int checked = 0;
  std::vector<std::string> unseen;
  for (const auto& entry : Levels()) {
    const std::string chunk = tsr::CharConv::WToU8(entry.second->GetLuaScript());
    for (std::sregex_iterator it(chunk.begin(), chunk.end(), opened), end; it != end; ++it) {
      const std::size_t from = it->position() + it->length();
      std::smatch said;
      const std::string rest = chunk.substr(from);
      if (!std::regex_search(rest, said, remark))
        continue;
      ++checked;
      const std::string before = rest.substr(0, said.position());
      if (before.find("EnsureVisible(\"" + (*it)[1].str() + "\"") == std::string::npos)
        unseen.push_back(runnertest::Narrow(entry.second->GetLevelName()) + ": " + (*it)[1].str());
    }
  }
  EXPECT_GE(checked, 1);
  EXPECT_EQ(std::vector<std::string>(), unseen);
}

// Every sound event the settings name (sound objects, music, the effects'
// and the interface's events) is an event of the demo sound project.
TEST_F(DemoScriptNamesTest, EverySoundEventTheSettingsNameIsInTheSoundProject) {
  const std::function<bool(const std::wstring&)> known = SoundEvents();
  std::vector<std::string> missing;
  int events = 0;
  std::function<void(const tsr::XmlNode&, const std::wstring&, const std::wstring&, bool)> walk =
      [&](const tsr::XmlNode& node, const std::wstring& path, const std::wstring& parentName, bool sound) {
        const std::wstring name = node.GetName();
        const bool start = name == L"Start" || name == L"Stop";
        sound = sound || name == L"TSonoSound" || name == L"TSonoMusic" || name == L"SonoEvents";
        if (!node.GetFirstChild() && (sound || name.find(L"Sono") != std::wstring::npos ||
                                      (start && (parentName.rfind(L"Sound", 0) == 0 ||
                                                 parentName.find(L"Music") != std::wstring::npos)))) {
          ++events;
          if (!known(node.GetString()))
            missing.push_back(runnertest::Narrow(path + L": " + node.GetString()));
        }
        for (RefCounterPtr<tsr::XmlNode> child = node.GetFirstChild(); child; child = child->GetNextSibling())
          walk(*child, path + L"/" + child->GetName(), name, sound);
      };
  for (const wchar_t* document :
       {L"xml/framework", L"xml/project", L"xml/minigames", L"xml/demo_controls", L"xml/demo_animation"}) {
    const RefCounterPtr<tsr::XmlNode> root = TextDocument(document);
    ASSERT_TRUE(root) << runnertest::Narrow(document);
    walk(*root, document, L"", false);
  }
  EXPECT_GE(events, 40);
  EXPECT_EQ(std::vector<std::string>(), missing);
}

} // namespace
