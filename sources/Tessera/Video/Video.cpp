/*
 * Plays a movie from an Ogg demuxer in step with a clock, showing its pictures through a sprite
 * and its sound through an audio renderer. CalcScene works out the play time, pulls pictures and
 * sound up to it and grabs one sound buffer; Render draws the sprite and hands that buffer on. The
 * pending flag passes the buffer between the two: PrepareAudio sets it, and Render clears it once
 * the sound is accepted. The play time is the accumulated time plus what the clock has run since,
 * so code that moves the position has to set the accumulated time and restart the clock.
 */
#include <Tessera/Video/Video.h>

#include <Tessera/Data/DataResourceLoader.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Graphics/GraphicFactory.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/Texture.h>
#include <Tessera/Imaging/Image.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FileSystem.h>
#include <Tessera/Nucleus/Stream.h>
#include <Tessera/Sound/AudioRenderer.h>
#include <Tessera/Video/OggDemuxer.h>

#include <chrono>

namespace tsr {

namespace {

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

Video::Video(Renderer& renderer, bool luminance)
    : m_renderer(&renderer), m_pixelType(luminance ? e_PixelType_Luminance : e_PixelType_RGBX8) {
  // The window keeps this object as a sink for activity changes, so the destructor has to remove
  // it again.
  renderer.GetWindow().AddSink(*this);
}

Video::~Video() {
  m_renderer->GetWindow().RemoveSink(*this);
  Clear();
}

// The sprite carries the position once there is one; without a picture the base graphic's own
// values answer.
ObjectZPosition Video::GetZPosition() const {
  return m_sprite ? m_sprite->GetZPosition() : Graphic::GetZPosition();
}

RectPlacement& Video::Placement() {
  return m_sprite ? m_sprite->Placement() : Graphic::Placement();
}

const RectPlacement& Video::Placement() const {
  return m_sprite ? static_cast<const Sprite&>(*m_sprite).Placement() : Graphic::Placement();
}

RectT<float> Video::GetPlacementRect(bool censored) const {
  return m_sprite ? m_sprite->GetPlacementRect(censored) : RectT<float>();
}

void Video::LoadMovieResource(const ResourceLocator& locator) {
  RefCounterPtr<InputRandomAccessStream> stream;
  if (!ResourceLoader::Instance().Data().OpenRandomAccessDataStream(locator, stream) || !stream)
    ExceptionStream() << L"Error loading video: source file is not found." << ExceptionEnd;
  LoadMovie(*stream);
}

void Video::LoadMovieFile(const std::wstring& path) {
  RefCounterPtr<InputRandomAccessStream> stream;
  FileSystem::Instance().OpenInputFileStream(path, stream);
  LoadMovie(*stream);
}

// Everything is built aside first, so that a file that fails leaves the
// video that was loaded before as it was.
void Video::LoadMovie(InputRandomAccessStream& stream) {
  std::unique_ptr<impl::OggDemuxer> demuxer(new impl::OggDemuxer);
  if (!demuxer->Load(stream))
    ExceptionStream() << L"Error loading video: failed to decode source file." << ExceptionEnd;
  // A file of sound only has no picture and no sprite.
  RefCounterPtr<Image> image;
  RefCounterPtr<Sprite> sprite;
  if (demuxer->HasVideo()) {
    PointT<int> size;
    if (!demuxer->GetFrameSize(size))
      ExceptionStream() << L"Error loading video: failed to obtain frame size." << ExceptionEnd;
    // This image in the wanted pixel type serves to create the texture. The renderer may choose
    // another type for the texture, and then the image is made again below to match it, since
    // PrepareVideo uploads this same image for each new picture.
    image = new Image(size.x, size.y, m_pixelType);
    RefCounterPtr<Texture> texture;
    m_renderer->GetGraphicFactory().CreateTexture(0, *image, RectT<int>(0, 0, size.x, size.y), texture);
    if (!texture)
      ExceptionStream() << L"Error loading video: failed to create texture." << ExceptionEnd;
    sprite = new Sprite(*m_renderer, *texture);
    e_PixelType textureType = e_PixelType_RGBA8;
    if (!texture->GetTexturePixelType(textureType))
      ExceptionStream() << L"Failed to obtain texture pixel type." << ExceptionEnd;
    if (textureType != image->GetPixelType())
      image = new Image(size.x, size.y, textureType);
  } else if (!demuxer->HasAudio()) {
    ExceptionStream() << L"Error loading video: failed to obtain frame size." << ExceptionEnd;
  }

  RefCounterPtr<AudioRenderer> audio;
  std::vector<int16_t> grabbed;
  AudioParameters parameters;
  if (demuxer->GetAudioSettings(parameters)) {
    audio = new AudioRenderer(parameters);
    // The size is counted in 16-bit units: with 16 bits per sample and a bufferSize of 88200 it is
    // 2 * 88200 / 2 = 88200 elements. GrabAudioBuffer writes into this storage without being told
    // its size.
    grabbed.assign(parameters.bitsPerSample / 8 * parameters.bufferSize / sizeof(int16_t), 0);
  }

  Clear();
  m_demuxer = std::move(demuxer);
  // Clear leaves the image and the sprite alone, so they are replaced here, with null for a file
  // of sound only.
  m_frameImage = image;
  m_sprite = sprite;
  m_audio = audio;
  m_grabbed.swap(grabbed);
  m_playing = false;
  m_playTime = 0;
  // PrepareVideo turns negative picture times away, so -1 equals no time it can show and the first
  // picture is not mistaken for one already shown.
  m_shownTime = -1;
  m_grabbedStart = m_grabbedDuration = 0;
  m_grabbedCount = 0;
  m_grabbedPending = false;
  m_accumulatedTime = 0;
  ResumeTimer();
}

void Video::Clear() {
  m_audio = nullptr;
  // Swapping with an empty vector gives the memory back, which clear() need not do.
  std::vector<int16_t>().swap(m_grabbed);
  m_grabbedPending = false;
  m_demuxer.reset();
  m_playing = false;
}

// A call during play changes only the loop flag.
void Video::Play(bool loop) {
  m_loop = loop;
  if (!m_demuxer || m_playing)
    return;
  m_playing = true;
  m_grabbedPending = false;
  if (m_audio)
    m_audio->Play();
  // Play goes on from the last time CalcScene worked out, and whatever the clock ran since loading
  // or before a pause is dropped. If that time was 5.00 and StopTimer brought the sum to 5.01,
  // play resumes at 5.00.
  m_accumulatedTime = m_playTime;
  ResumeTimer();
}

void Video::TogglePause() {
  if (!m_demuxer)
    return;
  if (m_playing) {
    if (m_audio)
      m_audio->Pause();
    m_playing = false;
    StopTimer();
  } else {
    Play(m_loop);
  }
}

// Rewinds to the start and leaves m_playing false, which Play needs when CalcScene loops the
// movie.
void Video::Stop() {
  if (!m_demuxer)
    return;
  if (m_audio)
    m_audio->Stop();
  m_demuxer->Reset();
  m_grabbedPending = false;
  m_grabbedStart = m_grabbedDuration = 0;
  m_playing = false;
  m_playTime = m_accumulatedTime = 0;
  m_shownTime = -1;
}

int64_t Video::GetFrameIndex() const {
  return m_demuxer ? m_demuxer->GetFrameIndex() : -1;
}

// A -1 in either dimension leaves the size as it is. Asking for 640 with a sprite width of 320
// gives a horizontal scale of 2.
void Video::SetMovieSize(const PointT<int>& size) {
  if (!m_sprite || size.x == -1 || size.y == -1 || m_sprite->GetWidth() <= 0 || m_sprite->GetHeight() <= 0)
    return;
  m_sprite->SetScaling(static_cast<float>(size.x) / static_cast<float>(m_sprite->GetWidth()),
                       static_cast<float>(size.y) / static_cast<float>(m_sprite->GetHeight()));
}

float Video::GetAudioVolume() const {
  return m_audio ? m_audio->GetVolume() : 0.0f;
}

void Video::SetAudioVolume(float volume) {
  if (m_audio)
    m_audio->SetVolumePersonal(volume);
}

// The sound of a paused video stays paused.
void Video::ResumeTimer() {
  m_clockRunning = true;
  m_clock.Restart();
  if (m_audio && m_playing)
    m_audio->Play();
}

// Time passes into the accumulated time only once per stop.
void Video::StopTimer() {
  if (m_clockRunning)
    m_accumulatedTime += m_clock.GetElapsedTime();
  m_clockRunning = false;
  if (m_audio)
    m_audio->Pause();
}

// A clock that already runs is left alone, as a restart would lose the time not yet accumulated.
// For a paused video the clock may start here, but CalcScene stays idle and Play sets the time
// anew.
void Video::OnWindowActivityChanged(Window& window) {
  if (!window.IsActive())
    StopTimer();
  else if (!m_clockRunning)
    ResumeTimer();
}

// The clock restarts at the picture reached; the sound starts again from there.
void Video::ForwardToFrame(int64_t frame) {
  if (!m_demuxer || !m_demuxer->HasVideo())
    return;
  m_demuxer->SkipToFrame(frame);
  m_grabbedPending = false;
  // A duration of zero switches off PrepareAudio's test against the last grabbed buffer. After a
  // jump back that test would turn away the new sound, which ends before the old buffer did.
  m_grabbedStart = m_grabbedDuration = 0;
  if (m_audio) {
    m_audio->Stop();
    if (m_playing)
      m_audio->Play();
  }
  m_playTime = m_demuxer->GetVideoBufTime();
  m_accumulatedTime = m_playTime;
  m_clock.Restart();
}

void Video::GetPerformanceInfo(int* frames, double* decodeRate, double* uploadRate) const {
  if (frames)
    *frames = m_framesShown;
  // Below a hundredth of a second of converting in total both rates are given as 0, since so small
  // a divisor says little. With 120 pictures in 0.5 seconds the decode rate is 240.
  const bool measured = m_convertSeconds >= 0.01;
  if (decodeRate)
    *decodeRate = measured ? m_framesShown / m_convertSeconds : 0;
  if (uploadRate)
    *uploadRate = measured && m_uploadSeconds > 0 ? m_framesShown / m_uploadSeconds : 0;
}

void Video::CalcScene() {
  if (!m_demuxer || !m_playing || !m_clockRunning)
    return;
  m_playTime = m_accumulatedTime + m_clock.GetElapsedTime();
  bool videoEnded = false, audioEnded = false;
  PrepareVideo(videoEnded);
  PrepareAudio(audioEnded);
  // The last sound may still be playing when both streams run out. A final buffer that starts at
  // 9.0 and lasts 1.0 holds the end back until the play time reaches 10.0.
  if (audioEnded && videoEnded && (!m_audio || m_playTime >= m_grabbedStart + m_grabbedDuration)) {
    Stop();
    if (m_loop)
      Play(true);
  }
}

// A video that falls behind decodes with less post-processing.
void Video::PrepareVideo(bool& ended) {
  if (!m_demuxer->HasVideo()) {
    ended = true;
    return;
  }
  // Pictures that are already late are passed over, and only the one reached is converted and
  // uploaded. With a play time of 1.00, a picture at 0.90 and steps of 0.04, it stops at 1.02.
  while (m_playTime > m_demuxer->GetVideoBufTime()) {
    if (!m_demuxer->AdvanceVideo()) {
      ended = true;
      break;
    }
    m_demuxer->DecPPLevel();
  }
  const double pictureTime = m_demuxer->GetVideoBufTime();
  // The same picture often stays current over several calls and is not uploaded twice.
  if (pictureTime == m_shownTime || pictureTime < 0)
    return;
  ++m_framesShown;
  m_shownTime = pictureTime;
  auto start = std::chrono::steady_clock::now();
  m_demuxer->GetCurrentFrame(*m_frameImage);
  m_convertSeconds += SecondsSince(start);
  start = std::chrono::steady_clock::now();
  m_sprite->GetTexture().UpdateTextureImage(0, *m_frameImage);
  m_uploadSeconds += SecondsSince(start);
}

void Video::PrepareAudio(bool& ended) {
  if (!m_demuxer->HasAudio()) {
    ended = true;
    return;
  }
  // Reads ahead by the length of the last grabbed buffer: at play time 3.0 with a length of 1.0 it
  // goes on until the decoded sound ends after 4.0.
  while (m_playTime + m_grabbedDuration >= m_demuxer->GetAudioBufEndTime()) {
    if (!m_demuxer->AdvanceAudio()) {
      ended = true;
      break;
    }
  }
  // The grabbed buffer must not be overwritten before Render has handed it over.
  if (m_grabbedPending)
    return;
  const double duration = m_demuxer->GetAudioBufDuration();
  if (duration <= 0)
    return;
  if (m_grabbedDuration != 0 && m_demuxer->GetAudioBufEndTime() < m_grabbedStart + m_grabbedDuration)
    return;
  m_grabbedDuration = duration;
  m_grabbedStart = m_demuxer->GetAudioBufStartTime();
  m_demuxer->GrabAudioBuffer(m_grabbed.data(), m_grabbedCount);
  m_grabbedPending = true;
}

void Video::Render() {
  if (!m_demuxer)
    return;
  if (m_sprite)
    m_sprite->Render();
  // When BufferData refuses, the flag stays set and the same buffer is offered again at the next
  // Render.
  if (m_playing && m_audio && m_grabbedPending &&
      m_audio->BufferData(m_grabbed.data(), m_grabbedCount, m_grabbedStart, m_playTime))
    m_grabbedPending = false;
}

} // namespace tsr
