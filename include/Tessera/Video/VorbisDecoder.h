#pragma once

#include <Tessera/Sound/AudioParameters.h>
#include <Tessera/Video/BasicDecoder.h>

#include <vorbis/codec.h>

#include <cstdint>
#include <vector>

namespace tsr {
namespace impl {

// Decodes Vorbis sound into one second of interleaved 16-bit samples.
class VorbisDecoder : public BasicDecoder {
public:
  explicit VorbisDecoder(ogg_stream_state& state);
  ~VorbisDecoder() override;

  bool IsInitialized() const override { return m_headerCount == 3; }
  // The time at the end of the buffered sound.
  double GetBufferPos() const override;
  void Reset() override;

  // False when more pages are needed; true once the buffer is full.
  bool FillBuffer(bool force = false);
  double GetBufferDuration() const;
  bool IsBufferFull() const { return m_count >= m_parameters.bufferSize; }
  unsigned GetBufferCount() const { return m_count; }
  void DropData() { m_count = 0; }
  void GrabData(int16_t* destination, unsigned& count);
  const AudioParameters& GetAudioSettings() const { return m_parameters; }
  // Sound this decoder can play: 1 or 2 channels at 8,000 to 192,000 Hz.
  bool IsSupportedFormat() const;
  // floor(sample x 32767 + 0.5), saturated.
  static int16_t ToSample(float sample);

protected:
  void InitializeImpl() override;
  bool ProcessDataPacket(ogg_packet* packet) override;
  bool ProcessHeaderPacket(ogg_packet* packet) override;

private:
  void ClearCodec();

  int64_t m_samplePosition = 0;
  vorbis_info m_info;
  vorbis_comment m_comment;
  vorbis_dsp_state m_dsp;
  vorbis_block m_block;
  bool m_dspReady = false;
  AudioParameters m_parameters;
  unsigned m_count = 0;
  std::vector<int16_t> m_buffer;
};

} // namespace impl
} // namespace tsr
