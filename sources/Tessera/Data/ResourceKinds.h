#pragma once

#include <string>

namespace tsr::impl {

// False for kinds that are already compressed (images, sound, video,
// particles): those are stored plainly in packages and keep random access.
bool CanBeCompressed(const std::wstring& name);

} // namespace tsr::impl
