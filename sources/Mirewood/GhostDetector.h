#pragma once

#include <Tessera/Nucleus/RefCounter.h>
#include <Tessera/Window/MouseInput.h>

namespace tsr {
class TImage;
class TPanel;
} // namespace tsr

namespace Mirewood {

enum e_GhostDetectorMode {
  e_GhostDetectorMode_Rest = 0,
  e_GhostDetectorMode_GhostWorld = 1,
  e_GhostDetectorMode_PortalNear = 2,
};

// A gauge whose needle rests, jitters in the ghost world, or sweeps while a
// ghost portal is near. Invisible until found; its opaque area keeps clicks
// from the location below.
class GhostDetector : public tsr::RefCounter, public tsr::MouseInputEventSink {
public:
  explicit GhostDetector(tsr::TPanel& panel);
  ~GhostDetector() override;
  GhostDetector(const GhostDetector&) = delete;
  GhostDetector& operator=(const GhostDetector&) = delete;

  // A change of mode restarts the sweep; a running sleep goes on.
  void SetDetectorMode(e_GhostDetectorMode mode);
  e_GhostDetectorMode GetDetectorMode() const { return m_mode; }
  // Not immediate: a found detector fades in over the following frames.
  void SetFoundState(bool found, bool immediate);
  bool IsFound() const { return m_found; }
  virtual void CalcScene(float seconds);
  void OnMouseHitTest(tsr::MouseInput& input, tsr::MouseHitTestInfo* info) override;

  tsr::TPanel& GetTPanel() const { return *m_panel; }
  tsr::TImage& GetNeedle() const { return *m_needle; }
  tsr::TImage& GetGauge() const { return *m_gauge; }
  float GetMinSleepTime() const { return m_minSleep; }
  float GetMaxSleepTime() const { return m_maxSleep; }
  float GetSleepRemaining() const { return m_sleepRemaining; }

private:
  void SetAlpha(float alpha);

  tsr::RefCounterPtr<tsr::TPanel> m_panel;
  e_GhostDetectorMode m_mode = e_GhostDetectorMode_Rest;
  bool m_found = false;
  tsr::RefCounterPtr<tsr::TImage> m_needle;
  tsr::RefCounterPtr<tsr::TImage> m_gauge;
  float m_minAngle;
  float m_maxAngle;
  float m_jitterAngle;
  float m_centreAngle;
  float m_swing;
  float m_minSleep;
  float m_maxSleep;
  float m_toMaxSpeed;
  float m_toMinSpeed;
  float m_fadeRate;
  float m_sleepRemaining = 0.0f;
  float m_phase = 0.0f;
};

} // namespace Mirewood
