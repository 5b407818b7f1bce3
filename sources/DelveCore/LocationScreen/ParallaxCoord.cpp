/*
 * Turns the configured sizes into the world and view rectangles of the parallax levels and
 * converts positions between levels. All levels share one centre, and a position is carried over
 * as the same fraction of each level's scroll range. That range depends on the zoom and the
 * visible width, which the owner must keep up to date through the setters.
 */
#include <DelveCore/LocationScreen/ParallaxCoord.h>

#include <Tessera/Config/SettingsResourceLoader.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

namespace DelveCore {

namespace {

// Each comma-separated part trimmed; a part that is not a number stays unset.
std::vector<std::pair<bool, float>> SplitFloats(const std::wstring& text) {
  // Positions are kept even for bad parts: "1230, x, 3500" gives a set, an unset and a set entry.
  // An empty text gives one unset entry.
  std::vector<std::pair<bool, float>> parts;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(L',', start);
    std::wstring part = text.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start);
    const size_t first = part.find_first_not_of(L" \t\r\n");
    const size_t last = part.find_last_not_of(L" \t\r\n");
    part = first == std::wstring::npos ? std::wstring() : part.substr(first, last - first + 1);
    wchar_t* end = nullptr;
    const float value = part.empty() ? 0.0f : std::wcstof(part.c_str(), &end);
    // The number must reach the end of the part, so "12px" counts as unset.
    parts.emplace_back(!part.empty() && end && *end == L'\0', value);
    if (comma == std::wstring::npos)
      break;
    start = comma + 1;
  }
  return parts;
}

} // namespace

ParallaxCoord::ParallaxCoord() {
  const tsr::RefCounterPtr<tsr::SettingsNode> node = tsr::EasySettings(L"project/LocationParameters");
  ParseStandardSize(node->GetString(L"StandardSize", std::wstring()));
  ParseParallaxSize(node->GetString(L"ParallaxSize", std::wstring()));
  // Follows the parsing, which may have changed the standard width; it holds until SetVisibleWidth
  // is called.
  m_visibleWidth = m_standardSize.x;
}

void ParallaxCoord::ParseStandardSize(const std::wstring& text) {
  const std::vector<std::pair<bool, float>> parts = SplitFloats(text);
  if (parts.size() < 2)
    return;
  if (parts[0].first)
    m_standardSize.x = parts[0].second;
  if (parts[1].first)
    m_standardSize.y = parts[1].second;
}

void ParallaxCoord::ParseParallaxSize(const std::wstring& text) {
  const std::vector<std::pair<bool, float>> parts = SplitFloats(text);
  if (parts.size() < static_cast<size_t>(c_LevelCount))
    return;
  for (int i = 0; i < c_LevelCount; ++i)
    if (parts[i].first)
      m_levelWidths[i] = parts[i].second;
}

float ParallaxCoord::GetLevelWidth(int level) const {
  return m_levelWidths[std::max(0, std::min(level, c_LevelCount - 1))];
}

float ParallaxCoord::ConvertLevel(float x, int from, int to) const {
  // With the default widths, a visible width of 1024 and zoom 1, the front range is 2476 and the
  // back range 206, so a front offset of 1238 becomes 103. The range of the from level must not be
  // 0.
  return x * GetScrollRange(to) / GetScrollRange(from);
}

float ParallaxCoord::ConvertLevelAbs(float x, int from, int to) const {
  return RelToAbs(ConvertLevel(AbsToRel(x), from, to));
}

tsr::RectT<float> ParallaxCoord::GetWorldRect(int level) const {
  const float half = GetLevelWidth(level) * 0.5f;
  return tsr::RectT<float>(GetCenter() - half, 0.0f, GetCenter() + half, m_standardSize.y);
}

tsr::RectT<float> ParallaxCoord::GetViewRect(const tsr::PointT<int>& windowSize) const {
  // The height is fixed and the width follows the window's shape: 600 high in a 1920 x 1200 window
  // gives 960. A window without height gets the standard width.
  const float width = windowSize.y > 0 ? m_standardSize.y * static_cast<float>(windowSize.x) /
                                             static_cast<float>(windowSize.y)
                                       : m_standardSize.x;
  return tsr::RectT<float>(GetCenter() - width * 0.5f, 0.0f, GetCenter() + width * 0.5f, m_standardSize.y);
}

} // namespace DelveCore
