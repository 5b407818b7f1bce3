/*
 * Moves a Graphic at constant speed along a path whose points are offsets from one another.
 * Animate spends its time leg by leg: it heads for m_destination with the velocity from CalcSpeed,
 * and on arrival steps m_index by m_direction to the next offset. When the index leaves the path,
 * CheckRestart stops, restarts or turns round according to the mode. The velocity is kept between
 * calls, and setting m_lastSpeed to 0 forces a new one.
 */
#include <Tessera/Graphics/AnimateTraveling.h>
#include <Tessera/Graphics/Graphic.h>

#include <cmath>

namespace tsr {

namespace {

const float c_Epsilon = 0.00001f;

bool AboutZero(float v) {
  return v > -c_Epsilon && v < c_Epsilon;
}

float Sign(float v) {
  return v < -c_Epsilon ? -1.0f : (v > c_Epsilon ? 1.0f : 0.0f);
}

// Passing a path point costs no time, so a call passes at most a bounded
// number of them; the rest waits for the next call.
const int c_MaxPointsPerCall = 100000;

} // namespace

e_TravelMode StringToTravelMode(const std::wstring& word) {
  if (word == L"cycle")
    return e_TravelMode_Cycle;
  if (word == L"twoway")
    return e_TravelMode_TwoWay;
  if (word == L"twowaycycle")
    return e_TravelMode_TwoWayCycle;
  // Unknown words fall back to a single run.
  return e_TravelMode_Once;
}

AnimateTraveling::AnimateTraveling(e_TravelMode mode, const PointT<float>& start, float speed,
                                   const std::vector<PointT<float>>& path)
    : m_mode(mode), m_start(start), m_path(path), m_speed(speed), m_destination(start) {}

void AnimateTraveling::GoToStart() {
  if (m_path.empty())
    return;
  m_direction = 1;
  // An index of -1 stands for the leg to m_start, before the first path offset.
  m_index = -1;
  m_destination = m_start;
  m_lastSpeed = 0;
  m_stopped = false;
}

void AnimateTraveling::GoOpposite() {
  m_direction = -m_direction;
  // Lets a finished run travel back: after a path of 3 points m_index is 3, so the next step takes
  // back offset 2 first.
  m_stopped = false;
}

PointT<float> AnimateTraveling::CalcSpeed(float speed, const PointT<float>& offset) const {
  // Handling the axes apart avoids a division by zero. If both offsets are about zero the velocity
  // is zero, which Animate takes as arrival.
  if (AboutZero(offset.x))
    return PointT<float>(0, Sign(offset.y) * speed);
  if (AboutZero(offset.y))
    return PointT<float>(Sign(offset.x) * speed, 0);
  // Speed 10 and offset (3, 4) give r = 4/3 and root = 5/3, so v = (6, 8). For (-3, 4) the formula
  // gives (6, -8), and the sign checks below turn it into (-6, 8).
  const double r = static_cast<double>(offset.y) / offset.x;
  const double root = std::sqrt(r * r + 1);
  PointT<float> v(static_cast<float>(speed / root), static_cast<float>(r * speed / root));
  if (Sign(v.x) != Sign(offset.x))
    v.x = -v.x;
  if (Sign(v.y) != Sign(offset.y))
    v.y = -v.y;
  return v;
}

// Returns whether the travel goes on.
bool AnimateTraveling::CheckRestart() {
  switch (m_mode) {
  case e_TravelMode_Once:
    m_stopped = true;
    return false;
  case e_TravelMode_Cycle:
    m_direction = 1;
    m_index = -1;
    // The graphic travels back to the start at normal speed; it does not jump there.
    m_destination = m_start;
    m_lastSpeed = 0;
    m_stopped = false;
    return true;
  case e_TravelMode_TwoWay:
    // m_returning tells the far end, where the travel turns, from the second end, where it stops.
    if (m_returning) {
      m_stopped = true;
      m_returning = false;
      return false;
    }
    m_returning = true;
    m_direction = -m_direction;
    m_stopped = false;
    return true;
  case e_TravelMode_TwoWayCycle:
    m_direction = -m_direction;
    m_stopped = false;
    return true;
  }
  return false;
}

bool AnimateTraveling::Animate(Graphic& graphic, float seconds, TravelingPathCensor* censor) {
  // Having nothing to travel still gives true; false means the run has stopped.
  if (m_path.empty() || AboutZero(m_speed))
    return true;
  if (m_stopped)
    return false;
  float left = seconds;
  for (int passed = 0; passed < c_MaxPointsPerCall; ++passed) {
    const bool adjusted =
        censor && censor->AdjustCurrentDestination(*this, m_index, m_direction, m_destination);
    const PointT<float> position = graphic.Placement().GetPosition(false);
    // Something else may have moved the graphic or changed the speed or destination since the
    // velocity was worked out.
    if (adjusted || position != m_lastPosition || m_speed != m_lastSpeed) {
      m_velocity = CalcSpeed(m_speed, m_destination - position);
      m_lastPosition = position;
      m_lastSpeed = m_speed;
    }
    float t = left;
    bool reached = false;
    if (!AboutZero(m_velocity.x))
      t = std::min(left, (m_destination.x - position.x) / m_velocity.x);
    else if (!AboutZero(m_velocity.y))
      t = std::min(left, (m_destination.y - position.y) / m_velocity.y);
    else
      reached = true;
    if (!reached && t > 0) {
      m_lastPosition = position + m_velocity * t;
      graphic.Placement().SetPosition(m_lastPosition);
      left -= t;
    }
    // When time runs out exactly on arrival, the step to the next point waits for the next call.
    if (!(left > 0))
      return true;
    m_index += m_direction;
    if (m_index < 0 || m_index >= static_cast<int>(m_path.size()))
      return CheckRestart();
    // Going backwards negates the offset, so (10, 0) then leads 10 units to the left.
    m_destination = m_lastPosition + m_path[m_index] * static_cast<float>(m_direction);
    m_lastSpeed = 0;
  }
  return true;
}

} // namespace tsr
