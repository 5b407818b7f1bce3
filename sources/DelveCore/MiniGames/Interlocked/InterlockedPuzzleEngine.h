#pragma once

#include <DelveCore/MiniGames/Interlocked/InterlockedConfiguration.h>
#include <DelveCore/MiniGames/Interlocked/InterlockedState.h>
#include <DelveCore/MiniGames/MinigameEngineT.h>
#include <DelveCore/MiniGames/PointerDragInput.h>

#include <vector>

namespace tsr {
class Screen;
class SettingsNode;
} // namespace tsr

namespace DelveCore {

// A frame of pieces that hold each other: each slides along one direction,
// and one pulled far enough with a free way to the field's edge slides out
// and fades. Solved when every piece is freed. Listens to the screen's mouse
// and touch input itself.
class InterlockedPuzzleEngine final : public MinigameEngineT<InterlockedState>, public PointerDragInput {
public:
  explicit InterlockedPuzzleEngine(tsr::Screen& screen);
  ~InterlockedPuzzleEngine();
  InterlockedPuzzleEngine(const InterlockedPuzzleEngine&) = delete;
  InterlockedPuzzleEngine& operator=(const InterlockedPuzzleEngine&) = delete;

  void SetActionListener(InterlockedActionListener* listener) { m_listener = listener; }

  void LoadConfiguration(const tsr::SettingsNode& node) override;
  void StartNewGame() override;
  void RestartGame() override;
  bool IsSolved() const override;
  void SetSolved() override;

  void CalcScene();
  void RenderScene();

  // From the state: home plus the stored position; empty for a bad index.
  tsr::RectT<float> GetPieceRect(int index) const;
  int GetConfigurationsCount() const { return static_cast<int>(m_configurations.size()); }
  const InterlockedPiece* FindPieceByImage(const tsr::TImage* image) const;
  int FindPieceIndexByImage(const tsr::TImage* image) const;

  const std::vector<InterlockedPiece>& GetPieces() const { return m_pieces; }
  const tsr::RectT<float>& GetGameField() const { return m_gameField; }
  float GetAutoSlideOffset() const { return m_autoSlideOffset; }
  bool IsDragging() const { return m_dragging; }
  int GetDraggedPiece() const { return m_draggedPiece; }
  bool IsSliding(int index) const;

  void SelectConfiguration(int index);
  void RestoreGameState();
  // The piece drawn topmost at the point; freed pieces are not hit.
  int HitTest(const tsr::PointT<float>& p) const;
  void StartDrag(const tsr::PointT<float>& p, int index);
  void DragTo(const tsr::PointT<float>& p);
  void StopDrag(bool notify);
  bool IsBlocked(const tsr::RectT<float>& r, const std::vector<std::wstring>& names) const;
  bool IsStopped(const tsr::RectT<float>& r, const std::wstring& name,
                 const std::vector<std::wstring>& names) const;
  bool CanAutoSlide(const InterlockedPiece& piece) const;

  // Any end of touches ends the drag, whatever their phases.
  void OnTouchesEnded(tsr::TouchInput& input, const tsr::TouchInfoList& touches) override;

protected:
  void OnPointerPress(const tsr::MouseHitTestInfo& info) override;
  void OnPointerMove(const tsr::MouseHitTestInfo& info) override;
  void OnPointerRelease(const tsr::MouseHitTestInfo& info) override;
  // Only a pointer coming back into the window stops without telling.
  void OnPointerCancel(e_CancelCause cause) override;

private:
  InterlockedConfiguration LoadLevel(const tsr::SettingsNode& node) const;
  // Takes the level's field and fresh copies of its pieces; the state is
  // left alone.
  void UseLevel(int index);
  void Notify(e_InterlockedAction action, int piece);
  tsr::PointT<float> WindowPosToEnginePos(const tsr::PointT<int>& window) const;
  // The reason a state cannot be used with these levels; empty when it can.
  std::wstring CheckState(const InterlockedState& state) const override;
  bool HoldsNoGame(const InterlockedState& state) const override;
  void CopyGameTo(InterlockedState& state) const override;
  void OnStateAdopted() override;

  tsr::Screen& m_screen;
  InterlockedActionListener* m_listener = nullptr;
  std::vector<InterlockedConfiguration> m_configurations;
  std::vector<InterlockedPiece> m_pieces;
  tsr::RectT<float> m_gameField;
  std::vector<int> m_drawOrder;
  std::vector<tsr::RefCounterPtr<tsr::TImage>> m_sliding;
  std::vector<tsr::RefCounterPtr<tsr::TImage>> m_fading;
  bool m_dragging = false;
  tsr::PointT<float> m_dragStart;
  int m_draggedPiece = -1;
  float m_fadeRate = 1.0f;
  float m_autoSlideSpeed = 75.0f;
  float m_autoSlideOffset = 50.0f;
};

} // namespace DelveCore
