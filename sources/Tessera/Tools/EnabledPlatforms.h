#pragma once

#include <Tessera/Config/XmlPath.h>

namespace tsr::impl {

// Whether the "EnabledPlatforms" text of the settings node, a comma-separated
// list, names this platform. A missing node or text names none.
bool IsEnabledOnThisPlatform(const XmlPath& settingsPath);

} // namespace tsr::impl
