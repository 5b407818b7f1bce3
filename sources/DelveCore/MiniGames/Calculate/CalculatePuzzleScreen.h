/*
 * Declares the screen that lets the player turn the drums and see the disks follow. It owns the
 * engine, which decides what is true, and keeps only pictures, sounds and the timing of the
 * running turn beside it. During a turn the engine is already at the new position while the images
 * still travel, which is why the screen has its own answer to whether the game is solved.
 */
#pragma once

#include <DelveCore/MiniGames/Calculate/CalculatePuzzleEngine.h>
#include <DelveCore/MiniGames/MinigameScreen.h>

#include <vector>

namespace tsr {
class TImage;
class TSonoSound;
} // namespace tsr

namespace DelveCore {

// Drums seen through their holes, turned one position by a click on the
// upper or lower half of a hole; disks turn with their drum.
class CalculatePuzzleScreen : public MinigameScreen {
public:
  CalculatePuzzleScreen(tsr::ScreenManager& manager, const std::wstring& path, tsr::ProgressInfo progress);
  ~CalculatePuzzleScreen() override;

  // Only once the winning turn and the solved pause are over.
  bool IsSolved() const override;
  void SetSolved() override;
  void SetGameState(MinigameState& state) override;
  void GetInstructionsId(std::wstring& id) const override { id = L"instructions/CalculatePuzzle"; }
  MinigameEngine& GetEngine() override { return m_engine; }
  std::wstring GetGameName() const override { return L"Calculate"; }
  void Recreate(tsr::ProgressInfo progress) override;
  void CalcScene() override;
  void RenderScene() override;

  CalculatePuzzleEngine& GetCalculateEngine() { return m_engine; }
  // Gives -1 while no drum is turning.
  int GetRotatingDrum() const { return m_rotatingDrum; }
  const std::vector<tsr::RectT<float>>& GetDrumHoles() const { return m_drumHoles; }
  float GetDiskAngle(int disk) const;
  // The drum's symbol strip and its continuation above it.
  std::vector<tsr::TImage*> GetSymbolStrips(int drum) const {
    // The index is not checked here, so it must be that of an existing drum.
    return {m_symbols[static_cast<std::size_t>(drum)].Get(),
            m_symbols2[static_cast<std::size_t>(drum)].Get()};
  }
  tsr::TImage& GetDisk(int disk) const { return *m_disks[static_cast<std::size_t>(disk)]; }

protected:
  void OnMouseButtonUp(tsr::MouseInput& input, const tsr::MouseInputButtonEvent& event) override;
  void OnTouchesEnded(tsr::TouchInput& input, const tsr::TouchInfoList& touches) override;

private:
  using Image = tsr::RefCounterPtr<tsr::TImage>;

  void LoadImages();
  void ClickAt(const tsr::PointT<int>& windowPoint);
  void CreateDrumImages(tsr::TImage& drumSample, const tsr::TObjectList& symbols);
  void CreateDiskImages(const tsr::TObjectList& disks);
  void SetDrumScroll(int drum, float scroll);
  void Play(tsr::TSonoSound* sound);
  void RenderClipped(tsr::TImage& image, const tsr::RectT<float>& hole);

  // Kept so that Recreate can build the same screen again.
  std::wstring m_path;
  tsr::RefCounterPtr<tsr::WorldProjection> m_clip;
  CalculatePuzzleEngine m_engine;
  float m_rotationTime = 2.0f;
  // Height of all cells of one drum, and the distance between its two copies.
  float m_stripHeight = 0.0f;
  float m_cellTopOffset = 0.0f;
  float m_cellHeight = 0.0f;
  float m_degreesPerPosition = 0.0f;
  // Seconds left of the current turn, from m_rotationTime down to 0.
  float m_rotationLeft = 0.0f;
  // Either 1 or -1, the delta last accepted by the engine.
  int m_direction = 1;
  int m_rotatingDrum = -1;
  float m_solvedPause = 2.0f;
  // Falls while the solved game is at rest; zero or less lets IsSolved answer true.
  float m_solvedPauseLeft = 2.0f;
  std::vector<tsr::RectT<float>> m_drumHoles;
  // Parallel lists indexed by drum; the ones ending in 2 hold the copies placed one strip higher.
  std::vector<Image> m_drums, m_drums2, m_symbols, m_symbols2;
  std::vector<tsr::RectT<float>> m_diskHoles;
  std::vector<Image> m_disks;
  tsr::RefCounterPtr<tsr::TObjectList> m_symbolList, m_diskList;
  Image m_drumSample;
  // These may be null: Play skips a missing sound, and a missing m_solved also removes the pause.
  tsr::RefCounterPtr<tsr::TSonoSound> m_click, m_rotate, m_lock, m_solved;
};

} // namespace DelveCore
