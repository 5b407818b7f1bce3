/*
 * Lets a test describe items, recipes and locations as short calls that return XML text, and
 * writes that text into a temporary data folder. An Inventory or LocationManager made afterwards
 * reads those files, so the files must be written first. Saved states stay in memory as XML nodes
 * and settings and need no file. The recorder turns each event into one line of text, so a test
 * can compare a whole sequence at once.
 */
#pragma once
// A data folder for the inventory tests: "xml/inventory.xml", locations with
// inventory objects, and recorders of the inventory and equipment events.
#include "DelveCore/Location/ObjectTestSupport.h"
#include "Support/TestSupport.h"

#include <DelveCore/Game/Inventory.h>
#include <DelveCore/Location/LocationManager.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Data/ResourceLoader.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace invtest {

using tsr::RefCounterPtr;

// Each character is simply cut to a char, so this fits only plain ASCII names such as those of the
// tests.
inline std::string Narrow(const std::wstring& text) {
  return std::string(text.begin(), text.end());
}

// One "InventoryItem" element; extra holds further keys.
inline std::string Item(const std::string& name, const std::string& extra = std::string()) {
  // Both texts go in unescaped, which is what allows extra to be markup.
  return "<InventoryItem><Name>" + name + "</Name>" + extra + "</InventoryItem>";
}

// The first argument is the element's own name, "Source1" or "Source2". By default the source is
// used up by combining.
inline std::string Source(const std::string& which, const std::string& name, bool disappear = true) {
  return "<" + which + "><Name>" + name + "</Name><DisappearAfterCombine>" + (disappear ? "true" : "false") +
         "</DisappearAfterCombine></" + which + ">";
}

// A composite item made of the two sources.
inline std::string Recipe(const std::string& name, const std::string& first, const std::string& second,
                          bool firstGoes = true, bool secondGoes = true, const std::string& extra = "") {
  // The sources are passed on as further keys of an ordinary item, so extra can still make the
  // composite an equipment item.
  return Item(name, "<SourceItems>" + Source("Source1", first, firstGoes) +
                        Source("Source2", second, secondGoes) + "</SourceItems>" + extra);
}

inline std::string FailInfo(const std::string& first, const std::string& second, const std::string& text) {
  return "<Combination><Source1>" + first + "</Source1><Source2>" + second + "</Source2><InfoTextId>" + text +
         "</InfoTextId></Combination>";
}

// Inventory objects: each entry is a layer name (group word first) and its extract id.
inline std::string InventoryLayers(const std::vector<std::pair<std::string, int>>& objects) {
  std::string layers;
  // The objects all get the same bounds; an empty list gives a level without inventory objects.
  for (const auto& object : objects)
    layers += loctest::Group("Inventory", object.first, object.second, false, "0, 10, 0, 10");
  return loctest::Level(layers);
}

inline RefCounterPtr<tsr::SettingsNode> SavedNode(const std::string& xml) {
  return loctest::Settings(loctest::ParseXml(xml));
}

// Saves through the given call into a fresh element and reads it back as settings.
template <class Save> RefCounterPtr<tsr::SettingsNode> SaveAndRead(Save save) {
  RefCounterPtr<tsr::XmlNode> root;
  // The root exists only after this call, so it has to come before the save, which writes into it.
  tsr::XmlFactory::CreateNewRoot(L"State", root);
  save(*root);
  return new tsr::SettingsNode(tsr::SettingsNode::DataNodes{root});
}

class DataFolder : public loctest::DataFolderTest {
protected:
  // Writes an empty location tree, so that a manager can be built even in a test that defines no
  // locations. The base must be set up first.
  void SetUp() override {
    DataFolderTest::SetUp();
    Locations({});
  }
  // The loader's cache is dropped after each write, so that a file written twice in a test is read
  // anew. Objects built earlier keep what they had read.
  void Put(const std::string& file, const std::string& text) {
    mwtest::WriteFile(temp.File("data/GameData/" + file), text);
    tsr::ResourceLoader::Instance().ClearCache();
  }
  // Replaces the whole file, so a second call drops the earlier definitions.
  void Definitions(const std::string& items, const std::string& failInfos = std::string()) {
    Put("xml/inventory.xml", "<inventory><InventoryItems>" + items + "</InventoryItems><FailInfo>" +
                                 failInfos + "</FailInfo></inventory>");
  }
  // Locations in tree order, each with its layer file.
  void Locations(const std::vector<std::pair<std::string, std::string>>& locations) {
    std::string tree = "<Locations>";
    for (const auto& location : locations) {
      tree += "<Location><Name>" + location.first + "</Name><Source>" + location.first +
              ".psd</Source></Location>";
      // The layer file carries the location's name, like the source named in the tree.
      Put("xml/locations/" + location.first + ".xml", location.second);
    }
    Put("xml/locations.xml", tree + "</Locations>");
  }
  std::unique_ptr<DelveCore::LocationManager> Manager() {
    return std::make_unique<DelveCore::LocationManager>(tsr::ProgressInfo(nullptr, "test"));
  }
  // The temporary manager lives only until the inventory has been constructed. A test that needs
  // locations afterwards makes its own with Manager().
  RefCounterPtr<DelveCore::Inventory> MakeInventory() { return new DelveCore::Inventory(*Manager()); }
};

// The inventory's and the equipment's events as short texts.
class EventRecorder : public DelveCore::InventoryEventSink, public DelveCore::EquipmentEventSink {
public:
  // The count is taken while the event is sent, which tells a reset of an emptied strip, "reset
  // 0", from one after three items were loaded, "reset 3".
  void OnInventoryReset(DelveCore::Inventory& inventory) override {
    Add("reset " + std::to_string(inventory.GetItems().size()));
  }
  void OnInventoryItemAdded(DelveCore::Inventory&, const DelveCore::InventoryItem& item) override {
    Add("added " + Narrow(item.GetName()));
  }
  void OnInventoryItemRemoved(DelveCore::Inventory&, const std::wstring& name) override {
    Add("removed " + Narrow(name));
  }
  void OnInventoryFailCombine(DelveCore::Inventory&,
                              const std::pair<std::wstring, std::wstring>& names) override {
    Add("fail " + Narrow(names.first) + " " + Narrow(names.second));
  }
  void OnEquipmentReset(DelveCore::Equipment& equipment) override {
    Add("equipment reset " + std::to_string(equipment.GetItems().size()));
  }
  void OnEquipmentItemAdded(DelveCore::Equipment&, const DelveCore::InventoryItem& item) override {
    Add("equipment added " + Narrow(item.GetName()));
  }
  void OnEquipmentItemRemoved(DelveCore::Equipment&, const std::wstring& name) override {
    Add("equipment removed " + Narrow(name));
  }
  // Notes the phase and the state the item has at that moment, before any veto, so a cancelled
  // attempt is listed too. With vetoPhase 1, switching on an inactive lamp gives "changing lamp 1
  // off" and is cancelled there.
  void OnEquipmentItemActiveChanging(DelveCore::Equipment& equipment, ActiveChangingEvent* event) override {
    Add(std::string("changing ") + Narrow(event->itemName) + (event->secondPhase ? " 2" : " 1") +
        (equipment.IsItemActive(event->itemName) ? " on" : " off"));
    if (vetoPhase == (event->secondPhase ? 2 : 1))
      event->cancel = true;
  }
  void OnEquipmentItemActiveChanged(DelveCore::Equipment&, const std::wstring& name) override {
    Add("changed " + Narrow(name));
  }

  // 1 or 2: the phase in which switching is vetoed; 0 never.
  int vetoPhase = 0;
  // Grows until a test clears it.
  std::vector<std::string> events;

private:
  void Add(const std::string& event) { events.push_back(event); }
};

} // namespace invtest
