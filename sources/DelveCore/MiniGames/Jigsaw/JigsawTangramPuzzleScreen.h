#pragma once

#include <DelveCore/Location/LocLayerEventSink.h>
#include <DelveCore/MiniGames/Jigsaw/JigsawPuzzleScreen.h>

#include <utility>
#include <vector>

namespace tsr {
class FillRect;
class TImage;
class TParticleEmitter;
class TSpriteAni;
class WorldProjection;
} // namespace tsr

namespace DelveCore {

class LocLayer;
class Location;

// The jigsaw with a light show: fixed pieces flare, and the solved picture
// is swept by a scan line and faded to white (the picture alone, not the
// room around it) before the puzzle reports solved. Whirls are drawn into the location's background layer.
class JigsawTangramPuzzleScreen : public JigsawPuzzleScreen, public LocLayerEventSink {
public:
  JigsawTangramPuzzleScreen(Location& location, tsr::ScreenManager& manager, const std::wstring& path,
                            tsr::ProgressInfo progress);
  ~JigsawTangramPuzzleScreen() override;

  // True only once the white cover is opaque.
  bool IsSolved() const override;
  void GetInstructionsId(std::wstring& id) const override { id = L"instructions/JigsawTangramPuzzle"; }
  std::wstring GetGameName() const override { return L"Tangram"; }
  void Recreate(tsr::ProgressInfo progress) override;
  void CalcScene() override;
  void RenderScene() override;
  void OnTileAction(e_JigsawAction action) override;
  void OnRenderScene(LocLayer& layer, e_RenderZOrder order) override;

  std::size_t GetFlaringCount() const { return m_flaring.size(); }
  const std::vector<tsr::RefCounterPtr<tsr::TParticleEmitter>>& GetPieceEmitters() const { return m_pieces; }
  const std::vector<tsr::RefCounterPtr<tsr::TSpriteAni>>& GetWhirls() const { return m_whirls; }
  tsr::TImage& GetScanLine() const { return *m_scanLine; }
  tsr::TParticleEmitter& GetPortal() const { return *m_portal; }
  bool IsCoverShown() const { return m_coverShown; }
  float GetCoverAlpha() const;
  bool HasBackgroundLayer() const { return m_background.Get() != nullptr; }

private:
  void AddFadeEmitter(const std::wstring& name);
  void ClosingShow(float dt);

  tsr::RefCounterPtr<Location> m_location;
  tsr::RefCounterPtr<LocLayer> m_background;
  tsr::RefCounterPtr<tsr::WorldProjection> m_reveal;
  tsr::RefCounterPtr<tsr::TImage> m_litPicture;
  tsr::RefCounterPtr<tsr::TImage> m_scanLine;
  tsr::RefCounterPtr<tsr::TObjectList> m_whirlList;
  tsr::RefCounterPtr<tsr::TObjectList> m_pieceList;
  std::vector<tsr::RefCounterPtr<tsr::TSpriteAni>> m_whirls;
  std::vector<tsr::RefCounterPtr<tsr::TParticleEmitter>> m_pieces;
  tsr::RefCounterPtr<tsr::TParticleEmitter> m_portal;
  std::vector<std::pair<tsr::RefCounterPtr<tsr::TParticleEmitter>, float>> m_flaring;
  float m_scanSpeed = 0.0f;
  float m_scanPathLength = 0.0f;
  float m_fadeRate = 0.0f;
  float m_fadeDelay = 3.0f;
  float m_pieceHighlightTime = 0.5f;
  tsr::RefCounterPtr<tsr::FillRect> m_cover;
  bool m_coverShown = false;
  float m_fadeCountdown = 0.0f;
};

} // namespace DelveCore
