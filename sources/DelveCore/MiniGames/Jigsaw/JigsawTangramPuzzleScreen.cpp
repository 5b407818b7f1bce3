/*
 * Adds a light show to the jigsaw and holds back the solved report until it ends. Fixing tiles
 * starts the emitters named after them; once the engine is solved and those flares have died,
 * CalcScene runs ClosingShow each frame. There a scan line sweeps the picture, a delay passes, and
 * a white cover fades in until GameSolved is called. RenderScene picks what to draw from the same
 * state. The whirls are stepped here but drawn from OnRenderScene, when the background layer sends
 * its event.
 */
#include <DelveCore/MiniGames/Jigsaw/JigsawTangramPuzzleScreen.h>

#include <DelveCore/Location/LocLayer.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/MiniGames/MinigameData.h>

#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Game/Objects/TSpriteAni.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/TSonoSoundList.h>
#include <Tessera/Graphics/FillRect.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/WorldProjection.h>
#include <Tessera/Particles/ParticleEmitter.h>

#include <cmath>

namespace DelveCore {

namespace {

// Keeps the list's order; objects that are not a T fail the cast and are left out.
template <class T> void Collect(const tsr::TObjectList& list, std::vector<tsr::RefCounterPtr<T>>& out) {
  for (const tsr::RefCounterPtr<tsr::TObject>& object : list.GetObjectVector()) {
    if (T* typed = dynamic_cast<T*>(object.Get()))
      out.push_back(typed);
  }
}

} // namespace

JigsawTangramPuzzleScreen::JigsawTangramPuzzleScreen(Location& location, tsr::ScreenManager& manager,
                                                     const std::wstring& path, tsr::ProgressInfo progress)
    : JigsawPuzzleScreen(manager, path, progress.GetSubProgress(0.0f, 0.9f, "Tangram")),
      m_location(&location) {
  // The figure counts, not which of two equal shapes fills a place.
  GetJigsawEngine().SetSameShapesInterchangeable(true);
  GetObjects().GetExistingObject(L"LightScanLine", m_scanLine);
  GetObjects().GetExistingObject(L"LightSolved", m_litPicture);
  // The disabled line also marks that the show has not begun: ClosingShow tests it to start the
  // sounds once.
  m_scanLine->SetEnabled(false);
  m_litPicture->SetEnabled(false);
  GetObjects().GetExistingObject(L"PortalCLosed", m_portal);
  m_portal->GetEmitter().SetEmitting(false);

  // The picture the pieces make fades to white over the room, which stays in view.
  const tsr::RectT<float> picture = m_litPicture->GetSprite()->GetPlacementRect(true);
  // Starts at alpha 0, the only channel ClosingShow changes, so the cover stays white throughout.
  m_cover =
      new tsr::FillRect(GetRenderer(), picture.GetWidth(), picture.GetHeight(), tsr::Color(255, 255, 255, 0));
  m_cover->Placement().SetPosition(tsr::PointT<float>(picture.left, picture.top));

  const tsr::RefCounterPtr<tsr::SettingsNode> properties = GetPropertiesNode();
  m_scanPathLength = properties->GetExisting<float>(L"ScanPathLength");
  // With a NaN length both comparisons in ClosingShow would be false, and the fade that leads to
  // GameSolved would never start.
  if (!std::isfinite(m_scanPathLength))
    properties->ThrowInvalidChildException(L"ScanPathLength");
  const float scanTime = SecondsOfTime(*properties, L"ScanTime", 2.0f);
  m_fadeDelay = properties->Get(L"FadeDelay", 3.0f);
  m_pieceHighlightTime = properties->Get(L"PieceHilightTime", 0.5f);
  // A path of 600 in 2 seconds gives a speed of 300 per second.
  m_scanSpeed = m_scanPathLength / scanTime;
  m_fadeRate = RateOfTime(*properties, L"FadeTime", 2.0f);

  m_reveal = new tsr::WorldProjection(GetOwnProjection().GetWorldRect());
  m_reveal->GetWorldView().SetIntegerPosition(false);
  m_reveal->GetWorldView().SetViewZoomLimits(0.0f);

  const std::wstring node = GetObjectNode().GetPath();
  m_pieceList = tsr::TObjectList::CreateOneType(*this, node + L"/PieceEmitters/TParticleEmitter",
                                                progress.GetSubProgress(0.9f, 0.95f, "TangramPieces"));
  m_whirlList = tsr::TObjectList::CreateOneType(*this, node + L"/Whirl/TSpriteAni",
                                                progress.GetSubProgress(0.95f, 1.0f, "TangramWhirls"));
  Collect(*m_pieceList, m_pieces);
  Collect(*m_whirlList, m_whirls);

  // Registered last: if an earlier step throws, this destructor does not run and could not remove
  // the sink. Without the layer, nothing is registered and the whirls are not drawn.
  m_background = location.GetRootLayer().GetChild(L"background");
  if (m_background)
    m_background->GetEvents().AddSink(*this);
}

JigsawTangramPuzzleScreen::~JigsawTangramPuzzleScreen() {
  if (m_background)
    m_background->GetEvents().RemoveSink(*this);
}

bool JigsawTangramPuzzleScreen::IsSolved() const {
  return GetJigsawEngine().IsSolved() && IsSolvedShown();
}

float JigsawTangramPuzzleScreen::GetCoverAlpha() const {
  return m_cover->GetColor().a / 255.0f;
}

void JigsawTangramPuzzleScreen::OnTileAction(e_JigsawAction action) {
  JigsawPuzzleScreen::OnTileAction(action);
  if (action != e_JigsawAction_Fix)
    return;
  const std::vector<JigsawTileGroup>& field = GetJigsawEngine().GetState().GameField();
  if (field.empty())
    return;
  // Fixed groups come first in drawing order, hence index 0. Each tile of that group asks for a
  // flare, so three tiles start up to three emitters.
  for (const JigsawTile& tile : field[0].tiles)
    AddFadeEmitter(tile.name);
}

// Looks for the emitter by object name and takes the first match; a tile without one gets no
// flare. The entry shares the emitter in m_pieces instead of cloning it, so ClosingShow later
// restarts the same object.
void JigsawTangramPuzzleScreen::AddFadeEmitter(const std::wstring& name) {
  for (const tsr::RefCounterPtr<tsr::TParticleEmitter>& emitter : m_pieces) {
    if (emitter->GetObjectName() == name) {
      emitter->GetEmitter().SetEmitting(true);
      m_flaring.emplace_back(emitter, m_pieceHighlightTime);
      return;
    }
  }
}

// Repeats the base screen's steps instead of calling JigsawPuzzleScreen::CalcScene, which would
// call GameSolved as soon as the engine is solved and so report before the show.
void JigsawTangramPuzzleScreen::CalcScene() {
  MinigameScreen::CalcScene();
  GetJigsawEngine().CalcScene();
  const float dt = FrameTime();
  for (const tsr::RefCounterPtr<tsr::TSpriteAni>& whirl : m_whirls)
    whirl->CalcScene();
  for (auto it = m_flaring.begin(); it != m_flaring.end();) {
    it->first->CalcScene();
    // Emission stops once, when the time runs out: 0.5 with frames of 0.2 goes 0.3, 0.1, -0.1 and
    // stops on the third. The entry stays until the particles already released have died.
    if (it->second > 0.0f) {
      it->second -= dt;
      if (it->second <= 0.0f)
        it->first->GetEmitter().SetEmitting(false);
    }
    if (!it->first->GetEmitter().IsAlive())
      it = m_flaring.erase(it);
    else
      ++it;
  }
  // The show waits for the last flare, since it uses the same emitters.
  if (!m_flaring.empty() || !GetJigsawEngine().IsSolved())
    return;
  ClosingShow(dt);
}

void JigsawTangramPuzzleScreen::ClosingShow(float dt) {
  if (!m_scanLine->IsEnabled()) {
    GetObjects().GetSounds().PlaySound(L"FinalTurn", true);
    GetObjects().GetSounds().PlaySound(L"TangramFinish", true);
    // A show that starts with the scan already complete still waits the delay.
    m_fadeCountdown = m_fadeDelay;
  }
  m_scanLine->SetEnabled(true);
  m_litPicture->SetEnabled(true);
  if (!m_portal->GetEmitter().IsEmitting())
    m_portal->GetEmitter().SetEmitting(true);

  tsr::Sprite& line = *m_scanLine->GetSprite();
  float x = line.Placement().GetTranslation().x;
  if (x < m_scanPathLength) {
    // The clamp lands the line exactly on the end: from 595 at speed 300, a frame of 0.1 would
    // give 625 but stops at 600. The test below then succeeds in the same frame.
    x = std::min(x + m_scanSpeed * dt, m_scanPathLength);
    line.Placement().SetTranslationX(x);
    const tsr::RectT<float> r = line.GetPlacementRect(true);
    // The line's left edge moves along with x, so r.left - x stays where the sweep began: 150 - 50
    // and 250 - 150 are both 100. The right side follows the middle of the line, and the revealed
    // part widens.
    const tsr::RectT<float> reveal(r.left - x, r.top, r.left + r.GetWidth() / 2, r.bottom);
    m_reveal->GetWorldView().SetViewRect(reveal);
    m_reveal->GetViewport().SetViewport(GetOwnProjection(), reveal);
    // Renewed on each frame of the sweep, so the delay counts from its end.
    m_fadeCountdown = m_fadeDelay;
  }
  if (x >= m_scanPathLength) {
    // Zero alpha also tells RenderScene to stop using the reveal projection and draw the whole
    // picture.
    line.SetAlpha(0.0f);
    if (m_fadeCountdown > 0.0f)
      m_fadeCountdown -= dt;
    else {
      const float a = m_cover->GetColor().a / 255.0f + dt * m_fadeRate;
      tsr::Color colour = m_cover->GetColor();
      colour.a = a > 1.0f ? 255 : static_cast<uint8_t>(a * 255.0f);
      m_cover->SetColor(colour);
      m_coverShown = true;
      // Reached again on later frames, as the alpha stays at 255; GameSolved only sets a flag, so
      // repeating it changes nothing.
      if (colour.a == 255)
        GameSolved();
    }
  }
  for (const tsr::RefCounterPtr<tsr::TParticleEmitter>& piece : m_pieces) {
    // Emitters switched off after their flare are turned on again here, together with those that
    // never flared.
    if (!piece->GetEmitter().IsEmitting())
      piece->GetEmitter().SetEmitting(true);
    piece->CalcScene();
  }
}

void JigsawTangramPuzzleScreen::RenderScene() {
  tsr::TScreen::RenderScene();
  GetJigsawEngine().RenderScene();
  // Three phases: flares while the puzzle is unfinished or still flaring, the partly revealed
  // picture while the scan line is visible, then the whole picture.
  if (!GetJigsawEngine().IsSolved() || !m_flaring.empty()) {
    for (const auto& flare : m_flaring)
      flare.first->Render();
  } else if (m_scanLine->GetSprite()->GetAlpha() > 0.0f) {
    tsr::Renderer& renderer = GetRenderer();
    const tsr::RefCounterPtr<tsr::WorldProjection> previous = renderer.SetWorldProjection(m_reveal.Get());
    for (const tsr::RefCounterPtr<tsr::TParticleEmitter>& piece : m_pieces)
      piece->Render();
    if (m_litPicture->IsEnabled())
      m_litPicture->Render();
    // Restored before the line is drawn: the reveal ends at the line's middle and would cut off
    // its right half.
    renderer.SetWorldProjection(previous.Get());
    if (m_scanLine->IsEnabled())
      m_scanLine->Render();
  } else {
    for (const tsr::RefCounterPtr<tsr::TParticleEmitter>& piece : m_pieces)
      piece->Render();
    if (m_litPicture->IsEnabled())
      m_litPicture->Render();
  }
  // Drawn last so that it covers the puzzle, the picture and the particles.
  if (m_coverShown)
    m_cover->Render();
}

void JigsawTangramPuzzleScreen::OnRenderScene(LocLayer& layer, e_RenderZOrder order) {
  // One layer at one stage passes; without this test the whirls would be drawn again for the other
  // events.
  if (&layer != m_background.Get() || order != e_RenderZOrder_LayerOver)
    return;
  for (const tsr::RefCounterPtr<tsr::TSpriteAni>& whirl : m_whirls)
    whirl->Render();
}

void JigsawTangramPuzzleScreen::Recreate(tsr::ProgressInfo progress) {
  RecreateWith<JigsawTangramPuzzleScreen>(*m_location, GetScreenManager(), GetPath(), progress);
}

} // namespace DelveCore
