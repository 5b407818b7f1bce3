/*
 * Checks the zlib stream adapters against zlib's own one-shot functions, so an error shared by
 * both adapters cannot cancel itself out. Generated text is deflated through the output stream and
 * unpacked with plain zlib, then read back through the input stream. Other tests feed the input
 * stream short, cut or damaged data and compare the exact error texts, which carry the name of the
 * underlying stream. The output stream has to be released before its target is read, because the
 * compressed data is complete only then.
 */
#include "StreamTestSupport.h"

#include <Tessera/Nucleus/MemoryInputStream.h>
#include <Tessera/Nucleus/MemoryOutputStream.h>
#include <Tessera/Nucleus/ZlibStreamFactory.h>

#include <zlib.h>

using streamtest::CountingInputStream;
using streamtest::ErrorOf;
using tsr::RefCounterPtr;

namespace {

// Builds repeatable data from a fixed seed, mixing a recurring phrase, which compresses well, with
// single pseudo-random bytes, which do not. Each pass adds at least one character, so size passes
// are enough to reach the length.
std::string Sample(std::size_t size) {
  std::string text;
  uint32_t seed = 12345;
  for (std::size_t i = 0; text.size() < size && i < size; ++i) {
    seed = seed * 1103515245u + 12345u;
    text += (seed >> 16) % 3 == 0 ? "hidden object " : std::string(1, static_cast<char>(seed >> 8));
  }
  // The last phrase can overshoot: at 95 of 100 characters, adding 14 gives 109, which is cut back
  // to 100.
  text.resize(size);
  return text;
}

std::string Compress(const std::string& data) {
  // compressBound gives the worst-case length, so the one-shot call cannot run out of room.
  // compress then replaces size with the length really used, and the string is shortened to it.
  uLongf size = compressBound(data.size());
  std::string out(size, '\0');
  EXPECT_EQ(compress(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(data.data()),
                     data.size()),
            Z_OK);
  out.resize(size);
  return out;
}

// Deflates through the output stream; the data is complete once it is gone.
std::vector<uint8_t> DeflateThroughStream(const std::string& data, uint32_t piece) {
  // The target outlives the inner scope, where the deflating stream is created and released.
  // Reading its data inside that scope could miss the end of the compressed stream.
  RefCounterPtr<tsr::MemoryOutputStream> target = new tsr::MemoryOutputStream(L"doc.bin");
  {
    RefCounterPtr<tsr::OutputStream> zip;
    tsr::ZlibStreamFactory::CreateOutputStream(target, zip);
    // The last piece may be shorter: 200000 bytes in pieces of 70000 are written as 70000, 70000
    // and 60000. Empty data skips the loop altogether.
    for (std::size_t at = 0; at < data.size(); at += piece)
      zip->Write(data.data() + at, static_cast<uint32_t>(std::min<std::size_t>(piece, data.size() - at)));
    // An empty write must neither end the stream nor change its counters. Size and position count
    // the bytes before compression, not those that reached the target.
    zip->Write("", 0);
    EXPECT_EQ(zip->GetSize(), data.size());
    EXPECT_EQ(zip->GetPosition(), data.size());
    EXPECT_EQ(zip->GetName(), L"doc.bin");
  }
  return target->GetData();
}

std::string Uncompress(const std::vector<uint8_t>& data, std::size_t size) {
  // The spare byte keeps the buffer non-empty when size is 0. It also lets output that is one byte
  // too long show up in the returned length instead of being cut to the expected one.
  std::string out(size + 1, '\0');
  uLongf length = out.size();
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(&out[0]), &length, data.data(), data.size()), Z_OK);
  out.resize(length);
  return out;
}

TEST(ZlibStreamTest, RoundTripThroughBothStreams) {
  const std::string data = Sample(200000);
  for (uint32_t piece : {1000u, 70000u}) {
    const std::vector<uint8_t> compressed = DeflateThroughStream(data, piece);
    EXPECT_EQ(Uncompress(compressed, data.size()), data);

    RefCounterPtr<tsr::MemoryInputStream> source =
        new tsr::MemoryInputStream(compressed.data(), static_cast<uint32_t>(compressed.size()), L"doc.bin");
    RefCounterPtr<tsr::InputStream> zip;
    tsr::ZlibStreamFactory::CreateInputStream(source, static_cast<uint32_t>(data.size()), zip);
    EXPECT_EQ(zip->GetName(), L"doc.bin");
    std::string text;
    zip->ReadAll(text);
    EXPECT_EQ(text, data);
    EXPECT_EQ(zip->GetPosition(), data.size());
    // Starts at a non-zero value so that the check for 0 proves that Read sets the count at the
    // end of the data.
    uint32_t count = 5;
    char byte;
    zip->Read(&byte, 1, count); // after the end: nothing
    EXPECT_EQ(count, 0u);
  }
}

TEST(ZlibStreamTest, EmptyOutputIsACompleteStream) {
  const std::vector<uint8_t> compressed = DeflateThroughStream("", 1);
  ASSERT_FALSE(compressed.empty());
  EXPECT_EQ(Uncompress(compressed, 0), "");
}

TEST(ZlibStreamTest, ReportsTheGivenSizeWhateverTheData) {
  const std::string compressed = Compress("abc");
  RefCounterPtr<CountingInputStream> source = new CountingInputStream(compressed, L"rec");
  RefCounterPtr<tsr::InputStream> zip;
  // The declared 1000 bytes are reported as they are, although the data unpacks to 3. The mismatch
  // surfaces when ReadAll runs out of data.
  tsr::ZlibStreamFactory::CreateInputStream(source, 1000, zip);
  EXPECT_EQ(zip->GetSize(), 1000u);
  std::string text;
  EXPECT_EQ(ErrorOf([&] { zip->ReadAll(text); }), L"Error reading stream \"rec\". Unexpected end of stream.");
}

TEST(ZlibStreamTest, EarlyEndingSourceDeliversWhatItHas) {
  const std::string data = Sample(100000);
  const std::string compressed = Compress(data);
  RefCounterPtr<CountingInputStream> source =
      new CountingInputStream(compressed.substr(0, compressed.size() / 2), L"cut.bin");
  RefCounterPtr<tsr::InputStream> zip;
  tsr::ZlibStreamFactory::CreateInputStream(source, static_cast<uint32_t>(data.size()), zip);
  std::string out(data.size(), '\0');
  uint32_t count = 0;
  // A block read over the cut returns the bytes it could unpack and a smaller count, without
  // throwing. The next ReadByte has nothing to deliver and raises the error.
  zip->Read(&out[0], static_cast<uint32_t>(out.size()), count);
  ASSERT_GT(count, 0u);
  ASSERT_LT(count, data.size());
  EXPECT_EQ(out.substr(0, count), data.substr(0, count));
  EXPECT_EQ(zip->GetPosition(), count);
  EXPECT_EQ(ErrorOf([&] { zip->ReadByte(); }),
            L"Error reading stream \"cut.bin\". Unexpected end of stream.");
}

TEST(ZlibStreamTest, DamagedDataThrowsTheDecompressingError) {
  const std::string data = Sample(50000);
  std::string damaged = Compress(data);
  damaged[0] = 0x11; // no zlib header
  std::string corrupt = Compress(data);
  // Inverting bytes 100 to 199 leaves the header intact, so this sample fails inside the
  // compressed data, while the other one fails at its first byte.
  for (std::size_t i = 100; i < 200; ++i)
    corrupt[i] = static_cast<char>(~corrupt[i]);
  for (const std::string* bytes : {&damaged, &corrupt}) {
    RefCounterPtr<tsr::MemoryInputStream> source =
        new tsr::MemoryInputStream(bytes->data(), static_cast<uint32_t>(bytes->size()), L"bad.pak");
    RefCounterPtr<tsr::InputStream> zip;
    tsr::ZlibStreamFactory::CreateInputStream(source, static_cast<uint32_t>(data.size()), zip);
    std::string text;
    const std::wstring error = ErrorOf([&] { zip->ReadAll(text); });
    // rfind with position 0 matches only at the start of the text. The rest comes from the
    // decompressor and may differ between the two samples.
    EXPECT_EQ(error.rfind(L"Error decompressing zip stream \"bad.pak\". Zip error: ", 0), 0u) << error;
  }
}

TEST(ZlibStreamTest, HasNoRandomAccess) {
  RefCounterPtr<tsr::MemoryOutputStream> target = new tsr::MemoryOutputStream(L"t.zip");
  RefCounterPtr<tsr::OutputStream> out;
  tsr::ZlibStreamFactory::CreateOutputStream(target, out);
  // Starts out pointing to the target, which does have random access, so the null check below
  // proves that a failed Query clears the pointer it was given.
  RefCounterPtr<tsr::OutputRandomAccessStream> outRandom = target;
  EXPECT_FALSE(tsr::OutputRandomAccessStream::Query(*out, outRandom));
  EXPECT_TRUE(outRandom.IsNull());
  EXPECT_EQ(ErrorOf([&] { tsr::OutputRandomAccessStream::Cast(*out); }),
            L"Stream has no random access \"t.zip\".");

  RefCounterPtr<tsr::MemoryInputStream> source = new tsr::MemoryInputStream("", 0, L"s.zip");
  RefCounterPtr<tsr::InputStream> in;
  tsr::ZlibStreamFactory::CreateInputStream(source, 0, in);
  RefCounterPtr<tsr::InputRandomAccessStream> inRandom;
  EXPECT_FALSE(tsr::InputRandomAccessStream::Query(*in, inRandom));
  EXPECT_EQ(ErrorOf([&] { tsr::InputRandomAccessStream::Cast(*in); }),
            L"Stream has no random access \"s.zip\".");
}

} // namespace
