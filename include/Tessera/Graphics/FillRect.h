/*
 * Combines a size and a colour with the placement inherited from Graphic; the setters only store
 * their values.
 */
#pragma once

#include <Tessera/Graphics/Graphic.h>
#include <Tessera/Graphics/PrimitiveRenderer.h>

namespace tsr {

// A rectangle filled with one colour.
class FillRect : public Graphic {
public:
  FillRect(Renderer& renderer, float width, float height, const Color& color);
  ~FillRect() override = default;

  void SetSize(float width, float height) {
    m_width = width;
    m_height = height;
  }
  float GetWidth() const { return m_width; }
  float GetHeight() const { return m_height; }
  void SetColor(const Color& color) { m_params.color = color; }
  Color GetColor() const { return m_params.color; }

  RectT<float> GetPlacementRect(bool censored) const override;
  // Not an override, since Graphic declares no Render; it must be called through FillRect.
  void Render();

private:
  // A plain reference holds no count, so something else must keep the renderer alive.
  Renderer& m_renderer;
  float m_width;
  float m_height;
  RenderingParams m_params;
  RefCounterPtr<PrimitiveRenderer> m_primitiveRenderer;
};

} // namespace tsr
