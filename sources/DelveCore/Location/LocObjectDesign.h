#pragma once

#include <Tessera/Graphics/Rect.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <string>
#include <vector>

namespace DelveCore {

class LocLayer;
class LocObject;

// Where an object comes from in the layer tree and where it lies.
class LocObjectDesign {
public:
  // The layer that shows the object now.
  virtual LocLayer* GetLayer() const = 0;
  virtual std::wstring GetTypeName() const = 0;
  virtual std::wstring GetReferenceName(bool full) const = 0;
  virtual LocLayer* GetReferenceLayer() const { return GetLayer(); }
  // Level coordinates.
  virtual tsr::RectT<float> GetPosition() const = 0;
  virtual int GetParallaxLevel() const = 0;
  // 0 when the object has none.
  virtual int GetExtractId() const = 0;
  // Objects owned by this one.
  virtual void GetSubObjects(std::vector<tsr::RefCounterPtr<LocObject>>& /*objects*/) const {}

protected:
  ~LocObjectDesign() = default;
};

} // namespace DelveCore
