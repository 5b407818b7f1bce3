/*
 * Carries three saved elements from load to save as XML copies, without interpreting them. Each
 * load call replaces one copy through Keep, each save call writes one back through Save, and a
 * reset drops all three. The object getters return null, so callers have to test them before use.
 */
#include <DelveCore/Game/GameStateParts.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Nucleus/DebugLog.h>

namespace DelveCore {

namespace {

// Until the inventory, equipment and trophies join the game: their saved
// elements are kept as they were loaded and written back unchanged, so no
// player's items are lost on the way.
class GameStatePartsStandIn : public GameStateParts {
public:
  Inventory* GetInventory() const override { return nullptr; }
  Equipment* GetEquipment() const override { return nullptr; }
  TrophyList* GetTrophyList() const override { return nullptr; }
  std::wstring GetWaitedEquipment() const override { return std::wstring(); }

  // Without dropping the copies, a game started after a load would save the elements of the loaded
  // one.
  void ResetGameState() override {
    m_inventory = nullptr;
    m_trophies = nullptr;
    m_equipment = nullptr;
  }
  void SaveInventory(tsr::XmlNode& node) const override { Save(m_inventory, node); }
  void SaveTrophies(tsr::XmlNode& node) const override { Save(m_trophies, node); }
  void SaveEquipment(tsr::XmlNode& node) const override { Save(m_equipment, node); }
  void LoadInventory(const tsr::SettingsNode* node) override { Keep(node, m_inventory); }
  void LoadTrophies(const tsr::SettingsNode* node) override { Keep(node, m_trophies); }
  void LoadEquipment(const tsr::SettingsNode* node) override { Keep(node, m_equipment); }

private:
  static void Keep(const tsr::SettingsNode* node, tsr::RefCounterPtr<tsr::XmlNode>& kept) {
    LogOnce();
    // Cleared before the node is tested, so loading a save without this element leaves nothing
    // behind from an earlier load.
    kept = nullptr;
    tsr::RefCounterPtr<tsr::XmlNode> data;
    if (!node || !node->GetMainDataNode(data))
      return;
    // The new root takes the source element's name and has to exist before DuplicateTo can fill
    // it.
    tsr::XmlFactory::CreateNewRoot(data->GetName(), kept);
    data->DuplicateTo(*kept);
  }
  static void Save(const tsr::RefCounterPtr<tsr::XmlNode>& kept, tsr::XmlNode& node) {
    // With nothing kept, the caller's node is left untouched.
    if (kept)
      kept->DuplicateTo(node);
  }
  static void LogOnce() {
    // Shared by all instances: Keep runs once for each of the three elements, yet the warning
    // appears once per run of the program.
    static bool logged = false;
    if (logged)
      return;
    logged = true;
    tsr::LogStream(tsr::e_LogRecord_Warning) << L"The inventory, equipment and trophies are not part of the "
                                                L"game yet; their saved state is kept as it is."
                                             << std::endl;
  }

  tsr::RefCounterPtr<tsr::XmlNode> m_inventory;
  tsr::RefCounterPtr<tsr::XmlNode> m_trophies;
  tsr::RefCounterPtr<tsr::XmlNode> m_equipment;
};

} // namespace

void CreateGameStateParts(const LocationManager& /*locations*/, tsr::RefCounterPtr<GameStateParts>& parts) {
  parts = new GameStatePartsStandIn;
}

} // namespace DelveCore
