/*
 * Declares the screen that shows a Way puzzle and owns the engine holding its rules. The engine
 * knows turns and water, while the screen keeps pictures per cell, the field's geometry and the
 * running fades. Clicks go through HitTest to the engine, and its answer comes back as changes of
 * alpha, emitters and sounds.
 */
#pragma once

#include <DelveCore/MiniGames/MinigameScreen.h>
#include <DelveCore/MiniGames/Way/WayPuzzleEngine.h>

#include <map>
#include <vector>

namespace tsr {
class TImage;
class TObject;
class TParticleEmitter;
class TSonoSound;
} // namespace tsr

namespace DelveCore {

// The pipe grid laid along a possibly tilted field: clicks turn pipes, water
// fades into the cells that reach the spring, plants grow or wither.
class WayPuzzleScreen : public MinigameScreen {
public:
  using Image = tsr::RefCounterPtr<tsr::TImage>;
  using Emitter = tsr::RefCounterPtr<tsr::TParticleEmitter>;

  // What is drawn for one cell: the wet image lies over the dry one and its alpha shows the water.
  // Pipe entries have both images and no emitters; plant entries may have neither image.
  struct GameImage {
    tsr::PointT<int> cell;
    Image dry, wet;
    Emitter plantWither, leavesWither, plantGrow, leavesGrow;
    // The angle in degrees at zero rotation steps, with the field's tilt included; each step
    // subtracts 90.
    float baseAngle = 0;

    // Lets std::find look up an entry by its cell.
    bool operator==(const tsr::PointT<int>& other) const { return cell == other; }
  };

  WayPuzzleScreen(tsr::ScreenManager& manager, const std::wstring& path, tsr::ProgressInfo progress);
  ~WayPuzzleScreen() override;

  // Only once the last water fade has ended.
  bool IsSolved() const override;
  void SetSolved() override;
  void SetGameState(MinigameState& state) override;
  void GetInstructionsId(std::wstring& id) const override { id = L"instructions/WayPuzzle"; }
  MinigameEngine& GetEngine() override { return m_engine; }
  std::wstring GetGameName() const override { return L"Way puzzle"; }
  void Recreate(tsr::ProgressInfo progress) override;
  void CalcScene() override;

  WayPuzzleEngine& GetWayEngine() { return m_engine; }
  // The cell under the window point; (-1, -1) outside the field.
  tsr::PointT<int> HitTest(const tsr::PointT<int>& windowPoint) const;
  // The world point at a fraction (0 to 1 each way) of a cell.
  tsr::PointT<float> GetCellWorldPoint(const tsr::PointT<int>& cell, float fx = 0.5f, float fy = 0.5f) const;
  float GetFieldAngle() const { return m_fieldAngle; }
  tsr::PointT<float> GetColumnStep() const { return m_columnStep; }
  tsr::PointT<float> GetRowStep() const { return m_rowStep; }
  const std::vector<GameImage>& GetPipeImages() const { return m_pipeImages; }
  const std::vector<GameImage>& GetPlantImages() const { return m_plantImages; }
  // Also true just after a click that turned a pipe, until CalcScene has dropped the pictures that
  // needed no change.
  bool IsFading() const { return !m_fadingIn.empty() || !m_fadingOut.empty(); }

protected:
  void OnMouseButtonDown(tsr::MouseInput& input, const tsr::MouseInputButtonEvent& event) override;
  void OnTouchesBegan(tsr::TouchInput& input, const tsr::TouchInfoList& touches) override;

private:
  void ReadGeometry();
  void CreateTileSamples(tsr::ProgressInfo progress);
  void InitGameField();
  std::vector<Image> CreatePipes(const std::vector<WayTile>& tiles);
  Image CreateImageByConnections(const std::vector<e_WayConnection>& connections,
                                 const std::map<std::wstring, Image>& samples) const;
  void PlaceImage(tsr::TImage& image, const tsr::PointT<int>& cell) const;
  void UpdateStatus(bool immediately);
  void UpdateImages(std::vector<GameImage>& images, const std::vector<tsr::PointT<int>>& cells,
                    bool immediately);
  void ClickTile(const tsr::PointT<int>& cell);
  void ReleaseField();
  void Rebuild();

  // Kept so that Recreate can build the screen anew from the same path.
  std::wstring m_path;
  WayPuzzleEngine m_engine;
  // Blocks clicks as soon as it is set, whereas IsSolved also waits for the fades.
  bool m_solved = false;
  tsr::PointT<float> m_fieldOffset, m_fieldOrigin;
  tsr::PointT<float> m_columnStep, m_rowStep;
  tsr::PointT<float> m_tileSize;
  float m_fieldAngle = 0;
  // Alpha gained or lost per unit of frame time.
  float m_fillRate = 1;
  tsr::RefCounterPtr<tsr::TSonoSound> m_turnSound, m_plantOnSound, m_plantOffSound;
  // Samples to clone, keyed by plant type or by connection name such as NorthWest.
  std::map<std::wstring, Image> m_plantsDry, m_plantsWet, m_pipesDry, m_pipesWet;
  std::vector<tsr::RefCounterPtr<tsr::TObjectList>> m_sampleLists;
  Image m_springSample;
  Emitter m_plantGrowSample, m_leavesGrowSample, m_plantWitherSample, m_leavesWitherSample;
  // Wet images in transition; an image is on at most one of the two.
  std::vector<Image> m_fadingIn, m_fadingOut;
  // The clones now on the screen, so that ReleaseField can remove exactly these.
  std::vector<tsr::RefCounterPtr<tsr::TObject>> m_fieldObjects;
  std::vector<GameImage> m_pipeImages, m_plantImages;
  // The plants watered at the last UpdateStatus, compared with the new ones to choose the sounds.
  std::vector<tsr::PointT<int>> m_wateredPlants;
};

} // namespace DelveCore
