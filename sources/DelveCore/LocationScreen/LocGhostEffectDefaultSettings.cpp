/*
 * Loads the tint ranges and sway bounds of the ghost world and hands out random tints. The
 * constructor fills the range list through ParseColorRange, and GetAddColor later draws from that
 * list. The sway bounds are public fields that the sway effect reads directly.
 */
#include <DelveCore/Location/SettingsChildren.h>
#include <DelveCore/LocationScreen/LocGhostEffectDefaultSettings.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Config/XmlValue.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/GameRandom.h>

namespace DelveCore {

LocGhostEffectDefaultSettings::LocGhostEffectDefaultSettings() {
  const tsr::RefCounterPtr<tsr::SettingsNode> colors = tsr::EasySettings(L"project/Effects/GhostWorldColor");
  ForEachChild(*colors, [this](const tsr::SettingsNode& child) {
    if (child.GetName() != L"ColorRange")
      return;
    const std::wstring text = child.GetString(tsr::XmlPath(), std::wstring());
    ColorRange range;
    if (ParseColorRange(text, range))
      m_ranges.push_back(range);
    else
      tsr::LogStream(tsr::e_LogRecord_Error) << L"Invalid ghost color range: '" << text << L"'.";
  });
  const tsr::RefCounterPtr<tsr::SettingsNode> move = tsr::EasySettings(L"project/Effects/GhostWorldMove");
  // Each field is its own fallback, so a missing value keeps the default from the header.
  spanMin = move->Get<float>(L"OscillationSpanMin", spanMin);
  spanMax = move->Get<float>(L"OscillationSpanMax", spanMax);
  speedMin = move->Get<float>(L"OscillationSpeedMin", speedMin);
  speedMax = move->Get<float>(L"OscillationSpeedMax", speedMax);
}

bool LocGhostEffectDefaultSettings::ParseColorRange(const std::wstring& text, ColorRange& range) {
  const std::size_t hyphen = text.find(L'-');
  if (hyphen == std::wstring::npos) {
    if (!tsr::FromXml(text, range.first))
      return false;
    // A lone colour becomes a range with equal ends.
    range.second = range.first;
    return true;
  }
  // Split at the first hyphen. On failure range.first may already be overwritten, so use the range
  // only after true.
  return tsr::FromXml(text.substr(0, hyphen), range.first) &&
         tsr::FromXml(text.substr(hyphen + 1), range.second);
}

tsr::Color LocGhostEffectDefaultSettings::GetAddColor() const {
  // Guards the random index below, which needs at least one range.
  if (m_ranges.empty())
    return tsr::Color::Black();
  const auto i = static_cast<std::size_t>(tsr::GameRandom::Index(static_cast<int>(m_ranges.size())));
  const float t = static_cast<float>(tsr::GameRandom::Uniform());
  return m_ranges[i].first.AlphaBlend(m_ranges[i].second, t);
}

} // namespace DelveCore
