#pragma once

#include <Tessera/Graphics/RectPlacement.h>

#include <string>

namespace tsr::impl {

// Reads the settings text forms of positions ("right-20, center"), pivots
// ("center", "0.5,1") and scales ("2", "1.5, 2"). Items are comma-separated.
class CoordParser {
public:
  // One item: an origin word followed by a number, either may be missing.
  static void ParseRelPosString(bool vertical, const std::wstring& item, e_RelPos& origin, float& offset);
  // Position form; either pointer may be null.
  static void ParseXYString(const std::wstring& text, RelPosOrigin* origin, PointT<float>* position);
  // Position form into the placement's origin and position.
  static void ParseXYString(const std::wstring& text, RectPlacement& placement);
  // One pivot item as a fraction of the size.
  static e_RelPos ParseCenterPosString(const std::wstring& item, float& value);
  // Pivot form.
  static void ParseSTString(const std::wstring& text, PointT<float>& pivot);
  // One scale item; 1 when it does not read as a number.
  static void ParseScaleString(const std::wstring& item, float& scale);
  // Scale form.
  static void ParseScaleString(const std::wstring& text, PointT<float>& scale);
};

} // namespace tsr::impl
