#include <Tessera/Imaging/Image.h>
#include <Tessera/Imaging/ImageFormatDecoderPGF.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/Stream.h>

#include "Imaging/ImageLimits.h"
#include "Imaging/PGFInputStream.h"

#include <PGFimage.h>

#include <vector>

namespace tsr::impl {

namespace {

uint32_t LE32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Pre-header (magic, version, header size) and the fixed header.
constexpr uint32_t c_HeaderBytes = 8 + 16;
constexpr int c_MaxLevels = 30;

// The image modes of 8-bit channels that match the depth; the library fails
// other pairs only after it has allocated (and then leaks).
bool IsPlainMode(int mode, int bitsPerPixel) {
  switch (bitsPerPixel) {
  case 8:
    return mode == ImageModeGrayScale;
  case 16:
    return mode == ImageModeMultichannel || mode == ImageModeDuotone;
  case 24:
    return mode == ImageModeRGBColor;
  case 32:
    return mode == ImageModeRGBA;
  default:
    return false;
  }
}

} // namespace

TSR_DEFINE_SINGLETON_INSTANCE(ImageFormatDecoderPGF)

bool ImageFormatDecoderPGF::IsFormatSupported(const std::wstring& extension) const {
  return extension == L"pgf";
}

bool ImageFormatDecoderPGF::GetPixelType(int bitsPerPixel, e_PixelType& type, int channelMap[4]) {
  switch (bitsPerPixel) {
  case 8:
    type = e_PixelType_Luminance;
    channelMap[0] = 0;
    return true;
  case 16:
    type = e_PixelType_LuminanceAlpha;
    channelMap[0] = 0;
    channelMap[1] = 1;
    return true;
  case 24:
    type = e_PixelType_RGB8;
    channelMap[0] = 2;
    channelMap[1] = 1;
    channelMap[2] = 0;
    return true;
  case 32:
    type = e_PixelType_RGBA8;
    channelMap[0] = 2;
    channelMap[1] = 1;
    channelMap[2] = 0;
    channelMap[3] = 3;
    return true;
  default:
    return false;
  }
}

void ImageFormatDecoderPGF::ReadImageFromStream(InputStream& stream, Image& image) const {
  const std::wstring name = stream.GetName();
  auto unsupported = [&name](int channels, int bpp) {
    ExceptionStream() << L"Failed to load image \"" << name << L"\". Unsupported image format, channels: "
                      << channels << L", bpp: " << bpp << L"." << ExceptionEnd;
  };
  // The header is checked here so that the library never sizes its buffers
  // from values the file cannot back.
  std::vector<uint8_t> header(c_HeaderBytes);
  stream.Read(header.data(), c_HeaderBytes);
  if (header[0] != 'P' || header[1] != 'G' || header[2] != 'F')
    ExceptionStream() << L"Failed to load image \"" << name << L"\". Reason: not a PGF file." << ExceptionEnd;
  // The library's region-of-interest decoding writes outside its buffers on
  // damaged data; pictures are coded without it.
  if (header[3] & PGFROI)
    ExceptionStream() << L"Failed to load image \"" << name
                      << L"\". Reason: PGF images with regions of interest are not supported."
                      << ExceptionEnd;
  // Older codings lay their header out differently; the checks below read
  // the layout of version 6 and later.
  const int required = Version2 | Version5 | Version6;
  if ((header[3] & required) != required)
    ExceptionStream() << L"Failed to load image \"" << name << L"\". Reason: unsupported PGF version "
                      << static_cast<int>(header[3]) << L"." << ExceptionEnd;
  const uint32_t headerSize = LE32(&header[4]);
  const uint32_t width = LE32(&header[8]);
  const uint32_t height = LE32(&header[12]);
  const int levels = header[16];
  const int bpp = header[18];
  const int channels = header[19];
  const int mode = header[20];
  auto corrupt = [&name]() {
    ExceptionStream() << L"Failed to load image \"" << name << L"\". Reason: corrupt header." << ExceptionEnd;
  };
  if (headerSize < 16 || levels > c_MaxLevels)
    corrupt();
  CheckImageSize(name, width, height);
  // The library leaks what it builds for pictures without wavelet levels.
  if (levels == 0)
    ExceptionStream() << L"Failed to load image \"" << name
                      << L"\". Reason: PGF images without levels are not supported." << ExceptionEnd;
  e_PixelType type;
  int channelMap[4] = {0, 0, 0, 0};
  if (!GetPixelType(bpp, type, channelMap) || channels * 8 != bpp || !IsPlainMode(mode, bpp))
    unsupported(channels, bpp);
  // The rest of the header (colour table, user data) and the level lengths
  // are checked too: the library leaks when the data ends while it opens,
  // and every level it is told of must be there.
  const auto remaining = [&stream]() -> uint64_t {
    return stream.GetSize() > stream.GetPosition() ? stream.GetSize() - stream.GetPosition() : 0;
  };
  const uint64_t tableBytes = static_cast<uint64_t>(headerSize - 16) + 4u * static_cast<uint64_t>(levels);
  if (tableBytes > remaining())
    corrupt();
  header.resize(c_HeaderBytes + static_cast<std::size_t>(tableBytes));
  stream.Read(header.data() + c_HeaderBytes, static_cast<uint32_t>(tableBytes));
  // An empty level leaves the library's wavelet buffers unfilled, and its
  // inverse transform then writes outside them.
  uint64_t levelBytes = 0;
  for (int i = 0; i < levels; ++i) {
    const uint32_t length = LE32(&header[header.size() - 4u * static_cast<std::size_t>(levels - i)]);
    if (length == 0)
      corrupt();
    levelBytes += length;
  }
  if (levelBytes > remaining())
    corrupt();

  PGFInputStream input(&stream, std::move(header));
  try {
    CPGFImage pgf;
    pgf.Open(&input);
    if (!GetPixelType(pgf.BPP(), type, channelMap) || pgf.Channels() * 8 != pgf.BPP())
      unsupported(pgf.Channels(), pgf.BPP());
    CheckImageSize(name, pgf.Width(), pgf.Height());
    pgf.Read(0, nullptr, nullptr);
    image.Realloc(static_cast<int>(pgf.Width()), static_cast<int>(pgf.Height()), type);
    if (image.GetPixelsBufferSize() > 0)
      pgf.GetBitmap(image.GetPitch(), image.GetPixels(), static_cast<BYTE>(8 * Image::GetPixelSize(type)),
                    channelMap);
  } catch (const IOException& error) {
    ExceptionStream() << L"Failed to load PGF image: " << name << L". Error: "
                      << static_cast<int>(error.error) << L"." << ExceptionEnd;
  }
}

} // namespace tsr::impl
