#pragma once

#include <DelveCore/MiniGames/Jigsaw/JigsawConfiguration.h>
#include <DelveCore/MiniGames/Jigsaw/JigsawState.h>
#include <DelveCore/MiniGames/MinigameEngineT.h>
#include <DelveCore/MiniGames/PointerDragInput.h>

#include <vector>

namespace tsr {
class Screen;
class SettingsNode;
} // namespace tsr

namespace DelveCore {

// Where a point turned about the centre by the angle (degrees) lies.
tsr::PointT<float> Transform(const tsr::PointT<float>& centre, const tsr::PointT<float>& point, float angle);

// Tiles scattered at random turns, dragged, turned and bonded into groups;
// solved when one unturned group lies in its place. Listens to the screen's
// mouse and touch input itself.
class JigsawPuzzleEngine final : public MinigameEngineT<JigsawState>, public PointerDragInput {
public:
  // Placement attempts per tile before it is put in the middle.
  static constexpr int c_MaxPlacementTries = 10000;
  // Shuffles that came out solved before one group is turned instead.
  static constexpr int c_MaxSolvedShuffles = 16;

  explicit JigsawPuzzleEngine(tsr::Screen& screen);
  ~JigsawPuzzleEngine();
  JigsawPuzzleEngine(const JigsawPuzzleEngine&) = delete;
  JigsawPuzzleEngine& operator=(const JigsawPuzzleEngine&) = delete;

  void SetTileActionListener(JigsawTileActionListener* listener) { m_listener = listener; }
  // A figure of shapes rather than a picture: a group locks wherever its
  // shape fills free room of the figure that the rest can still fill, and
  // the puzzle is solved once every group is locked.
  void SetSameShapesInterchangeable(bool on) { m_interchangeable = on; }

  void LoadConfiguration(const tsr::SettingsNode& node) override;
  void StartNewGame() override;
  void RestartGame() override;
  bool IsSolved() const override;
  void SetSolved() override;

  void CalcScene();
  void RenderScene();

  int GetConfigurationsCount() const { return static_cast<int>(m_configurations.size()); }
  const JigsawConfiguration& GetConfiguration(int index) const {
    return m_configurations[static_cast<std::size_t>(index)];
  }
  const tsr::RectT<float>& GetTargetArea() const { return m_targetArea; }
  float GetBondDistance() const { return m_bondDistance; }
  bool IsDragging() const { return m_dragging; }
  int GetHoveredGroup() const { return m_hovered; }
  tsr::TImage* GetRotateSpot() const { return m_rotateSpot.Get(); }

  void SelectConfiguration(int index);
  void Shuffle();
  void AttachConfiguration();
  void AttachConfiguration(JigsawTileGroup& group, bool createImages);
  void EnsureVisible();
  void EnsureVisibleRotation(int index);
  tsr::RectT<float> GetRotatedRect(int index) const;
  // The group's pivot point in world coordinates.
  tsr::PointT<float> GetPivotPoint(const JigsawTileGroup& group) const;
  static tsr::PointT<float> GetRotatedTopLeft(const JigsawTile& tile);
  static tsr::PointT<float> GetRelativePos(const tsr::PointT<float>& point, const JigsawTile& tile);
  bool HitTest(const tsr::PointT<float>& p, int& index, bool* atHome = nullptr) const;
  bool HitTestGroup(const tsr::PointT<float>& p, int index, bool* atHome = nullptr) const;
  bool HitTestRotateSpot(const tsr::PointT<float>& p) const;
  bool IsAtHome(const JigsawTileGroup& group) const;
  void MoveGroup(JigsawTileGroup& group, const tsr::PointT<float>& topLeft);

  // Pointer actions in world coordinates.
  void OnClick(const tsr::PointT<float>& p);
  void OnMove(const tsr::PointT<float>& p, bool overOtherObject);
  void OnRelease(const tsr::PointT<float>& p);
  void DoRotate(const tsr::PointT<float>& p);
  void StopDrag();

  // The right button turns; a move with the left button down but no drag
  // only hides the rotate spot.
  void OnMouseButtonUp(tsr::MouseInput& input, const tsr::MouseInputButtonEvent& event) override;
  void OnMouseMove(tsr::MouseInput& input, const tsr::MouseHitTestInfo& info) override;

protected:
  void OnPointerPress(const tsr::MouseHitTestInfo& info) override;
  void OnPointerMove(const tsr::MouseHitTestInfo& info) override;
  void OnPointerRelease(const tsr::MouseHitTestInfo& info) override;
  void OnPointerCancel(e_CancelCause cause) override;

private:
  JigsawConfiguration LoadLevel(const tsr::SettingsNode& node) const;
  void ShuffleOnce();
  // Takes the level's area, bond distance and rotate spot, without a shuffle.
  void UseLevel(int index);
  // Solved by play or by the stored flag: input is ignored.
  bool IsOver() const;
  void StartDrag(const tsr::PointT<float>& p, int index);
  void DragTo(const tsr::PointT<float>& p);
  bool Drop();
  bool AdjustGroupPos(int index);
  // Locks the group where its shape fills free room of the figure, closer
  // than the distance; true when it locked.
  bool LockInFigure(int index, float distance);
  bool Merge(int index, bool keep);
  void StepRotate(int index);
  // The group's tiles darkened and moved down right, under a loose group.
  void RenderShadow(const JigsawTileGroup& group);
  void UpdateHover(const tsr::PointT<float>& p);
  void Notify(e_JigsawAction action);
  tsr::RectT<float> ScreenRect() const;
  tsr::PointT<float> WindowPosToEnginePos(const tsr::PointT<int>& window) const;
  const JigsawConfiguration* Selected() const;
  // The reason a state cannot be used with these levels; empty when it can.
  std::wstring CheckState(const JigsawState& state) const override;
  bool HoldsNoGame(const JigsawState& state) const override;
  void CopyGameTo(JigsawState& state) const override;
  void OnStateAdopted() override;

  tsr::Screen& m_screen;
  JigsawTileActionListener* m_listener = nullptr;
  tsr::RectT<float> m_targetArea;
  float m_bondDistance = 0.0f;
  std::vector<JigsawConfiguration> m_configurations;
  bool m_dragging = false;
  bool m_moved = false;
  tsr::PointT<float> m_dragStart{-1.0f, -1.0f};
  bool m_spotShown = false;
  int m_hovered = -1;
  tsr::RefCounterPtr<tsr::TImage> m_rotateSpot;
  int m_dragDetectShift = 10;
  bool m_interchangeable = false;
};

} // namespace DelveCore
