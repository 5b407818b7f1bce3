/*
 * Declares the popup screen that links a SlidingPuzzleEngine with its tile images. Clicks change
 * the engine first and the image follows over several frames, so m_slideCell, m_slideDirection and
 * m_slideTarget describe a move the engine has already made. Setting a state or solving the puzzle
 * ends that slide and rebuilds the images.
 */
#pragma once

#include <DelveCore/MiniGames/MinigameScreen.h>
#include <DelveCore/MiniGames/Sliding/SlidingPuzzleEngine.h>

#include <map>
#include <vector>

namespace tsr {
class TImage;
class TSonoSound;
class TTiledImage;
} // namespace tsr

namespace DelveCore {

// Tiles drawn from sample images around the field centre; a click slides a
// tile into the empty cell.
class SlidingPuzzleScreen : public MinigameScreen {
public:
  SlidingPuzzleScreen(tsr::ScreenManager& manager, const std::wstring& path, tsr::ProgressInfo progress);
  ~SlidingPuzzleScreen() override;

  // False while a tile slides.
  bool IsSolved() const override;
  void SetSolved() override;
  void SetGameState(MinigameState& state) override;
  void GetInstructionsId(std::wstring& id) const override { id = L"instructions/SlidingPuzzle"; }
  MinigameEngine& GetEngine() override { return m_engine; }
  std::wstring GetGameName() const override { return L"Sliding puzzle"; }
  void Recreate(tsr::ProgressInfo progress) override;
  void CalcScene() override;

  SlidingPuzzleEngine& GetSlidingEngine() { return m_engine; }
  bool IsSliding() const { return m_slideCell != tsr::PointT<int>(-1, -1); }
  // The window point at the centre of a cell.
  tsr::PointT<int> GetCellWindowPoint(const tsr::PointT<int>& cell) const;
  tsr::PointT<int> HitTest(const tsr::PointT<int>& windowPoint) const;

protected:
  void OnMouseButtonDown(tsr::MouseInput& input, const tsr::MouseInputButtonEvent& event) override;

private:
  using Image = tsr::RefCounterPtr<tsr::TImage>;

  void LoadSamples();
  void BuildTileImages();
  void StartSlide(const tsr::PointT<int>& cell, e_SlideDirection direction);

  std::wstring m_path;
  tsr::RefCounterPtr<tsr::TTiledImage> m_front;
  SlidingPuzzleEngine m_engine;
  float m_tileWidth = 0.0f;
  float m_tileHeight = 0.0f;
  tsr::RefCounterPtr<tsr::TObjectList> m_sampleList;
  std::map<std::wstring, Image> m_samples;
  // One slot per cell in row-major order, null for a cell without an image.
  std::vector<Image> m_tiles;
  tsr::PointT<float> m_centre;
  // Top left corner of the field in world units, derived from m_centre and the tile size at each
  // rebuild.
  tsr::PointT<float> m_corner;
  // The cell the sliding tile leaves; (-1, -1) means that nothing slides.
  tsr::PointT<int> m_slideCell{-1, -1};
  tsr::PointT<float> m_slideDirection;
  tsr::PointT<float> m_slideTarget;
  // In cells per unit of frame time.
  float m_slideSpeed = 2.0f;
  tsr::RefCounterPtr<tsr::TSonoSound> m_wrongClick, m_rightClick, m_slide;
};

} // namespace DelveCore
