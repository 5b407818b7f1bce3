#pragma once

#include <cstddef>
#include <cstdint>

namespace tsr::impl {

// Decodes PVRTC data (2 or 4 bits per pixel, blocks in Morton order) into
// width x height RGBA8 pixels. Blocks missing from the data read as zero.
void PVRTCDecompress(const uint8_t* data, std::size_t size, bool twoBit, int width, int height,
                     uint8_t* rgba);

} // namespace tsr::impl
