#pragma once
// The interface screen's inventory and equipment panels over a game state of
// their own items, on the recording audio library: panels laid out by each
// test, frames on the fixed step, and mouse input fired at the window.
#include "DelveCore/Game/GameScreenTestSupport.h"

#include <DelveCore/Game/Equipment.h>
#include <DelveCore/Game/GameScreenLoopController.h>
#include <DelveCore/Game/Inventory.h>
#include <DelveCore/GameUI/EquipmentPanel.h>
#include <DelveCore/GameUI/InventoryPanel.h>

#include <Tessera/Game/Tools/FixedStepClock.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace paneltest {

using tsr::RefCounterPtr;

// A loop renderer whose textures have their pictures' sizes.
class SizedLoopRenderer : public gametest::LoopRenderer {
public:
  using LoopRenderer::LoopRenderer;
  void CreateTexture(int traits, tsr::Image& image, unsigned int,
                     RefCounterPtr<tsr::Texture>& texture) const override {
    texture = new rendertest::FakeTexture(const_cast<SizedLoopRenderer&>(*this), traits, image,
                                          tsr::RectT<int>(0, 0, image.GetWidth(), image.GetHeight()));
  }
};

class LoopDouble : public DelveCore::GameScreenLoopController {
public:
  void QuitScreenLoop(DelveCore::e_GameNavigate, const std::wstring&) override {}
};

// The title's part: boards shown at once, or held moving while `moving` is
// set; the panels are among the screen's objects.
class PanelUI : public DelveCore::GameUIScreen {
public:
  PanelUI(DelveCore::GameState& state, tsr::ScreenManager& manager, LoopDouble& loop,
          DelveCore::GameUIFactory& factory)
      : GameUIScreen(state, manager, loop, factory, tsr::ProgressInfo::NoProgress()) {
    GetObjects().AddObjects(std::vector<RefCounterPtr<tsr::TPanel>>{&GetInventoryPanel().GetTPanel(),
                                                                    &GetEquipmentPanel().GetTPanel()},
                            nullptr);
  }
  void SetLocationScreenImpl(DelveCore::LocationScreen*) override {}
  void SetHOTaskImpl(DelveCore::HOCollector*, DelveCore::HOPanel*) override {}
  void ShowGameBoardImpl(DelveCore::e_GameBoard board) override { shown = board; }
  DelveCore::e_GameBoard GetShownGameBoardImpl() const override { return shown; }
  bool IsShowGameBoardAnimationOverImpl() const override { return !moving; }
  void UpdateScore(const std::wstring&) override {}

  DelveCore::e_GameBoard shown = DelveCore::e_GameBoard_None;
  bool moving = false;
};

// Answers every item applied to the location with the result set.
class ApplySink : public DelveCore::LocationEventSink {
public:
  void OnInventoryApplied(DelveCore::Location&, ApplyInventoryEvent* event) override {
    applied.push_back(event->itemName);
    event->result = result;
  }
  DelveCore::e_InventoryApplyResult result = DelveCore::e_InventoryApplyResult_Accepted;
  std::vector<std::wstring> applied;
};

// The strip between its buttons is 300 wide (four slots of 64, gaps of 8);
// four cells of 64 at 70 apart.
inline std::string InventoryPanelXml(int rightButton = 308, const std::string& properties = std::string()) {
  return "<Inventory><TPanel><InventoryUIPanel><Width>400</Width><Height>80</Height>"
         "<Position>left+100,top+400</Position><Properties><SlideSpeed>240</SlideSpeed><FadeTime>0.5</"
         "FadeTime>"
         "<ThumbnailSize>64</ThumbnailSize><ThumbnailMinIndent>6</ThumbnailMinIndent>" +
         properties +
         "</Properties><SampleImage><Position>left,top+8</Position></SampleImage>"
         "<SampleEffect><Source>particles/finding.kiln</Source><EmitterName>SearchObjectVanishBang</"
         "EmitterName>"
         "</SampleEffect><TButton><Left><Source>gfx/white</Source><Position>left,top</Position></Left>"
         "<Right><Source>gfx/white</Source><Position>left+" +
         std::to_string(rightButton) +
         ",top</Position></Right></TButton></InventoryUIPanel></TPanel></Inventory>";
}

inline std::string EquipmentPanelXml(const std::string& properties) {
  std::string cells;
  for (int i = 0; i < 4; ++i)
    cells += "<Cell" + std::to_string(i + 1) + "><Position>left+" + std::to_string(70 * i) +
             ",top</Position></Cell" + std::to_string(i + 1) + ">";
  return "<Equipment><TPanel><EquipmentUIPanel><Width>300</Width><Height>80</Height>"
         "<Position>left+500,top+400</Position><Properties><ImageWidth>64</ImageWidth><ImageHeight>64</"
         "ImageHeight>" +
         properties + "</Properties><Placeholders>" + cells +
         "</Placeholders></EquipmentUIPanel></TPanel></Equipment>";
}

// Items: rope + hook give grapple (its own sound), torch + battery give the
// flashlight and lens + frame the goggles (equipment); rope + battery fail
// with a text; coin, key and lamp stand alone; "plain" has no thumbnail;
// "wide" is twice as wide as a slot; keya, keyb and keyc are of one group.
inline std::string InventoryXml() {
  const auto item = [](const std::string& name, const std::string& more) {
    return "<InventoryItem><Name>" + name + "</Name><ThumbnailSource>gfx/" +
           (name == "wide" ? "wide" : "thumb") + "</ThumbnailSource>" + more + "</InventoryItem>";
  };
  const auto made = [](const std::string& a, const std::string& b) {
    return "<SourceItems><Source1><Name>" + a + "</Name></Source1><Source2><Name>" + b +
           "</Name></Source2></SourceItems>";
  };
  std::string items;
  for (const char* name :
       {"rope", "hook", "torch", "battery", "lens", "frame", "coin", "key", "lamp", "wide"})
    items += item(name, "<Custom>true</Custom>");
  items += item("grapple", made("rope", "hook") + "<AssembleSound>Grapple Made</AssembleSound>");
  items += item("flashlight", made("torch", "battery") + "<Equipment>true</Equipment>");
  items += item("goggles", made("lens", "frame") + "<Equipment>true</Equipment>");
  for (const char* name : {"divingset", "armor", "hammer"})
    items += item(name, "<Equipment>true</Equipment><Custom>true</Custom>");
  for (const char* name : {"keya", "keyb", "keyc"})
    items += item(name, "<Group>keys</Group><Custom>true</Custom>");
  items += "<InventoryItem><Name>plain</Name><Custom>true</Custom></InventoryItem>";
  return "<inventory><InventoryItems>" + items +
         "</InventoryItems><FailInfo><Combination><Source1>rope</Source1><Source2>battery</Source2>"
         "<InfoTextId>inventory/RopeBattery</InfoTextId></Combination></FailInfo></inventory>";
}

class PanelFixture : public runnertest::GameScreenFixture {
protected:
  void SetUp() override {
    GameScreenFixture::SetUp();
    // Pictures keep their sizes: a context over a renderer that says so.
    manager->ReleaseScreens();
    manager = nullptr;
    context = nullptr;
    clock->Detach();
    renderer = new SizedLoopRenderer(*window);
    clock->Attach(*renderer);
    context = new tsr::GameContext(*renderer, engine);
    manager = new tsr::ScreenManager(*context, nullptr);
  }
  void TearDown() override {
    if (ui) {
      ui->SetActive(false);
      ui->Dispose();
    }
    ui = nullptr;
    GameScreenFixture::TearDown();
  }

  // A fresh game state and interface with the panels given.
  void Build(const std::string& inventoryPanel, const std::string& equipmentPanel) {
    std::string xml = runnertest::c_ProjectXml;
    for (const std::string& part : {inventoryPanel, equipmentPanel}) {
      const std::string tag = part.substr(1, part.find('>') - 1);
      const size_t begin = xml.find("<" + tag + ">");
      const size_t end = xml.find("</" + tag + ">") + tag.size() + 3;
      xml.replace(begin, end - begin, part);
    }
    xml.insert(xml.find("<SonoEvents>") + 12,
               "<InventoryAssemble>Assemble</InventoryAssemble>"
               "<InventoryFalse>False</InventoryFalse><InventoryAdd>Add</InventoryAdd>");
    Put("GameData/xml/project.xml", xml);
    Put("GameData/xml/inventory.xml", InventoryXml());
    Put("GameData/gfx/thumb.bmp", mwtest::WhiteBmp(64, 64));
    Put("GameData/gfx/thumb_active.bmp", mwtest::WhiteBmp(64, 64));
    Put("GameData/gfx/wide.bmp", mwtest::WhiteBmp(128, 64));
    const char* binary = std::getenv("MW_BINARY_DIR");
    ASSERT_NE(nullptr, binary);
    Put("GameData/particles/finding.kiln",
        mwtest::ReadFile(std::string(binary) + "/data/GameData/particles/finding.kiln"));
    tsr::ResourceLoader::Instance().ClearCache();
    state = new DelveCore::GameState(tsr::ProgressInfo::NoProgress());
    state->SetCurrentLocation(L"garden");
    if (ui) {
      ui->SetActive(false);
      ui->Dispose();
    }
    ui = new PanelUI(*state, *manager, loop, noFactory);
    ui->SetActive(true);
    // The clock swallows its first frame; the drawing gives the objects their depth.
    Draw();
  }
  DelveCore::InventoryPanel& Strip() const { return ui->GetInventoryPanel(); }
  DelveCore::EquipmentPanel& Cells() const { return ui->GetEquipmentPanel(); }
  DelveCore::Inventory& Items() const { return *state->GetInventory(); }

  void Draw() {
    renderer->NextScreenZPosition();
    ui->RenderScene();
    renderer->Display();
  }
  // Frames of the interface on the fixed step.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      Draw();
      ui->CalcScene();
    }
  }
  // At least one frame, then frames until the strip stands still; false after the bound.
  bool Settle(int bound = 300) {
    Frames(1);
    for (int i = 0; i < bound; ++i) {
      if (Strip().IsItemsAnimationOver() && !Moving())
        return true;
      Frames(1);
    }
    return false;
  }
  bool Moving() const {
    for (int i = 0; i < static_cast<int>(Strip().GetNames().size()); ++i) {
      const float target = static_cast<float>(i - Strip().GetFirst()) * (64 + Strip().GetGap());
      if (std::abs(Translation(i) - target) > 1e-4f)
        return true;
    }
    return false;
  }
  float Translation(int index) const {
    return Strip().GetThumbnail(index)->GetSprite()->Placement().GetTranslation().x;
  }
  // The window point at the world point.
  tsr::PointT<int> Window(float x, float y) const {
    return ui->GetCoordConv().WorldToWindow(tsr::PointT<float>(x, y));
  }
  tsr::PointT<int> CentreOf(tsr::TObject& object) const {
    const tsr::RectT<float> rect = object.GetGraphic()->GetPlacementRect(true);
    return Window((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  }
  tsr::PointT<int> SlotCentre(int index) const { return CentreOf(*Strip().GetThumbnail(index)); }
  void MoveTo(const tsr::PointT<int>& point) {
    tsr::MouseInput& mouse = window->GetMouseInput();
    if (!mouse.IsMouseInside()) {
      const bool up[tsr::MouseInput::c_ButtonCount] = {};
      mouse.FireMouseEnter(point, up);
    }
    mouse.FireMouseMove(point);
  }
  void Press(const tsr::PointT<int>& point, tsr::e_MouseButton button = tsr::e_MouseButton_Left) {
    MoveTo(point);
    window->GetMouseInput().FireMouseButtonDown(button);
  }
  void Release(tsr::e_MouseButton button = tsr::e_MouseButton_Left) {
    window->GetMouseInput().FireMouseButtonUp(button);
  }
  void Click(const tsr::PointT<int>& point, tsr::e_MouseButton button = tsr::e_MouseButton_Left) {
    Press(point, button);
    Release(button);
  }
  static std::vector<std::string> Only(const std::vector<std::string>& events,
                                       const std::vector<std::string>& names) {
    std::vector<std::string> kept;
    for (const std::string& event : events)
      if (std::find(names.begin(), names.end(), event) != names.end())
        kept.push_back(event);
    return kept;
  }
  std::vector<std::string> PanelSounds(size_t from) const {
    return Only(Events(from), {"Assemble", "False", "Add", "Grapple Made"});
  }

  LoopDouble loop;
  runnertest::UIFactoryDouble noFactory;
  RefCounterPtr<PanelUI> ui;
};

} // namespace paneltest
