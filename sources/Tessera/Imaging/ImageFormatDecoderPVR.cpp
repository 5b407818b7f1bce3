/*
 * Loads PVR textures that carry the 52-byte header tagged PVR!. ReadImageFromStream drives the
 * load: ReadHeader parses and checks the header, GetPixelType turns it into a pixel type and a
 * byte count, and only then is the image sized and filled straight from the stream. One surface at
 * full size is read; the header's own mipMapCount and dataSize are not consulted. An Exception
 * raised on the way is thrown again with the stream's name added.
 */
#include <Tessera/Imaging/Image.h>
#include <Tessera/Imaging/ImageFormatDecoderPVR.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/Stream.h>

#include "Imaging/ImageLimits.h"

#include <cstring>

namespace tsr::impl {

namespace {

[[noreturn]] void Fail(const wchar_t* reason) {
  throw Exception(reason);
}

uint32_t LE32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

} // namespace

TSR_DEFINE_SINGLETON_INSTANCE(ImageFormatDecoderPVR)

bool ImageFormatDecoderPVR::IsFormatSupported(const std::wstring& extension) const {
  return extension == L"pvr";
}

// Leaves the stream just behind the header, where the pixel data is then read from. Building each
// field from single bytes makes the result independent of the host's byte order.
void ImageFormatDecoderPVR::ReadHeader(InputStream& stream, PVRHeader& header) {
  uint8_t bytes[52];
  stream.Read(bytes, sizeof(bytes));
  // The table follows the field order in the file: entry i comes from byte offset 4 * i, so tag,
  // entry 11, lies at offset 44, where the signature is compared below.
  uint32_t* fields[] = {&header.headerSize,       &header.height,   &header.width,        &header.mipMapCount,
                        &header.pixelFormatFlags, &header.dataSize, &header.bitsPerPixel, &header.redMask,
                        &header.greenMask,        &header.blueMask, &header.alphaMask,    &header.tag,
                        &header.surfaceCount};
  for (std::size_t i = 0; i < sizeof(fields) / sizeof(fields[0]); ++i)
    *fields[i] = LE32(bytes + 4 * i);
  if (header.headerSize != 52)
    Fail(L"Invalid header size.");
  if (std::memcmp(bytes + 44, "PVR!", 4) != 0)
    Fail(L"Invalid header tag.");
}

bool ImageFormatDecoderPVR::GetPixelType(const PVRHeader& header, e_PixelType& type, int& dataSize) {
  // The low byte alone selects the format; higher flag bits are ignored. For the PVRTC codes a
  // nonzero alpha mask picks the RGBA variant.
  switch (header.pixelFormatFlags & 0xFF) {
  case 0x10:
    type = e_PixelType_RGBA4;
    break;
  case 0x18:
    type = header.alphaMask ? e_PixelType_PVR2_RGBA : e_PixelType_PVR2_RGB;
    break;
  case 0x19:
    type = header.alphaMask ? e_PixelType_PVR4_RGBA : e_PixelType_PVR4_RGB;
    break;
  case 0x20:
    type = e_PixelType_DXT1;
    break;
  case 0x22:
    type = e_PixelType_DXT3;
    break;
  case 0x24:
    type = e_PixelType_DXT5;
    break;
  case 0x7C:
    type = e_PixelType_BW1;
    break;
  default:
    Fail(L"Unsupported format.");
  }
  const uint32_t bw = static_cast<uint32_t>(Image::GetPixelBlockWidth(type));
  const uint32_t bh = static_cast<uint32_t>(Image::GetPixelBlockHeight(type));
  if (header.width % bw != 0 || header.height % bh != 0)
    Fail(L"Incorrect width or height - not multiple of block dimension.");
  // Bounding the sides keeps the byte count within int: 16384 x 16384 pixels of 2-byte RGBA4 make
  // 536870912 bytes.
  if (header.width > c_MaxImageSide || header.height > c_MaxImageSide)
    Fail(L"Unsupported image size.");
  const uint64_t size =
      static_cast<uint64_t>(Image::GetPixelBlockSize(type)) * (header.width / bw) * (header.height / bh);
  dataSize = static_cast<int>(size);
  return true;
}

void ImageFormatDecoderPVR::ReadImageFromStream(InputStream& stream, Image& image) const {
  try {
    PVRHeader header;
    ReadHeader(stream, header);
    e_PixelType type;
    int dataSize = 0;
    GetPixelType(header, type, dataSize);
    // The data must be there before anything is allocated for it.
    const uint32_t size = stream.GetSize();
    const uint32_t position = stream.GetPosition();
    // Position is compared first because the unsigned subtraction would wrap if it were past the
    // size.
    if (position > size || static_cast<uint32_t>(dataSize) > size - position)
      Fail(L"Unexpected end of data.");
    image.Realloc(static_cast<int>(header.width), static_cast<int>(header.height), type,
                  static_cast<std::size_t>(dataSize));
    if (dataSize > 0)
      stream.Read(image.GetPixels(), static_cast<uint32_t>(dataSize));
  } catch (const Exception& error) {
    ExceptionStream() << L"Failed to load PVR image: " << stream.GetName() << L". Error: " << error.GetText()
                      << L"." << ExceptionEnd;
  }
}

} // namespace tsr::impl
