/*
 * Drives a needle over a gauge according to a mode and fades both in once the detector is found.
 * The constructor reads angles, speeds and times from the panel's node; CalcScene picks the
 * needle's angle from m_mode, then raises the alpha while m_found is set. The mouse sink lasts
 * from construction to destruction.
 */
#include <Mirewood/GhostDetector.h>

#include <DelveCore/Location/RandomRange.h>

#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/Objects/TPanel.h>
#include <Tessera/Game/Screen.h>
#include <Tessera/Graphics/Sprite.h>

#include <algorithm>
#include <cmath>

namespace Mirewood {

namespace {

const float c_Pi = 3.1415926535f;

} // namespace

GhostDetector::GhostDetector(tsr::TPanel& panel) : m_panel(&panel) {
  panel.GetObjectList().GetExistingObject(L"GhostDetectorNeedle", m_needle);
  panel.GetObjectList().GetExistingObject(L"GhostDetector", m_gauge);
  const tsr::SettingsNode& node = panel.GetObjectNode();
  m_minAngle = node.Get(L"Properties/GhostDetectorMinAngle", 50.0f);
  // Later defaults build on values read before, so the order of these reads matters: without
  // settings the angles are 50 and -50, the jitter is 100 / 20 = 5, the centre 0 and the swing 50.
  m_maxAngle = node.Get(L"Properties/GhostDetectorMaxAngle", -m_minAngle);
  m_jitterAngle = node.Get(L"Properties/GhostDetectorJitterAngle", (m_minAngle - m_maxAngle) / 20.0f);
  m_centreAngle = (m_minAngle + m_maxAngle) / 2.0f;
  m_swing = m_minAngle - m_centreAngle;
  m_minSleep = node.Get(L"Properties/GhostDetectorMinSleepTime", 0.0f);
  m_maxSleep = node.Get(L"Properties/GhostDetectorMaxSleepTime", m_minSleep);
  if (m_minSleep > m_maxSleep)
    std::swap(m_minSleep, m_maxSleep);
  m_toMaxSpeed = node.Get(L"Properties/GhostDetectorToMaxSpeed", 4.0f);
  m_toMinSpeed = node.Get(L"Properties/GhostDetectorToMinSpeed", 1.5f);
  const float fadeTime = node.Get(L"Properties/GhostDetectorFadeTime", 1.0f);
  m_fadeRate = fadeTime > 0.0f ? 1.0f / fadeTime : 1.0e6f;
  SetFoundState(false, true);
  panel.GetScreen().GetMouseInput().AddSink(*this);
}

GhostDetector::~GhostDetector() {
  m_panel->GetScreen().GetMouseInput().RemoveSink(*this);
}

void GhostDetector::SetDetectorMode(e_GhostDetectorMode mode) {
  if (mode != m_mode)
    m_phase = 0.0f;
  m_mode = mode;
}

void GhostDetector::SetAlpha(float alpha) {
  m_gauge->GetSprite()->SetAlpha(alpha);
  m_needle->GetSprite()->SetAlpha(alpha);
}

void GhostDetector::SetFoundState(bool found, bool immediate) {
  m_found = found;
  // A detector that is not found is hidden at once, whatever immediate says; a find without
  // immediate leaves the alpha for CalcScene to raise.
  if (!found || immediate) {
    SetAlpha(found ? 1.0f : 0.0f);
    return;
  }
  m_gauge->SetEnabled(true);
  m_needle->SetEnabled(true);
}

void GhostDetector::CalcScene(float seconds) {
  tsr::Sprite& needle = *m_needle->GetSprite();
  switch (m_mode) {
  case e_GhostDetectorMode_Rest:
    needle.SetRotationAngle(m_minAngle);
    break;
  case e_GhostDetectorMode_GhostWorld:
    needle.SetRotationAngle(m_maxAngle + DelveCore::RandomUnit() * m_jitterAngle);
    break;
  case e_GhostDetectorMode_PortalNear:
    if (m_sleepRemaining > 0.0f) {
      m_sleepRemaining -= seconds;
      break;
    }
    // By default the phase runs at 4 * 90 = 360 degrees a second up to 90, a quarter of a second,
    // then at 135 for the other 270, two seconds.
    m_phase += (m_phase < 90.0f ? m_toMaxSpeed : m_toMinSpeed) * 90.0f * seconds;
    if (m_phase > 360.0f) {
      m_phase = 0.0f;
      m_sleepRemaining = DelveCore::RandomBetween(m_minSleep, m_maxSleep);
    }
    // The minus sign swings the needle to the maximum angle first: phase 90 gives centre minus
    // swing, phase 270 the minimum angle, and phase 0 the centre, where the needle sleeps.
    needle.SetRotationAngle(m_centreAngle + m_swing * std::sin(-m_phase * c_Pi / 180.0f));
    break;
  }
  if (m_found) {
    tsr::Sprite& gauge = *m_gauge->GetSprite();
    gauge.SetAlpha(std::min(1.0f, gauge.GetAlpha() + m_fadeRate * seconds));
    needle.SetAlpha(std::min(1.0f, needle.GetAlpha() + m_fadeRate * seconds));
  }
}

void GhostDetector::OnMouseHitTest(tsr::MouseInput& /*input*/, tsr::MouseHitTestInfo* info) {
  if (!info)
    return;
  // The gauge's rectangle stands in for its opaque pixels.
  const tsr::PointT<float> world =
      m_panel->GetScreen().GetCoordConv().WindowToWorld(info->GetMousePosition());
  const tsr::RectT<float> rect = m_gauge->GetSprite()->GetPlacementRect(true);
  const float x = std::floor(world.x - rect.left + 0.5f);
  const float y = std::floor(world.y - rect.top + 0.5f);
  if (x >= 0.0f && y >= 0.0f && x < rect.GetWidth() && y < rect.GetHeight())
    info->SetHitTest(m_panel->GetZPosition(), std::wstring(), std::wstring());
}

} // namespace Mirewood
