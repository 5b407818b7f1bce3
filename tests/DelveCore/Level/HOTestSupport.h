/*
 * Builds small hidden-object locations and their tasks, and supplies doubles that turn what the
 * code under test does into plain strings. Object specs go through MakeLocation into a running
 * location, and id lists go through WordList into a task. StoreChoice can fix the sub-tasks before
 * a collector is made. Tests then change objects by name and compare the recorder's event texts,
 * or the kind of destination an object was given.
 */
#pragma once
// Hidden-object tasks over a small location: search objects with text ids,
// word-list tasks from id lists, and recording listeners and bindings.
#include "DelveCore/Location/ObjectTestSupport.h"

#include <DelveCore/GameUI/UIBindingFactory.h>
#include <DelveCore/HOTaskUI/HOBinding.h>
#include <DelveCore/HOTaskUI/HOPanel.h>
#include <DelveCore/HOTaskUI/HOPanelEventSink.h>
#include <DelveCore/Level/HOCollector.h>
#include <DelveCore/Level/HOTask.h>
#include <DelveCore/Location/LocSearch.h>
#include <DelveCore/Location/LocVocabulary.h>
#include <DelveCore/Location/Location.h>

#include <Tessera/Nucleus/CharConv.h>

#include <filesystem>
#include <string>
#include <vector>

namespace hotest {

using tsr::RefCounterPtr;

// The name is what Object and Find look up, while the text id is what word lists refer to, so
// several objects may share a text id. The number names the object's settings node and can be used
// in a list as ~7, so it should be unique within a location.
struct ObjectSpec {
  std::string type; // "SearchObject" or "Inventory"
  std::string name;
  int id;
  std::string textId;
};

inline ObjectSpec Search(const std::string& name, int id, const std::string& textId) {
  return ObjectSpec{"SearchObject", name, id, textId};
}

// "garden": one level folder of the objects, their text ids in the designer
// settings, shown in the normal world, in a new game and inside its location loop.
inline RefCounterPtr<DelveCore::Location> MakeLocation(const mwtest::TempDir& temp,
                                                       const std::vector<ObjectSpec>& objects) {
  // Layers and settings are built side by side and joined by the number: a cup with id 1 becomes a
  // layer with id 1 and a settings node Object1 holding the text id cup. Texts go into the XML
  // unescaped, so names and ids must not contain markup characters.
  std::string layers;
  std::string settings = "<Settings>";
  for (const ObjectSpec& object : objects) {
    // All objects get the same rectangle; they are reached by name and not by position, so the
    // overlap does no harm.
    layers += loctest::Group(object.type, object.name, object.id, false, "0, 10, 0, 10");
    const std::string node = "Object" + std::to_string(object.id);
    settings += "<" + node + "><TextId>" + object.textId +
                "</TextId><Attributes><normal-world/></Attributes></" + node + ">";
  }
  std::filesystem::create_directories(temp.File("data/GameData/xml/locations"));
  mwtest::WriteFile(temp.File("data/GameData/xml/locations/garden_settings.xml"), settings + "</Settings>");
  // Each call writes the same settings path, so a cached copy from an earlier location could hide
  // the new text ids. The cache has to be emptied after the file is written and before the
  // location is built.
  tsr::ResourceLoader::Instance().ClearCache();
  const std::string xml = "<Location>" +
                          loctest::Group("Folder", "root", 0, false, "",
                                         loctest::Group("Folder", "level", 0, false, "", layers)) +
                          "</Location>";
  RefCounterPtr<DelveCore::Location> location =
      new DelveCore::Location(L"garden", *loctest::LayerTree(xml), new DelveCore::LocVocabulary(L"", false));
  // The game state is reset before the loop begins, so the loop starts from a new game. States
  // that a test wants, such as found or hidden, have to be set after this function returns.
  location->GameState().ResetGameState();
  location->BeginLocationLoop();
  return location;
}

// Target 1 takes a red and a green book, target 2 a blue one; family 3 has a
// book but no target. The loose books lie at 400 to 410.
inline RefCounterPtr<DelveCore::Location> MakeShelves() {
  std::string layers;
  layers += loctest::Group("Drop", "1", 1, false, "0, 100, 0, 100",
                           loctest::Group("Drag", "1red", 0, false, "0, 10, 0, 10") +
                               loctest::Group("Drag", "1green", 0, false, "10, 20, 0, 10"));
  layers += loctest::Group("Drop", "2", 2, false, "200, 300, 0, 100",
                           loctest::Group("Drag", "2blue", 0, false, "200, 210, 0, 10"));
  // The loose books take the ids 3 to 6 in the order of the list, clear of the targets' 1 and 2:
  // 1red is 3, 1green 4, 2blue 5 and 3old 6. The books inside the targets have id 0.
  int id = 3;
  for (const char* name : {"1red", "1green", "2blue", "3old"})
    layers += loctest::Group("Drag", name, id++, false, "400, 410, 0, 10");
  RefCounterPtr<DelveCore::Location> location = new DelveCore::Location(
      L"garden", *loctest::LayerTree(loctest::Level(layers)), new DelveCore::LocVocabulary(L"", false));
  location->GameState().ResetGameState();
  location->BeginLocationLoop();
  return location;
}

// One search block per entry, of the comma-separated ids.
inline RefCounterPtr<DelveCore::WordListHOTask> WordList(const std::vector<std::string>& blocks) {
  // Two entries such as "cup,plate" and "spoon" give a pool of two blocks. Each block is loaded
  // from XML, so the ids pass through the block's own parsing. An empty list gives an empty pool.
  DelveCore::SearchPool pool;
  for (const std::string& ids : blocks) {
    std::string xml = "<SearchBlock><SearchIds>" + ids + "</SearchIds></SearchBlock>";
    RefCounterPtr<DelveCore::SearchPoolBlock> block = new DelveCore::SearchPoolBlock;
    block->Load(*loctest::Settings(loctest::ParseXml(xml)));
    pool.Blocks().push_back(block);
  }
  RefCounterPtr<DelveCore::WordListHOTask> task = new DelveCore::WordListHOTask;
  task->SetSearchPool(pool);
  return task;
}

// Fixes the level's choice of sub-tasks.
inline void StoreChoice(DelveCore::Location& location, const std::vector<std::string>& ids) {
  // Has to run before the collector is created, which takes over a stored choice instead of
  // drawing one. The position in the list becomes the sub-task index.
  std::vector<DelveCore::SearchId> searchIds;
  for (const std::string& id : ids)
    searchIds.push_back(DelveCore::SearchId::FromString(tsr::CharConv::AToW(id)));
  location.GameState().LevelState().SetSearchObjects(searchIds);
}

inline std::vector<std::string> IdTexts(const std::vector<DelveCore::SearchId>& ids) {
  std::vector<std::string> texts;
  for (const DelveCore::SearchId& id : ids)
    texts.push_back(tsr::CharConv::WToA(id.ToString()));
  return texts;
}

// Returns the first object with that design name. The reference doesn't keep the object alive,
// since the local list of pointers ends with the call, so the location must outlive its use. A
// wrong name throws and fails the test instead of passing quietly.
inline DelveCore::LocObject& Object(const DelveCore::Location& location, const std::string& name) {
  std::vector<RefCounterPtr<DelveCore::LocObject>> objects;
  location.GetObjects(objects);
  for (const RefCounterPtr<DelveCore::LocObject>& object : objects) {
    if (tsr::CharConv::WToA(object->Design().GetReferenceName(false)) == name)
      return *object;
  }
  throw std::runtime_error("no object " + name);
}

// Sets the found state directly, without a click, so whatever follows comes from listeners to that
// state.
inline void Find(const DelveCore::Location& location, const std::string& name) {
  Object(location, name).State().SetObjectFound(true);
}

inline std::vector<std::string> Names(const std::vector<RefCounterPtr<DelveCore::LocObject>>& objects) {
  std::vector<std::string> names;
  for (const RefCounterPtr<DelveCore::LocObject>& object : objects)
    names.push_back(tsr::CharConv::WToA(object->Design().GetReferenceName(false)));
  return names;
}

// Writes events in order as short texts. For a done event it asks the collector during the
// callback, so the sign shows the state at that moment: "done 0 -" means an object of sub-task 0
// was found but others remain.
class CollectorRecorder : public DelveCore::HOCollectorEventSink {
public:
  void OnSubTaskTextChanged(DelveCore::HOCollector&, int subTask) override {
    events.push_back("text " + std::to_string(subTask));
  }
  void OnSubTaskDone(DelveCore::HOCollector& collector, int subTask) override {
    events.push_back("done " + std::to_string(subTask) + (collector.IsSubTaskDone(subTask) ? " +" : " -"));
  }
  void OnHOTaskSolved(DelveCore::HOCollector&) override { events.push_back("solved"); }
  std::vector<std::string> events;
};

// A destination that remembers what it was made for.
class TestUIBinding : public DelveCore::UIBinding {
public:
  TestUIBinding(std::string kind_, DelveCore::PositionBinding* position_)
      : kind(std::move(kind_)), position(position_) {}
  int BeginUIBinding() override { return 0; }
  void EndUIBinding(int) override {}
  // Asks the wrapped position on each call instead of keeping a copy; without one it answers (0,
  // 0).
  tsr::PointT<float> GetPositionBinding() const override {
    return position ? position->GetPositionBinding() : tsr::PointT<float>(0, 0);
  }
  std::string kind;
  RefCounterPtr<DelveCore::PositionBinding> position;
};

// Gives each kind of destination its own label, which BindingKind reads back. Only the task kind
// carries a position.
class TestHOBinding : public DelveCore::HOBinding {
public:
  RefCounterPtr<DelveCore::UIBinding>
  GetTaskBinding(const RefCounterPtr<DelveCore::PositionBinding>& position) const override {
    return new TestUIBinding("task", position.Get());
  }
  RefCounterPtr<DelveCore::UIBinding> GetInventoryBinding() const override {
    return new TestUIBinding("inventory", nullptr);
  }
  RefCounterPtr<DelveCore::UIBinding> GetEquipmentBinding() const override {
    return new TestUIBinding("equipment", nullptr);
  }
};

// The interface's factory of task destinations, for panels.
class TaskBindingFactory : public DelveCore::UIBindingFactory {
public:
  void CreateUIBinding(DelveCore::PositionBinding& position,
                       RefCounterPtr<DelveCore::UIBinding>& binding) override {
    // The new binding holds a counted reference to the position, so the caller's object must be
    // one managed by reference counting.
    binding = new TestUIBinding("task", &position);
  }
};

// Counts a panel's cleared events; can take the task away while it is told.
class ClearedRecorder : public DelveCore::HOPanelEventSink {
public:
  // The count goes up before the task is taken away, so it is already right if detaching leads to
  // further calls. With detachOnClear set, the panel loses its task in the middle of its own
  // notification.
  void OnHOPanelCleared(DelveCore::HOPanel& panel) override {
    ++cleared;
    if (detachOnClear)
      panel.SetHOTask(nullptr);
  }
  void OnHOPanelNewTask(DelveCore::HOPanel& /*panel*/) override { ++newTasks; }
  int cleared = 0;
  int newTasks = 0;
  bool detachOnClear = false;
};

// An object without a destination and one with a destination of another class both give "none",
// because the cast yields null in either case.
inline std::string BindingKind(const DelveCore::LocObject& object) {
  const auto* binding = dynamic_cast<const TestUIBinding*>(object.GetUIBinding());
  return binding ? binding->kind : std::string("none");
}

} // namespace hotest
