/*
 * Forwards the game state's reset, save and load calls to one inventory and one trophy list, both
 * created with the object and held by reference count. The equipment has no pointer of its own
 * here: it is reached through the inventory, so it is only available while the inventory is held.
 */
#include <DelveCore/Game/GameStateParts.h>

#include <DelveCore/Game/Equipment.h>
#include <DelveCore/Game/Inventory.h>
#include <DelveCore/Game/TrophyList.h>

#include <Tessera/Config/SettingsNode.h>

namespace DelveCore {

namespace {

// The inventory strip with its equipment, and the trophies.
class GamePlayParts : public GameStateParts {
public:
  explicit GamePlayParts(const LocationManager& locations)
      : m_inventory(new Inventory(locations)), m_trophies(new TrophyList) {}

  Inventory* GetInventory() const override { return m_inventory.Get(); }
  Equipment* GetEquipment() const override { return &m_inventory->GetEquipment(); }
  TrophyList* GetTrophyList() const override { return m_trophies.Get(); }
  std::wstring GetWaitedEquipment() const override { return GetEquipment()->GetWaitedEquipment(); }

  // Resetting the inventory clears only its own held names, so the equipment needs its own call.
  void ResetGameState() override {
    m_inventory->ResetGameState();
    GetEquipment()->ResetGameState();
    m_trophies->ResetGameState();
  }
  void SaveInventory(tsr::XmlNode& node) const override { m_inventory->SaveGameState(node); }
  void SaveTrophies(tsr::XmlNode& node) const override { m_trophies->SaveGameState(node); }
  void SaveEquipment(tsr::XmlNode& node) const override { GetEquipment()->SaveGameState(node); }
  // The inventory loads from a reference, so null is settled here. Without the reset, a save
  // lacking this element would leave the previous game's items in the strip.
  void LoadInventory(const tsr::SettingsNode* node) override {
    if (node)
      m_inventory->LoadGameState(*node);
    else
      m_inventory->ResetGameState();
  }
  // Unlike the other two, the trophy list takes the pointer itself, so null is passed on to it.
  void LoadTrophies(const tsr::SettingsNode* node) override { m_trophies->LoadGameState(node); }
  void LoadEquipment(const tsr::SettingsNode* node) override {
    if (node)
      GetEquipment()->LoadGameState(*node);
    else
      GetEquipment()->ResetGameState();
  }

private:
  tsr::RefCounterPtr<Inventory> m_inventory;
  tsr::RefCounterPtr<TrophyList> m_trophies;
};

} // namespace

void CreateGameStateParts(const LocationManager& locations, tsr::RefCounterPtr<GameStateParts>& parts) {
  parts = new GamePlayParts(locations);
}

} // namespace DelveCore
