/*
 * Writes small Ogg videos in memory from a VideoSpec and runs them through OggDemuxer and its
 * Theora and Vorbis decoders. A test loads the stream, advances to a picture or a sound buffer,
 * and only then reads the current frame or grabs the samples. The expected pixels, frame indices
 * and sample values follow from the spec, so a change to the writer's defaults changes them too.
 * Other cases feed in altered headers, unsupported rates, junk and empty input, which Load must
 * refuse by returning false.
 */
#include "Support/TestSupport.h"

#include <Tessera/Imaging/Image.h>
#include <Tessera/Nucleus/MemoryInputStream.h>
#include <Tessera/Video/OggDemuxer.h>

#include <VideoWriter.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

using namespace tsr;
using namespace tsr::impl;

namespace {

// Owns one written video together with the demuxer reading it. Members are destroyed in reverse
// order, so the demuxer goes before the stream reference, and that before the bytes the stream was
// given. The result of Load is kept in ok for the test to assert on before it uses the demuxer.
struct Loaded {
  std::vector<uint8_t> bytes;
  RefCounterPtr<MemoryInputStream> stream;
  OggDemuxer demuxer;
  bool ok = false;
  explicit Loaded(const tsrvideo::VideoSpec& spec) : bytes(tsrvideo::WriteVideo(spec)) {
    stream = new MemoryInputStream(bytes.data(), static_cast<uint32_t>(bytes.size()), L"test.ogv");
    ok = demuxer.Load(*stream);
  }
};

TEST(OggDecodingTest, PicturesCountAndConvertTheBars) {
  tsrvideo::VideoSpec spec;
  Loaded video(spec);
  ASSERT_TRUE(video.ok);
  ASSERT_TRUE(video.demuxer.HasVideo());
  EXPECT_FALSE(video.demuxer.HasAudio());
  PointT<int> size;
  ASSERT_TRUE(video.demuxer.GetFrameSize(size));
  EXPECT_EQ(PointT<int>(64, 48), size);
  EXPECT_DOUBLE_EQ(24, video.demuxer.GetVideoDecoder()->GetFrameRate());

  int pictures = 0;
  RefCounterPtr<Image> image = new Image(1, 1, e_PixelType_RGBA8);
  double lastTime = -1;
  // The cap of 1000 ends the loop should AdvanceVideo keep returning true. Times must rise
  // strictly, so a picture delivered twice with the same time fails.
  while (video.demuxer.AdvanceVideo() && pictures < 1000) {
    ++pictures;
    EXPECT_GT(video.demuxer.GetVideoBufTime(), lastTime);
    lastTime = video.demuxer.GetVideoBufTime();
  }
  // Two seconds at 24 pictures a second give 48; indices start at 0, so the last is 47.
  EXPECT_EQ(48, pictures);
  EXPECT_EQ(47, video.demuxer.GetFrameIndex());
  video.demuxer.GetCurrentFrame(*image);
  ASSERT_EQ(64, image->GetWidth());
  ASSERT_EQ(48, image->GetHeight());
  // Y 16 is black, Y 235 nearly white; every row alike.
  for (int y : {0, 23, 47}) {
    EXPECT_EQ(Color(0, 0, 0, 255), image->GetPixelColor(PointT<int>(4, y))) << y;
    EXPECT_EQ(Color(254, 254, 254, 255), image->GetPixelColor(PointT<int>(60, y))) << y;
  }
  // An empty luminance image takes on the picture's size with one byte a pixel, 64 * 48 = 3072 in
  // all.
  RefCounterPtr<Image> grey = new Image(0, 0, e_PixelType_Luminance);
  video.demuxer.GetCurrentFrame(*grey);
  ASSERT_EQ(64u * 48u, grey->GetPixelsBufferSize());
  EXPECT_EQ(0, grey->GetPixels(PointT<int>(4, 10))[0]);
  EXPECT_EQ(254, grey->GetPixels(PointT<int>(60, 10))[0]);
}

TEST(OggDecodingTest, PicturesKeepTheirTopRowFirst) {
  tsrvideo::VideoSpec spec;
  spec.horizontal = true;
  spec.height = 40;
  spec.seconds = 0.25;
  Loaded video(spec);
  ASSERT_TRUE(video.ok);
  ASSERT_TRUE(video.demuxer.AdvanceVideo());
  RefCounterPtr<Image> image = new Image(0, 0, e_PixelType_RGBX8);
  video.demuxer.GetCurrentFrame(*image);
  ASSERT_EQ(40, image->GetHeight());
  // Row 2 lies in the dark bar and row 37 of 40 in the bright one, so a picture stored bottom row
  // first would swap the two colours.
  EXPECT_EQ(Color(0, 0, 0, 255), image->GetPixelColor(PointT<int>(30, 2)));
  EXPECT_EQ(Color(254, 254, 254, 255), image->GetPixelColor(PointT<int>(30, 37)));
}

TEST(OggDecodingTest, OddWidthsWriteWholeRows) {
  tsrvideo::VideoSpec spec;
  spec.width = 7;
  spec.height = 16;
  spec.seconds = 0.25;
  // A single bright bar makes every pixel 254, so the last column can be checked in each row.
  spec.bars = {235};
  Loaded video(spec);
  ASSERT_TRUE(video.ok);
  ASSERT_TRUE(video.demuxer.AdvanceVideo());
  // A canary past the end of the picture stays untouched.
  std::vector<uint8_t> out(7 * 16 * 4 + 4, 0xAB);
  video.demuxer.GetVideoDecoder()->GetFrameRGB(out.data());
  // Pixel row * 7 + 6 is the seventh and last of its row. With an odd width it has no partner, so
  // a conversion working in pairs could skip it or write too far.
  for (int row = 0; row < 16; ++row)
    EXPECT_EQ(254, out[static_cast<std::size_t>(row * 7 + 6) * 4]) << row;
  EXPECT_EQ(0xAB, out[7 * 16 * 4]);
}

TEST(OggDecodingTest, KeyFramesIndexAndSeek) {
  tsrvideo::VideoSpec spec;
  // This length gives 201 pictures, indices 0 to 200, enough for a second key frame at 120.
  spec.seconds = 201.0 / 24;
  Loaded video(spec);
  ASSERT_TRUE(video.ok);
  TheoraDecoder& decoder = *video.demuxer.GetVideoDecoder();
  while (video.demuxer.AdvanceVideo()) {
  }
  EXPECT_EQ(200, decoder.GetHighestFrame());
  // A search returns the nearest key frame at or before the target: 119 falls back to 0, while 120
  // is one itself. 201 is past the last picture, so nothing is found and its key column is not
  // compared.
  const struct {
    int64_t target;
    bool found;
    int64_t key;
  } cases[] = {{119, true, 0}, {120, true, 120}, {200, true, 120}, {201, false, 0}};
  for (const auto& c : cases) {
    int64_t key = -1;
    unsigned position = 0;
    EXPECT_EQ(c.found, decoder.FindKeyFrame(c.target, key, position)) << c.target;
    if (c.found) {
      EXPECT_EQ(c.key, key) << c.target;
    }
  }
  // The loop above has read to the end, so both skips go backwards.
  video.demuxer.SkipToFrame(150);
  EXPECT_EQ(150, video.demuxer.GetFrameIndex());
  video.demuxer.SkipToFrame(10);
  EXPECT_EQ(10, video.demuxer.GetFrameIndex());
  // A fresh demuxer finds a key frame ahead by reading on without decoding.
  Loaded fresh(spec);
  fresh.demuxer.SkipToFrame(130);
  EXPECT_EQ(130, fresh.demuxer.GetFrameIndex());
}

TEST(OggDecodingTest, SoundFillsOneSecondBuffers) {
  tsrvideo::VideoSpec spec;
  spec.sound = true;
  spec.seconds = 2.5;
  Loaded video(spec);
  ASSERT_TRUE(video.ok);
  ASSERT_TRUE(video.demuxer.HasAudio());
  AudioParameters p;
  ASSERT_TRUE(video.demuxer.GetAudioSettings(p));
  EXPECT_EQ(2, p.channels);
  EXPECT_EQ(44100, p.samplesPerSecond);
  EXPECT_EQ(16, p.bitsPerSample);
  // The size counts 16-bit samples over both channels, not bytes: 44100 * 2 = 88200 is one second.
  EXPECT_EQ(88200u, p.bufferSize);
  ASSERT_TRUE(video.demuxer.AdvanceAudio());
  EXPECT_DOUBLE_EQ(1.0, video.demuxer.GetAudioBufDuration());
  EXPECT_NEAR(1.0, video.demuxer.GetAudioBufEndTime(), 0.001);
  std::vector<int16_t> samples(88200);
  unsigned count = 0;
  video.demuxer.GrabAudioBuffer(samples.data(), count);
  EXPECT_EQ(88200u, count);
  // The tone: about 440 rising zero crossings a second, at half scale, in both channels alike.
  int crossings = 0, peak = 0;
  // Samples are interleaved, so i - 2 is the previous left sample and i + 1 the right one of the
  // same moment.
  for (std::size_t i = 2; i < samples.size(); i += 2) {
    crossings += samples[i - 2] < 0 && samples[i] >= 0;
    peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    ASSERT_EQ(samples[i], samples[i + 1]);
  }
  EXPECT_NEAR(440, crossings, 3);
  EXPECT_NEAR(16384, peak, 1200);
  EXPECT_TRUE(video.demuxer.AdvanceAudio());
  EXPECT_NEAR(2.0, video.demuxer.GetAudioBufEndTime(), 0.001);

  const struct {
    float in;
    // The factor is 32767 in both directions, so -1 gives -32767. Only values out of range reach
    // the clamp: -2 would be -65534 and becomes -32768.
    int16_t out;
  } conversions[] = {{1.0f, 32767}, {-1.0f, -32767}, {1.5f, 32767}, {-2.0f, -32768}, {0.0f, 0}};
  for (const auto& c : conversions)
    EXPECT_EQ(c.out, VorbisDecoder::ToSample(c.in)) << c.in;
}

// The coded frame of the first page's identification header widened to the
// given number of 16-pixel macroblocks, the page's checksum renewed.
std::vector<uint8_t> WidenCodedFrame(std::vector<uint8_t> bytes, uint16_t macroblocks) {
  const uint8_t c_id[] = {0x80, 't', 'h', 'e', 'o', 'r', 'a'};
  const auto at = std::search(bytes.begin(), bytes.end(), std::begin(c_id), std::end(c_id));
  EXPECT_NE(bytes.end(), at);
  if (at == bytes.end())
    return bytes;
  // The width in macroblocks follows the seven signature bytes and three version bytes, high byte
  // first: 257 is stored as 1, 1.
  at[10] = static_cast<uint8_t>(macroblocks >> 8);
  at[11] = static_cast<uint8_t>(macroblocks & 0xFF);
  // The page only points into bytes, so the new checksum is written in place. It covers the body
  // as well and has to be set after the width is patched.
  ogg_page page;
  page.header = bytes.data();
  // An Ogg page header has 27 fixed bytes, the last of them the segment count, then one length
  // byte per segment. Those lengths add up to the body size.
  page.header_len = 27 + bytes[26];
  page.body = bytes.data() + page.header_len;
  page.body_len = 0;
  for (int i = 0; i < bytes[26]; ++i)
    page.body_len += bytes[27 + i];
  ogg_page_checksum_set(&page);
  return bytes;
}

TEST(OggDecodingTest, CodedFramesLargerThanAnyScreenAreRefused) {
  tsrvideo::VideoSpec spec;
  spec.seconds = 0.25;
  const std::vector<uint8_t> bytes = tsrvideo::WriteVideo(spec);
  // The decoder's reference frames take the coded size, whatever the picture.
  for (uint16_t macroblocks : {uint16_t(4), uint16_t(256), uint16_t(257), uint16_t(0xFFFF)}) {
    std::vector<uint8_t> wide = WidenCodedFrame(bytes, macroblocks);
    RefCounterPtr<MemoryInputStream> stream =
        new MemoryInputStream(wide.data(), static_cast<uint32_t>(wide.size()), L"wide.ogv");
    OggDemuxer demuxer;
    EXPECT_EQ(macroblocks <= 256, demuxer.Load(*stream)) << macroblocks;
  }
}

TEST(OggDecodingTest, StreamsOfEitherKindOrNoneLoad) {
  tsrvideo::VideoSpec soundOnly;
  soundOnly.video = false;
  soundOnly.sound = true;
  soundOnly.seconds = 0.5;
  Loaded audio(soundOnly);
  EXPECT_TRUE(audio.ok);
  EXPECT_FALSE(audio.demuxer.HasVideo());
  EXPECT_TRUE(audio.demuxer.HasAudio());
  EXPECT_EQ(-1, audio.demuxer.GetFrameIndex());

  // Sound at a rate outside 8,000 .. 192,000 Hz never completes its headers.
  tsrvideo::VideoSpec fast;
  fast.sound = true;
  fast.sampleRate = 200000;
  fast.seconds = 0.5;
  Loaded refused(fast);
  // Bytes were written, so the failure comes from loading and not from the writer.
  EXPECT_FALSE(refused.bytes.empty());
  EXPECT_FALSE(refused.ok);

  std::vector<uint8_t> junk(10000, 0x5A);
  RefCounterPtr<MemoryInputStream> stream = new MemoryInputStream(junk.data(), 10000, L"junk");
  OggDemuxer demuxer;
  EXPECT_FALSE(demuxer.Load(*stream));
  RefCounterPtr<MemoryInputStream> empty = new MemoryInputStream(junk.data(), 0, L"empty");
  EXPECT_FALSE(demuxer.Load(*empty));
}

} // namespace
