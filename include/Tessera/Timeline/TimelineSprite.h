#pragma once

#include <Tessera/Timeline/TimelineObject.h>

namespace tsr {

class CapableGraphic;

// A graphic whose placement, rotation, scale, alpha and sprite frame are animated.
class TimelineSprite : public TimelineObject {
public:
  std::wstring GetPersistId() const override { return L"TimelineSprite"; }
  void GetSupportedKeyFrameTypes(std::vector<e_KeyFrameType>& types) const override {
    types.insert(types.end(), {e_KeyFrameType_Position, e_KeyFrameType_Rotation, e_KeyFrameType_Scale,
                               e_KeyFrameType_Alpha, e_KeyFrameType_SpriteFrame});
  }
  virtual unsigned GetSpriteFrameCount() const = 0;
  // direction: the rate at which the frame changes, negative when it goes down.
  virtual void SetSpriteFrame(float frame, float direction) = 0;
  virtual float GetSpriteFrame() const = 0;
  virtual CapableGraphic* GetGraphic() const = 0;
};

} // namespace tsr
