/*
 * Checks that cOggReader decodes Ogg Vorbis to the same PCM bytes as vorbisfile, and that
 * cSoundReaderBuffer cuts, loops and locks this PCM correctly. An encoded tone comes from a
 * BytesReader or an archive member, passes through the decoder and in some tests through the
 * buffer, and ends in SameBytes. Decoder and buffer work on the source they are given, so the
 * source is declared first and destroyed last. A decoder made without seeking can still return to
 * its start by opening its source again, and BytesReader counts its opens to make such restarts
 * visible. PCM is 16-bit, so a stereo frame has 4 bytes and a mono frame 2.
 */
#include <gtest/gtest.h>

#include <malloc.h>

#include <memory>
#include <string>

#include "Hash.h"
#include "OggReader.h"
#include "SONO/Support/SonoFixtures.h"
#include "SnoFile.h"
#include "SoundReaderBuffer.h"
#include "Support/TestSupport.h"

// Weak, so the program links without a sanitizer as well: the address is then null, which
// HeapBytes tests before it calls.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace {

using Loom::Hash;

// Bytes allocated and not freed: the sanitizer's count where there is one.
size_t HeapBytes() {
  if (__sanitizer_get_current_allocated_bytes)
    return __sanitizer_get_current_allocated_bytes();
  return mallinfo2().uordblks;
}

// A reader over bytes in memory, with or without a seek face.
class BytesReader : public Loom::cIReader {
public:
  explicit BytesReader(std::string data) : mData(std::move(data)) {}
  int OpenReader() override {
    // Opening always rewinds, and the count lets a test tell whether a decoder went back to the
    // start of its source.
    mPos = 0;
    ++opens;
    return 0;
  }
  int CloseReader() override { return 0; }
  int Read(void* buffer, uint32_t length, uint32_t& count) override {
    // mPos never passes the size, so the subtraction cannot wrap. At the end the count is 0 with
    // status 0.
    count = static_cast<uint32_t>(std::min<size_t>(length, mData.size() - mPos));
    memcpy(buffer, mData.data() + mPos, count);
    mPos += count;
    return 0;
  }
  int opens = 0;

protected:
  std::string mData;
  size_t mPos = 0;
};

// Compares PCM without printing it.
::testing::AssertionResult SameBytes(const std::string& a, const std::string& b) {
  if (a == b)
    return ::testing::AssertionSuccess();
  size_t i = 0;
  // Stops at the first difference or at the end of the shorter string: sizes 4 and 6 with equal
  // starts report byte 4.
  while (i < a.size() && i < b.size() && a[i] == b[i])
    ++i;
  return ::testing::AssertionFailure()
         << "sizes " << a.size() << " and " << b.size() << ", first difference at byte " << i;
}

std::string ReadBytes(Loom::cIReader& reader, size_t total, uint32_t chunk = 5000) {
  std::string out;
  std::string buffer(chunk, '\0');
  // Each request is limited to what is still missing, so the reader is left exactly total bytes
  // further on, or at its end. With a total of 300 and a chunk of 5000 a single request of 300 is
  // made. A total beyond the end of the stream also checks that nothing follows the last sample.
  while (out.size() < total) {
    uint32_t got = 0;
    reader.Read(&buffer[0], static_cast<uint32_t>(std::min<size_t>(chunk, total - out.size())), got);
    if (got == 0)
      break;
    out.append(buffer.data(), got);
  }
  return out;
}

class OggFixture : public testing::Test {
protected:
  // Encoded once for the suite and shared, so tests must not change these strings. The stereo tone
  // decodes to 22050 frames, 88200 bytes.
  static void SetUpTestSuite() {
    stereo = new std::string(sonotest::EncodeOggTone(2, 44100, 22050, 440.0));
    mono = new std::string(sonotest::EncodeOggTone(1, 22050, 4000, 300.0));
  }
  static void TearDownTestSuite() {
    delete stereo;
    delete mono;
  }
  // The stereo stream as the second member of an archive.
  std::unique_ptr<Loom::cIReader> Member() {
    mwtest::WriteFile(dir.File("T.SNO"),
                      sonotest::BuildSno({{Hash("T.xml"), "<Project/>"}, {Hash("tone.ogg"), *stereo}}));
    // Kept in the fixture so that the archive outlives the reader handed to the test.
    archive.reset(new Loom::cSnoFile(Loom::cString(dir.File("T.SNO"))));
    Loom::cIReader* raw = nullptr;
    EXPECT_EQ(archive->CreateReader(Hash("tone.ogg"), &raw), 0);
    return std::unique_ptr<Loom::cIReader>(raw);
  }
  static std::string* stereo;
  static std::string* mono;
  mwtest::TempDir dir;
  std::unique_ptr<Loom::cSnoFile> archive;
};
std::string* OggFixture::stereo = nullptr;
std::string* OggFixture::mono = nullptr;

TEST_F(OggFixture, DecodesAnArchiveMemberLikeVorbisfile) {
  const std::string expected = sonotest::DecodeWithVorbisfile(*stereo);
  ASSERT_EQ(expected.size(), 22050u * 4);
  auto member = Member();
  Loom::cOggReader ogg(*member, true);
  ASSERT_TRUE(ogg.IsOpen());
  const Loom::tWaveFormat& f = ogg.WaveFormat();
  EXPECT_EQ(f.mFormatTag, 0);
  EXPECT_EQ(f.mChannels, 2);
  EXPECT_EQ(f.mSamplesPerSec, 44100u);
  EXPECT_EQ(f.mBlockAlign, 4);
  EXPECT_EQ(f.mAvgBytesPerSec, 176400u);
  EXPECT_TRUE(ogg.IsSeekable());
  uint32_t length = 0, frames = 0;
  ogg.GetDataLength(length);
  ogg.GetNumSamples(frames);
  EXPECT_EQ(length, expected.size());
  EXPECT_EQ(frames, 22050u);
  // The chunk of 4099 bytes is no multiple of the 4-byte frame, so requests end inside frames and
  // the next one has to go on from there without losing a byte.
  EXPECT_TRUE(SameBytes(ReadBytes(ogg, expected.size() + 1000, 4099), expected));
  uint32_t got = 1;
  char c;
  EXPECT_EQ(ogg.Read(&c, 1, got), 0);
  EXPECT_EQ(got, 0u);
}

TEST_F(OggFixture, SeeksInFrames) {
  // Frame 10000 is byte 40000 of the PCM, which leaves 12050 frames or 48200 bytes to compare.
  const std::string expected = sonotest::DecodeWithVorbisfile(*stereo, 10000);
  auto member = Member();
  Loom::cOggReader ogg(*member, true);
  uint32_t where = 0;
  EXPECT_EQ(ogg.Seek(10000, &where), 0);
  EXPECT_EQ(where, 10000u);
  EXPECT_TRUE(SameBytes(ReadBytes(ogg, expected.size()), expected));
  EXPECT_EQ(ogg.Seek(0, &where), 0);
  EXPECT_EQ(where, 0u);
  EXPECT_TRUE(SameBytes(ReadBytes(ogg, 4000), sonotest::DecodeWithVorbisfile(*stereo).substr(0, 4000)));
}

TEST_F(OggFixture, UnseekableStreamMeasuresOnDemandAndRestarts) {
  const std::string expected = sonotest::DecodeWithVorbisfile(*mono);
  BytesReader source(*mono); // no seek face
  Loom::cOggReader ogg(source, false);
  ASSERT_TRUE(ogg.IsOpen());
  EXPECT_FALSE(ogg.IsSeekable());
  EXPECT_EQ(ogg.WaveFormat().mChannels, 1);
  EXPECT_EQ(ogg.WaveFormat().mSamplesPerSec, 22050u);
  EXPECT_EQ(ogg.WaveFormat().mBlockAlign, 2);
  EXPECT_EQ(ogg.WaveFormat().mAvgBytesPerSec, 44100u);
  // Moves away from the start first, so the length below has to count the bytes already read as
  // well as the rest.
  EXPECT_TRUE(SameBytes(ReadBytes(ogg, 300), expected.substr(0, 300)));
  uint32_t length = 0, frames = 0;
  EXPECT_EQ(ogg.GetDataLength(length), 0);
  EXPECT_EQ(length, expected.size());
  EXPECT_EQ(ogg.GetNumSamples(frames), 0);
  EXPECT_EQ(frames, expected.size() / 2);
  // The next read starts again from the first sample.
  EXPECT_TRUE(SameBytes(ReadBytes(ogg, expected.size()), expected));
  uint32_t where = 0;
  EXPECT_EQ(ogg.Seek(100, &where), 3);
}

// A read from the first sample to the end gives the length, so asking for it
// decodes nothing again; a read that stops short of the end, or that only
// lacks whole frames (odd chunks of a 16-bit mono stream), does not.
TEST_F(OggFixture, AReadToTheEndGivesTheLengthWithoutMeasuring) {
  const std::string expected = sonotest::DecodeWithVorbisfile(*mono);
  // Reading 10 bytes more than there are makes the decoder meet the end. Stopping 2 bytes short
  // leaves one mono frame unread, so the length is still unknown and has to be measured.
  const struct {
    const char* name;
    size_t read;
    uint32_t chunk;
    bool measures;
  } cases[] = {
      {"to the end", expected.size() + 10, 4099, false},
      {"short of the end", expected.size() - 2, 4099, true},
      {"part", 3000, 4099, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BytesReader source(*mono);
    Loom::cOggReader ogg(source, false);
    EXPECT_TRUE(ogg.AtStart());
    EXPECT_TRUE(SameBytes(ReadBytes(ogg, c.read, c.chunk), expected.substr(0, c.read)));
    EXPECT_FALSE(ogg.AtStart());
    // Taken after the read, so a higher count below can come only from the two questions about the
    // length.
    const int opens = source.opens;
    uint32_t length = 0, frames = 0;
    ogg.GetDataLength(length);
    ogg.GetNumSamples(frames);
    EXPECT_EQ(length, expected.size());
    EXPECT_EQ(frames, expected.size() / 2);
    EXPECT_EQ(source.opens > opens, c.measures);
  }
}

TEST_F(OggFixture, ReleasedDecoderFreesItsMemoryAndStartsOver) {
  const std::string expected = sonotest::DecodeWithVorbisfile(*stereo);
  BytesReader source(*stereo);
  Loom::cOggReader ogg(source, false);
  uint32_t length = 0;
  ogg.GetDataLength(length);
  EXPECT_TRUE(SameBytes(ReadBytes(ogg, 3000), expected.substr(0, 3000)));
  // Measured directly before and after the release, with no other work in between, so the
  // difference is what the decoder gave back.
  const size_t held = HeapBytes();
  ogg.ReleaseDecoder();
  const size_t released = HeapBytes();
  EXPECT_GT(held, released + 20000) << "header tables and decoding state go";
  EXPECT_TRUE(ogg.IsOpen());
  uint32_t again = 0;
  EXPECT_EQ(ogg.GetDataLength(again), 0);
  EXPECT_EQ(again, length);
  EXPECT_TRUE(SameBytes(ReadBytes(ogg, expected.size() + 100), expected)) << "from the first sample";
  // A seek to the start builds it again too; other frames need a seekable stream.
  ogg.ReleaseDecoder();
  uint32_t where = 1;
  EXPECT_EQ(ogg.Seek(0, &where), 0);
  EXPECT_EQ(where, 0u);
  EXPECT_TRUE(SameBytes(ReadBytes(ogg, 4000), expected.substr(0, 4000)));
  ogg.ReleaseDecoder();
  // The status of an unseekable stream, the same as with a live decoder: releasing it adds no way
  // to reach a later frame.
  EXPECT_EQ(ogg.Seek(100, &where), 3);
}

TEST_F(OggFixture, BadStreamsFailToOpen) {
  struct {
    const char* name;
    std::string bytes;
    int status;
  } cases[] = {
      {"empty", "", 19},
      {"text", std::string(5000, 'x'), 20},
      {"truncated header", mono->substr(0, 60), 19},
  };
  for (auto& c : cases) {
    BytesReader source(c.bytes);
    Loom::cOggReader ogg(source, false);
    EXPECT_FALSE(ogg.IsOpen()) << c.name;
    EXPECT_NE(ogg.OpenReader(), 0) << c.name;
    char buffer[16];
    // Starts at 1, like the length below, so the zeros checked after a failed open must have been
    // written by the calls.
    uint32_t got = 1;
    ogg.Read(buffer, sizeof buffer, got);
    EXPECT_EQ(got, 0u) << c.name;
    uint32_t length = 1;
    ogg.GetDataLength(length);
    EXPECT_EQ(length, 0u) << c.name;
  }
  BytesReader text(std::string(5000, 'x'));
  Loom::cOggReader ogg(text, false);
  EXPECT_EQ(ogg.OpenReader(), 20);
}

TEST_F(OggFixture, HolesInADamagedStreamAreSkipped) {
  std::string damaged = sonotest::EncodeOggTone(2, 44100, 44100, 440.0, 0.5f, 7);
  // Spoils 40 bytes two thirds into the stream. XOR with a non-zero value changes each of them, so
  // the damage does not depend on what the encoder wrote.
  for (size_t i = damaged.size() * 2 / 3; i < damaged.size() * 2 / 3 + 40; ++i)
    damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
  const std::string expected = sonotest::DecodeWithVorbisfile(damaged);
  // Guards the test itself: a full second would be 176400 bytes, so some sound must be lost, yet
  // enough must remain to show that decoding goes on after the hole.
  ASSERT_GT(expected.size(), 100000u);
  ASSERT_LT(expected.size(), 44100u * 4);
  BytesReader source(damaged);
  Loom::cOggReader ogg(source, false);
  ASSERT_TRUE(ogg.IsOpen());
  EXPECT_TRUE(SameBytes(ReadBytes(ogg, 44100u * 4 * 2), expected));
}

TEST_F(OggFixture, BufferEndPositionAndLoops) {
  const std::string full = sonotest::DecodeWithVorbisfile(*stereo);
  auto member = Member();
  Loom::cOggReader ogg(*member, false);
  // The decoder serves twice, as the source of the data and as the source of its format.
  Loom::cSoundReaderBuffer buffer(ogg, ogg);
  uint32_t frame = 9;
  // Before anything has been read there is no position: the status is 2 and the frame is set to 0.
  EXPECT_EQ(buffer.GetCurrentPosition(frame), 2);
  EXPECT_EQ(frame, 0u);

  // End position 1000 frames stops at byte 4000.
  buffer.mEndPosition = 1000;
  std::string out(8000, '\0');
  uint32_t got = 0;
  buffer.Read(&out[0], 8000, got);
  EXPECT_EQ(got, 4000u);
  EXPECT_TRUE(buffer.EndOfData());
  EXPECT_TRUE(SameBytes(out.substr(0, 4000), full.substr(0, 4000)));
  buffer.GetCurrentPosition(frame);
  EXPECT_EQ(frame, 1000u);

  // End position 0 plays to the end.
  buffer.SetCurrentPosition(0);
  buffer.mEndPosition = 0;
  EXPECT_TRUE(SameBytes(ReadBytes(buffer, full.size() + 100), full));
  EXPECT_TRUE(buffer.EndOfData());

  // Looping the whole sample: no gap inside one read.
  buffer.SetCurrentPosition(0);
  buffer.mLooping = true;
  buffer.mLoopStart = 0;
  // A loop end beyond the sample means that the loop turns at the end of the data.
  buffer.mLoopEnd = 0xFFFFFFFFu;
  // Two whole passes and 100 more frames, 2 * 88200 + 400 = 176800 bytes, so a single read has to
  // cross the loop point twice.
  std::string twice(full.size() * 2 + 400, '\0');
  buffer.Read(&twice[0], static_cast<uint32_t>(twice.size()), got);
  EXPECT_EQ(got, twice.size());
  EXPECT_TRUE(SameBytes(twice.substr(0, full.size()), full));
  EXPECT_TRUE(SameBytes(twice.substr(full.size(), full.size()), full));
  EXPECT_TRUE(SameBytes(twice.substr(2 * full.size()), full.substr(0, 400)));

  // A loop end of 500 frames wraps to the loop start (frame 0 here).
  buffer.SetCurrentPosition(0);
  buffer.mLoopEnd = 500;
  // 500 frames are 2000 bytes, so this one read of 8000 bytes must hold the first 2000 four times
  // over.
  std::string wrapped(2000 * 4, '\0');
  buffer.Read(&wrapped[0], static_cast<uint32_t>(wrapped.size()), got);
  EXPECT_EQ(got, wrapped.size());
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(SameBytes(wrapped.substr(i * 2000, 2000), full.substr(0, 2000))) << i;
}

// Starting over keeps the decoder it has; a chained stream starts again at its first link.
TEST_F(OggFixture, UnseekableMemberStartsOverLikeAFreshDecoder) {
  const std::string second = sonotest::EncodeOggTone(2, 44100, 11025, 660.0, 0.3f, 0, 99);
  // The links follow each other in one stream, so its PCM is both parts in order: 88200 bytes,
  // then those of the second tone.
  const std::string chained = *stereo + second;
  struct {
    const char* name;
    const std::string* ogg;
    std::string pcm; // what each link decodes to, one after the other
  } cases[] = {{"one link", stereo, sonotest::DecodeWithVorbisfile(*stereo)},
               {"two links", &chained,
                sonotest::DecodeWithVorbisfile(*stereo) + sonotest::DecodeWithVorbisfile(second)}};
  for (const auto& c : cases) {
    ASSERT_GE(c.pcm.size(), 22050u * 4) << c.name;
    mwtest::WriteFile(dir.File("C.SNO"), sonotest::BuildSno({{Hash("c.ogg"), *c.ogg}}));
    Loom::cSnoFile file{Loom::cString(dir.File("C.SNO"))};
    Loom::cIReader* raw = nullptr;
    ASSERT_EQ(file.CreateReader(Hash("c.ogg"), &raw), 0) << c.name;
    std::unique_ptr<Loom::cIReader> member(raw);
    Loom::cOggReader ogg(*member, false);
    ASSERT_TRUE(ogg.IsOpen()) << c.name;
    EXPECT_TRUE(SameBytes(ReadBytes(ogg, c.pcm.size() + 100, 3001), c.pcm)) << c.name;
    // Restarts after no read at all, after one frame, from inside the first link and from two
    // frames before the end. In the chained stream that last point lies in the second link, so the
    // restart has to go back across the border. The size check above keeps the subtraction of 8
    // from wrapping.
    for (size_t partway : {size_t(0), size_t(4), size_t(70000), c.pcm.size() - 8}) {
      EXPECT_EQ(ogg.Seek(0, nullptr), 0) << c.name;
      ReadBytes(ogg, partway);
      EXPECT_EQ(ogg.Seek(0, nullptr), 0) << c.name;
      EXPECT_TRUE(SameBytes(ReadBytes(ogg, c.pcm.size() + 100, 4099), c.pcm))
          << c.name << " after " << partway;
    }
  }
}

TEST_F(OggFixture, LoopingAnEmptySourceEnds) {
  BytesReader empty{std::string()};
  // Supplies the format separately, as the byte source has none of its own.
  Loom::cWaveFormatHolder format(Loom::tWaveFormat(2, 44100, 16));
  Loom::cSoundReaderBuffer buffer(empty, format);
  buffer.mLooping = true;
  char out[64];
  uint32_t got = 1;
  // Going back to the loop start brings no data either, so the read has to give up with 0 bytes
  // where it could otherwise loop forever.
  EXPECT_EQ(buffer.Read(out, sizeof out, got), 0);
  EXPECT_EQ(got, 0u);
}

// Locked to its end, a buffer holds the stream from its first sample in whole
// frames up to the limit, decoded once: the reader knows the length after it.
TEST_F(OggFixture, BufferLockedToTheEndHoldsTheDecodedStream) {
  const std::string full = sonotest::DecodeWithVorbisfile(*mono);
  // Held sizes are whole 2-byte frames: a limit of 1001 keeps 1000 bytes. Limits above the stream
  // length hold just the stream, and a limit of 0 holds nothing. In the third case 334 bytes are
  // read beforehand, and the locked data must still begin at the first sample.
  const struct {
    uint32_t limit;
    uint32_t readFirst;
    size_t held;
  } cases[] = {
      {Loom::kNoPosition - 1, 0, full.size()},
      {1001, 0, 1000},
      {static_cast<uint32_t>(full.size() + 7), 334, full.size()},
      {0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    BytesReader source(*mono);
    Loom::cOggReader ogg(source, false);
    Loom::cSoundReaderBuffer buffer(ogg, ogg);
    ASSERT_EQ(buffer.OpenReader(), 0);
    // A buffer that has read from its source starts it over.
    EXPECT_EQ(ReadBytes(buffer, c.readFirst).size(), c.readFirst);
    uint32_t size = 1;
    ASSERT_EQ(buffer.LockToEnd(c.limit, 2, size), 0);
    Loom::cBufferLock lock(&buffer);
    EXPECT_TRUE(buffer.IsLocked());
    EXPECT_EQ(size, c.held);
    uint32_t held = 0;
    buffer.GetSize(held);
    ASSERT_EQ(held, c.held);
    // With nothing held the buffer may have no memory to point to, and memcmp needs valid pointers
    // even for a length of 0.
    if (c.held) {
      EXPECT_EQ(memcmp(static_cast<void*>(buffer), full.data(), c.held), 0);
    }
    // Only a lock that took in the whole stream has met its end. The length is then known, and
    // asking for it must not open the source again.
    if (c.held == full.size()) {
      const int opens = source.opens;
      uint32_t length = 0;
      ogg.GetDataLength(length);
      EXPECT_EQ(length, full.size());
      EXPECT_EQ(source.opens, opens) << "measured again";
    }
  }
}

TEST_F(OggFixture, LockedBufferHoldsTheDecodedSample) {
  const std::string full = sonotest::DecodeWithVorbisfile(*mono);
  BytesReader source(*mono);
  Loom::cOggReader ogg(source, false);
  uint32_t length = 0;
  // Measured first, because the buffer is sized from it. Measuring also puts the decoder back at
  // its first sample, where the locked data has to begin.
  ogg.GetDataLength(length);
  Loom::cSoundReaderBuffer buffer(ogg, ogg);
  buffer.SetSize(length);
  buffer.Lock();
  {
    // Takes over the lock made above: its end of scope is what unlocks the buffer, as the last
    // check shows.
    Loom::cBufferLock lock(&buffer);
    uint32_t size = 0;
    buffer.GetSize(size);
    EXPECT_EQ(size, full.size());
    EXPECT_EQ(memcmp(static_cast<void*>(buffer), full.data(), full.size()), 0);
    buffer.OpenReader();
    // Frame 100 of a 16-bit mono stream is byte 200. The locked buffer can go there, although the
    // unseekable decoder refuses such a seek.
    buffer.SetCurrentPosition(100);
    EXPECT_TRUE(SameBytes(ReadBytes(buffer, 50), full.substr(200, 50)));
  }
  EXPECT_FALSE(buffer.IsLocked());
}

} // namespace
