#pragma once

#include <DelveCore/MiniGames/Collapse/CollapsePuzzleEngine.h>
#include <DelveCore/MiniGames/MinigameScreen.h>

#include <Tessera/Graphics/Color.h>

#include <map>
#include <vector>

namespace tsr {
class TImage;
class TMessage;
class TPanel;
class TParticleEmitter;
class TSonoSound;
class XmlNode;
} // namespace tsr

namespace DelveCore {

// Draws the Collapse board from sample images, highlights the group under
// the pointer, animates removals, falls and slides, and plays hints.
class CollapsePuzzleScreen : public MinigameScreen {
public:
  CollapsePuzzleScreen(tsr::ScreenManager& manager, const std::wstring& path, tsr::ProgressInfo progress);
  ~CollapsePuzzleScreen() override;

  // Once the last blocks have vanished; never while a hint plays.
  bool IsSolved() const override;
  void SetSolved() override;
  void SetGameState(MinigameState& state) override;
  void WriteGameState(tsr::XmlNode& node) override;
  void GetInstructionsId(std::wstring& id) const override { id = L"instructions/CollapsePuzzle"; }
  MinigameEngine& GetEngine() override { return m_engine; }
  std::wstring GetGameName() const override { return L"Collapse"; }
  bool IsUndoSupported() const override { return true; }
  void UndoStep() override { Undo(); }
  void Recreate(tsr::ProgressInfo progress) override;
  void CalcScene() override;
  void RenderScene() override;

  CollapsePuzzleEngine& GetCollapseEngine() { return m_engine; }
  bool IsAnimating() const { return m_animating; }
  bool IsPlayingHint() const { return m_hintPlaying; }
  // The particle effects of removed blocks still alive.
  std::size_t GetEffectCount() const { return m_emitters.size(); }
  // The window point at the centre of a cell's image; false without one.
  bool GetCellWindowPoint(const tsr::PointT<int>& cell, tsr::PointT<int>& point) const;
  void Help();
  void Undo();
  void Restart();

protected:
  void OnKeyDown(tsr::KeyboardInput& input, tsr::e_Key key) override;
  void OnMouseButtonDown(tsr::MouseInput& input, const tsr::MouseInputButtonEvent& event) override;
  void OnMouseMove(tsr::MouseInput& input, const tsr::MouseHitTestInfo& info) override;
  void OnButtonClick(tsr::TButton& button) override;
  void OnTouchesBegan(tsr::TouchInput& input, const tsr::TouchInfoList& touches) override;
  void OnTouchesMoved(tsr::TouchInput& input, const tsr::TouchInfoList& touches) override;

private:
  using Image = tsr::RefCounterPtr<tsr::TImage>;
  using Emitter = tsr::RefCounterPtr<tsr::TParticleEmitter>;

  void CreateCellSamples();
  void InitGameField();
  void ClearGameField();
  tsr::PointT<float> CellTranslation(int column, int row) const;
  tsr::PointT<int> HitTest(const tsr::PointT<int>& windowPoint) const;
  void HilightCells(const tsr::PointT<int>& cell);
  void HilightUnderMouse();
  void OnMove(const tsr::PointT<int>& windowPoint);
  void OnClick(const tsr::PointT<int>& windowPoint);
  void ClickCell(const tsr::PointT<int>& cell);
  void Animate(float dt);
  bool StepProcess();
  void AnimateDisappear(float dt);
  void AnimateMove(float dt);
  void PlayHint(float dt);
  void StopSounds();
  void StartEmitter(const tsr::TImage& image);
  void StopEmitter(const tsr::TImage& image);
  void NoMoreMoves();
  // Takes back the clicks the hint has made and ends it.
  void RewindHint();
  // Ends the click's animation with the board settled.
  void SettleAtOnce();
  tsr::RefCounterPtr<CollapseState> CopyOfState() const;
  Image& CellImage(const tsr::PointT<int>& cell);

  std::wstring m_path;
  CollapsePuzzleEngine m_engine;
  tsr::RefCounterPtr<tsr::TMessage> m_noMoreMoves;
  tsr::RefCounterPtr<tsr::TSonoSound> m_mouseOver, m_dissolve, m_fall, m_merge, m_undo;
  Emitter m_emitterSample;
  tsr::RefCounterPtr<tsr::TPanel> m_board;
  tsr::RefCounterPtr<tsr::TObjectList> m_sampleList;
  std::vector<std::vector<Image>> m_cells;
  std::map<std::wstring, Image> m_samples;
  float m_cellWidth = 0.0f;
  float m_cellHeight = 0.0f;
  tsr::PointT<float> m_boardOffset;
  float m_disappearSpeed = 0.25f;
  float m_disappearMinSize = 4.0f;
  float m_moveSpeed = 10.0f;
  float m_hintTime = 1.0f;
  tsr::Color m_hilightColor = tsr::Color(128, 128, 128, 255);
  bool m_animating = false;
  std::vector<Image> m_hilighted;
  std::vector<Image> m_disappearing;
  std::vector<Emitter> m_emitters;
  CollapsePuzzleEngine::Moves m_moves;
  CollapsePuzzleEngine::Points m_hintSteps;
  // The clicks the running hint has made.
  int m_hintClicks = 0;
  bool m_hintPlaying = false;
  float m_hintTimer = 0.0f;
  // The board and history as the hint found them: what a save or a leave keeps.
  tsr::RefCounterPtr<CollapseState> m_beforeHint;
  tsr::PointT<int> m_hovered{-1, -1};
};

} // namespace DelveCore
