/*
 * Places a Flash movie in the world and drives the object that plays it. LoadMovie hands over the
 * data; after that CalcScene continues the load, follows changes of placement and restarts a
 * looped movie, and Render draws. Drawing uses the world rectangle, while the implementation is
 * also told its window rectangle, converted through the projection. The player listens to the
 * window from construction to destruction, to send the position again after a mode change.
 */
#include <Tessera/Flash/FlashPlayer.h>

#include "Flash/FlashPlayerNPluginImpl.h"

#include <Tessera/Data/DataResourceLoader.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Data/ResourceLocator.h>
#include <Tessera/Graphics/CoordConv.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Graphics/WorldProjection.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FileSystem.h>
#include <Tessera/Nucleus/Stream.h>

namespace tsr {

FlashPlayer::FlashPlayer(Renderer& renderer, const WorldProjection& projection)
    : m_renderer(&renderer), m_projection(&projection),
      m_impl(new impl::FlashPlayerNPluginImpl(renderer, RectT<int>(0, 0, 80, 60))) {
  m_renderer->GetWindow().AddSink(*this);
}

FlashPlayer::~FlashPlayer() {
  // Leaves the window first, so no mode change reaches a player whose implementation is already
  // handed back.
  m_renderer->GetWindow().RemoveSink(*this);
  m_impl->Destroy();
}

void FlashPlayer::LoadMovie(InputStream& stream) {
  const bool wasPlaying = m_impl->IsPlaying();
  m_impl->Pause();
  m_impl->LoadMovie(stream);
  // A size set earlier stays; zero by zero means none was chosen, so the movie's own is taken.
  if (m_movieSize == PointT<int>(0, 0))
    m_movieSize = m_impl->GetDefaultMovieSize();
  if (wasPlaying)
    m_impl->Play();
}

void FlashPlayer::LoadMovieFile(const std::wstring& path) {
  RefCounterPtr<InputRandomAccessStream> stream;
  FileSystem::Instance().OpenInputFileStream(path, stream);
  LoadMovie(*stream);
}

void FlashPlayer::LoadMovieResource(const ResourceLocator& locator) {
  RefCounterPtr<InputStream> stream;
  if (!ResourceLoader::Instance().Data().OpenDataStream(locator, stream) || !stream)
    Exception::ThrowResourceNotFoundException(locator.GetString());
  LoadMovie(*stream);
}

// Fits the aspect inside size, in whole numbers. For 16:9, 800 by 600 gives 800 by 450; with 800
// by 300 the height of 450 is too great, so the result is 533 by 300. A zero in aspect turns the
// fitting off, which also keeps the divisions valid.
void FlashPlayer::SetMovieSize(const PointT<int>& size, bool keepAspect, const PointT<int>& aspect) {
  m_movieSize = size;
  if (keepAspect && aspect.x != 0 && aspect.y != 0) {
    m_movieSize.y = aspect.y * size.x / aspect.x;
    if (m_movieSize.y > size.y) {
      m_movieSize.y = size.y;
      m_movieSize.x = aspect.x * size.y / aspect.y;
    }
  }
}

void FlashPlayer::Play(bool loop) {
  m_impl->Play();
  m_loop = loop;
}

void FlashPlayer::TogglePause() {
  if (m_impl->IsPlaying())
    m_impl->Pause();
  else
    m_impl->Play();
}

// A looped movie counts as playing even in the gap between its end and the restart in CalcScene.
bool FlashPlayer::IsPlaying() const {
  return m_loop || m_impl->IsPlaying();
}
int FlashPlayer::GetTotalFrames() const {
  return m_impl->GetTotalFrames();
}
int FlashPlayer::GetCurrentFrame() const {
  return m_impl->GetCurrentFrame();
}
void FlashPlayer::Rewind() {
  m_impl->Rewind();
}
void FlashPlayer::GotoFrame(int frame) {
  m_impl->GotoFrame(frame);
}
void FlashPlayer::GotoLabel(const std::wstring& label) {
  m_impl->GotoLabel(label);
}

void FlashPlayer::CalcScene() {
  m_impl->ContinueLoad();
  UpdatePlayerPos(false);
  if (m_loop && !m_impl->IsPlaying()) {
    m_impl->Rewind();
    m_impl->Play();
  }
}

void FlashPlayer::Render(bool render) {
  m_impl->Render(render, GetPlacementRect(true));
  UpdateZPosition(*m_renderer);
}

RectT<float> FlashPlayer::GetPlacementRect(bool censored) const {
  return Placement().GetRect(static_cast<float>(m_movieSize.x), static_cast<float>(m_movieSize.y), censored);
}

void FlashPlayer::OnWindowModeChanged(Window&, int) {
  UpdatePlayerPos(true);
}

void FlashPlayer::UpdatePlayerPos(bool force) {
  const RectT<int> rect =
      m_projection->GetCoordConv(m_renderer->GetWindow()).WorldToWindow(GetPlacementRect(true));
  // An unchanged rectangle is not sent on; force gets past this after a window mode change, even
  // when the coordinates are equal.
  if (!force && rect == m_windowRect)
    return;
  m_windowRect = rect;
  m_impl->SetPlayerPos(rect, force);
}

} // namespace tsr
