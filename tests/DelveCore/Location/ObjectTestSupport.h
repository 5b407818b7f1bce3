#pragma once
// Location objects without a location: a host over a root folder, a sink
// that records object events, and a location screen that hands out effects
// the test finishes by hand.
#include "DelveCore/Location/ExtraObjectsScreen.h"
#include "DelveCore/Location/LocationTestSupport.h"
#include "Support/RenderTestDoubles.h"
#include "Tessera/Window/WindowTestDoubles.h"

#include <DelveCore/Location/LocEffectList.h>
#include <DelveCore/Location/LocFolder.h>
#include <DelveCore/Location/LocObjectHost.h>
#include <DelveCore/Location/LocObjectOperation.h>
#include <DelveCore/Location/LocWarningList.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/Location/LocationInfoScreen.h>

#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/TObjectList.h>
#include <Tessera/Nucleus/CharConv.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

#include <string>
#include <utility>
#include <vector>

namespace loctest {

// An object's reference name, "null" for none.
inline std::string Name(const DelveCore::LocObject* object) {
  return object ? tsr::CharConv::WToA(object->Design().GetReferenceName(false)) : "null";
}

// The names of the hit objects, joined by ",".
inline std::string Names(const DelveCore::Location::HitList& hits) {
  std::string names;
  for (const tsr::RefCounterPtr<DelveCore::LocObject>& hit : hits)
    names += (names.empty() ? "" : ",") + Name(hit.Get());
  return names;
}

// One "Group" element; children are the elements of the child layers.
inline std::string Group(const std::string& type, const std::string& name, int id = 0, bool multi = false,
                         const std::string& rect = std::string(),
                         const std::string& children = std::string()) {
  std::string xml = "<Group><Type>" + type + "</Type><Name>" + name + "</Name>";
  if (id)
    xml += "<ExtractId>" + std::to_string(id) + "</ExtractId>";
  if (multi)
    xml += "<MultiPosition>true</MultiPosition>";
  if (!rect.empty())
    xml += "<Position>" + rect + "</Position>";
  return xml + children + "</Group>";
}

// A location of one level folder holding the given layers.
inline std::string Level(const std::string& layers) {
  return "<Location>" +
         Group("Folder", "root", 0, false, "", Group("Folder", "level", 0, false, "", layers)) +
         "</Location>";
}

// The objects of a layer tree as a location holds them.
class TestHost final : public DelveCore::LocObjectHost {
public:
  TestHost(const std::string& xml, std::wstring name = L"garden")
      : TestHost(LayerTree(xml), std::move(name)) {}
  TestHost(const RefCounterPtr<DelveCore::LocLayer>& layers, std::wstring name)
      : root(layers), warnings(new DelveCore::LocWarningList),
        folder(new DelveCore::LocFolder(*root, warnings.Get())), m_name(std::move(name)) {}
  std::wstring GetName() const override { return m_name; }
  void ForEachObject(DelveCore::LocObjectOperation& operation) const override {
    folder->ForEachObject(operation);
  }

  // The objects of every folder, in visiting order.
  std::vector<DelveCore::LocObject*> Objects() const {
    struct Collect : DelveCore::LocObjectOperation {
      std::vector<DelveCore::LocObject*> objects;
      void DoLocObjectOperation(DelveCore::LocObject& object) override { objects.push_back(&object); }
    } collect;
    ForEachObject(collect);
    return collect.objects;
  }
  // The object made from the layer of that own name.
  DelveCore::LocObject& Object(const std::wstring& layerName) const {
    for (DelveCore::LocObject* object : Objects()) {
      if (object->Design().GetReferenceName(false) == layerName)
        return *object;
    }
    throw std::runtime_error("no object " + std::string(layerName.begin(), layerName.end()));
  }
  template <class T> T& Get(const std::wstring& layerName) const {
    return dynamic_cast<T&>(Object(layerName));
  }
  // Every object initialised against this location.
  void InitializeObjects() {
    for (DelveCore::LocObject* object : Objects())
      object->InitializeLocation(*this);
  }
  void NewGame() {
    for (DelveCore::LocObject* object : Objects())
      object->State().ResetGameState();
  }

  RefCounterPtr<DelveCore::LocLayer> root;
  RefCounterPtr<DelveCore::LocWarningList> warnings;
  RefCounterPtr<DelveCore::LocFolder> folder;

private:
  std::wstring m_name;
};

class Recorder : public DelveCore::LocObjectEventSink {
public:
  void OnObjectFound(DelveCore::LocObject& object) override { Add("found", object); }
  void OnObjectVanished(DelveCore::LocObject& object) override { Add("vanished", object); }
  std::vector<std::string> events;

private:
  void Add(const std::string& event, DelveCore::LocObject& object) {
    const std::wstring name = object.Design().GetReferenceName(true);
    events.push_back(event + " " + std::string(name.begin(), name.end()));
  }
};

// An effect that ends or reaches the interface when the test says so.
class ManualEffect : public DelveCore::LocStoppableEffect {
public:
  bool IsEffectOver() const override { return over; }
  void StopEffect() override { stopped = true; }
  void Finish() {
    over = true;
    SignalEffectOver();
  }
  void ReachInterface() { Signal(&DelveCore::LocEffectEventSink::OnLocEffectUIBinded, *this); }
  bool over = false;
  bool stopped = false;
};

// A screen without parallax over the fixture's "framework/ManualScreen" node.
class ManualScreen : public ExtraObjectsScreen {
public:
  explicit ManualScreen(tsr::GameContext& context) : ExtraObjectsScreen(false, context) {}
  void EnableClickOvercast(bool enable) override { clickOvercast = enable; }
  bool IsClickOvercastEnabled() const override { return clickOvercast; }
  // levelConvs[i] when given; else one pixel is one unit and level i's world
  // starts at levelOffsets[i] (0 without one).
  tsr::CoordConv GetLevelCoordConv(int level) const override {
    if (level >= 0 && static_cast<std::size_t>(level) < levelConvs.size())
      return levelConvs[static_cast<std::size_t>(level)];
    const float offset =
        level >= 0 && static_cast<size_t>(level) < levelOffsets.size() ? levelOffsets[level] : 0;
    return tsr::CoordConv(tsr::RectT<float>(offset, 0, offset + 800, 600), tsr::RectT<float>(0, 0, 800, 600));
  }
  void StartVanishEffect(DelveCore::LocObject&, RefCounterPtr<DelveCore::LocEffect>& effect) override {
    vanish.push_back(new ManualEffect);
    effect = vanish.back();
  }
  void StartAdviceEffect(DelveCore::LocObject&, DelveCore::e_AdviceType type,
                         RefCounterPtr<DelveCore::LocStoppableEffect>& effect) override {
    advice.emplace_back(type, new ManualEffect);
    effect = advice.back().second;
  }
  void StartRemoveCoverEffect(DelveCore::LocBackground&,
                              RefCounterPtr<DelveCore::LocEffect>& effect) override {
    removeCover.push_back(new ManualEffect);
    effect = removeCover.back();
  }
  // The screen's own conversion for levels the test gave none.

  std::vector<float> levelOffsets;
  std::vector<RefCounterPtr<ManualEffect>> vanish;
  std::vector<std::pair<DelveCore::e_AdviceType, RefCounterPtr<ManualEffect>>> advice;
  std::vector<RefCounterPtr<ManualEffect>> removeCover;
  bool clickOvercast = false;
  std::vector<tsr::CoordConv> levelConvs;
};

// A game context over a fake renderer on a test desktop, for a manual
// screen; no display needed.
class ScreenFixture {
public:
  // texturing: pictures load as fake textures; a test's own window may stand for the plain one.
  explicit ScreenFixture(const mwtest::TempDir& temp, bool texturing = false,
                         rendertest::FakeWindow* ownWindow = nullptr)
      : monitor(new wintest::TestMonitor({tsr::VideoMode(800, 600, 32)}, tsr::VideoMode(800, 600, 32),
                                         tsr::RectT<int>(0, 0, 800, 600))),
        desktop(std::make_unique<wintest::TestDesktop>(*monitor)) {
    tsr::Desktop::Replace(desktop.get());
    std::filesystem::create_directories(temp.File("data/GameData/xml"));
    mwtest::WriteFile(temp.File("data/GameData/xml/framework.xml"),
                      "<framework><TSonoMusic><MainMusic/></TSonoMusic><ManualScreen/></framework>");
    tsr::ResourceLoader::Instance().SetDataDirectory(temp.WPath() + L"/data");
    window = ownWindow ? ownWindow : new rendertest::FakeWindow;
    renderer = texturing ? new rendertest::TexturingRenderer(*window) : new rendertest::FakeRenderer(*window);
    context = new tsr::GameContext(*renderer, nullptr);
    screen = new ManualScreen(*context);
  }
  ~ScreenFixture() {
    screen = nullptr;
    context = nullptr;
    renderer = nullptr;
    window = nullptr;
    tsr::Desktop::Replace(nullptr);
    tsr::ResourceLoader::Instance().SetDataDirectory(L"");
  }

  RefCounterPtr<wintest::TestMonitor> monitor;
  std::unique_ptr<wintest::TestDesktop> desktop;
  RefCounterPtr<rendertest::FakeWindow> window;
  RefCounterPtr<rendertest::FakeRenderer> renderer;
  RefCounterPtr<tsr::GameContext> context;
  RefCounterPtr<ManualScreen> screen;
};

} // namespace loctest
