#pragma once

#include <DelveCore/Location/LocObjectType.h>

#include <Tessera/Graphics/Point.h>

#include <string>

namespace DelveCore {

// The part of an object that pointer input reaches.
class LocObjectHitTest {
public:
  // The point is in the level coordinates of the object's parallax level.
  virtual bool HitTestLocObject(const tsr::PointT<float>& point, e_HitTestReason reason) = 0;
  // True when the object decides the cursor.
  virtual bool GetCursor(std::wstring& /*cursor*/, bool /*taskActive*/) { return false; }
  virtual void GetTooltipText(std::wstring& text) { text.clear(); }

protected:
  ~LocObjectHitTest() = default;
};

} // namespace DelveCore
