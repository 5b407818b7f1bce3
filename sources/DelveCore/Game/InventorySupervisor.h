#pragma once

#include <DelveCore/Game/EquipmentEventSink.h>
#include <DelveCore/Game/GameStateEventSink.h>
#include <DelveCore/Location/LocLayerEventSink.h>
#include <DelveCore/Location/LocationEventSink.h>

#include <Tessera/Nucleus/RefCounter.h>

#include <string>

namespace DelveCore {

class GameState;
class Location;
class RemarkOracle;

// The fixed rules of equipment and collected objects: collected inventory
// objects go to the inventory, useless switches are refused with a remark,
// the flashlight and spirit-goggles modes follow their items, and reminders
// come every few seconds where those items are needed.
class InventorySupervisor final : public GameStateEventSink,
                                  public LocationEventSink,
                                  public EquipmentEventSink,
                                  public LocLayerEventSink {
public:
  InventorySupervisor(GameState& state, RemarkOracle& oracle);
  ~InventorySupervisor();
  InventorySupervisor(const InventorySupervisor&) = delete;
  InventorySupervisor& operator=(const InventorySupervisor&) = delete;

  void CheckEquipment(Location& location);
  // A sound-effect start through the current location's screen; nothing without one.
  void PlaySonoEvent(const std::wstring& name);

  void OnGameRestarted(GameState& state) override;
  void OnCurrentLocationChanged(GameState& state, Location* location) override;
  void OnLocationMode(Location& location, const std::pair<std::wstring, bool>& mode) override;
  void OnObjectVanished(Location& location, LocObject* object) override;
  void OnEquipmentItemActiveChanging(Equipment& equipment, ActiveChangingEvent* event) override;
  void OnEquipmentItemActiveChanged(Equipment& equipment, const std::wstring& name) override;
  void OnCalcScene(LocLayer& layer, float elapsed) override;
  unsigned GetSignals() const override { return c_CalcSignal; }

private:
  void HoldLocation(Location* location);
  void ShowRemarkClass(const std::wstring& name);
  // A remark about night or the ghost world goes once the location shows
  // the opposite.
  void CloseContradictedRemarks(const Location& location);
  bool IsItemActive(const std::wstring& name) const;

  tsr::RefCounterPtr<GameState> m_state;
  tsr::RefCounterPtr<Location> m_location;
  tsr::RefCounterPtr<RemarkOracle> m_oracle;
  float m_period = 10.0f;
  float m_timer = 0.0f;
  std::wstring m_armedSound;
  std::wstring m_failSound;
};

} // namespace DelveCore
