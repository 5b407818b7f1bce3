#pragma once

#include <Tessera/Nucleus/RefCounter.h>
#include <Tessera/Timeline/TimelineTypes.h>

#include <string>
#include <vector>

namespace tsr {

class TimelineMovableObject;

// Something a timeline animation drives through key frames.
class TimelineObject : public RefCounter {
public:
  ~TimelineObject() override = default;
  // Under this id its key frames are saved.
  virtual std::wstring GetPersistId() const = 0;
  virtual void GetSupportedKeyFrameTypes(std::vector<e_KeyFrameType>& types) const = 0;
  virtual TimelineMovableObject* QueryMovable() { return nullptr; }
};

} // namespace tsr
