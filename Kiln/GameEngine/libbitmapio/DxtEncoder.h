#pragma once
#include <cstdint>

// S3TC block encoder: 16 RGBA texels (row by row) into one DXT1..DXT5 block.
namespace DxtEncoder {

// format: 0 DXT1 ... 4 DXT5; writes 8 bytes for DXT1, 16 for the others.
void EncodeBlock(const unsigned char texels[16][4], int format, unsigned char* out);

} // namespace DxtEncoder
