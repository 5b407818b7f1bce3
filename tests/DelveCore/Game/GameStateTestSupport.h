/*
 * Turns short descriptions of passages, locations and levels into the XML files that a game state
 * reads, then builds the state and gives tests ways to look into it. A test writes its locations,
 * and levels if it needs them, before it creates the state; writing the locations also points the
 * resource loader at the folder. The fixture and the state hold the same recorder through counted
 * pointers, so a test can set what the state will read and check afterwards what the state asked
 * for.
 */
#pragma once
// Game states over location graphs written as XML into a temporary data
// folder, with a recorder in place of the inventory, equipment and trophies.
#include "Tessera/Players/PlayersFixture.h"

#include <DelveCore/Game/GameState.h>
#include <DelveCore/Game/PassageRoute.h>
#include <DelveCore/Location/LocPassage.h>
#include <DelveCore/Location/Location.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Nucleus/CharConv.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace statetest {

using tsr::RefCounterPtr;

struct PassageDesc {
  std::string name;
  // Written as GotoLocation into the settings file, not beside the passage itself. It is not
  // checked against the described locations, so a test can name one that does not exist.
  std::string target;
  bool open = true;
};

struct LocationDesc {
  std::string name;
  std::vector<PassageDesc> passages;
  // Number of level folders under the root. Only level0 receives the passages, so 3 adds two empty
  // folders, and 0 leaves the passages out although the settings still list them.
  int folders = 1;
};

// Records what the game state asks of the inventory, equipment and trophies;
// saves write the item text, loads read it back.
class PartsRecorder : public DelveCore::GameStateParts {
public:
  // All three getters return null because no real object stands behind the recorder, so code that
  // dereferences them cannot be tested with it.
  DelveCore::Inventory* GetInventory() const override { return nullptr; }
  DelveCore::Equipment* GetEquipment() const override { return nullptr; }
  DelveCore::TrophyList* GetTrophyList() const override { return nullptr; }
  std::wstring GetWaitedEquipment() const override { return waited; }
  // Clears the items only; trophies and waited keep their values.
  void ResetGameState() override {
    calls.push_back("reset");
    items.clear();
  }
  // The save methods are const and add nothing to calls, so a save shows only in the node it
  // wrote.
  void SaveInventory(tsr::XmlNode& node) const override { node.SetString(L"InventoryItems", items, false); }
  void SaveTrophies(tsr::XmlNode& node) const override { node.SetString(L"Collected", trophies, false); }
  void SaveEquipment(tsr::XmlNode&) const override {}
  // A null node is logged with "none" and empties the text, which lets a test tell a missing
  // section from one that is present but empty.
  void LoadInventory(const tsr::SettingsNode* node) override {
    calls.push_back(node ? "inventory" : "inventory none");
    items = node ? node->GetString(L"InventoryItems", std::wstring()) : std::wstring();
  }
  void LoadTrophies(const tsr::SettingsNode* node) override {
    calls.push_back(node ? "trophies" : "trophies none");
    trophies = node ? node->GetString(L"Collected", std::wstring()) : std::wstring();
  }
  void LoadEquipment(const tsr::SettingsNode* node) override {
    calls.push_back(node ? "equipment" : "equipment none");
  }

  // Resets and loads in the order they arrived; a reset does not clear earlier entries.
  std::vector<std::string> calls;
  std::wstring items;
  std::wstring trophies;
  std::wstring waited;
};

class GameStateFixture : public mwtest::PlayersFixture {
protected:
  void SetUp() override {
    PlayersFixture::SetUp();
    tsr::DebugLog::Instance().Enable(true);
  }

  // Every location gets one folder (three for folders = 3), its passages
  // with extract ids from 1, and a settings file with their targets.
  void WriteLocations(const std::vector<LocationDesc>& locations, const std::string& start) {
    // Names are inserted without escaping, so they must not contain markup characters such as & or
    // <.
    std::string tree = "<Locations><StartLocation>" + start + "</StartLocation>";
    for (const LocationDesc& location : locations) {
      tree +=
          "<Location><Name>" + location.name + "</Name><Source>" + location.name + ".loc</Source></Location>";
      std::string passages;
      std::string settings = "<Settings>";
      int id = 0;
      for (const PassageDesc& passage : location.passages) {
        // The id ties a passage to its settings: ExtractId 2 belongs to the element Object2.
        // Counting starts again at 1 in each location.
        ++id;
        // Gives each passage its own position: id 1 writes "100, 150, 0, 50" and id 2 writes "200,
        // 250, 0, 50".
        const std::string left = std::to_string(id * 100);
        passages += "<Group><Type>LocationPassage</Type><Name>" + passage.name + "</Name><ExtractId>" +
                    std::to_string(id) + "</ExtractId><Position>" + left + ", " +
                    std::to_string(id * 100 + 50) + ", 0, 50</Position></Group>";
        settings += "<Object" + std::to_string(id) + "><GotoLocation>" + passage.target +
                    "</GotoLocation><InitiallyOpen>" + (passage.open ? "true" : "false") +
                    "</InitiallyOpen></Object" + std::to_string(id) + ">";
      }
      std::string folders;
      for (int folder = 0; folder < location.folders; ++folder)
        folders += "<Group><Type>Folder</Type><Name>level" + std::to_string(folder) + "</Name>" +
                   (folder == 0 ? passages : std::string()) + "</Group>";
      PutData("GameData/xml/locations/" + location.name + ".xml",
              "<Location><Group><Type>Folder</Type><Name>root</Name>" + folders + "</Group></Location>");
      PutData("GameData/xml/locations/" + location.name + "_settings.xml", settings + "</Settings>");
    }
    PutData("GameData/xml/locations.xml", tree + "</Locations>");
    tsr::ResourceLoader::Instance().SetDataDirectory(m_temp.WPath() + L"/data");
  }

  void WriteLevels(const std::string& location, const std::vector<std::string>& levels) {
    std::string xml = "<levels><Location1><LocationName>" + location + "</LocationName>";
    std::string texts = "<text_levels><Location1>";
    int number = 0;
    for (const std::string& level : levels) {
      // Both files must number the levels alike, so the one element name serves both: the second
      // level is Level2 here and there.
      const std::string element = "Level" + std::to_string(++number);
      xml += "<" + element + "><LevelName>" + level + "</LevelName></" + element + ">";
      texts += "<" + element + "/>";
    }
    PutData("GameData/xml/levels.xml", xml + "</Location1></levels>");
    PutData("GameData/xml/text_levels.xml", texts + "</Location1></text_levels>");
  }

  RefCounterPtr<DelveCore::GameState> MakeState() {
    parts = new PartsRecorder;
    // The callback captures this copy and not the fixture, so a state keeps its own recorder even
    // after a later MakeState replaces parts.
    RefCounterPtr<PartsRecorder> made = parts;
    return new DelveCore::GameState(
        tsr::ProgressInfo(nullptr, "test"),
        [made](const DelveCore::LocationManager&, RefCounterPtr<DelveCore::GameStateParts>& out) {
          out = made.Get();
        });
  }

  // Throws when the location or passage is absent, which fails the test at once. The local counted
  // pointers are gone on return, so the reference is good only while the location still holds the
  // passage. With equal names the first one wins.
  static DelveCore::LocPassage& Passage(DelveCore::GameState& state, const std::wstring& location,
                                        const std::wstring& name) {
    const RefCounterPtr<DelveCore::Location> found = state.GetLocationManager().FindLocation(location);
    if (!found)
      throw std::runtime_error("no location");
    std::vector<RefCounterPtr<DelveCore::LocPassage>> passages;
    DelveCore::GetLocationPassages(*found, passages);
    for (const RefCounterPtr<DelveCore::LocPassage>& passage : passages) {
      if (passage->GetReferenceName(false) == name)
        return *passage;
    }
    throw std::runtime_error("no passage");
  }

  // The names of the marked passages of the location.
  static std::vector<std::wstring> Marked(DelveCore::Location& location) {
    std::vector<RefCounterPtr<DelveCore::LocPassage>> passages;
    DelveCore::GetLocationPassages(location, passages);
    std::vector<std::wstring> marked;
    for (const RefCounterPtr<DelveCore::LocPassage>& passage : passages) {
      if (passage->IsPassageHighlighted())
        marked.push_back(passage->GetReferenceName(false));
    }
    return marked;
  }

  // The result depends on which player is active at the time of the call.
  std::string SavedGamePath(const std::wstring& name) const {
    return tsr::CharConv::WToU8(tsr::ActivePlayerDataStorage().GetDataFilePath(name));
  }

  // Empty until MakeState runs, then the recorder of the latest state.
  RefCounterPtr<PartsRecorder> parts;
};

} // namespace statetest
