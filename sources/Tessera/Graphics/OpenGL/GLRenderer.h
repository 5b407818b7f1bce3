/*
 * Declares the state that all drawing in one window shares: the OpenGL context, the current render
 * target, the renderer-wide alpha and viewport shift, and the record of the texture environment.
 * Textures and primitive renderers come here to make the context current and to learn the driver's
 * limits and texture targets.
 */
#pragma once

#include "Graphics/OpenGL/GLGraphicFactory.h"
#include "Graphics/OpenGL/GLRendererImpl.h"

#include <Tessera/Graphics/GLTexTarget.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Imaging/PixelType.h>

#include <memory>

namespace tsr {
namespace impl {

class GLSentry;

// The fixed-function OpenGL renderer.
class GLRenderer : public Renderer {
public:
  explicit GLRenderer(Window& window);
  // Defined in the source file, because destroying the unique_ptr needs the complete GLSentry,
  // which is only declared here.
  ~GLRenderer() override;

  std::wstring GetRendererName() const override { return L"OpenGL"; }
  void UseVerticalSync(bool on) override;
  GraphicFactory& GetGraphicFactory() override { return m_factory; }
  RenderTarget* GetRenderTarget() const override { return m_currentTarget; }
  RefCounterPtr<RenderTarget> SetRenderTarget(RenderTarget* target) override;
  void Begin2DScene() override;
  void End2DScene() override;
  void ClearViewport(const Color& color) override;
  void Display() override;
  float SetAlpha(float alpha) override;
  PointT<float> SetViewPortShift(const PointT<float>& shift) override;
  std::wstring GetDiagInfoString() const override;

  // Primitive draws multiply this into their colour's alpha.
  float GetAlpha() const { return m_alpha; }
  const GLTexTarget& GetTextureTarget(e_PixelType type, bool compress) const;
  int GetMaxTextureSize() const;
  // Texture targets draw through framebuffer objects when the driver has them.
  bool HasFramebuffers() const { return m_framebuffers; }
  PointT<int> GetMaxRenderTargetSize() const;
  // On false, RenderPrimitives and the viewport and projection updates return without issuing
  // OpenGL calls.
  bool ActivateContext() const { return m_impl->ActivateContext(); }
  void SwapBuffers() { m_impl->SwapBuffers(); }
  void UpdateProjection();
  void UpdateViewport();

  // The texture environment of unit 0 as the primitive renderers last set
  // it (kind -1: unknown), so that a draw sets it only when it changes.
  struct TextureEnvironment {
    int kind = -1;
    float constant[4] = {0, 0, 0, 0};
  };
  // A reference, because primitive renderers write back what they have set.
  TextureEnvironment& GetTextureEnvironment() { return m_textureEnvironment; }

protected:
  void OnWorldProjectionChanged(const WorldProjection& projection, unsigned int flags) override;
  void OnWindowModeChanged(Window& window, int code) override;

private:
  void SetFixedState();
  bool IsUpsideDown() const;

  GLGraphicFactory m_factory;
  std::unique_ptr<GLSentry> m_sentry;
  std::unique_ptr<GLRendererImpl> m_impl;
  GLTexTarget m_compressedTarget;
  GLTexTarget m_textureTarget;
  // Held for the renderer's whole life, so that SetRenderTarget(nullptr) has a target to return
  // to.
  RefCounterPtr<RenderTarget> m_defaultTarget;
  RefCounterPtr<RenderTarget> m_currentTarget;
  float m_alpha = 1;
  bool m_framebuffers = false;
  PointT<float> m_viewportShift;
  TextureEnvironment m_textureEnvironment;
};

} // namespace impl
} // namespace tsr
