#pragma once

#include <DelveCore/MiniGames/KeyItemPuzzleScreen.h>
#include <DelveCore/MiniGames/Pivot/PivotPuzzleEngine.h>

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

// The pivot mechanism over the location: key items applied to their holders
// go in, then a click on a key turns it and scrolls its disk by one
// position. Disks are drawn with the layer "superback", keys and holders
// with the layer "back".
class PivotPuzzleScreen : public KeyItemPuzzleScreen {
public:
  PivotPuzzleScreen(Location& location, GameState& gameState, tsr::ScreenManager& manager,
                    const std::wstring& path, tsr::ProgressInfo progress);
  ~PivotPuzzleScreen() override;

  // The mechanism is solved and the last turn has ended.
  bool IsSolved() const override;
  void SetSolved() override;
  void SetGameState(MinigameState& state) override;
  void GetInstructionsId(std::wstring& id) const override;
  MinigameEngine& GetEngine() override { return m_engine; }
  std::wstring GetGameName() const override { return L"Pivot"; }
  void Recreate(tsr::ProgressInfo progress) override;
  void CalcScene() override;
  void RenderScene() override;

  PivotPuzzleEngine& GetPivotEngine() { return m_engine; }
  tsr::TImage& GetPiece(int index) const { return *m_pieces[static_cast<std::size_t>(index)]; }
  tsr::TImage& GetHolder(int index) const { return *m_holders[static_cast<std::size_t>(index)]; }
  tsr::TImage& GetDisk(int index) const { return *m_disks[static_cast<std::size_t>(index)]; }
  tsr::TImage& GetDiskClone(int index) const { return *m_diskClones[static_cast<std::size_t>(index)]; }
  // Target angles of the keys that are turning.
  const std::map<int, float>& GetTurningKeys() const { return m_rotating; }
  std::size_t GetRotateEffectCount() const { return m_rotateEffects.size(); }
  void TurnKey(int index);

protected:
  void OnMouseButtonDown(tsr::MouseInput& input, const tsr::MouseInputButtonEvent& event) override;
  void OnTouchesBegan(tsr::TouchInput& input, const tsr::TouchInfoList& touches) override;

private:
  using Image = tsr::RefCounterPtr<tsr::TImage>;

  void OnRenderScene(LocLayer& layer, e_RenderZOrder order) override;
  void OnInventoryApplied(Location& location, ApplyInventoryEvent* event) override;
  void LoadProperties();
  void LoadImages();
  void ArrangePieces();
  void ArrangeDisks();
  void StopTurning();
  void OnPress(const tsr::MouseHitTestInfo& info);
  void Animate(float dt);
  bool AnimatePiece(int index, float target, float dt);
  bool AnimateDisk(int index, float dt);
  void UpdateEffects();
  void StoreHint();
  // +1, 0 or -1 by the sign of the key's turning speed.
  float TurnSign() const;
  float StepWidth(int index) const;
  void SetDiskScroll(int index, float translation);

  tsr::RefCounterPtr<LocLayer> m_superback, m_back;
  PivotPuzzleEngine m_engine;
  bool m_solvedSeen = false;
  Emitter m_rotateSample;
  tsr::RefCounterPtr<tsr::TSonoSound> m_drag, m_drop, m_dropFalse, m_click, m_diskMove;
  std::vector<Image> m_pieces, m_holders, m_disks, m_diskClones;
  // The exact scroll of each disk; its images are drawn at whole units.
  std::vector<float> m_scroll;
  std::map<int, float> m_rotating;
  std::map<int, Emitter> m_rotateEffects;
  float m_pieceSpeed = -90.0f;
  float m_diskTime = 3.0f;
};

} // namespace DelveCore
