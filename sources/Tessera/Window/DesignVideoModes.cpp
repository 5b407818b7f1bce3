/*
 * Describes the window sizes a game is designed for, as a range of widths and heights plus a list
 * of fixed sizes, and reads them from text. ParseResolutionsString fills the object pair by pair
 * and falls back to the default range when the result is empty.
 */
#include <Tessera/Window/DesignVideoModes.h>

#include <Tessera/Nucleus/StringUtility.h>

#include <sstream>
#include <utility>

namespace tsr {

DesignVideoModes::DesignVideoModes(int minWidth_, int maxWidth_, int minHeight_, int maxHeight_,
                                   unsigned int bitsPerPixel_)
    : minWidth(minWidth_), maxWidth(maxWidth_), minHeight(minHeight_), maxHeight(maxHeight_),
      bitsPerPixel(bitsPerPixel_) {
  if (maxWidth < minWidth)
    std::swap(minWidth, maxWidth);
  if (maxHeight < minHeight)
    std::swap(minHeight, maxHeight);
}

void DesignVideoModes::SetDefault() {
  minWidth = 480;
  maxWidth = 1280;
  minHeight = 320;
  maxHeight = 1024;
  bitsPerPixel = 32;
}

bool DesignVideoModes::IsEmpty() const {
  // Fixed modes alone are enough; without them both ranges need a minimum below their maximum.
  return fixedModes.empty() && (minWidth >= maxWidth || minHeight >= maxHeight);
}

bool DesignVideoModes::IsSupportedMode(const VideoMode& mode) const {
  if (minWidth <= mode.GetWidth() && mode.GetWidth() <= maxWidth && minHeight <= mode.GetHeight() &&
      mode.GetHeight() <= maxHeight)
    return true;
  // Fixed modes are matched by size only, not by colour depth.
  for (const VideoMode& fixed : fixedModes)
    if (fixed.GetWidth() == mode.GetWidth() && fixed.GetHeight() == mode.GetHeight())
      return true;
  return false;
}

// Takes two numbers with any one character between them, so "640x480" gives 640 and 480. A zero or
// a missing part fails and leaves a and b untouched.
bool ParsePair(const std::wstring& text, int& a, int& b) {
  if (text.empty())
    return false;
  std::wistringstream stream(text);
  int first = 0;
  int second = 0;
  wchar_t separator = 0;
  stream >> first >> separator >> second;
  if (stream.fail() || first == 0 || second == 0)
    return false;
  a = first;
  b = second;
  return true;
}

DesignVideoModes ParseResolutionsString(const std::wstring& rangeX, const std::wstring& rangeY,
                                        const std::wstring& fixedModes, unsigned int bitsPerPixel) {
  DesignVideoModes modes;
  modes.bitsPerPixel = bitsPerPixel;
  int minX = 0;
  int maxX = 0;
  int minY = 0;
  int maxY = 0;
  // Both ranges have to parse, or neither is used.
  if (ParsePair(rangeX, minX, maxX) && ParsePair(rangeY, minY, maxY)) {
    modes.minWidth = minX;
    modes.maxWidth = maxX;
    modes.minHeight = minY;
    modes.maxHeight = maxY;
  }
  std::vector<std::wstring> items;
  StringUtilityT<wchar_t>::Tokenize(fixedModes, items);
  for (const std::wstring& item : items) {
    int width = 0;
    int height = 0;
    if (ParsePair(item, width, height))
      modes.fixedModes.push_back(VideoMode(width, height, bitsPerPixel));
  }
  if (modes.IsEmpty())
    modes.SetDefault();
  return modes;
}

} // namespace tsr
