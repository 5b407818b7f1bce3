#pragma once

namespace tsr {

// Frames per second, measured on every n-th frame.
class FrameRateMeter {
public:
  explicit FrameRateMeter(int framesPerMeasurement) : m_framesPerMeasurement(framesPerMeasurement) {}

  void MeasureFrame(double dt);
  float GetFrameRate() const { return m_frameRate; }

private:
  int m_framesPerMeasurement;
  int m_frameCounter = 0;
  float m_frameRate = 0;
};

} // namespace tsr
