/*
 * Plays a movie through a browser plug-in instance: a scriptable object takes the playback
 * commands, a stream feeds the file and a view draws the picture. LoadMovie feeds blocks until the
 * movie size is known, and each later ContinueLoad adds at most one more. The renderer's events
 * set the pace: Render marks the frame as drawn, and OnBeforeDisplay passes that mark to the view
 * and clears it. After Destroy the same event counts down to self-deletion, so the object must be
 * made with new and left alone by its former owner.
 */
#include "Flash/FlashPlayerNPluginImpl.h"

#include "Flash/NPluginInstance.h"
#include "Flash/NPluginPackageFactory.h"
#include "Flash/NPluginScriptableObject.h"
#include "Flash/NPluginStream.h"
#include "Flash/NPluginView.h"

#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/Stream.h>

#include <vector>

namespace tsr::impl {

namespace {
const uint32_t c_StepSize = 65536;
}

FlashPlayerNPluginImpl::FlashPlayerNPluginImpl(Renderer& renderer, const RectT<int>& rect)
    : m_renderer(renderer) {
  m_instance = std::make_unique<NPluginInstance>(NPluginPackageFactory::Instance().GetPackage(),
                                                 "application/x-shockwave-flash");
  if (!m_instance->GetScriptableObject(m_scriptableObject))
    ExceptionStream() << L"Failed to create flash scriptable object." << ExceptionEnd;
  m_view = std::make_unique<NPluginView>(renderer, rect, *m_instance);
  // Registered last, so a throw above leaves no sink behind in the renderer.
  m_renderer.AddSink(*this);
}

FlashPlayerNPluginImpl::~FlashPlayerNPluginImpl() {
  m_renderer.RemoveSink(*this);
  // Stream and view were made with the instance, so both go before it.
  m_stream.reset();
  m_view.reset();
  // The instance owns its scriptable object and lets it go before the plug-in instance.
  m_instance.reset();
  m_source = nullptr;
}

void FlashPlayerNPluginImpl::SetPlayerPos(const RectT<int>& rect, bool force) {
  m_view->SetViewPos(rect, force);
}

void FlashPlayerNPluginImpl::LoadMovie(InputStream& stream) {
  Pause();
  m_stream.reset();
  m_source = &stream;
  m_stream = std::make_unique<NPluginStream>(*m_instance, "Flash.swf", stream.GetSize());
  m_bytesFed = 0;
  // Goes on while either dimension is still zero. It also ends when the data runs out, since
  // ContinueLoad then drops m_stream, so a movie that reports no size cannot keep it running.
  while (m_stream) {
    const PointT<int> size = GetDefaultMovieSize();
    if (size.x != 0 && size.y != 0)
      break;
    ContinueLoad();
  }
}

// Feeds one block at most. If reads come full, 150000 bytes go as 65536, 65536 and 18928, and a
// fourth, empty read closes the stream.
void FlashPlayerNPluginImpl::ContinueLoad() {
  if (!m_stream || !m_source)
    return;
  std::vector<uint8_t> bytes(c_StepSize);
  uint32_t count = 0;
  m_source->Read(bytes.data(), c_StepSize, count);
  if (count == 0) {
    m_stream->Destroy(NPRES_DONE);
    m_stream.reset();
    m_source = nullptr;
    return;
  }
  const int32_t ready = m_stream->WriteReady();
  // A block is not split: its bytes have already left the source, so a plug-in that accepts fewer
  // than were read ends the load with an exception.
  if (ready < static_cast<int32_t>(count))
    ExceptionStream() << L"Flash movie file cannot be loaded by plug-in, stopped at: " << m_bytesFed + ready
                      << L"." << ExceptionEnd;
  if (m_stream->Write(m_bytesFed, static_cast<int32_t>(count), bytes.data()) != static_cast<int32_t>(count))
    ExceptionStream() << L"Flash movie file cannot be loaded by plug-in, stopped at write: " << m_bytesFed
                      << L"." << ExceptionEnd;
  m_bytesFed += static_cast<int>(count);
}

PointT<int> FlashPlayerNPluginImpl::GetDefaultMovieSize() const {
  return PointT<int>(static_cast<int>(m_scriptableObject->GetWidth()),
                     static_cast<int>(m_scriptableObject->GetHeight()));
}

int FlashPlayerNPluginImpl::GetTotalFrames() const {
  return m_scriptableObject->GetTotalFrames();
}
int FlashPlayerNPluginImpl::GetCurrentFrame() const {
  return m_scriptableObject->GetCurrentFrame();
}
void FlashPlayerNPluginImpl::Play() {
  m_scriptableObject->Play();
}
void FlashPlayerNPluginImpl::Pause() {
  m_scriptableObject->StopPlay();
}
bool FlashPlayerNPluginImpl::IsPlaying() const {
  return m_scriptableObject->IsPlaying();
}
void FlashPlayerNPluginImpl::Rewind() {
  m_scriptableObject->Rewind();
}
void FlashPlayerNPluginImpl::GotoFrame(int frame) {
  m_scriptableObject->GotoFrame(frame);
}
void FlashPlayerNPluginImpl::GotoLabel(const std::wstring& label) {
  m_scriptableObject->GotoLabel(label);
}

void FlashPlayerNPluginImpl::Render(bool render, const RectT<float>& worldRect) {
  m_view->Render(render, worldRect);
  // Combined with the earlier value, so a Render call with false does not undo a drawing one in
  // the same frame.
  m_drawnThisFrame = m_drawnThisFrame || render;
}

void FlashPlayerNPluginImpl::Destroy() {
  // Zero means not handed back; from 3, the third OnBeforeDisplay deletes the object.
  m_destroyCountdown = 3;
  // The texture holds the renderer, which must stay free to go first.
  m_view->ReleaseGraphics();
}

void FlashPlayerNPluginImpl::OnBeforeDisplay(Renderer&) {
  m_view->Display(m_drawnThisFrame);
  m_drawnThisFrame = false;
  // Has to stay the last step, as no member may be touched after it.
  if (m_destroyCountdown > 0 && --m_destroyCountdown == 0)
    delete this;
}

void FlashPlayerNPluginImpl::OnBeforeDestroy(Renderer&) {
  // Ends the countdown early, as a renderer being destroyed cannot be relied on for further
  // display events. An object not yet handed back is left to its owner.
  if (m_destroyCountdown > 0)
    delete this;
}

} // namespace tsr::impl
