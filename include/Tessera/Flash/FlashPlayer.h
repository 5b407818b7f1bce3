#pragma once

#include <Tessera/Graphics/Graphic.h>
#include <Tessera/Graphics/Point.h>
#include <Tessera/Graphics/Rect.h>
#include <Tessera/Window/Window.h>

#include <string>

namespace tsr {

class InputStream;
class Renderer;
class ResourceLocator;
class WorldProjection;

namespace impl {
class FlashPlayerImpl;
}

// A Flash movie shown as a graphic, played by the plug-in configured under
// "FlashPlugin/Path". Creating one throws when no plug-in is installed.
class FlashPlayer : public Graphic, public WindowEventSink {
public:
  FlashPlayer(Renderer& renderer, const WorldProjection& projection);
  ~FlashPlayer() override;

  void LoadMovie(InputStream& stream);
  void LoadMovieFile(const std::wstring& path);
  void LoadMovieResource(const ResourceLocator& locator);

  PointT<int> GetMovieSize() const { return m_movieSize; }
  // With keepAspect, the largest size of the aspect that fits, width first.
  void SetMovieSize(const PointT<int>& size, bool keepAspect, const PointT<int>& aspect);

  void Play(bool loop);
  void TogglePause();
  bool IsPlaying() const;
  int GetTotalFrames() const;
  int GetCurrentFrame() const;
  void Rewind();
  void GotoFrame(int frame);
  void GotoLabel(const std::wstring& label);

  // Once per frame: feeds the movie on and follows the placement.
  void CalcScene();
  void Render(bool render);
  RectT<float> GetPlacementRect(bool censored) const override;

  void OnWindowModeChanged(Window& window, int change) override;

private:
  void UpdatePlayerPos(bool force);

  RefCounterPtr<Renderer> m_renderer;
  RefCounterPtr<const WorldProjection> m_projection;
  impl::FlashPlayerImpl* m_impl;
  PointT<int> m_movieSize;
  RectT<int> m_windowRect;
  bool m_loop = false;
};

} // namespace tsr
