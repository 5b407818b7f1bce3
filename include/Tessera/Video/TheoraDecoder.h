#pragma once

#include <Tessera/Graphics/Point.h>
#include <Tessera/Imaging/Image.h>
#include <Tessera/Video/BasicDecoder.h>

#include <theora/theora.h>

#include <cstdint>
#include <map>

namespace tsr {
namespace impl {

// Decodes Theora pictures, converts them to images and indexes key frames for seeking.
class TheoraDecoder : public BasicDecoder {
public:
  explicit TheoraDecoder(ogg_stream_state& state);
  ~TheoraDecoder() override;

  bool IsInitialized() const override { return m_headerCount == 3; }
  double GetBufferPos() const override { return m_bufferTime; }
  void Reset() override;
  // The next pictures start at this key frame: packets before it are skipped.
  void SeekToKeyFrame(int64_t keyFrame);

  int64_t GetFrameIndex() const;
  void GetFrameSize(PointT<int>& size) const;
  double GetFrameRate() const;
  // 4:2:0 pictures only.
  bool IsSupportedFormat() const;
  void DecPPLevel();
  int GetPPLevel() const { return m_ppLevel; }
  bool FindKeyFrame(int64_t target, int64_t& keyFrame, unsigned& pagePosition) const;
  bool FastForward(ogg_page* page, unsigned pagePosition, int64_t target);
  void GetCurrentFrame(Image& image);
  // Writes picture width x height RGBA pixels.
  void GetFrameRGB(uint8_t* out);
  void GetFrameLuminance(uint8_t* out);
  // The planes of the last decoded picture.
  bool GetPlanes(yuv_buffer& yuv);
  int64_t GetHighestFrame() const { return m_highestFrame; }
  // For tests and tools: the index entry a key frame would get.
  void IndexKeyFrame(int64_t frame, unsigned pagePosition);

protected:
  void InitializeImpl() override;
  bool ProcessDataPacket(ogg_packet* packet) override;
  bool ProcessHeaderPacket(ogg_packet* packet) override;

private:
  int64_t m_lastGranule = -1;
  theora_info m_info;
  theora_comment m_comment;
  theora_state m_decoder;
  bool m_decoderReady = false;
  // A key frame was decoded since the decoder was made: before it the planes are undefined.
  bool m_pictureReady = false;
  std::map<int64_t, unsigned> m_keyFrames;
  int64_t m_highestFrame = -1;
  double m_bufferTime = -1;
  int m_ppLevelMax = 0;
  int m_ppLevel = 0;
  int m_ppChange = 0;
  int64_t m_seekKeyFrame = -1;

  int GetGranuleShift() const;
};

} // namespace impl
} // namespace tsr
