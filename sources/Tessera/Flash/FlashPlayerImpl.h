#pragma once

#include <Tessera/Graphics/Point.h>
#include <Tessera/Graphics/Rect.h>

#include <string>

namespace tsr {
class InputStream;
namespace impl {

// What plays a movie behind a Flash player.
class FlashPlayerImpl {
public:
  virtual ~FlashPlayerImpl() = default;
  virtual void SetPlayerPos(const RectT<int>& rect, bool force) = 0;
  virtual void LoadMovie(InputStream& stream) = 0;
  virtual void ContinueLoad() = 0;
  virtual PointT<int> GetDefaultMovieSize() const = 0;
  virtual int GetTotalFrames() const = 0;
  virtual int GetCurrentFrame() const = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual bool IsPlaying() const = 0;
  virtual void Rewind() = 0;
  virtual void GotoFrame(int frame) = 0;
  virtual void GotoLabel(const std::wstring& label) = 0;
  // Draws the movie at the world rectangle when render is set.
  virtual void Render(bool render, const RectT<float>& worldRect) = 0;
  // Hands the implementation back; it deletes itself a few frames later.
  virtual void Destroy() = 0;
};

} // namespace impl
} // namespace tsr
