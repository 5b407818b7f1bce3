#pragma once

#include <Tessera/Graphics/Graphic.h>
#include <Tessera/Imaging/PixelType.h>
#include <Tessera/Nucleus/RefCounter.h>
#include <Tessera/Nucleus/Timer.h>
#include <Tessera/Window/Window.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tsr {

class AudioRenderer;
class Image;
class InputRandomAccessStream;
class Renderer;
class ResourceLocator;
class Sprite;

namespace impl {
class OggDemuxer;
}

// An Ogg Theora video, with its Vorbis sound, drawn as a sprite. Pictures are
// decoded up to the play time of the video's own clock, and the sound goes to
// an audio renderer in one-second buffers stamped with their start time. The
// clock stops while the window is inactive. A file of sound only plays
// without a sprite.
class Video : public Graphic, private WindowEventSink {
public:
  Video(Renderer& renderer, bool luminance);
  ~Video() override;
  Video(const Video&) = delete;
  Video& operator=(const Video&) = delete;

  ObjectZPosition GetZPosition() const override;
  RectPlacement& Placement() override;
  const RectPlacement& Placement() const override;
  RectT<float> GetPlacementRect(bool censored) const override;

  // A failed load throws and leaves the video loaded before untouched.
  void LoadMovieResource(const ResourceLocator& locator);
  void LoadMovieFile(const std::wstring& path);
  void LoadMovie(InputRandomAccessStream& stream);
  void Clear();

  // While playing only the loop flag changes.
  void Play(bool loop);
  void TogglePause();
  // Rewinds to the start; the clock keeps running or stopped.
  void Stop();
  bool IsPlaying() const { return m_playing; }
  Sprite* GetSprite() const { return m_sprite.Get(); }
  int64_t GetFrameIndex() const;
  // Draws the video at that size; a coordinate of -1 leaves the size as it is.
  void SetMovieSize(const PointT<int>& size);
  float GetAudioVolume() const;
  // The sound no longer follows the game's sound-effects volume.
  void SetAudioVolume(float volume);
  void ResumeTimer();
  void StopTimer();
  // Decodes up to the frame and plays on from its picture time.
  void ForwardToFrame(int64_t frame);
  void GetPerformanceInfo(int* frames, double* decodeRate, double* uploadRate) const;

  // Once a frame: decodes what the play time has reached.
  void CalcScene();
  void Render();

private:
  void OnWindowActivityChanged(Window& window) override;
  void PrepareVideo(bool& ended);
  void PrepareAudio(bool& ended);

  RefCounterPtr<Renderer> m_renderer;
  std::unique_ptr<impl::OggDemuxer> m_demuxer;
  RefCounterPtr<Image> m_frameImage;
  RefCounterPtr<Sprite> m_sprite;
  RefCounterPtr<AudioRenderer> m_audio;
  e_PixelType m_pixelType;
  bool m_playing = false;
  bool m_loop = false;

  Timer m_clock;
  // Seconds; kept as exact as the pictures' times, so that a picture
  // reached by ForwardToFrame is the one shown.
  double m_playTime = 0;
  // The play time reached when the clock last stopped or restarted.
  double m_accumulatedTime = 0;
  bool m_clockRunning = false;
  double m_shownTime = -1;

  // The sound taken from the decoder and not yet accepted by the audio renderer.
  double m_grabbedStart = 0;
  double m_grabbedDuration = 0;
  unsigned m_grabbedCount = 0;
  bool m_grabbedPending = false;
  std::vector<int16_t> m_grabbed;

  int m_framesShown = 0;
  double m_convertSeconds = 0;
  double m_uploadSeconds = 0;
};

} // namespace tsr
