/*
 * Looks up a request's speed: the custom value as given, otherwise one of three configured speeds.
 */
#include <DelveCore/LocationScreen/ViewChangeSpeed.h>

#include <Tessera/Config/SettingsResourceLoader.h>

namespace DelveCore {

ViewChangeSpeeds::ViewChangeSpeeds(const std::wstring& path, const std::wstring& suffix) {
  const tsr::RefCounterPtr<tsr::SettingsNode> node = tsr::EasySettings(tsr::XmlPath(path));
  const wchar_t* const names[] = {L"Slow", L"Normal", L"Fast"};
  for (int i = 0; i < 3; ++i)
    m_speeds[i] = node->Get<float>(names[i] + suffix, 1.0f);
}

float ViewChangeSpeeds::Get(e_ViewChangeSpeed speed, float customSpeed) const {
  if (speed == e_ViewChangeSpeed_Custom)
    return customSpeed;
  // The array has no entry for Immediate or values outside the enum, so these use index 1, the
  // normal speed.
  return m_speeds[speed >= e_ViewChangeSpeed_Slow && speed <= e_ViewChangeSpeed_Fast ? speed : 1];
}

} // namespace DelveCore
