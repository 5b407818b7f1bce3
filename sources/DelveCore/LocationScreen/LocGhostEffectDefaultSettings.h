#pragma once

#include <Tessera/Graphics/Color.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <string>
#include <utility>
#include <vector>

namespace DelveCore {

// The ghost world's tint ranges ("project/Effects/GhostWorldColor") and sway
// bounds ("project/Effects/GhostWorldMove"), read once per ghost effect.
class LocGhostEffectDefaultSettings : public tsr::RefCounter {
public:
  using ColorRange = std::pair<tsr::Color, tsr::Color>;

  // A range that does not parse is logged as an error and left out.
  LocGhostEffectDefaultSettings();

  // "RRGGBB[AA]" or two of them joined by "-"; false for anything else.
  static bool ParseColorRange(const std::wstring& text, ColorRange& range);

  const std::vector<ColorRange>& GetColorRanges() const { return m_ranges; }
  // A random tint from a random range.
  tsr::Color GetAddColor() const;

  float spanMin = 0.0f;
  float spanMax = 10.0f;
  float speedMin = 0.0f;
  float speedMax = 10.0f;

private:
  std::vector<ColorRange> m_ranges;
};

} // namespace DelveCore
