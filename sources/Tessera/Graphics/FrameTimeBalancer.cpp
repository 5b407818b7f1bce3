/*
 * Smooths frame times by returning the median of the latest samples, so a single long frame hardly
 * shows.
 */
#include <Tessera/Graphics/FrameTimeBalancer.h>

#include <algorithm>

namespace tsr {

// A count of 0 is replaced by 3.
FrameTimeBalancer::FrameTimeBalancer(unsigned long sampleCount)
    : m_sampleCount(sampleCount == 0 ? 3 : sampleCount) {
  m_previousTime = m_currentTime = m_timer.GetElapsedTime();
}

float FrameTimeBalancer::FixFrameTime() {
  m_previousTime = m_currentTime;
  m_currentTime = m_timer.GetElapsedTime();
  return AddFrameTime(static_cast<float>(m_currentTime - m_previousTime));
}

float FrameTimeBalancer::AddFrameTime(float dt) {
  if (m_samples.size() >= m_sampleCount)
    m_samples.pop_front();
  m_samples.push_back(dt);
  // nth_element reorders its input, so it works on a copy; m_samples must keep its order for the
  // oldest to be dropped. With an even count the upper middle is taken: 1, 2, 3, 4 gives 3.
  m_work.assign(m_samples.begin(), m_samples.end());
  const auto middle = m_work.begin() + m_work.size() / 2;
  std::nth_element(m_work.begin(), middle, m_work.end());
  return *middle;
}

} // namespace tsr
