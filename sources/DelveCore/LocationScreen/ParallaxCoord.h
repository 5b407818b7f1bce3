#pragma once

#include <Tessera/Graphics/Point.h>
#include <Tessera/Graphics/Rect.h>

#include <string>

namespace DelveCore {

// The geometry shared by the parallax levels: every level's world is centred
// on half the front level's width, and nearer levels move farther.
class ParallaxCoord {
public:
  static const int c_LevelCount = 3;

  // Reads "StandardSize" and "ParallaxSize" of "project/LocationParameters".
  ParallaxCoord();

  // Comma-separated floats; too few parts leave the fields, a bad part leaves its field.
  void ParseStandardSize(const std::wstring& text);
  void ParseParallaxSize(const std::wstring& text);

  float AbsToRel(float x) const { return x - GetCenter(); }
  float RelToAbs(float x) const { return x + GetCenter(); }
  // An offset from the centre on one level to the other level.
  float ConvertLevel(float x, int from, int to) const;
  float ConvertLevelAbs(float x, int from, int to) const;
  tsr::RectT<float> GetWorldRect(int level) const;
  tsr::RectT<float> GetViewRect(const tsr::PointT<int>& windowSize) const;

  void SetVisibleWidth(float width) { m_visibleWidth = width; }
  float GetVisibleWidth() const { return m_visibleWidth; }
  void SetZoom(float zoom) { m_zoom = zoom; }
  float GetZoom() const { return m_zoom; }
  tsr::PointT<float> GetStandardSize() const { return m_standardSize; }
  // Levels above the front one count as the front one.
  float GetLevelWidth(int level) const;
  float GetCenter() const { return m_levelWidths[c_LevelCount - 1] * 0.5f; }
  // The world width that the view scrolls over on a level.
  float GetScrollRange(int level) const { return m_zoom * GetLevelWidth(level) - m_visibleWidth; }

private:
  tsr::PointT<float> m_standardSize{1024.0f, 600.0f};
  float m_levelWidths[c_LevelCount] = {1230.0f, 1500.0f, 3500.0f};
  float m_visibleWidth = 1024.0f;
  float m_zoom = 1.0f;
};

} // namespace DelveCore
