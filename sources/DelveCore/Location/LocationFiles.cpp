/*
 * Derives resource names from a location's name: "cave" gives "xml/locations/cave",
 * "xml/locations/cave_settings" and "gfx/locations/cave/packed/quads".
 */
#include <DelveCore/Location/LocationFiles.h>

namespace DelveCore {

std::wstring GetLocationPath(const std::wstring& name) {
  return L"xml/locations/" + name;
}

std::wstring GetLocationSettingsPath(const std::wstring& name) {
  return GetLocationPath(name) + L"_settings";
}

std::wstring GetLocationPackedPath(const std::wstring& name) {
  return L"gfx/locations/" + name + L"/packed/quads";
}

} // namespace DelveCore
