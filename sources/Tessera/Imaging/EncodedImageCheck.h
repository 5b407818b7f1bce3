#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tsr::impl {

// Looks at a PNG, JPEG or BMP file before a decoder allocates for it, and throws
// "Failed to load image "<name>". Reason: ..." when a PNG chunk claims more
// bytes than the file holds, or when the declared picture needs more
// compressed data than there is: a PNG's pixels inflate from its IDAT chunks
// at most 1032-fold, a baseline JPEG spends at least two bits on every block
// of every component, uncompressed BMP rows hold every pixel, a TGA run of
// 1 + pixel bytes gives at most 128 pixels. A JPEG
// Huffman table of more than 256 codes is refused too. Other data passes
// unchanged.
void CheckEncodedImage(const std::wstring& name, const uint8_t* data, std::size_t size);

} // namespace tsr::impl
