/*
 * Pins down how streams read, skip, write and seek, mostly without touching the disk. Memory
 * streams stand for sources with a known size and random access, while CountingInputStream records
 * the size of each Read request in reads, which shows how the shared helpers split their work.
 * Reading helpers must deliver the full count or throw an error that names the stream; plain Read
 * may return less. The sentry tests check that a wrapper passes data through but denies random
 * access.
 */
#include "StreamTestSupport.h"

#include <Tessera/Nucleus/MemoryInputStream.h>
#include <Tessera/Nucleus/MemoryOutputStream.h>
#include <Tessera/Nucleus/RandomAccessStreamSentry.h>

using streamtest::CountingInputStream;
using streamtest::ErrorOf;
using tsr::RefCounterPtr;

namespace {

// Holds the stream name, so a test comparing with it has to name its stream "data.bin".
const std::wstring kEndOfData = L"Error reading stream \"data.bin\". Unexpected end of stream.";

TEST(InputStreamTest, SkipReadsInPiecesOf4096) {
  RefCounterPtr<CountingInputStream> stream = new CountingInputStream(std::string(10000, 'x'));
  stream->Skip(10000);
  // 4096 + 4096 + 1808 = 10000: the last request asks only for what is left, so the stream ends up
  // exactly behind the skipped bytes.
  EXPECT_EQ(stream->reads, (std::vector<uint32_t>{4096, 4096, 1808}));
  EXPECT_EQ(stream->GetPosition(), 10000u);
}

TEST(InputStreamTest, ShortReadsThrowEndOfStreamWithName) {
  const std::string bytes("\x01\x02\x03", 3);
  RefCounterPtr<tsr::MemoryInputStream> memory = new tsr::MemoryInputStream(bytes.data(), 3, L"data.bin");
  EXPECT_EQ(ErrorOf([&] { memory->ReadLE<uint32_t>(); }), kEndOfData);
  // Back to the start, so that Skip(4) fails because of the three bytes there and not because of
  // where the failed read left the stream.
  memory->SetPosition(0, tsr::e_RandomAccessOrigin_Begin);
  EXPECT_EQ(ErrorOf([&] { memory->Skip(4); }), kEndOfData);

  RefCounterPtr<CountingInputStream> sequential = new CountingInputStream(bytes, L"data.bin");
  std::string text;
  EXPECT_EQ(ErrorOf([&] { sequential->ReadString(4, text); }), kEndOfData);
}

TEST(InputStreamTest, ReadLEIsLittleEndian) {
  // FE FF FF FF is 0xFFFFFFFE, which is -2 as a signed value, and 00 80 is 0x8000, or -32768. The
  // reads take 4 + 4 + 2 + 2 + 1 bytes, all 13.
  const uint8_t bytes[] = {0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0x34, 0x12, 0x00, 0x80, 0xAB};
  RefCounterPtr<tsr::MemoryInputStream> stream = new tsr::MemoryInputStream(bytes, sizeof bytes, L"le");
  EXPECT_EQ(stream->ReadLE<uint32_t>(), 0x12345678u);
  EXPECT_EQ(stream->ReadLE<int32_t>(), -2);
  EXPECT_EQ(stream->ReadLE<uint16_t>(), 0x1234u);
  EXPECT_EQ(stream->ReadLE<int16_t>(), -32768);
  EXPECT_EQ(stream->ReadByte(), 0xAB);
}

TEST(InputStreamTest, ReadStringAndBytes) {
  const std::string bytes = "hello world";
  RefCounterPtr<tsr::MemoryInputStream> stream = new tsr::MemoryInputStream(bytes.data(), 11, L"s");
  std::string text = "kept";
  // A count of 0 leaves the string as it was and does not empty it, which matters to callers that
  // reuse one.
  stream->ReadString(0, text);
  EXPECT_EQ(text, "kept");
  stream->ReadString(5, text);
  EXPECT_EQ(text, "hello");
  std::vector<uint8_t> rest;
  stream->ReadBytes(6, rest);
  EXPECT_EQ(std::string(rest.begin(), rest.end()), " world");

  // The reads above used up all 11 bytes. ReadAll then has to replace the "hello" still in text,
  // not add to it.
  stream->SetPosition(0, tsr::e_RandomAccessOrigin_Begin);
  stream->ReadAll(text);
  EXPECT_EQ(text, bytes);
}

// A count taken from damaged data must not allocate what the stream cannot hold.
TEST(InputStreamTest, HugeCountsThrowBeforeAllocating) {
  const std::string bytes(10, 'x');
  RefCounterPtr<tsr::MemoryInputStream> memory = new tsr::MemoryInputStream(bytes.data(), 10, L"data.bin");
  std::vector<uint8_t> out;
  // The count is far above the 10 bytes held, so it is refused before anything is consumed: the
  // output stays empty and the position stays 0.
  EXPECT_EQ(ErrorOf([&] { memory->ReadBytes(0xFFFFFFF0u, out); }), kEndOfData);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(memory->GetPosition(), 0u);

  // Without a known size the buffer only grows as bytes arrive.
  RefCounterPtr<CountingInputStream> sequential = new CountingInputStream(bytes, L"data.bin");
  std::string text;
  EXPECT_EQ(ErrorOf([&] { sequential->ReadString(0xFFFFFFF0u, text); }), kEndOfData);
  // Allows growth in steps of moderate size, but not a buffer of nearly 4 GiB for ten bytes of
  // data.
  EXPECT_LE(text.capacity(), 2u << 20);
}

TEST(InputStreamTest, LargeSequentialReadGrowsToTheWholeCount) {
  // 3 MiB is more than the 2 MiB allowed to the failing read above, so the buffer has to grow on
  // the way without losing bytes.
  std::string bytes(3u << 20, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>(i * 7);
  RefCounterPtr<CountingInputStream> sequential = new CountingInputStream(bytes);
  std::string text;
  sequential->ReadAll(text);
  EXPECT_EQ(text, bytes);
}

TEST(OutputStreamTest, WriteStreamStopsAfterAShortRead) {
  RefCounterPtr<CountingInputStream> input = new CountingInputStream(std::string(512, 'a'));
  RefCounterPtr<tsr::MemoryOutputStream> output = new tsr::MemoryOutputStream(L"out");
  output->WriteStream(*input);
  // 512 bytes fill two requests exactly, so only a third one, which returns nothing, reveals the
  // end. With 300 bytes the second request brings 44, and that short read already ends the copy.
  EXPECT_EQ(input->reads, (std::vector<uint32_t>{256, 256, 256}));
  EXPECT_EQ(output->GetData().size(), 512u);

  RefCounterPtr<CountingInputStream> odd = new CountingInputStream(std::string(300, 'b'));
  output->WriteStream(*odd);
  EXPECT_EQ(odd->reads.size(), 2u);
  EXPECT_EQ(output->GetSize(), 812u);
}

TEST(OutputStreamTest, WritesLittleEndianAndRawBytes) {
  RefCounterPtr<tsr::MemoryOutputStream> output = new tsr::MemoryOutputStream(L"out");
  output->WriteLE<uint32_t>(0x12345678u);
  output->WriteString("");
  output->WriteString("ab");
  output->WriteBytes({});
  output->WriteBytes({0x01, 0x02});
  output->WriteByte(0xFF);
  // Empty writes add nothing: 4 + 2 + 2 + 1 = 9 bytes.
  EXPECT_EQ(output->GetData(), (std::vector<uint8_t>{0x78, 0x56, 0x34, 0x12, 'a', 'b', 0x01, 0x02, 0xFF}));
  EXPECT_EQ(output->GetPosition(), 9u);
}

TEST(RandomAccessTest, SentryHidesRandomAccess) {
  RefCounterPtr<tsr::MemoryInputStream> memory = new tsr::MemoryInputStream("abc", 3, L"res/a.png");
  RefCounterPtr<tsr::InputStream> sentry;
  tsr::impl::RandomAccessStreamSentry::Create(memory, sentry);
  EXPECT_EQ(sentry->GetName(), L"res/a.png");
  EXPECT_EQ(sentry->GetSize(), 3u);
  EXPECT_EQ(sentry->ReadByte(), 'a');
  EXPECT_EQ(sentry->GetPosition(), 1u);

  // Set beforehand so that the null check below proves that a failed Query clears the pointer.
  RefCounterPtr<tsr::InputRandomAccessStream> random = memory;
  EXPECT_FALSE(tsr::InputRandomAccessStream::Query(*sentry, random));
  EXPECT_TRUE(random.IsNull());
  EXPECT_EQ(ErrorOf([&] { tsr::InputRandomAccessStream::Cast(*sentry); }),
            L"Stream has no random access \"res/a.png\".");
  EXPECT_TRUE(tsr::InputRandomAccessStream::Query(*memory, random));
  // Cast must return the very same object, not a wrapper around it.
  EXPECT_EQ(&tsr::InputRandomAccessStream::Cast(*memory), memory.Get());

  RefCounterPtr<tsr::MemoryOutputStream> target = new tsr::MemoryOutputStream(L"out.bin");
  RefCounterPtr<tsr::OutputStream> outSentry;
  tsr::impl::RandomAccessStreamSentry::Create(target, outSentry);
  // The byte passes through to the wrapped stream, whose name also appears in the error below.
  outSentry->WriteByte(7);
  EXPECT_EQ(target->GetSize(), 1u);
  RefCounterPtr<tsr::OutputRandomAccessStream> outRandom;
  EXPECT_FALSE(tsr::OutputRandomAccessStream::Query(*outSentry, outRandom));
  EXPECT_EQ(ErrorOf([&] { tsr::OutputRandomAccessStream::Cast(*outSentry); }),
            L"Stream has no random access \"out.bin\".");
}

TEST(MemoryStreamTest, PositionsFollowTheOrigin) {
  struct Case {
    uint32_t start;
    int32_t offset;
    tsr::RandomAccessOrigin origin;
    uint32_t expected;
  };
  // An offset of -2 from the end of 10 bytes gives 8. The origin 9 is no known value and counts as
  // the beginning: 5, where counting from the current position would give 9.
  const Case cases[] = {
      {4, 2, tsr::e_RandomAccessOrigin_Current, 6},       {4, -3, tsr::e_RandomAccessOrigin_Current, 1},
      {4, -2, tsr::e_RandomAccessOrigin_End, 8},          {4, 3, tsr::e_RandomAccessOrigin_Begin, 3},
      {4, 5, static_cast<tsr::RandomAccessOrigin>(9), 5},
  };
  const char data[10] = {};
  for (const Case& c : cases) {
    RefCounterPtr<tsr::MemoryInputStream> stream = new tsr::MemoryInputStream(data, 10, L"m");
    stream->SetPosition(static_cast<int32_t>(c.start), tsr::e_RandomAccessOrigin_Begin);
    stream->SetPosition(c.offset, c.origin);
    EXPECT_EQ(stream->GetPosition(), c.expected) << c.offset << " from " << c.origin;
  }
}

TEST(MemoryStreamTest, ReadingPastTheEndGivesNothing) {
  RefCounterPtr<tsr::MemoryInputStream> stream = new tsr::MemoryInputStream("abcdef", 6, L"m");
  // Position 11 in a stream of 6 bytes is accepted. The read there must set the count to 0 and
  // leave the buffer alone, which the "z" and the 99 make visible.
  stream->SetPosition(5, tsr::e_RandomAccessOrigin_End);
  char buffer[4] = {'z', 'z', 'z', 'z'};
  uint32_t count = 99;
  stream->Read(buffer, 4, count);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(buffer[0], 'z');

  stream->SetPosition(-2, tsr::e_RandomAccessOrigin_End);
  stream->Read(buffer, 4, count);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(std::string(buffer, 2), "ef");
}

TEST(MemoryStreamTest, OutputWritesAtThePosition) {
  RefCounterPtr<tsr::MemoryOutputStream> output = new tsr::MemoryOutputStream(L"out");
  output->WriteString("abcdef");
  output->SetPosition(1, tsr::e_RandomAccessOrigin_Begin);
  output->WriteString("XY");
  EXPECT_EQ(output->GetPosition(), 3u);
  // 6 + 2 = 8, so bytes 6 and 7 are filled with zeros and "!" lands at 8. The expected string
  // needs its explicit length of 9 because of those zeros.
  output->SetPosition(2, tsr::e_RandomAccessOrigin_End);
  output->WriteByte('!');
  EXPECT_EQ(std::string(output->GetData().begin(), output->GetData().end()), std::string("aXYdef\0\0!", 9));

  // A position near the 32-bit limit must not wrap into the buffer.
  output->SetPosition(-2, tsr::e_RandomAccessOrigin_Begin);
  EXPECT_NE(ErrorOf([&] { output->WriteString("abcd"); }).find(L"Error writing stream \"out\""),
            std::wstring::npos);
  EXPECT_EQ(output->GetSize(), 9u);
}

} // namespace
