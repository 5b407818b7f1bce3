#pragma once

#include <Tessera/Graphics/Renderer.h>

namespace Mirewood {

// A test's slow machine: each frame is held the given milliseconds before it
// is shown, so that the window system's input piles up between two frames and
// what is drawn lags behind the pointer.
class MWFrameHold final : public tsr::RendererEventSink {
public:
  MWFrameHold(tsr::Renderer& renderer, long milliseconds);
  ~MWFrameHold();
  MWFrameHold(const MWFrameHold&) = delete;
  MWFrameHold& operator=(const MWFrameHold&) = delete;

  void OnBeforeDisplay(tsr::Renderer& renderer) override;

private:
  tsr::Renderer& m_renderer;
  long m_milliseconds;
};

} // namespace Mirewood
