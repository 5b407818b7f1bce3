#pragma once

#include <Tessera/Game/ScreenEventSink.h>
#include <Tessera/Game/TObject.h>
#include <Tessera/Video/Video.h>

namespace tsr {

// A video from settings. It starts playing when built, and its clock and
// sound stand still while its screen is inactive.
class TVideo : public TObject, protected ScreenEventSink {
public:
  TVideo(Screen& screen, SettingsNode& node);
  ~TVideo() override;

  void UpdateLocalizedResources() override;
  TObject* Clone() const override;
  void CalcScene() override;
  void Render() override;
  RefCounterPtr<Graphic> GetGraphic() override;

  Video& GetVideo() const { return *m_video; }
  // Shrinks the picture to its box with the video's aspect ratio, then
  // scales it to the screen; the position stays.
  void AdjustMovieSize();

protected:
  void OnScreenActivate(Screen& screen) override;
  void OnScreenDeactivate(Screen& screen) override;

private:
  void StartMovie();

  RefCounterPtr<Video> m_video;
  bool m_keepAspectRatio = true;
  bool m_fitToScreen = false;
};

} // namespace tsr
