/*
 * Builds a whole Ogg Vorbis stream in memory from samples that a callback supplies. Three header
 * packets go in first, then the audio in chunks: samples enter the analysis buffer, finished
 * blocks become packets, packets become pages, and pages are appended to the result. The libvorbis
 * objects are set up in order of dependency and cleared in reverse.
 */
#pragma once
// Ogg Vorbis streams encoded with libvorbisenc (VBR), frame by frame:
// fill(frame, values) writes the sample of each channel of the frame.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <vorbis/vorbisenc.h>

namespace tools {

using FrameFill = std::function<void(int frame, float* values)>;

// The whole stream, its end marked; empty when the encoder refuses the format.
inline std::string EncodeVorbis(int channels, int rate, int frames, float quality, int serial,
                                const FrameFill& fill) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
    vorbis_info_clear(&info);
    return std::string();
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, serial);
  std::string out;
  ogg_page page;
  const auto append = [&out, &page] {
    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
  };
  ogg_packet header, commentPacket, code;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &code);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentPacket);
  ogg_stream_packetin(&stream, &code);
  // Flushing ends the page even when it is not full, so that the audio starts on a fresh page, as
  // Vorbis in Ogg requires.
  while (ogg_stream_flush(&stream, &page))
    append();
  constexpr int c_Chunk = 1024;
  std::vector<float> values(static_cast<size_t>(channels));
  // Runs one round past the last samples to signal the end: 2500 frames give chunks of 1024, 1024
  // and 452, then n is -572 and 0 is submitted.
  for (int done = 0;; done += c_Chunk) {
    const int n = std::min(c_Chunk, frames - done);
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp, n);
      for (int i = 0; i < n; ++i) {
        fill(done + i, values.data());
        for (int c = 0; c < channels; ++c)
          buffer[c][i] = values[static_cast<size_t>(c)];
      }
    }
    vorbis_analysis_wrote(&dsp, n > 0 ? n : 0); // 0 ends the stream
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page))
          append();
      }
    }
    // Tested only after the blocks are drained, since the end signal releases the last ones.
    if (n <= 0)
      break;
  }
  while (ogg_stream_flush(&stream, &page))
    append();
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

} // namespace tools
