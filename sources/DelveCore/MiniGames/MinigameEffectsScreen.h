#pragma once

#include <DelveCore/Location/LocLayerEventSink.h>
#include <DelveCore/Location/RectBinding.h>
#include <DelveCore/MiniGames/MinigameScreen.h>

#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Game/TCompositeScreen.h>

namespace tsr {
class TButton;
class TImage;
class TMessage;
class TParticleEmitter;
class TSonoSound;
class TSpriteAni;
} // namespace tsr

namespace DelveCore {

class Location;

// Wraps a running puzzle: the skip button after its countdown, undo, the
// solved effects and the statistics events.
class MinigameEffectsScreen : public tsr::TCompositeScreen, public RectBinding, private LocLayerEventSink {
public:
  // Without a location the wrapper draws its own objects over the puzzle.
  MinigameEffectsScreen(Location* location, InstructionsShower& remark, tsr::ScreenManager& manager,
                        MinigameScreen& game);
  ~MinigameEffectsScreen() override;

  // Over once the puzzle screen reports its ending shown (or the puzzle was
  // skipped) and the wrapper's solved effects are done.
  bool IsSolvedWithEffects() const;
  bool IsSkipped() const { return m_skipped; }
  float GetSkipProgress() const;
  void SetSkipProgress(float progress);
  // The window rectangle of "Skip", 0.7 of its width.
  bool GetRectBinding(tsr::RectT<float>& rect) const override;
  MinigameScreen& GetGameScreen() const { return *m_game; }
  tsr::TButton& GetSkipButton() const { return *m_skip; }
  tsr::TButton& GetUndoButton() const { return *m_undo; }
  // Where a remark bubble stands while the puzzle shows: its layout's
  // "RemarkPlace" ("Position", "Center"); false when it names none.
  bool LoadRemarkPlace(tsr::RectPlacement& placement) const;

  void CalcScene() override;
  void RenderScene() override;
  void OnInitScreenLoop(bool continued) override;
  void Recreate(tsr::ProgressInfo progress) override;

protected:
  void OnButtonClick(tsr::TButton& button) override;

private:
  void OnRenderScene(LocLayer& layer, e_RenderZOrder order) override;
  void CountDown(float dt);
  void HideSolvedEffects();

  tsr::RefCounterPtr<tsr::ScreenManager> m_manager;
  tsr::RefCounterPtr<Location> m_location;
  tsr::ScreenRefCounterPtr<MinigameScreen> m_game;
  tsr::RefCounterPtr<tsr::TButton> m_skip, m_undo;
  tsr::RefCounterPtr<tsr::TImage> m_skipEmpty, m_skipFilled;
  tsr::RefCounterPtr<tsr::TMessage> m_confirmSkip;
  bool m_done = false;
  bool m_skipped = false;
  float m_timeAfterSkip = 3.0f;
  float m_timeAfterSkipLeft = 3.0f;
  tsr::RefCounterPtr<tsr::TParticleEmitter> m_solvedEmitter, m_skip1, m_skip2;
  tsr::RefCounterPtr<tsr::TSpriteAni> m_solvedAnimation;
  tsr::RefCounterPtr<tsr::TSonoSound> m_solvedSound;
  float m_timeBeforeSkip = 5.0f;
  float m_timeBeforeSkipLeft = 5.0f;
  float m_barBorder = 0.0f;
};

} // namespace DelveCore
