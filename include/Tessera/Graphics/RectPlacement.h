#pragma once

#include <Tessera/Graphics/RelPos.h>

#include <cmath>
#include <cstdint>

namespace tsr {

// Turns a relative position, a pivot and a size given by the owner into the
// rectangle a graphic is drawn on.
class RectPlacement {
public:
  RectPlacement() = default;

  RectPlacement& SetMaintainIntegerPosition(bool maintain) {
    m_maintainIntegerPosition = maintain;
    return *this;
  }
  bool GetMaintainIntegerPosition() const { return m_maintainIntegerPosition; }

  RectPlacement& SetPositionOrigin(const RelPosOrigin& origin) {
    m_positionOrigin = origin;
    return *this;
  }
  const RelPosOrigin& GetPositionOrigin() const { return m_positionOrigin; }

  RectPlacement& SetPosition(const PointT<float>& position) {
    m_position = position;
    return *this;
  }
  RectPlacement& SetPositionX(float x) {
    m_position.x = x;
    return *this;
  }
  RectPlacement& SetPositionY(float y) {
    m_position.y = y;
    return *this;
  }

  RectPlacement& SetCenter(float x, float y) { return SetCenter(PointT<float>(x, y)); }
  RectPlacement& SetCenter(const PointT<float>& center) {
    m_center = center;
    return *this;
  }
  PointT<float> GetCenter() const { return m_center; }

  RectPlacement& SetTranslation(float x, float y) { return SetTranslation(PointT<float>(x, y)); }
  RectPlacement& SetTranslation(const PointT<float>& translation) {
    m_translation = translation;
    return *this;
  }
  RectPlacement& SetTranslationX(float x) {
    m_translation.x = x;
    return *this;
  }
  RectPlacement& SetTranslationY(float y) {
    m_translation.y = y;
    return *this;
  }
  PointT<float> GetTranslation() const { return m_translation; }

  RectPlacement& SetPositionCensor(const PositionCensor* censor) {
    m_censor = censor;
    return *this;
  }
  const PositionCensor* GetPositionCensor() const { return m_censor; }

  // Uncensored: the stored position. Censored: adjusted by the censor (when
  // there is one), then translated.
  PointT<float> GetPosition(bool censored) const {
    if (!censored)
      return m_position;
    PointT<float> position = m_position;
    if (m_censor) {
      const PinnedRect* pinned = m_censor->GetPinnedRect();
      if (pinned && pinned->pinned)
        impl::AddRelPosOrigins(m_positionOrigin.horizontal, m_positionOrigin.vertical, pinned->rect,
                               position);
      else
        m_censor->AdjustPosition(m_positionOrigin.horizontal, m_positionOrigin.vertical, position);
    }
    return position + m_translation;
  }
  PointT<float> GetTopLeft(float width, float height, bool censored) const {
    const PointT<float> position = GetPosition(censored);
    return MaintainPos(PointT<float>(position.x - m_center.x * width, position.y - m_center.y * height));
  }
  RectT<float> GetRect(float width, float height, bool censored) const;
  // The censored position (the pivot of a rotation) and the corner of the
  // unrotated quad.
  void GetCensoredPlacement(float width, float height, PointT<float>& position,
                            PointT<float>& topLeft) const {
    position = GetPosition(true);
    topLeft = MaintainPos(PointT<float>(position.x - m_center.x * width, position.y - m_center.y * height));
  }
  // Rounds to whole units when the placement keeps integer positions: the
  // floor of the value plus one half, taken in double.
  PointT<float> MaintainPos(const PointT<float>& point) const {
    if (!m_maintainIntegerPosition)
      return point;
    return PointT<float>(RoundHalfUp(point.x), RoundHalfUp(point.y));
  }

  // A copy whose stored position is moved by the offset.
  RectPlacement operator+(const PointT<float>& offset) const;

private:
  // floor(v + 0.5) in double without a library call where the value has a
  // fractional part that an integer conversion can hold.
  static float RoundHalfUp(float v) {
    const double d = static_cast<double>(v) + 0.5;
    if (!(std::fabs(d) < 4503599627370496.0)) // 2^52: already whole, or infinite, or not a number
      return static_cast<float>(std::floor(d));
    double whole = static_cast<double>(static_cast<int64_t>(d));
    if (whole > d)
      whole -= 1;
    return static_cast<float>(whole);
  }

  bool m_maintainIntegerPosition = true;
  RelPosOrigin m_positionOrigin;
  PointT<float> m_center;
  PointT<float> m_translation;
  PointT<float> m_position;
  const PositionCensor* m_censor = nullptr;
};

} // namespace tsr
