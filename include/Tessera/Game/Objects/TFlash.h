#pragma once

#include <Tessera/Game/TObject.h>

namespace tsr {

class FlashPlayer;

// A Flash movie from settings, started on its first frame and shown with the
// system cursor while the mouse is over it. Without a usable plug-in it stays
// inert: no player, nothing drawn, never playing.
class TFlash : public TObject {
public:
  TFlash(Screen& screen, SettingsNode& node);
  ~TFlash() override;

  void UpdateLocalizedResources() override;
  TObject* Clone() const override;
  void CalcScene() override;
  void Render() override;
  RefCounterPtr<Graphic> GetGraphic() override;

  // Null when no plug-in could be loaded.
  RefCounterPtr<FlashPlayer> GetFlashPlayer() const;
  // With fit to screen: the screen's size, shaped by the configured size when
  // the aspect ratio is kept.
  void AdjustSize();

private:
  RefCounterPtr<FlashPlayer> m_player;
  bool m_keepAspectRatio = false;
  bool m_fitToScreen = false;
  PointT<int> m_size;
  bool m_loop = false;
  bool m_firstFrame = true;
};

} // namespace tsr
