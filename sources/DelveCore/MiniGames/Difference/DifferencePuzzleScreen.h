#pragma once

#include <DelveCore/MiniGames/Difference/DifferencePuzzleEngine.h>
#include <DelveCore/MiniGames/MinigameScreen.h>

#include <vector>

namespace tsr {
class TImage;
class TParticleEmitter;
class TSonoSound;
class TTiledImage;
} // namespace tsr

namespace DelveCore {

// The two panes of a difference puzzle: clicks find pieces, markers fade in
// over both panes, a click that finds nothing leaves a fading image.
class DifferencePuzzleScreen : public MinigameScreen {
public:
  DifferencePuzzleScreen(tsr::ScreenManager& manager, const std::wstring& path, tsr::ProgressInfo progress);
  ~DifferencePuzzleScreen() override;

  // Only once the last markers have faded in.
  bool IsSolved() const override;
  void SetSolved() override;
  void SetGameState(MinigameState& state) override;
  void GetInstructionsId(std::wstring& id) const override { id = L"instructions/DifferencePuzzle"; }
  MinigameEngine& GetEngine() override { return m_engine; }
  std::wstring GetGameName() const override { return L"Difference"; }
  void Recreate(tsr::ProgressInfo progress) override;
  void CalcScene() override;
  void RenderScene() override;

  DifferencePuzzleEngine& GetDifferenceEngine() { return m_engine; }
  // The point relative to the pane under the window point; (-1, -1) outside both.
  tsr::PointT<float> HitTest(const tsr::PointT<int>& windowPoint) const;
  const std::vector<tsr::RefCounterPtr<tsr::TImage>>& GetFieldObjects() const { return m_fieldObjects; }
  const std::vector<tsr::RefCounterPtr<tsr::TImage>>& GetFadingIn() const { return m_fadingIn; }
  const std::vector<tsr::RefCounterPtr<tsr::TImage>>& GetFadingOut() const { return m_fadingOut; }
  std::size_t GetRunningEffectCount() const { return m_effects.size(); }

protected:
  void OnMouseButtonDown(tsr::MouseInput& input, const tsr::MouseInputButtonEvent& event) override;
  void OnTouchesBegan(tsr::TouchInput& input, const tsr::TouchInfoList& touches) override;

private:
  using Image = tsr::RefCounterPtr<tsr::TImage>;

  void OnClick(const tsr::MouseHitTestInfo& info);
  void CreateGameField();
  void InitDifferenceMarkers();
  // A clone of the marker placed over the pane, inserted before the background.
  Image PlaceMarker(const tsr::TImage& marker, const tsr::RectT<float>& pane);
  void InsertFieldObjects(const std::vector<Image>& images);
  void Play(tsr::TSonoSound& sound);

  std::wstring m_path;
  DifferencePuzzleEngine m_engine;
  tsr::RefCounterPtr<tsr::TTiledImage> m_background;
  tsr::RefCounterPtr<tsr::TParticleEmitter> m_effectSample;
  tsr::RefCounterPtr<tsr::TSonoSound> m_pictureClick, m_differenceClick, m_wrongClick;
  Image m_wrongClickSample;
  std::vector<Image> m_fadingOut;
  float m_fadeOutSpeed = 1.0f;
  float m_fadeInSpeed = 1.0f;
  std::vector<Image> m_fadingIn;
  std::vector<Image> m_fieldObjects;
  tsr::RectT<float> m_leftPane;
  tsr::RectT<float> m_rightPane;
  std::vector<tsr::RefCounterPtr<tsr::TParticleEmitter>> m_effects;
};

} // namespace DelveCore
