/*
 * Counts mouse releases on the location screen and, when enough fall within the time frame, takes
 * the mouse over for a random pause while the cursor follows a drifting spiral. A release that
 * passes the state checks enters a queue of recent times, and a full queue with a short enough
 * span starts the pause. CalcScene then has to run every frame, since it moves the cursor and ends
 * the pause. The remaining time doubles as the flag for a running pause.
 */
#include <DelveCore/LocationScreen/ClickOvercastProcessor.h>

#include <DelveCore/Location/LocationInfoScreen.h>
#include <DelveCore/Location/RandomRange.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Game/Objects/TSonoSound.h>
#include <Tessera/Graphics/Rect.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Window/Window.h>

#include <algorithm>
#include <cmath>

namespace DelveCore {

ClickOvercastProcessor::ClickOvercastProcessor(LocationInfoScreen& screen) : m_screen(screen) {
  m_screen.GetMouseInput().AddSink(*this);
  const tsr::RefCounterPtr<tsr::SettingsNode> node = tsr::EasySettings(L"project/ClickOvercast");
  m_active = node->Get<bool>(L"ClickOvercastActive", true);
  m_clickCount = node->Get<int>(L"ClickOvercastCount", 15);
  m_timeFrame = node->Get<float>(L"ClickOvercastTimeFrame", 10.0f);
  m_minPause = node->Get<float>(L"ClickOvercastMinPause", 1.0f);
  m_maxPause = node->Get<float>(L"ClickOvercastMaxPause", 3.0f);
  m_spiralMinSpeed = node->Get<float>(L"CursorDistanceMinSpeed", 10.0f);
  m_spiralMaxSpeed = node->Get<float>(L"CursorDistanceMaxSpeed", 30.0f);
  m_travelMinSpeed = node->Get<float>(L"CursorTravelMinSpeed", 30.0f);
  m_travelMaxSpeed = node->Get<float>(L"CursorTravelMaxSpeed", 50.0f);
  // With a count of 0 or less the trimming loop in TestClickOvercast would pop from an empty
  // queue.
  if (m_clickCount < 1) {
    tsr::LogStream(tsr::e_LogRecord_Warning)
        << L"ClickOvercastCount " << m_clickCount << L" is below 1; the click penalty is off.";
    m_active = false;
  }
  tsr::RefCounterPtr<tsr::SettingsNode> sound;
  if (node->GetChild(L"Sound", false, sound))
    m_sound = new tsr::TSonoSound(tsr::e_SonoEventType_SoundEffect, m_screen, *sound);
}

// The mouse input refers to this object in two roles, as trap and as sink, and both have to go
// before it dies.
ClickOvercastProcessor::~ClickOvercastProcessor() {
  m_screen.GetMouseInput().ClearTrapSink(this);
  m_screen.GetMouseInput().RemoveSink(*this);
}

void ClickOvercastProcessor::EnableClickOvercast(bool enable) {
  m_enabled = enable;
  if (!enable)
    Reset();
}

void ClickOvercastProcessor::Suspend(bool suspend) {
  if (suspend)
    ++m_suspendCount;
  else if (m_suspendCount > 0)
    --m_suspendCount;
  // Suspending leaves a running pause alone; the reset comes with the resume that brings the count
  // to 0. A surplus resume cannot push the count below 0, but it still resets.
  if (m_suspendCount == 0)
    Reset();
}

void ClickOvercastProcessor::Reset() {
  EndPause();
  m_clickTimes.clear();
}

void ClickOvercastProcessor::OnMouseButtonUp(tsr::MouseInput& /*input*/,
                                             const tsr::MouseInputButtonEvent& event) {
  if (!m_active || IsClickPause() || IsSuspended() || !m_enabled)
    return;
  TestClickOvercast(event.GetHitTestInfo().GetZPosition());
}

void ClickOvercastProcessor::TestClickOvercast(const tsr::ObjectZPosition& z) {
  const tsr::ObjectZPosition& own = m_screen.GetZPosition();
  // A position of all zeros counts as unclaimed, and such a release is counted for this screen.
  const bool claimed = z.frame != 0 || z.screen != 0 || z.object != 0;
  if (claimed && (z.frame != own.frame || z.screen != own.screen)) {
    // A click on another screen (the interface) starts the count afresh.
    Reset();
    return;
  }
  // Keeps only the latest m_clickCount releases, so a full queue spans exactly that many. With 15
  // and 10 seconds, releases from 0 to 9.8 start a pause; from 0 to 10.5 they do not, and the next
  // release drops the oldest.
  while (static_cast<int>(m_clickTimes.size()) >= m_clickCount)
    m_clickTimes.pop_front();
  m_clickTimes.push_back(m_screen.GetClock().GetTime());
  if (static_cast<int>(m_clickTimes.size()) == m_clickCount &&
      m_clickTimes.back() - m_clickTimes.front() <= m_timeFrame)
    StartPause();
}

void ClickOvercastProcessor::StartPause() {
  // The releases that caused this pause must not count towards the next one.
  m_clickTimes.clear();
  m_angle = 0;
  m_distance = 0;
  const tsr::PointT<int> pointer = m_screen.GetWindow().GetMouseInput().GetMousePosition();
  m_centre = tsr::PointT<float>(static_cast<float>(pointer.x), static_cast<float>(pointer.y));

  const float pause = RandomBetween(m_minPause, m_maxPause);
  // In degrees per second: 900 degrees over the pause make two and a half turns whatever its
  // length. A pause of 2 seconds gives 450.
  m_rotationSpeed = 900.0f / pause;
  if (RandomUnit() > 0.5f)
    m_rotationSpeed = -m_rotationSpeed;
  m_spiralSpeed = RandomBetween(m_spiralMinSpeed, m_spiralMaxSpeed);
  const float travelMin = std::max(m_spiralSpeed, m_travelMinSpeed);
  const float travel = RandomBetween(travelMin, m_travelMaxSpeed) * pause;

  // The centre drifts to a point about the travel length away that keeps
  // the spiral's final circle inside the window.
  const tsr::VideoMode mode = m_screen.GetWindow().GetVideoMode();
  const float width = static_cast<float>(mode.GetWidth());
  const float height = static_cast<float>(mode.GetHeight());
  // The spiral's radius when the pause runs out: 2 seconds at 20 pixels per second give 40.
  const float margin = pause * m_spiralSpeed;
  const tsr::RectT<float> inner(std::max(m_centre.x - travel, margin), std::max(m_centre.y - travel, margin),
                                std::min(m_centre.x + travel, width - margin),
                                std::min(m_centre.y + travel, height - margin));
  const float r = RandomUnit();
  // The window centre stays the target when the box is empty, as in a window narrower than two
  // margins.
  tsr::PointT<float> target(width * 0.5f, height * 0.5f);
  if (inner.left <= inner.right && inner.top <= inner.bottom) {
    target.x = inner.left + r * (inner.right - inner.left);
    const float dx = target.x - m_centre.x;
    // The vertical leg that makes the whole path as long as travel: 50 with a dx of 30 gives 40.
    // The max keeps the root valid if dx exceeds travel.
    const float h = std::sqrt(std::max(0.0f, travel * travel - dx * dx));
    target.y = m_centre.y - h;
    // The upward target is tried first, then the downward one. If neither fits, the edge farther
    // from the start gives the longer path.
    if (target.y < inner.top) {
      target.y = m_centre.y + h;
      if (target.y > inner.bottom)
        target.y = std::fabs(inner.top - m_centre.y) > std::fabs(inner.bottom - m_centre.y) ? inner.top
                                                                                            : inner.bottom;
    }
  }
  // Chosen so that the centre reaches the target just as the pause runs out.
  m_centreVelocity = tsr::PointT<float>((target.x - m_centre.x) / pause, (target.y - m_centre.y) / pause);
  m_pauseLeft = pause;
  m_screen.GetMouseInput().SetTrapSink(this);
  if (m_sound)
    m_sound->PlaySound(true);
}

void ClickOvercastProcessor::CalcScene() {
  if (!IsClickPause())
    return;
  const float dt = m_screen.GetClock().GetTimeDelta();
  m_pauseLeft -= dt;
  m_angle += m_rotationSpeed * dt;
  m_distance += m_spiralSpeed * dt;
  m_centre = tsr::PointT<float>(m_centre.x + m_centreVelocity.x * dt, m_centre.y + m_centreVelocity.y * dt);
  const float a = m_angle * 3.14159265f / 180.0f;
  tsr::PointT<float> position(m_centre.x + m_distance * std::cos(a), m_centre.y + m_distance * std::sin(a));
  // The last step uses the whole frame time and can overshoot, so the final position is clamped to
  // the window.
  if (m_pauseLeft <= 0) {
    const tsr::VideoMode mode = m_screen.GetWindow().GetVideoMode();
    position = tsr::PointT<float>(std::clamp(position.x, 0.0f, static_cast<float>(mode.GetWidth())),
                                  std::clamp(position.y, 0.0f, static_cast<float>(mode.GetHeight())));
    EndPause();
  }
  // Adding 0.5 before floor rounds to the nearest pixel for negative positions too: -0.6 gives -1,
  // where a plain cast would give 0.
  m_screen.GetWindow().SetMouseCursorPosition(tsr::PointT<int>(
      static_cast<int>(std::floor(position.x + 0.5f)), static_cast<int>(std::floor(position.y + 0.5f))));
}

// Reset calls this even when no pause is running.
void ClickOvercastProcessor::EndPause() {
  m_pauseLeft = 0;
  m_screen.GetMouseInput().ClearTrapSink(this);
  if (m_sound)
    m_sound->StopSound();
}

} // namespace DelveCore
