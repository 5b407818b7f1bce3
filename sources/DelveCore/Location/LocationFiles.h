#pragma once

#include <string>

namespace DelveCore {

// Resource names of a location's documents, without extension.
std::wstring GetLocationPath(const std::wstring& name);
std::wstring GetLocationSettingsPath(const std::wstring& name);
std::wstring GetLocationPackedPath(const std::wstring& name);

} // namespace DelveCore
