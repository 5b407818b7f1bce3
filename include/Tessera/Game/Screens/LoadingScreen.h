#pragma once

#include <Tessera/Config/XmlPath.h>
#include <Tessera/Game/TScreen.h>
#include <Tessera/Graphics/Sprite.h>

namespace tsr {

class TSpriteBase;

extern const wchar_t* const c_Xml_LoadingScreenProgressDirection;
extern const wchar_t* const c_Xml_LoadingScreenProgressBarEmpty;
extern const wchar_t* const c_Xml_LoadingScreenProgressBarFull;

// A progress bar shown while the game loads on the main thread: the full
// bar is clipped to the progress, and a whole frame is drawn at most every
// 0.1 s (always at 0 and 1). A stopped game loop ends the load through
// impl::QuitException at the next calculation.
class LoadingScreen : public TScreen {
public:
  LoadingScreen(GameContext& context, ProgressInfo progress, const XmlPath& path);
  ~LoadingScreen() override;

  float GetProgress() const { return m_progress; }
  // Clamped to 0..1.
  void SetProgress(float progress);
  e_ProgressBarDirection GetDirection() const { return m_direction; }

  void Recreate(ProgressInfo progress) override;
  void CalcScene() override;
  void RenderScene() override;

private:
  float m_progress = 0;
  e_ProgressBarDirection m_direction;
  RefCounterPtr<TSpriteBase> m_emptyBar;
  RefCounterPtr<TSpriteBase> m_fullBar;
  double m_lastRedrawTime = 0;
};

} // namespace tsr
