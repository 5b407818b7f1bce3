#include "ImagingFixture.h"

#include <Tessera/Nucleus/MemoryOutputStream.h>
#include <Tessera/Nucleus/ZlibStreamFactory.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

void PutBE(std::string& out, uint32_t v, int bytes = 4) {
  for (int i = bytes - 1; i >= 0; --i)
    out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A chunk with a zero checksum (the decoder does not verify it). A declared
// length of 0 takes the data's own.
std::string Chunk(const char* type, const std::string& data, uint32_t declared = 0) {
  std::string chunk;
  PutBE(chunk, declared ? declared : static_cast<uint32_t>(data.size()));
  return chunk + type + data + std::string(4, '\0');
}

std::string Png(uint32_t width, uint32_t height, uint8_t colourType, const std::string& idat,
                uint32_t declaredIdat = 0) {
  std::string ihdr;
  PutBE(ihdr, width);
  PutBE(ihdr, height);
  ihdr += std::string{8, static_cast<char>(colourType), 0, 0, 0};
  return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) + Chunk("IDAT", idat, declaredIdat) +
         Chunk("IEND", "");
}

std::string Deflate(const std::string& bytes) {
  tsr::RefCounterPtr<tsr::MemoryOutputStream> out = new tsr::MemoryOutputStream(L"zlib");
  {
    tsr::RefCounterPtr<tsr::OutputStream> zlib;
    tsr::ZlibStreamFactory::CreateOutputStream(out.Get(), zlib);
    zlib->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  }
  return std::string(out->GetData().begin(), out->GetData().end());
}

// A frame header (baseline unless told) of three components (luma sampled
// 2x2), padded with a comment to the given file size.
std::string Jpeg(uint16_t width, uint16_t height, std::size_t fileSize, char frame = '\xC0') {
  std::string jpeg("\xFF\xD8\xFF", 3);
  jpeg += frame;
  PutBE(jpeg, 17, 2);
  jpeg += '\x08';
  PutBE(jpeg, height, 2);
  PutBE(jpeg, width, 2);
  jpeg += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
  const std::size_t comment = fileSize - jpeg.size() - 6;
  jpeg += "\xFF\xFE";
  PutBE(jpeg, static_cast<uint32_t>(comment + 2), 2);
  return jpeg + std::string(comment, 'x') + "\xFF\xD9";
}

// A Huffman table segment declaring the given number of codes.
std::string JpegHuffmanTable(uint32_t codes) {
  std::string counts(16, '\0');
  for (int i = 15; i >= 0 && codes; --i) {
    counts[i] = static_cast<char>(std::min<uint32_t>(codes, 255));
    codes -= static_cast<uint8_t>(counts[i]);
  }
  uint32_t total = 0;
  for (char c : counts)
    total += static_cast<uint8_t>(c);
  std::string jpeg("\xFF\xD8\xFF\xC4", 4);
  PutBE(jpeg, 2 + 17 + total, 2);
  return jpeg + '\0' + counts + std::string(total, '\x01') + "\xFF\xD9";
}

// A BMP with a 40-byte header and no palette, followed by the given bytes.
std::string Bmp(int32_t width, int32_t height, uint16_t bits, uint32_t compression, std::size_t dataBytes) {
  std::string bmp = "BM";
  imgtest::PutLE(bmp, static_cast<uint32_t>(54 + dataBytes));
  imgtest::PutLE(bmp, 0);
  imgtest::PutLE(bmp, 54);
  imgtest::PutLE(bmp, 40);
  imgtest::PutLE(bmp, static_cast<uint32_t>(width));
  imgtest::PutLE(bmp, static_cast<uint32_t>(height));
  imgtest::PutLE(bmp, 1, 2);
  imgtest::PutLE(bmp, bits, 2);
  imgtest::PutLE(bmp, compression);
  bmp += std::string(20, '\0');
  return bmp + std::string(dataBytes, '\x40');
}

// A TGA of the given type (2 true colour, 10 run-length) followed by the given bytes.
std::string Tga(uint16_t width, uint16_t height, uint8_t type, uint8_t bits, const std::string& data) {
  std::string tga(18, '\0');
  tga[2] = static_cast<char>(type);
  tga[12] = static_cast<char>(width & 0xFF);
  tga[13] = static_cast<char>(width >> 8);
  tga[14] = static_cast<char>(height & 0xFF);
  tga[15] = static_cast<char>(height >> 8);
  tga[16] = static_cast<char>(bits);
  return tga + data;
}

std::string Reason(const std::string& bytes, const wchar_t* name) {
  const std::string error = imgtest::ErrorOf([&] { imgtest::Decode(bytes, name); });
  const std::size_t at = error.find("Reason: ");
  return at == std::string::npos ? error : error.substr(at + 8);
}

TEST(EncodedImageCheckTest, RefusesSizesTheBytesCannotHold) {
  // One grey row of a 1x1 picture, deflated.
  const std::string pixel = Deflate(std::string(2, '\0'));
  struct Case {
    std::string bytes;
    const wchar_t* name;
    const char* reason;
  };
  const Case cases[] = {
      {Png(1, 1, 0, pixel, 0x7FFFFFF0u), L"chunk.png", "PNG chunk longer than the file."},
      {Png(1, 1, 0, pixel, static_cast<uint32_t>(pixel.size() + 17)), L"cut.png",
       "PNG chunk longer than the file."},
      {Png(16000, 16000, 6, pixel), L"inflate.png", "PNG data too short for its size."},
      {Jpeg(4210, 14344, 123), L"blocks.jpg", "JPEG data too short for its size."},
      // A progressive picture's first DC scan takes a bit a block.
      {Jpeg(4210, 14344, 123, '\xC2'), L"progressive.jpg", "JPEG data too short for its size."},
      {JpegHuffmanTable(257), L"huffman.jpg", "JPEG Huffman table too large."},
      // A table segment shorter than its counts: they are read from what follows.
      {std::string("\xFF\xD8\xFF\xC4\x00\x04\x00\x00", 8) + std::string(16, '\x20') + "\xFF\xD9",
       L"short.jpg", "JPEG Huffman table too large."},
      // The stb decoder takes a BMP whatever the name.
      {Bmp(16133, 11523, 24, 0, 26), L"huge.png", "BMP data too short for its size."},
      {Bmp(16133, -11523, 32, 3, 26), L"topdown.png", "BMP data too short for its size."},
      // Three rows of 12 bytes, the last one without its padding: one byte short.
      {Bmp(3, 3, 24, 0, 12 + 12 + 8), L"row.png", "BMP data too short for its size."},
      {Bmp(100, 100, 1, 0, 1), L"bits.png", "BMP data too short for its size."},
      // The header cut after the bits per pixel: the rest reads as zeros.
      {Bmp(7912, 11053, 1, 0, 0).substr(0, 29), L"cut.png", "BMP data too short for its size."},
      // A negative compression reads as uncompressed.
      {Bmp(16128, 11777, 1, 0xFF000000u, 26), L"negative.png", "BMP data too short for its size."},
      // Rows of 2^34 bytes, 2^31 of them.
      {Bmp(-5, INT32_MIN, 32, 0, 26), L"overflow.png", "BMP data too short for its size."},
      // The stb decoder takes a TGA whatever the name; past the end it reads zeros.
      {Tga(60000, 60000, 2, 24, std::string(30, '\x10')), L"huge.jpg", "TGA data too short for its size."},
      {Tga(4, 4, 2, 32, std::string(63, '\x10')), L"short.jpg", "TGA data too short for its size."},
      // An id length of 255 makes the first byte look like a JPEG marker.
      {"\xFF" + Tga(7680, 4377, 2, 16, std::string(15, '\x10')).substr(1), L"marker.png",
       "TGA data too short for its size."},
      // The header's last byte missing.
      {Tga(10503, 11374, 2, 32, "").substr(0, 17), L"cut.jpg", "TGA data too short for its size."},
      // Two packets of 1 + 3 bytes hold at most 256 pixels.
      {Tga(16, 17, 10, 24, std::string(8, '\xFF')), L"runs.jpg", "TGA data too short for its size."},
      // The stb decoder takes a binary PNM whatever the name.
      {"P6 6666666666 2 255\n", L"number.png", "PNM number too large."},
      {"P5\n# grey\n4000 4000\n255\n" + std::string(100, 'x'), L"grey.png",
       "PNM data too short for its size."},
      // Run-length data has no bound; the decoder does not take it and allocates nothing.
      {Bmp(16133, 11523, 8, 1, 26), L"rle.png", "unknown image type."},
      // Formats the decoder does not take whatever the name: a header alone
      // would otherwise allocate the whole picture.
      {std::string("GIF89a\x70\x17\x70\x17\0\0\0;", 14), L"gif.png", "unknown image type."},
      {std::string("8BPS\0\x01", 6) + std::string(6, '\0') +
           std::string("\0\x03\0\0\x17\x70\0\0\x17\x70", 10) + std::string("\0\x08\0\x03", 4) +
           std::string(14, '\0'),
       L"psd.png", "unknown image type."},
      {"#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 6000 +X 6000\n" + std::string(8, '\x10'), L"hdr.jpg",
       "unknown image type."},
      {std::string("\x53\x80\xF6\x34", 4) + std::string(84, '\0') + "PICT\x17\x70\x17\x70" +
           std::string(8, '\0') + std::string("\0\x08\0\xE0", 4) + std::string(3, '\x10'),
       L"pic.png", "unknown image type."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Reason(c.bytes, c.name), c.reason) << c.reason;
  EXPECT_EQ(imgtest::Decode(Png(1, 1, 0, pixel), L"one.png")->GetWidth(), 1);
  EXPECT_EQ(imgtest::Decode(Bmp(3, 3, 24, 0, 12 + 12 + 9), L"three.png")->GetHeight(), 3);
  EXPECT_EQ(imgtest::Decode(Bmp(5, 2, 32, 0, 5 * 4 * 2), L"five.png")->GetWidth(), 5);
  EXPECT_EQ(imgtest::Decode(Tga(4, 4, 2, 32, std::string(64, '\x10')), L"four.jpg")->GetWidth(), 4);
  EXPECT_EQ(imgtest::Decode("P6\n2 3\n255\n" + std::string(18, 'x'), L"pnm.png")->GetHeight(), 3);
  EXPECT_EQ(imgtest::Decode(Tga(16, 16, 10, 24, std::string(8, '\xFF')), L"runs.jpg")->GetHeight(), 16);
  const std::string empty = imgtest::ErrorOf([] { imgtest::Decode(std::string(), L"empty.png"); });
  EXPECT_EQ(empty.rfind("Failed to load image \"empty.png\". Reason: ", 0), 0u) << empty;
}

TEST(EncodedImageCheckTest, HuffmanTablesAreCheckedWhereTheDecoderFindsThem) {
  const std::string soi("\xFF\xD8", 2);
  const std::string bigCounts = std::string("\x00", 1) + std::string(16, '\x20');
  // One grey component, 1x1, and a scan of it.
  const std::string frame("\xFF\xC0\x00\x0B\x08\x00\x01\x00\x01\x01\x01\x11\x00", 13);
  const std::string scan("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10);
  const std::string comment("\xFF\xFE\x00\x04"
                            "ab",
                            6);
  const std::string table = std::string("\xFF\xC4\x00\x13", 4) + bigCounts;
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case refused[] = {
      // The segment runs past the end of the file; its counts are still read.
      {"padding, then a cut segment",
       soi + comment + "\x52" + std::string("\xFF\xC4\x01\x00", 4) + bigCounts},
      {"fill bytes before the marker", soi + comment + "\xFF\xFF" + table},
      {"fill bytes before the start", "\xFF" + soi + table},
      {"second table of a segment",
       soi + std::string("\xFF\xC4\x00\x26\x00", 5) + std::string(15, '\0') + '\x01' + '\x05' + bigCounts},
      {"between entropy-coded bytes", soi + frame + scan + "\x12\x34" + table + "\xFF\xD9"},
  };
  for (const Case& c : refused)
    EXPECT_EQ(Reason(c.bytes, L"table.jpg"), "JPEG Huffman table too large.") << c.what;
  // The decoder reads these bytes as a quantisation table.
  const std::string quantised = soi + std::string("\xFF\xDB\x00\x43\x00", 5) + table +
                                std::string(64 - table.size(), '\x01') + "\xFF\xD9";
  EXPECT_NE(Reason(quantised, L"quantised.jpg"), "JPEG Huffman table too large.");
}

TEST(EncodedImageCheckTest, PicturesAtTheLimitStillLoad) {
  // A blank picture compresses close to the most deflate can do.
  const uint32_t side = 2000;
  std::string rows;
  for (uint32_t y = 0; y < side; ++y)
    rows += std::string(side + 1, '\0');
  const std::string blank = Deflate(rows);
  auto png = imgtest::Decode(Png(side, side, 0, blank), L"blank.png");
  EXPECT_EQ(png->GetWidth(), static_cast<int>(side));

  // Plain colour in big blocks: the smallest a real encoder writes.
  ASSERT_TRUE(imgtest::HasConvert()) << "ImageMagick convert is missing";
  mwtest::TempDir dir;
  ASSERT_TRUE(imgtest::RunConvert(
      {"-size", "2048x1536", "xc:gray", "-quality", "5", "-sampling-factor", "2x2", dir.File("plain.jpg")}));
  auto jpg = imgtest::Decode(mwtest::ReadFile(dir.File("plain.jpg")), L"plain.jpg");
  EXPECT_EQ(jpg->GetWidth(), 2048);
  ASSERT_TRUE(imgtest::RunConvert({"-size", "2048x1536", "xc:gray", "-quality", "5", "-sampling-factor",
                                   "2x2", "-interlace", "JPEG", dir.File("progressive.jpg")}));
  auto progressive = imgtest::Decode(mwtest::ReadFile(dir.File("progressive.jpg")), L"progressive.jpg");
  EXPECT_EQ(progressive->GetHeight(), 1536);
}

} // namespace
