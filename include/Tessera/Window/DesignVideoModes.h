#pragma once

#include <Tessera/Window/VideoMode.h>

#include <string>
#include <vector>

namespace tsr {

// The window sizes a game accepts: fixed sizes and an inclusive range, at one
// colour depth.
class DesignVideoModes {
public:
  // An empty set at 32 bits per pixel.
  DesignVideoModes() = default;
  // A pair given in reverse order is swapped.
  DesignVideoModes(int minWidth, int maxWidth, int minHeight, int maxHeight, unsigned int bitsPerPixel);

  // 480..1280 x 320..1024 at 32 bits per pixel; the fixed modes stay.
  void SetDefault();
  bool IsEmpty() const;
  // The bits per pixel are not compared.
  bool IsSupportedMode(const VideoMode& mode) const;

  std::vector<VideoMode> fixedModes;
  int minWidth = 0;
  int maxWidth = 0;
  int minHeight = 0;
  int maxHeight = 0;
  unsigned int bitsPerPixel = 32;
};

// "800x600", "480-1280", "1024 x 768": two non-zero integers with any one
// character between them.
bool ParsePair(const std::wstring& text, int& a, int& b);

// The design modes from the settings' range and fixed-modes texts; an empty
// result becomes the default set.
DesignVideoModes ParseResolutionsString(const std::wstring& rangeX, const std::wstring& rangeY,
                                        const std::wstring& fixedModes, unsigned int bitsPerPixel);

} // namespace tsr
