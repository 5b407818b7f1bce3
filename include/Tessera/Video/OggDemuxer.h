#pragma once

#include <Tessera/Video/OggDataSource.h>
#include <Tessera/Video/TheoraDecoder.h>
#include <Tessera/Video/VorbisDecoder.h>

#include <memory>

namespace tsr {
namespace impl {

// Finds the Theora and Vorbis streams of an Ogg file and feeds their pages to the decoders.
class OggDemuxer {
public:
  // Bytes read at most before the headers must be complete.
  static const unsigned c_MaxHeaderBytes = 16u << 20;

  bool Load(InputRandomAccessStream& stream);
  bool Reset();
  bool HasVideo() const { return m_video != nullptr; }
  bool HasAudio() const { return m_audio != nullptr; }
  bool HasMoreData() const { return m_source.HasMoreData(); }
  bool AdvanceVideo();
  bool AdvanceAudio();
  double GetVideoBufTime() const { return m_video ? m_video->GetBufferPos() : 0; }
  double GetAudioBufEndTime() const { return m_audio ? m_audio->GetBufferPos() : 0; }
  double GetAudioBufDuration() const { return m_audio ? m_audio->GetBufferDuration() : 0; }
  double GetAudioBufStartTime() const { return m_audio ? GetAudioBufEndTime() - GetAudioBufDuration() : 0; }
  void GrabAudioBuffer(int16_t* destination, unsigned& count);
  bool GetAudioSettings(AudioParameters& parameters) const;
  int64_t GetFrameIndex() const { return m_video ? m_video->GetFrameIndex() : -1; }
  bool GetFrameSize(PointT<int>& size) const;
  void GetCurrentFrame(Image& image);
  void DecPPLevel();
  void SkipToFrame(int64_t target);
  TheoraDecoder* GetVideoDecoder() const { return m_video.get(); }
  VorbisDecoder* GetAudioDecoder() const { return m_audio.get(); }

private:
  bool LoadImpl();
  bool SourceFastForward(int64_t target);
  void QueuePage();
  // Takes the next page, buffering as needed, and queues it; false at the end of the data.
  bool NextQueuedPage();

  OggDataSource m_source;
  std::unique_ptr<TheoraDecoder> m_video;
  std::unique_ptr<VorbisDecoder> m_audio;
};

} // namespace impl
} // namespace tsr
