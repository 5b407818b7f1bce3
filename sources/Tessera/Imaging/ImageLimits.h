#pragma once

#include <cstdint>
#include <string>

namespace tsr::impl {

// Largest width or height of a decoded picture.
constexpr int64_t c_MaxImageSide = 16384;

// Throws "Failed to load image "<name>". Reason: ..." for sides that are
// negative or larger than c_MaxImageSide.
void CheckImageSize(const std::wstring& name, int64_t width, int64_t height);

} // namespace tsr::impl
