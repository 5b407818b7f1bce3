#pragma once

#include <DelveCore/MiniGames/InfluenceActivator/InfluenceActivatorPuzzleEngine.h>
#include <DelveCore/MiniGames/KeyItemPuzzleScreen.h>

#include <map>
#include <vector>

namespace tsr {
class TImage;
class TParticleEmitter;
class TSonoSound;
} // namespace tsr

namespace DelveCore {

class GameState;
class LocLayer;
class Location;

// A lock shown over the location: key items applied from the inventory to
// their keyholes enter the lock, and a click on a key turns it and slides
// its pistons. Once every piston is open the door handle turns.
class InfluenceActivatorPuzzleScreen : public KeyItemPuzzleScreen {
public:
  // The key items in activator order, and the keyholes that take them.
  static const wchar_t* const c_KeyItems[InfluenceActivatorState::c_MaxPistons];
  static const wchar_t* const c_Keyholes[InfluenceActivatorState::c_MaxPistons];

  InfluenceActivatorPuzzleScreen(Location& location, GameState& gameState, tsr::ScreenManager& manager,
                                 const std::wstring& path, tsr::ProgressInfo progress);
  ~InfluenceActivatorPuzzleScreen() override;

  // The lock is open and the handle has turned to its open angle.
  bool IsSolved() const override;
  void SetSolved() override;
  void SetGameState(MinigameState& state) override;
  void GetInstructionsId(std::wstring& id) const override { id = L"instructions/InfluenceActivatorPuzzle"; }
  MinigameEngine& GetEngine() override { return m_engine; }
  std::wstring GetGameName() const override { return L"Influence activator"; }
  void Recreate(tsr::ProgressInfo progress) override;
  void CalcScene() override;
  void RenderScene() override;

  InfluenceActivatorPuzzleEngine& GetActivatorEngine() { return m_engine; }
  tsr::TImage& GetActivatorImage(int index) const { return *m_activators[static_cast<std::size_t>(index)]; }
  tsr::TImage& GetPistonImage(int index) const { return *m_pistons[static_cast<std::size_t>(index)]; }
  tsr::TImage& GetDoorHandle() const { return *m_doorHandle; }
  const std::vector<int>& GetMovingPistons() const { return m_moving; }
  // World point; false for an index out of range or a key not in the lock.
  bool HitTestActivator(int index, const tsr::PointT<float>& point) const;
  void AcceptActivator(int index);
  void ApplyActivator(int index);

protected:
  void OnMouseButtonDown(tsr::MouseInput& input, const tsr::MouseInputButtonEvent& event) override;
  void OnTouchesBegan(tsr::TouchInput& input, const tsr::TouchInfoList& touches) override;

private:
  void OnRenderScene(LocLayer& layer, e_RenderZOrder order) override;
  void OnInventoryApplied(Location& location, ApplyInventoryEvent* event) override;
  void LoadProperties();
  void LoadImages();
  void InitPistons();
  void InitActivators();
  void OnClick(const tsr::MouseHitTestInfo& info);
  void Animate(float dt);
  bool AnimatePiston(int index, float dt);
  bool AnimateActivator(int index, float dt);
  void UpdateEffects();
  void Play(tsr::TSonoSound& sound);

  tsr::RefCounterPtr<LocLayer> m_front;
  InfluenceActivatorPuzzleEngine m_engine;
  Emitter m_moveSample;
  bool m_solved = false;
  tsr::RefCounterPtr<tsr::TSonoSound> m_drag, m_drop, m_dropFalse, m_click, m_pistonMove, m_doorOpen;
  std::vector<tsr::RefCounterPtr<tsr::TImage>> m_pistons, m_activators;
  tsr::RefCounterPtr<tsr::TImage> m_doorHandle;
  std::vector<int> m_moving;
  float m_pistonSpeed = 100.0f;
  float m_activatorSpeed = 90.0f;
  float m_slideDistance = 100.0f;
  float m_openAngle = -30.0f;
  float m_handleSpeed = -60.0f;
  std::map<int, Emitter> m_moveEffects;
};

} // namespace DelveCore
