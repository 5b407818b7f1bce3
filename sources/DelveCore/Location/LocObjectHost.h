#pragma once

#include <string>

namespace DelveCore {

class LocObjectOperation;
class LocationGameState;
class LocationParticles;

// What the objects of a location see of it while they are in it.
class LocObjectHost {
public:
  virtual std::wstring GetName() const = 0;
  // Every object, folder by folder, a folder's own objects before its sub-folders.
  virtual void ForEachObject(LocObjectOperation& operation) const = 0;
  // The saved state of the scene; null for a host without one.
  virtual const LocationGameState* GetLocationGameState() const { return nullptr; }
  // The scene's particle samples; null for a host without them.
  virtual LocationParticles* GetParticles() const { return nullptr; }

protected:
  ~LocObjectHost() = default;
};

} // namespace DelveCore
