#pragma once

#include <Tessera/Nucleus/RefCounter.h>

namespace DelveCore {

// A part of the interface that the interface screen drives every frame.
class GameUIElement : public tsr::RefCounter {
public:
  ~GameUIElement() override = default;
  virtual void Dispose() {}
  virtual void CalcScene(float /*seconds*/) {}
  virtual void RenderScene() {}
};

} // namespace DelveCore
