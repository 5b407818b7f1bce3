#pragma once

#include <DelveCore/MiniGames/Difference/DifferenceState.h>
#include <DelveCore/MiniGames/MinigameEngineT.h>
#include <DelveCore/MiniGames/PieceMask.h>

#include <Tessera/Graphics/Point.h>
#include <Tessera/Graphics/Rect.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <string>
#include <vector>

namespace tsr {
class Screen;
class SettingsNode;
class TImage;
} // namespace tsr

namespace DelveCore {

// Smallest scaled sprite diagonal first; an empty sample sorts first.
bool LessImageSize(const tsr::RefCounterPtr<tsr::TImage>& a, const tsr::RefCounterPtr<tsr::TImage>& b);

// Two panes of one picture and the differences between them: the pieces,
// each drawn over one pane and found by a click on its hit area in either.
class DifferencePuzzleEngine final : public MinigameEngineT<DifferenceState> {
public:
  struct PieceSample {
    // Top-left inside its pane.
    tsr::PointT<float> position;
    // Empty when the piece has no picture of its own.
    tsr::RefCounterPtr<tsr::TImage> image;
    tsr::RefCounterPtr<PieceMask> mask;
    // 0 either, 1 left, 2 right.
    int preferredPane = 0;
  };
  struct Configuration {
    tsr::RectT<float> leftPaneRect;
    tsr::RectT<float> rightPaneRect;
    // Sorted by LessImageSize; never empty.
    std::vector<tsr::RefCounterPtr<tsr::TImage>> marks;
    // Never empty; every piece can be found in some pane.
    std::vector<PieceSample> pieces;
  };

  explicit DifferencePuzzleEngine(tsr::Screen& screen);

  void LoadConfiguration(const tsr::SettingsNode& node) override;
  void LoadLevel(tsr::Screen& screen, tsr::SettingsNode& node, Configuration& config) const;
  void StartNewGame() override;
  void SelectConfiguration(int index);
  void RestartGame() override;
  bool IsSolved() const override;
  void SetSolved() override;
  // "<found> / <pieces>"
  std::wstring GetScore() const override;

  int GetConfigurationsCount() const { return static_cast<int>(m_configurations.size()); }
  Configuration& SelectedConfiguration();
  const Configuration& SelectedConfiguration() const;
  int GetPieceCount() const;
  int GetFoundPieceCount() const;
  bool IsPieceFound(unsigned long index) const;
  void GetPaneRects(tsr::RectT<float>& left, tsr::RectT<float>& right) const;
  // Clones of the piece pictures of each pane, in ascending piece order.
  void GetSamples(std::vector<tsr::RefCounterPtr<tsr::TImage>>& left,
                  std::vector<tsr::RefCounterPtr<tsr::TImage>>& right) const;
  // point: relative to the clicked pane's top-left. True when it found a
  // new piece; the marker then sits on it and inLeft tells its pane.
  bool Click(const tsr::PointT<float>& point, tsr::RefCounterPtr<tsr::TImage>& marker, bool& inLeft);
  // A clone of the fitting marker centred on the piece (empty without
  // samples); false for an index out of range.
  bool GetPieceMarker(unsigned long index, tsr::RefCounterPtr<tsr::TImage>& marker) const;
  tsr::RefCounterPtr<tsr::TImage> FindMarkerForImage(const tsr::PointT<int>& size) const;

private:
  const Configuration* Current() const;
  std::wstring CheckState(const DifferenceState& state) const override;
  bool HoldsNoGame(const DifferenceState& state) const override;
  void CopyGameTo(DifferenceState& state) const override;

  tsr::Screen& m_screen;
  std::vector<Configuration> m_configurations;
};

} // namespace DelveCore
