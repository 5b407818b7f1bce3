#pragma once

namespace tsr {
class SettingsNode;
}

namespace DelveCore {

class LocAttributeList;
class LocLayer;

// The part of an object that has alternative positions.
class LocObjectMultiPos {
public:
  // Joins a later layer of the same type and group word, both marked multi-position.
  virtual bool AttachToMultiGroup(LocLayer& layer) = 0;
  virtual unsigned long GetMultiPositionCount() const = 0;
  virtual LocLayer* GetMultiPositionLayer(unsigned long index) const = 0;
  virtual LocAttributeList& MultiPosAttributes(unsigned long index) = 0;
  virtual const LocAttributeList& MultiPosAttributes(unsigned long index) const = 0;
  // An index not below the count selects position 0.
  virtual void SelectMultiPosition(unsigned long index) = 0;
  virtual unsigned long GetSelectedMultiPosition() const = 0;
  virtual void SetAllPositionsVisible() = 0;

  void ClearMultiPosAttributes();
  // The "MultiPos" element, or null; "PositionIndex" is required in each "Attributes".
  void LoadMultiPosSettings(const tsr::SettingsNode* node);
  // Draws from the game's random source.
  void SelectRandomMultiPosition();

protected:
  ~LocObjectMultiPos() = default;
};

} // namespace DelveCore
