#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Mirewood {

// The drawn back buffer of width x height as RGB bytes, top row first.
std::vector<uint8_t> ReadFrame(int width, int height);
// Writes RGB bytes, top row first, as a binary PPM; false when it cannot.
bool WritePpm(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb);

} // namespace Mirewood
