/*
 * Declares the maze screen, which owns the engine and the player picture and keeps the drag state
 * that the mouse handlers share.
 */
#pragma once

#include <DelveCore/MiniGames/Maze/MazePuzzleEngine.h>
#include <DelveCore/MiniGames/MinigameScreen.h>

namespace tsr {
class TImage;
class TSonoSound;
} // namespace tsr

namespace DelveCore {

// The player picture dragged, picked up or walked through the maze of the
// location.
class MazePuzzleScreen : public MinigameScreen {
public:
  MazePuzzleScreen(Location& location, tsr::ScreenManager& manager, const std::wstring& path,
                   tsr::ProgressInfo progress);
  MazePuzzleScreen(const MazeArea& area, tsr::ScreenManager& manager, const std::wstring& path,
                   tsr::ProgressInfo progress);
  ~MazePuzzleScreen() override;

  bool IsSolved() const override { return m_engine.IsSolved(); }
  void SetSolved() override { m_engine.SetSolved(); }
  void SetGameState(MinigameState& state) override;
  void GetInstructionsId(std::wstring& id) const override { id = L"instructions/MazePuzzle"; }
  MinigameEngine& GetEngine() override { return m_engine; }
  std::wstring GetGameName() const override { return L"Maze"; }
  void Recreate(tsr::ProgressInfo progress) override;
  void CalcScene() override;

  MazePuzzleEngine& GetMazeEngine() { return m_engine; }
  bool IsDragging() const { return m_dragging; }
  tsr::TImage& GetPlayerImage() const { return *m_player; }

  // Drag threshold in window pixels.
  static constexpr int c_DragDetectShift = 4;

protected:
  void OnMouseButtonDown(tsr::MouseInput& input, const tsr::MouseInputButtonEvent& event) override;
  void OnMouseButtonUp(tsr::MouseInput& input, const tsr::MouseInputButtonEvent& event) override;
  void OnMouseMove(tsr::MouseInput& input, const tsr::MouseHitTestInfo& info) override;
  void OnMouseLeave(tsr::MouseInput& input) override;

private:
  void CreatePlayerImage();

  // Null when the screen was built from an area alone; Recreate chooses its constructor by this.
  tsr::RefCounterPtr<Location> m_location;
  // Kept with the path as arguments for Recreate.
  MazeArea m_area;
  std::wstring m_path;
  MazePuzzleEngine m_engine;
  // Added to the object list by hand, so the destructor and CreatePlayerImage release it there.
  tsr::RefCounterPtr<tsr::TImage> m_player;
  tsr::RefCounterPtr<tsr::TSonoSound> m_walk, m_click;
  // The player follows the mouse, with the button held or after a short click.
  bool m_dragging = false;
  // The next left release drops the player. It is set just while dragging and cleared together
  // with it.
  bool m_releaseArmed = false;
  // Window position of the press, from which the drag threshold is measured.
  tsr::PointT<int> m_pressPosition;
};

} // namespace DelveCore
