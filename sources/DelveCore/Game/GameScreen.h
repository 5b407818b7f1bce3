#pragma once

#include <DelveCore/Game/GameScreenLoopController.h>
#include <DelveCore/Game/GameWaitedOp.h>
#include <DelveCore/Game/HOTaskWaitedOp.h>
#include <DelveCore/Game/ParallaxSwitchEffect.h>
#include <DelveCore/Game/PassageEffect.h>
#include <DelveCore/Game/TrophyPresenter.h>
#include <DelveCore/GameUI/TrophyPopup.h>
#include <DelveCore/Location/LocationEventSink.h>

#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Game/TCompositeScreen.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <memory>
#include <string>
#include <vector>

namespace tsr {
class ScreenManager;
class TObjectList;
} // namespace tsr

namespace DelveCore {

class FadeShieldScreen;
class GameState;
class GameUIFactory;
class GameUIScreen;
class HOCollector;
class Location;
class LocationScreen;
class ScoreCalculator;

// The screen of play ("project/Screens/Game"): the location screen under the
// in-game interface, the loop of play with its quit reason, and the list of
// operations the level scripts wait for.
class GameScreen : public tsr::TCompositeScreen, public GameScreenLoopController, public LocationEventSink {
public:
  GameScreen(GameState& state, tsr::ScreenManager& manager, GameUIFactory& factory,
             tsr::ProgressInfo progress);
  ~GameScreen() override;

  GameState& GetGameState() const { return *m_state; }
  tsr::ScreenManager& GetScreenManager() const { return *m_manager; }
  GameUIScreen& GetGameUI() const { return *m_gameUI; }
  LocationScreen* GetLocationScreen() const { return m_locationScreen.Get(); }
  // The location of the location screen, null without one.
  Location* GetLocation() const;
  FadeShieldScreen& GetFadeShield() const { return *m_shield; }
  const PassageEffect& GetPassageEffect() const { return m_passageEffect; }

  void Recreate(tsr::ProgressInfo progress) override;
  void CalcScene() override;
  void RenderScene() override;
  void OnInitScreenLoop(bool continued) override;

  using tsr::TCompositeScreen::QuitScreenLoop;
  // Several calls in one frame leave the values of the last.
  void QuitScreenLoop(e_GameNavigate reason, const std::wstring& info) override;
  // Ends the loop behind a fade to black; the info is dropped, so the loop
  // ends with the reason and an empty info.
  void FadeQuitScreenLoop(e_GameNavigate reason, const std::wstring& info) override;
  void OnPassageEntered(Location& location, LocPassage* passage) override;
  void OnPortalEntered(Location& location, LocPortal* portal) override;

  void BeginScreenLoop();
  void EndScreenLoop();
  e_GameNavigate GetQuitReason() const { return m_quitReason; }
  std::wstring GetQuitInfo() const { return m_quitInfo; }

  void AddWaitedOp(GameWaitedOp& op);
  // An empty id: whether anything is waited for.
  bool IsOpWaited(const std::wstring& id) const;
  // Removes every operation with exactly that id; the loop goes on.
  void CancelWaitedOp(const std::wstring& id);
  void ClearWaitedOps() { m_waitList.clear(); }
  // Drops finished operations: the loop ends with 0 for each, 1 when none is left.
  void CheckWaitList();

  // The screen hears the events of the location screen's location.
  void SetLocation(LocationScreen* screen);
  void SetCompositeScreens();
  // Binds the interface's panel to the collector; the wait is over when its task is solved.
  template <class Collector> void StartHOTask(Collector& collector, tsr::RefCounterPtr<GameWaitedOp>& op) {
    BindHOTask(&collector);
    op = new HOTaskWaitedOp(collector);
  }
  void SetScoreCalculator(ScoreCalculator* calculator);
  // A new trophy with a popup is announced modally while a location is
  // shown, once no search is under way: a search is not cut into.
  void AddTrophy(const std::wstring& id);
  // Announces the first trophy held back, when nothing holds it back any more.
  void ShowPendingTrophies();
  TrophyPresenter& GetTrophyPresenter() const { return *m_trophyPresenter; }
  // Null when the project has no "Popups/Trophy".
  TrophyPopup* GetTrophyPopup() const { return m_trophyPopup.Get(); }
  void Dispose();

protected:
  void OnKeyDown(tsr::KeyboardInput& input, tsr::e_Key key) override;

private:
  void BindHOTask(HOCollector* collector);

  tsr::RefCounterPtr<GameState> m_state;
  tsr::RefCounterPtr<tsr::ScreenManager> m_manager;
  tsr::RefCounterPtr<GameUIFactory> m_factory;
  tsr::ScreenRefCounterPtr<GameUIScreen> m_gameUI;
  tsr::ScreenRefCounterPtr<LocationScreen> m_locationScreen;
  tsr::ScreenRefCounterPtr<FadeShieldScreen> m_shield;
  PassageEffect m_passageEffect;
  ParallaxSwitchEffect m_parallaxEffect;
  std::unique_ptr<TrophyPresenter> m_trophyPresenter;
  tsr::RefCounterPtr<tsr::TObjectList> m_objectCache;
  e_GameNavigate m_quitReason = e_GameNavigate_WaitedOpOver;
  std::wstring m_quitInfo;
  std::vector<tsr::RefCounterPtr<GameWaitedOp>> m_waitList;
  tsr::ScreenRefCounterPtr<TrophyPopup> m_trophyPopup;
  std::vector<tsr::RefCounterPtr<TrophyInfo>> m_pendingTrophies;
  bool m_showingTrophies = false;
};

} // namespace DelveCore
