#pragma once

#include <Tessera/Nucleus/RefCounter.h>

#include <functional>
#include <string>

namespace tsr {
class SettingsNode;
class XmlNode;
} // namespace tsr

namespace DelveCore {

class Equipment;
class Inventory;
class LocationManager;
class TrophyList;

// The inventory with its equipment and the trophy list, as the game state
// resets, saves and loads them.
class GameStateParts : public tsr::RefCounter {
public:
  virtual Inventory* GetInventory() const = 0;
  virtual Equipment* GetEquipment() const = 0;
  virtual TrophyList* GetTrophyList() const = 0;
  // The equipment a level script waits for; "" when none.
  virtual std::wstring GetWaitedEquipment() const = 0;

  // Inventory, then equipment, then trophies.
  virtual void ResetGameState() = 0;
  virtual void SaveInventory(tsr::XmlNode& node) const = 0;
  virtual void SaveTrophies(tsr::XmlNode& node) const = 0;
  virtual void SaveEquipment(tsr::XmlNode& node) const = 0;
  // A null node: the saved game has no such element.
  virtual void LoadInventory(const tsr::SettingsNode* node) = 0;
  virtual void LoadTrophies(const tsr::SettingsNode* node) = 0;
  virtual void LoadEquipment(const tsr::SettingsNode* node) = 0;
};

using GameStatePartsFactory =
    std::function<void(const LocationManager& locations, tsr::RefCounterPtr<GameStateParts>& parts)>;

// The parts the game plays with.
void CreateGameStateParts(const LocationManager& locations, tsr::RefCounterPtr<GameStateParts>& parts);

} // namespace DelveCore
