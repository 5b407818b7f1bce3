#pragma once

#include <Tessera/Timeline/TimelineObject.h>

namespace tsr {

// Fires particle or sound effects as the playhead passes its key frames.
class TimelineEffect : public TimelineObject {
public:
  std::wstring GetPersistId() const override { return L"TimelineEffect"; }
  void GetSupportedKeyFrameTypes(std::vector<e_KeyFrameType>& types) const override {
    types.push_back(e_KeyFrameType_Effect);
  }
  virtual void ExecuteEffect(const std::vector<TimelineEffectInfo>& effects) = 0;
  virtual void GetParticleEffectStrings(std::vector<std::wstring>& names) const = 0;

  float GetLastFrame() const { return m_lastFrame; }
  void SetLastFrame(float frame) { m_lastFrame = frame; }

private:
  float m_lastFrame = 0;
};

} // namespace tsr
