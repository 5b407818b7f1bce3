#pragma once

#include <DelveCore/MiniGames/Maze/MazeArea.h>
#include <DelveCore/MiniGames/Maze/MazeState.h>
#include <DelveCore/MiniGames/MinigameEngineT.h>
#include <DelveCore/MiniGames/PieceMask.h>

#include <string>
#include <vector>

namespace tsr {
class Image;
}

namespace DelveCore {

// A shaped player led through the free area of a maze from the start to the
// finish rectangle.
class MazePuzzleEngine final : public MinigameEngineT<MazeState> {
public:
  explicit MazePuzzleEngine(const Location& location);
  explicit MazePuzzleEngine(const MazeArea& area);

  // Reads "PlayerImageSource" and "PlayerMask"; a player mask that cannot be
  // loaded throws naming the key.
  void LoadConfiguration(const tsr::SettingsNode& node) override;
  // The body from the opaque black pixels of the mask image, the clickable
  // part from the picture; then a new game.
  void SetPlayer(const std::wstring& imageSource, const tsr::Image& bodyMask, PieceMask& clickMask);

  void StartNewGame() override;
  void RestartGame() override;
  bool IsSolved() const override;
  void SetSolved() override;

  const std::wstring& GetPlayerImageSource() const { return m_imageSource; }
  tsr::PointT<float> GetPlayerPos() const;
  tsr::PointT<float> GetPosition() const { return m_state->currentPosition; }
  tsr::PointT<float> GetMaskCentre() const { return m_centre; }
  bool HitTestPlayer(const tsr::PointT<float>& p) const;
  bool StartMove(const tsr::PointT<float>& p);
  bool MoveTo(const tsr::PointT<float>& p, bool absolute);
  bool TestPlayerPosition(const tsr::PointT<float>& p, bool singlePoint) const;

private:
  // The position is unset.
  bool HoldsNoGame(const MazeState& state) const override;
  // The body must fit at the stored position.
  std::wstring CheckState(const MazeState& state) const override;
  void CopyGameTo(MazeState& state) const override;

  MazeArea m_area;
  std::wstring m_imageSource;
  tsr::RefCounterPtr<PieceMask> m_clickMask;
  // The opaque black pixels of the player mask image.
  std::vector<tsr::PointT<int>> m_body;
  tsr::PointT<float> m_grabOffset;
  tsr::PointT<float> m_centre;
};

} // namespace DelveCore
