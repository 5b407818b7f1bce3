/*
 * Bindings whose source is a constant given at construction, for code that expects a
 * PositionBinding or RectBinding. Each keeps its screen together with the world value, because
 * only the screen's converter can turn that value into window coordinates.
 */
#pragma once

#include <DelveCore/Location/PositionBinding.h>
#include <DelveCore/Location/RectBinding.h>

#include <Tessera/Game/Screen.h>
#include <Tessera/Game/ScreenRefCounterPtr.h>

namespace DelveCore {

// A point in a screen's world coordinates.
class PositionBindingFixed : public PositionBinding {
public:
  PositionBindingFixed(const tsr::Screen& screen, const tsr::PointT<float>& point);
  tsr::PointT<float> GetPositionBinding() const override;

private:
  tsr::ScreenRefCounterPtr<const tsr::Screen> m_screen;
  tsr::PointT<float> m_point;
};

// A rectangle in a screen's world coordinates.
class RectBindingFixed : public RectBinding {
public:
  RectBindingFixed(const tsr::Screen& screen, const tsr::RectT<float>& rect);
  // Succeeds in every case and overwrites the caller's rectangle.
  bool GetRectBinding(tsr::RectT<float>& rect) const override;

private:
  tsr::ScreenRefCounterPtr<const tsr::Screen> m_screen;
  tsr::RectT<float> m_rect;
};

} // namespace DelveCore
