#pragma once

#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Nucleus/RefCounter.h>
#include <Tessera/Nucleus/SystemInfo.h>

#include <vector>

namespace tsr {

// A time base for bounded frame-loop runs: while it lives it replaces the
// system's, the time advances only by a fixed step before every displayed
// frame of the attached renderer, by Advance, and by what Sleep asks for.
class FixedStepClock final : public SystemInfo, private RendererEventSink {
public:
  static constexpr double c_FrameStep = 1.0 / 60.0;

  explicit FixedStepClock(double frameStep = c_FrameStep);
  ~FixedStepClock();
  FixedStepClock(const FixedStepClock&) = delete;
  FixedStepClock& operator=(const FixedStepClock&) = delete;

  // Advances the time by the step before each of the renderer's displays.
  void Attach(Renderer& renderer);
  void Detach();
  void Advance(double seconds) { m_time += seconds; }
  void SetFrameStep(double step) { m_step = step; }
  // Every sleep asked for, in order.
  const std::vector<double>& GetSleeps() const { return m_sleeps; }
  unsigned GetFrames() const { return m_frames; }

  double GetSystemTime() override { return m_time; }
  void Sleep(double seconds) override;
  std::wstring GetOperationSystemInfo() override { return L"Fixed-step clock"; }
  std::wstring GetHardwareInfo() override { return L"Fixed-step clock"; }
  std::wstring GetDeviceUID() override { return std::wstring(); }

private:
  void OnBeforeDisplay(Renderer& renderer) override;

  double m_time = 1.0;
  double m_step;
  unsigned m_frames = 0;
  std::vector<double> m_sleeps;
  RefCounterPtr<Renderer> m_renderer;
};

} // namespace tsr
