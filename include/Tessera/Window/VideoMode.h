#pragma once

#include <Tessera/Graphics/Point.h>

#include <string>
#include <vector>

namespace tsr {

// A display or window mode; 0 x 0 x 0 means none.
class VideoMode {
public:
  VideoMode() = default;
  VideoMode(int width, int height, unsigned int bitsPerPixel)
      : m_width(width), m_height(height), m_bitsPerPixel(bitsPerPixel) {}

  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  unsigned int GetBitsPerPixel() const { return m_bitsPerPixel; }
  void SetWidth(int width) { m_width = width; }
  void SetHeight(int height) { m_height = height; }
  void SetBitsPerPixel(unsigned int bitsPerPixel) { m_bitsPerPixel = bitsPerPixel; }
  bool IsEmpty() const { return m_width == 0 && m_height == 0 && m_bitsPerPixel == 0; }

  bool operator==(const VideoMode& other) const {
    return m_width == other.m_width && m_height == other.m_height && m_bitsPerPixel == other.m_bitsPerPixel;
  }
  bool operator!=(const VideoMode& other) const { return !(*this == other); }
  operator PointT<int>() const { return PointT<int>(m_width, m_height); } // NOLINT: size as a point

  // "1024x768x32".
  std::wstring CreateDisplayString() const;
  // The modes' text forms joined with ", ".
  static std::wstring CreateDisplayString(const std::vector<VideoMode>& modes);

private:
  int m_width = 0;
  int m_height = 0;
  unsigned int m_bitsPerPixel = 0;
};

// Orders by width, then height, then bits per pixel.
struct VideoModeLessCompare {
  bool operator()(const VideoMode& a, const VideoMode& b) const {
    if (a.GetWidth() != b.GetWidth())
      return a.GetWidth() < b.GetWidth();
    if (a.GetHeight() != b.GetHeight())
      return a.GetHeight() < b.GetHeight();
    return a.GetBitsPerPixel() < b.GetBitsPerPixel();
  }
};

} // namespace tsr
