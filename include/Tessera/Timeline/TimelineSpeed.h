#pragma once

#include <Tessera/Timeline/TimelineObject.h>

#include <algorithm>

namespace tsr {

// The playback speed of an animation, in seconds per frame.
class TimelineSpeed : public TimelineObject {
public:
  explicit TimelineSpeed(float speed) : m_speed(speed) {}
  std::wstring GetPersistId() const override { return L"TimelineSpeed"; }
  void GetSupportedKeyFrameTypes(std::vector<e_KeyFrameType>& types) const override {
    types.push_back(e_KeyFrameType_Speed);
  }
  void SetSpeed(float speed) { m_speed = std::max(speed, 0.001f); }
  float GetSpeed() const { return m_speed; }

private:
  float m_speed;
};

} // namespace tsr
