/*
 * Turns a video mode into a resolution text and the nearest aspect ratio with a denominator of 3,
 * 9 or 10. An empty mode leaves both strings as they were.
 */
#include <Tessera/Game/Screens/FormatVideoMode.h>

#include <cmath>

namespace tsr {

void FormatVideoMode(const VideoMode& mode, std::wstring& resolution, std::wstring& ratio) {
  if (mode.IsEmpty())
    return;
  resolution = std::to_wstring(mode.GetWidth()) + L"x" + std::to_wstring(mode.GetHeight());
  if (mode.GetHeight() == 0) {
    ratio.clear();
    return;
  }
  static const int denominators[] = {3, 9, 10};
  int bestNumerator = 0;
  int bestDenominator = 0;
  float bestError = 0.0f;
  for (const int denominator : denominators) {
    const float n = static_cast<float>(denominator) * static_cast<float>(mode.GetWidth()) /
                    static_cast<float>(mode.GetHeight());
    const float numerator = std::floor(n + 0.5f);
    const float error = std::fabs(numerator - n);
    // 1920x1080 gives 5.33, 16 and 17.78, so 16:9 wins with no error. For 1024x768 both 4:3 and
    // 12:9 are exact, and the strict comparison keeps the first.
    if (bestDenominator == 0 || error < bestError) {
      bestNumerator = static_cast<int>(numerator);
      bestDenominator = denominator;
      bestError = error;
    }
  }
  ratio = std::to_wstring(bestNumerator) + L":" + std::to_wstring(bestDenominator);
}

} // namespace tsr
