/*
 * Answers hit tests from one stored local rectangle, which also serves as the hit bounds.
 */
#pragma once

#include <Tessera/Game/Objects/TControlMask.h>
#include <Tessera/Graphics/Rect.h>

namespace tsr::impl {

// Hits inside a rectangle, right and bottom edges excluded.
class TControlRectMask : public TControlMask {
public:
  TControlRectMask(int width, int height) : m_rect(0, 0, width, height) {}
  explicit TControlRectMask(const RectT<int>& rect) : m_rect(rect) {}

  int GetWidth() const override { return m_rect.right - m_rect.left; }
  int GetHeight() const override { return m_rect.bottom - m_rect.top; }
  // A mask of 10 by 5 hits x 0 to 9 and y 0 to 4; a rectangle of zero or negative size hits
  // nothing.
  bool HitTest(int x, int y) const override {
    return m_rect.left <= x && x < m_rect.right && m_rect.top <= y && y < m_rect.bottom;
  }
  RectT<int> GetHitBounds() const override { return m_rect; }
  const RectT<int>& GetRect() const { return m_rect; }

private:
  RectT<int> m_rect;
};

} // namespace tsr::impl
