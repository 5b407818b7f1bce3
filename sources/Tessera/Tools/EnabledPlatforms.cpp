/*
 * Looks up the current platform in a settings list, for features that are switched on per
 * platform.
 */
#include "Tools/EnabledPlatforms.h"

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Data/PlatformWildcard.h>
#include <Tessera/Nucleus/StringUtility.h>

#include <algorithm>
#include <vector>

namespace tsr::impl {

bool IsEnabledOnThisPlatform(const XmlPath& settingsPath) {
  const std::wstring text = EasySettings(settingsPath)->GetString(L"EnabledPlatforms", std::wstring());
  std::vector<std::wstring> platforms;
  WStringUtility::Tokenize(text, platforms);
  // Compares whole entries, so a name that is only part of a longer one does not match.
  return std::find(platforms.begin(), platforms.end(), PlatformIdString(PlatformId())) != platforms.end();
}

} // namespace tsr::impl
