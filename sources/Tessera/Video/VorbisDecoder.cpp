/*
 * Decodes Vorbis packets into a buffer of interleaved 16-bit samples. Three header packets set up
 * the codec; after that FillBuffer takes decoded floats from libvorbis, feeding it further packets
 * when it runs dry, and GrabData hands the samples out and empties the buffer. m_dspReady tells
 * whether the synthesis state exists, and guards both its use and its release.
 */
#include <Tessera/Video/VorbisDecoder.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tsr {
namespace impl {

VorbisDecoder::VorbisDecoder(ogg_stream_state& state) : BasicDecoder(state) {
  // InitializeImpl clears these structures before setting them up, so they have to be valid
  // beforehand.
  vorbis_info_init(&m_info);
  vorbis_comment_init(&m_comment);
  Initialize();
}

VorbisDecoder::~VorbisDecoder() {
  ClearCodec();
}

void VorbisDecoder::ClearCodec() {
  // The block goes before the synthesis state it belongs to, and the info goes last because that
  // state refers to it.
  if (m_dspReady) {
    vorbis_block_clear(&m_block);
    vorbis_dsp_clear(&m_dsp);
  }
  m_dspReady = false;
  vorbis_comment_clear(&m_comment);
  vorbis_info_clear(&m_info);
}

void VorbisDecoder::InitializeImpl() {
  m_count = 0;
  m_samplePosition = 0;
  m_buffer.clear();
  m_headerCount = 0;
  m_parameters = AudioParameters();
  ClearCodec();
  vorbis_info_init(&m_info);
  vorbis_comment_init(&m_comment);
}

bool VorbisDecoder::IsSupportedFormat() const {
  return m_info.channels >= 1 && m_info.channels <= 2 && m_info.rate >= 8000 && m_info.rate <= 192000;
}

bool VorbisDecoder::ProcessHeaderPacket(ogg_packet* packet) {
  if (vorbis_synthesis_headerin(&m_info, &m_comment, packet) != 0)
    return false;
  if (++m_headerCount == 3) {
    if (!IsSupportedFormat() || vorbis_synthesis_init(&m_dsp, &m_info) != 0) {
      // The count stays at 3 only when the codec is ready.
      m_headerCount = 2;
      return false;
    }
    vorbis_block_init(&m_dsp, &m_block);
    m_dspReady = true;
    m_parameters.channels = static_cast<uint8_t>(m_info.channels);
    m_parameters.samplesPerSecond = static_cast<int>(m_info.rate);
    m_parameters.bitsPerSample = 16;
    // Room for one second of sound: 44100 Hz in stereo gives 88200 samples.
    m_parameters.bufferSize = static_cast<unsigned>(m_info.rate) * static_cast<unsigned>(m_info.channels);
    m_buffer.assign(m_parameters.bufferSize, 0);
  }
  return true;
}

bool VorbisDecoder::ProcessDataPacket(ogg_packet* packet) {
  if (vorbis_synthesis(&m_block, packet) == 0)
    vorbis_synthesis_blockin(&m_dsp, &m_block);
  return true;
}

// Rounds to the nearest step and clamps before the cast: 0.5 becomes 16384, and 1.5 becomes 32767
// instead of overflowing.
int16_t VorbisDecoder::ToSample(float sample) {
  const double value = std::floor(static_cast<double>(sample) * 32767.0 + 0.5);
  return static_cast<int16_t>(std::min(32767.0, std::max(-32768.0, value)));
}

bool VorbisDecoder::FillBuffer(bool /*force*/) {
  if (!m_dspReady)
    return false;
  const unsigned channels = m_parameters.channels;
  while (m_count < m_parameters.bufferSize) {
    float** pcm = nullptr;
    const int available = vorbis_synthesis_pcmout(&m_dsp, &pcm);
    if (available > 0) {
      const unsigned room = (m_parameters.bufferSize - m_count) / channels;
      const int n = std::min(available, static_cast<int>(room));
      if (n <= 0)
        break;
      for (int i = 0; i < n; ++i)
        for (unsigned c = 0; c < channels; ++c)
          m_buffer[m_count++] = ToSample(pcm[c][i]);
      // Only the frames copied are marked as read; the rest come back at the next call.
      vorbis_synthesis_read(&m_dsp, n);
      // With a known granule position of 10000 and 24 of 1024 frames left unread, the position is
      // 9976.
      if (m_dsp.granulepos < 0)
        m_samplePosition += n;
      else
        m_samplePosition = m_dsp.granulepos - (available - n);
    } else if (!ProcessNextPacket()) {
      return false;
    }
  }
  return true;
}

double VorbisDecoder::GetBufferPos() const {
  return m_parameters.samplesPerSecond
             ? static_cast<float>(m_samplePosition) / static_cast<float>(m_parameters.samplesPerSecond)
             : 0;
}

double VorbisDecoder::GetBufferDuration() const {
  if (!m_parameters.samplesPerSecond || !m_parameters.channels)
    return 0;
  return static_cast<double>(m_count) / m_parameters.channels / m_parameters.samplesPerSecond;
}

// The count covers all channels together. A null destination still empties the buffer.
void VorbisDecoder::GrabData(int16_t* destination, unsigned& count) {
  count = m_count;
  if (destination && count)
    std::memcpy(destination, m_buffer.data(), count * sizeof(int16_t));
  m_count = 0;
}

void VorbisDecoder::Reset() {
  m_count = 0;
  m_samplePosition = 0;
  ResetStream();
}

} // namespace impl
} // namespace tsr
