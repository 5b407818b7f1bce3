/*
 * Builds a complete Ogg file in memory, with a Theora stream of one still picture repeated for
 * each frame and, if asked, a Vorbis sine tone. Both streams append their pages to the same
 * vector, so the order of calls is the order in the file. WriteVideo sends the first header page
 * of each stream, then the remaining headers, then alternates one frame with the tone up to that
 * frame's end. Each stream has its own serial number, 1 for the picture and 2 for the tone.
 */
#include "VideoWriter.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <memory>

namespace tsrvideo {

namespace {

// A page only points into its stream's memory, so its bytes are copied before the next call on
// that stream.
void Append(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

// Forces out whatever is waiting, even as a short page. Used where a page must end: after headers
// and at the end of a stream.
void Flush(ogg_stream_state& stream, std::vector<uint8_t>& out) {
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) > 0)
    Append(out, page);
}

// Writes only the pages libogg considers full enough and leaves the rest to gather, which keeps
// page overhead low between frames.
void PageOut(ogg_stream_state& stream, std::vector<uint8_t>& out) {
  ogg_page page;
  while (ogg_stream_pageout(&stream, &page) > 0)
    Append(out, page);
}

// The smallest shift whose power of two reaches interval: 121 gives 7, as 64 is too small and 128
// is enough.
int Shift(int interval) {
  int shift = 0;
  while ((1 << shift) < interval)
    ++shift;
  return shift;
}

struct Picture {
  // Theora needs frame sizes in multiples of 16, so both are rounded up: 50 becomes 64, 48 stays.
  // Chroma is halved both ways for 4:2:0, and 128 is neutral.
  explicit Picture(const VideoSpec& spec)
      : width((spec.width + 15) & ~15), height((spec.height + 15) & ~15),
        y(static_cast<std::size_t>(width) * height),
        u(static_cast<std::size_t>(width / 2) * (height / 2), 128), v(u) {
    const int bars = static_cast<int>(spec.bars.size());
    for (int row = 0; row < height; ++row)
      for (int x = 0; x < width; ++x) {
        // Positions scale by the visible size, so padding would run past the last bar and is
        // clamped to it. With two bars and a width of 50, column 50 gives 2 and becomes 1.
        const int bar = spec.horizontal ? std::min(bars - 1, row * bars / spec.height)
                                        : std::min(bars - 1, x * bars / spec.width);
        y[static_cast<std::size_t>(row) * width + x] = spec.bars[static_cast<std::size_t>(bar)];
      }
  }
  // The planes point into this object's vectors without a copy, so the picture must outlive the
  // buffer's use.
  void Fill(th_ycbcr_buffer buffer) {
    buffer[0] = {width, height, width, y.data()};
    buffer[1] = {width / 2, height / 2, width / 2, u.data()};
    buffer[2] = {width / 2, height / 2, width / 2, v.data()};
  }
  // Declared before the planes because their initializers use both sizes, and members are
  // initialized in order of declaration.
  int width, height;
  std::vector<uint8_t> y, u, v;
};

class Tone {
public:
  explicit Tone(const VideoSpec& spec) : m_spec(spec) {
    vorbis_info_init(&m_info);
    m_ok = vorbis_encode_init_vbr(&m_info, spec.channels, spec.sampleRate, 0.4f) == 0;
    vorbis_comment_init(&m_comment);
    // The analysis state exists only if the encoder took the settings; the destructor tests the
    // same flag.
    if (m_ok) {
      vorbis_analysis_init(&m_dsp, &m_info);
      vorbis_block_init(&m_dsp, &m_block);
    }
    ogg_stream_init(&m_stream, 2);
  }
  ~Tone() {
    ogg_stream_clear(&m_stream);
    if (m_ok) {
      vorbis_block_clear(&m_block);
      vorbis_dsp_clear(&m_dsp);
    }
    vorbis_comment_clear(&m_comment);
    vorbis_info_clear(&m_info);
  }
  bool IsOk() const { return m_ok; }
  // Call with first true, then with false: the first call makes all three packets but sends only
  // the identification header, since the opening pages of all streams must precede any others.
  void Headers(std::vector<uint8_t>& out, bool first) {
    if (first) {
      vorbis_analysis_headerout(&m_dsp, &m_comment, &m_headers[0], &m_headers[1], &m_headers[2]);
      ogg_stream_packetin(&m_stream, &m_headers[0]);
      Flush(m_stream, out);
    } else {
      ogg_stream_packetin(&m_stream, &m_headers[1]);
      ogg_stream_packetin(&m_stream, &m_headers[2]);
      Flush(m_stream, out);
    }
  }
  // Encodes the tone up to the given time; true at the end.
  void EncodeUntil(double seconds, std::vector<uint8_t>& out) {
    const long total = static_cast<long>(m_spec.seconds * m_spec.sampleRate);
    // Times count from the start, and only samples not yet written are made. At 24 fps and 44100
    // Hz the first frame asks for 1837 samples, written as 1024 and 813.
    const long until = std::min(total, static_cast<long>(seconds * m_spec.sampleRate));
    while (m_written < until) {
      const int n = static_cast<int>(std::min(1024L, until - m_written));
      float** buffer = vorbis_analysis_buffer(&m_dsp, n);
      for (int i = 0; i < n; ++i) {
        // Time comes from the absolute sample number, so the sine runs on without a jump between
        // chunks.
        const double t = static_cast<double>(m_written + i) / m_spec.sampleRate;
        const float s = static_cast<float>(0.5 * std::sin(2 * M_PI * m_spec.toneHz * t));
        for (int c = 0; c < m_spec.channels; ++c)
          buffer[c][i] = s;
      }
      vorbis_analysis_wrote(&m_dsp, n);
      m_written += n;
      Drain(out);
    }
    if (m_written >= total && !m_ended) {
      // Zero samples tells Vorbis that the stream ends. m_ended keeps a later call from doing so
      // twice.
      vorbis_analysis_wrote(&m_dsp, 0);
      m_ended = true;
      Drain(out);
      Flush(m_stream, out);
    }
  }

private:
  void Drain(std::vector<uint8_t>& out) {
    while (vorbis_analysis_blockout(&m_dsp, &m_block) == 1) {
      vorbis_analysis(&m_block, nullptr);
      vorbis_bitrate_addblock(&m_block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&m_dsp, &packet) == 1)
        ogg_stream_packetin(&m_stream, &packet);
    }
    PageOut(m_stream, out);
  }

  const VideoSpec& m_spec;
  vorbis_info m_info;
  vorbis_comment m_comment;
  vorbis_dsp_state m_dsp;
  vorbis_block m_block;
  ogg_stream_state m_stream;
  ogg_packet m_headers[3];
  bool m_ok = false;
  bool m_ended = false;
  long m_written = 0;
};

} // namespace

std::vector<uint8_t> WriteVideo(const VideoSpec& spec) {
  std::vector<uint8_t> out;
  // Without bars the index in Picture would be -1, so this must come before it is built.
  if (spec.width <= 0 || spec.height <= 0 || spec.fps <= 0 || spec.bars.empty() || spec.keyFrameInterval <= 0)
    return out;
  th_info info;
  th_info_init(&info);
  Picture picture(spec);
  info.frame_width = static_cast<ogg_uint32_t>(picture.width);
  info.frame_height = static_cast<ogg_uint32_t>(picture.height);
  info.pic_width = static_cast<ogg_uint32_t>(spec.width);
  info.pic_height = static_cast<ogg_uint32_t>(spec.height);
  info.pic_x = 0;
  info.pic_y = 0;
  info.fps_numerator = static_cast<ogg_uint32_t>(spec.fps);
  info.fps_denominator = 1;
  info.aspect_numerator = 1;
  info.aspect_denominator = 1;
  info.colorspace = TH_CS_UNSPECIFIED;
  info.pixel_fmt = TH_PF_420;
  info.quality = spec.quality;
  info.keyframe_granule_shift = Shift(spec.keyFrameInterval + 1);
  std::unique_ptr<th_enc_ctx, void (*)(th_enc_ctx*)> encoder(th_encode_alloc(&info), th_encode_free);
  th_info_clear(&info);
  if (!encoder)
    return out;
  ogg_uint32_t interval = static_cast<ogg_uint32_t>(spec.keyFrameInterval);
  th_encode_ctl(encoder.get(), TH_ENCCTL_SET_KEYFRAME_FREQUENCY_FORCE, &interval, sizeof(interval));

  std::unique_ptr<Tone> tone(spec.sound ? new Tone(spec) : nullptr);
  // Checked before the video stream is set up, so this return has nothing to clear by hand.
  if (tone && !tone->IsOk())
    return out;
  ogg_stream_state video;
  ogg_stream_init(&video, 1);
  th_comment comment;
  th_comment_init(&comment);
  ogg_packet packet;
  bool first = true;
  // The first packet gets a page of its own, followed by the tone's first page; the other headers
  // gather until the flush after the loop.
  while (th_encode_flushheader(encoder.get(), &comment, &packet) > 0) {
    ogg_stream_packetin(&video, &packet);
    if (first) {
      if (spec.video)
        Flush(video, out);
      if (tone)
        tone->Headers(out, true);
      first = false;
    }
  }
  th_comment_clear(&comment);
  if (spec.video)
    Flush(video, out);
  if (tone)
    tone->Headers(out, false);

  const int frames = static_cast<int>(std::lround(spec.seconds * spec.fps));
  th_ycbcr_buffer buffer;
  picture.Fill(buffer);
  for (int f = 0; f < frames; ++f) {
    if (spec.video) {
      th_encode_ycbcr_in(encoder.get(), buffer);
      // The flag marks the last frame's packet as the end of the stream.
      while (th_encode_packetout(encoder.get(), f + 1 == frames, &packet) > 0)
        ogg_stream_packetin(&video, &packet);
    }
    if (tone)
      tone->EncodeUntil(static_cast<double>(f + 1) / spec.fps, out);
    if (spec.video)
      PageOut(video, out);
  }
  // Frames are rounded, so the tone may be longer: 0.51 seconds at 24 fps gives 12 frames, or 0.5
  // seconds, and the rest is written here.
  if (tone)
    tone->EncodeUntil(spec.seconds, out);
  if (spec.video)
    Flush(video, out);
  ogg_stream_clear(&video);
  return out;
}

} // namespace tsrvideo
