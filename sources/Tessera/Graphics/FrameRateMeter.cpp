/*
 * Takes the frame rate from one frame's time, not an average, once enough frames have passed; a
 * frame of 0.0001 or less leaves the measurement to the next.
 */
#include <Tessera/Graphics/FrameRateMeter.h>

namespace tsr {

void FrameRateMeter::MeasureFrame(double dt) {
  ++m_frameCounter;
  if (m_frameCounter >= m_framesPerMeasurement && dt > 0.0001) {
    m_frameRate = static_cast<float>(1.0 / dt);
    m_frameCounter = 0;
  }
}

} // namespace tsr
