/*
 * Declares a movie player that joins the game's player interface to the renderer's display events.
 * The movie comes from a counted source stream and is played through the instance, view and stream
 * objects owned here. Loading is split between LoadMovie and ContinueLoad, so the state of a
 * partly fed movie lives in the fields.
 */
#pragma once

#include "Flash/FlashPlayerImpl.h"

#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <memory>

namespace tsr {
class InputStream;
namespace impl {

class NPluginInstance;
class NPluginScriptableObject;
class NPluginStream;
class NPluginView;

// Plays a movie through the plug-in: feeds it 64 KiB a step, drives its view
// once per frame, and after Destroy lives three more displays.
class FlashPlayerNPluginImpl : public FlashPlayerImpl, public RendererEventSink {
public:
  FlashPlayerNPluginImpl(Renderer& renderer, const RectT<int>& rect);
  ~FlashPlayerNPluginImpl() override;

  void SetPlayerPos(const RectT<int>& rect, bool force) override;
  void LoadMovie(InputStream& stream) override;
  void ContinueLoad() override;
  PointT<int> GetDefaultMovieSize() const override;
  int GetTotalFrames() const override;
  int GetCurrentFrame() const override;
  void Play() override;
  void Pause() override;
  bool IsPlaying() const override;
  void Rewind() override;
  void GotoFrame(int frame) override;
  void GotoLabel(const std::wstring& label) override;
  void Render(bool render, const RectT<float>& worldRect) override;
  void Destroy() override;

  void OnBeforeDisplay(Renderer& renderer) override;
  void OnBeforeDestroy(Renderer& renderer) override;

private:
  Renderer& m_renderer;
  // Declared before the view and the stream: members are destroyed in reverse order, so by default
  // the instance goes last.
  std::unique_ptr<NPluginInstance> m_instance;
  // Borrowed: the instance deletes the object it hands out, so it must not be deleted here or used
  // after m_instance is gone.
  NPluginScriptableObject* m_scriptableObject = nullptr;
  std::unique_ptr<NPluginView> m_view;
  std::unique_ptr<NPluginStream> m_stream;
  RefCounterPtr<InputStream> m_source;
  bool m_drawnThisFrame = false;
  int m_destroyCountdown = 0;
  int m_bytesFed = 0;
};

} // namespace impl
} // namespace tsr
