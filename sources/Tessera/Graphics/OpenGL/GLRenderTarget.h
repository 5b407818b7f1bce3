#pragma once

#include <Tessera/Graphics/RenderTarget.h>

namespace tsr {
namespace impl {

class GLRenderer;

// What the OpenGL renderer asks of its targets.
class GLRenderTarget {
public:
  virtual bool IsUpsideDown() const = 0;
  virtual void Display() = 0;
  // Makes OpenGL draw into this target.
  virtual void Activate() = 0;

protected:
  ~GLRenderTarget() = default;
};

// The window's back buffer.
class GLWindowRenderTarget : public RenderTarget, public GLRenderTarget {
public:
  explicit GLWindowRenderTarget(GLRenderer& renderer) : m_renderer(renderer) {}
  ~GLWindowRenderTarget() override = default;

  PointT<int> GetDimensions() const override;
  bool IsUpsideDown() const override { return false; }
  // Swaps the buffers.
  void Display() override;
  void Activate() override;

private:
  GLRenderer& m_renderer;
};

} // namespace impl
} // namespace tsr
