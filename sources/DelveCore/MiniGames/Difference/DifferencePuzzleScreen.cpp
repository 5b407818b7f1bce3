/*
 * Shows the two panes of the difference game and turns clicks and touches into engine calls. A
 * pointer position is converted to world coordinates, then to a point inside a pane, and passed to
 * the engine, whose answer decides which sound and images follow. Images placed on the field are
 * tracked in one list, and the fade lists and effects are advanced once per frame. Whenever the
 * engine's game is replaced, the field must be rebuilt before markers are added, because the
 * rebuild refreshes the pane rectangles.
 */
#include <DelveCore/MiniGames/Difference/DifferencePuzzleScreen.h>

#include <DelveCore/MiniGames/MinigameData.h>

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Game/Objects/TSonoSound.h>
#include <Tessera/Game/Objects/TTiledImage.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Particles/ParticleEmitter.h>

#include <algorithm>
#include <cmath>

namespace DelveCore {

namespace {

using PointF = tsr::PointT<float>;

// Cannot clash with a real hit, whose coordinates inside a pane are at least 0.
const PointF c_NoPoint(-1, -1);

// The right and bottom edges are outside, so panes that touch do not share a point.
bool Contains(const tsr::RectT<float>& r, const PointF& p) {
  return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom;
}

PointF TopLeft(const tsr::RectT<float>& r) {
  return PointF(r.left, r.top);
}

} // namespace

DifferencePuzzleScreen::DifferencePuzzleScreen(tsr::ScreenManager& manager, const std::wstring& path,
                                               tsr::ProgressInfo progress)
    : MinigameScreen(manager, progress, tsr::TScreenSettings(path, tsr::e_TScreenType_Popup, nullptr)),
      m_path(path), m_engine(*this) {
  const tsr::TObjectList& objects = GetObjects();
  // Fetched without the existence check that the click sounds and the wrong-click sample get.
  objects.GetObject(L"Background", m_background);
  objects.GetExistingObject(L"DifferenceClick", m_differenceClick);
  objects.GetExistingObject(L"PictureClick", m_pictureClick);
  objects.GetExistingObject(L"WrongClick", m_wrongClick);
  objects.GetExistingObject(L"WrongClickImageSample", m_wrongClickSample);
  // Taken out of the scene but still held by the member, as it serves only as a source for clones.
  GetObjects().ReleaseObject(m_wrongClickSample.Get());
  const tsr::RefCounterPtr<tsr::SettingsNode> properties = GetPropertiesNode();
  m_fadeInSpeed = RateOfTime(*properties, L"FadeInTime", 1.0f);
  m_fadeOutSpeed = RateOfTime(*properties, L"FadeOutTime", 1.0f);
  tsr::RefCounterPtr<tsr::SettingsNode> effect;
  if (GetObjectNode().GetChild(L"EmitterSamples/DifferenceFound", true, effect))
    m_effectSample = new tsr::TParticleEmitter(*this, *effect);
  // Loading also starts a game, so the field can be built straight after.
  m_engine.LoadConfiguration(*tsr::EasySettings(L"minigames/DifferencePuzzle"));
  CreateGameField();
}

DifferencePuzzleScreen::~DifferencePuzzleScreen() {
  // Markers that are fading in are in m_fieldObjects too, so they need no pass of their own.
  for (const std::vector<Image>* list : {&m_fieldObjects, &m_fadingOut}) {
    for (const Image& image : *list)
      GetObjects().ReleaseObject(image.Get());
  }
}

void DifferencePuzzleScreen::Play(tsr::TSonoSound& sound) {
  sound.PlaySound(true);
}

void DifferencePuzzleScreen::InsertFieldObjects(const std::vector<Image>& images) {
  GetObjects().AddObjects(images, m_background.Get());
  // Remembered here so that CreateGameField and the destructor can take the images out again.
  m_fieldObjects.insert(m_fieldObjects.end(), images.begin(), images.end());
}

void DifferencePuzzleScreen::CreateGameField() {
  for (std::vector<Image>* list : {&m_fieldObjects, &m_fadingOut}) {
    for (const Image& image : *list)
      GetObjects().ReleaseObject(image.Get());
    list->clear();
  }
  m_effects.clear();
  // These markers were just released with the field; left in the list, they would hold back
  // IsSolved.
  m_fadingIn.clear();
  m_engine.GetPaneRects(m_leftPane, m_rightPane);
  std::vector<Image> left, right;
  m_engine.GetSamples(left, right);
  std::vector<Image> field;
  for (auto pane : {std::make_pair(&left, &m_leftPane), std::make_pair(&right, &m_rightPane)}) {
    for (const Image& sample : *pane.first) {
      sample->GetSprite()
          ->Placement()
          .SetPositionOrigin(tsr::RelPosOrigin())
          .SetTranslation(TopLeft(*pane.second));
      field.push_back(sample);
    }
  }
  InsertFieldObjects(field);
}

// The marker comes with a translation relative to its pane. One at x 120 in a pane starting at x
// 500 lands at 620. The original is not changed, so it can be placed in both panes.
DifferencePuzzleScreen::Image DifferencePuzzleScreen::PlaceMarker(const tsr::TImage& marker,
                                                                  const tsr::RectT<float>& pane) {
  Image placed = static_cast<tsr::TImage*>(marker.Clone());
  placed->GetSprite()
      ->Placement()
      .SetPositionOrigin(tsr::RelPosOrigin())
      .SetTranslation(marker.GetSprite()->Placement().GetTranslation() + TopLeft(pane));
  return placed;
}

// Restores markers for pieces already found, without a fade or effect. Call it once after
// CreateGameField, since a second call would add the same markers again.
void DifferencePuzzleScreen::InitDifferenceMarkers() {
  std::vector<Image> markers;
  for (int i = 0; i < m_engine.GetPieceCount(); ++i) {
    const unsigned long index = static_cast<unsigned long>(i);
    Image marker;
    if (!m_engine.IsPieceFound(index) || !m_engine.GetPieceMarker(index, marker) || !marker)
      continue;
    markers.push_back(PlaceMarker(*marker, m_leftPane));
    markers.push_back(PlaceMarker(*marker, m_rightPane));
  }
  InsertFieldObjects(markers);
}

PointF DifferencePuzzleScreen::HitTest(const tsr::PointT<int>& windowPoint) const {
  const PointF world = GetCoordConv().WindowToWorld(windowPoint);
  // The left pane is asked first and wins if the two overlap.
  if (Contains(m_leftPane, world))
    return world - TopLeft(m_leftPane);
  if (Contains(m_rightPane, world))
    return world - TopLeft(m_rightPane);
  return c_NoPoint;
}

void DifferencePuzzleScreen::OnClick(const tsr::MouseHitTestInfo& info) {
  // Asks the engine rather than IsSolved of this screen, so clicks are ignored even while the last
  // marker fades in.
  if (m_engine.IsSolved())
    return;
  const PointF p = HitTest(info.GetMousePosition());
  if (p == c_NoPoint) {
    Play(*m_wrongClick);
  } else {
    Image marker;
    bool inLeft = false;
    // A new find returns early. A miss inside a pane and a click outside both fall through to the
    // wrong-click image, differing only in sound.
    if (m_engine.Click(p, marker, inLeft)) {
      std::vector<Image> markers;
      for (const tsr::RectT<float>* pane : {&m_leftPane, &m_rightPane}) {
        if (!marker)
          break;
        Image placed = PlaceMarker(*marker, *pane);
        // Starts invisible; CalcScene raises the alpha of this same image through m_fadingIn.
        placed->GetSprite()->SetAlpha(0);
        markers.push_back(placed);
        m_fadingIn.push_back(placed);
        if (m_effectSample) {
          tsr::RefCounterPtr<tsr::TParticleEmitter> effect =
              static_cast<tsr::TParticleEmitter*>(m_effectSample->Clone());
          // Read after the marker is placed, so the effect is centred on its final position in
          // this pane.
          const tsr::RectT<float> r = placed->GetSprite()->GetPlacementRect(true);
          effect->GetEmitter()
              .Placement()
              .SetPositionOrigin(tsr::RelPosOrigin())
              .SetPosition(PointF((r.left + r.right) * 0.5f, (r.top + r.bottom) * 0.5f));
          m_effects.push_back(effect);
        }
      }
      InsertFieldObjects(markers);
      Play(*m_differenceClick);
      return;
    }
    Play(*m_pictureClick);
  }
  Image wrong = static_cast<tsr::TImage*>(m_wrongClickSample->Clone());
  tsr::RectT<float> screen;
  GetScreenRect(screen);
  // Placed relative to the screen's corner, not to a pane, since the click may lie outside both.
  wrong->GetSprite()->Placement().SetTranslation(GetCoordConv().WindowToWorld(info.GetMousePosition()) -
                                                 TopLeft(screen));
  GetObjects().AddObjects(std::vector<Image>{wrong}, nullptr);
  // Kept out of m_fieldObjects; CalcScene releases it once it is invisible.
  m_fadingOut.push_back(wrong);
}

void DifferencePuzzleScreen::OnMouseButtonDown(tsr::MouseInput& /*input*/,
                                               const tsr::MouseInputButtonEvent& event) {
  OnClick(event.GetHitTestInfo());
}

void DifferencePuzzleScreen::OnTouchesBegan(tsr::TouchInput& /*input*/, const tsr::TouchInfoList& touches) {
  // Only the first touch that has just begun counts, so several fingers at once make one click.
  const auto touch = std::find_if(touches.begin(), touches.end(), tsr::TouchInPhase(tsr::e_TouchPhase_Began));
  if (touch != touches.end())
    OnClick(touch->GetHitTestInfo());
}

void DifferencePuzzleScreen::CalcScene() {
  MinigameScreen::CalcScene();
  const float dt = FrameTime();
  for (auto it = m_fadingIn.begin(); it != m_fadingIn.end();) {
    tsr::Sprite& sprite = *(*it)->GetSprite();
    const float alpha = sprite.GetAlpha() + m_fadeInSpeed * dt;
    sprite.SetAlpha(std::min(alpha, 1.0f));
    // The value before clamping decides. At 0.95 with a step of 0.1 the sprite is set to 1 and
    // leaves this list, but stays on the field.
    it = alpha >= 1 ? m_fadingIn.erase(it) : it + 1;
  }
  for (auto it = m_fadingOut.begin(); it != m_fadingOut.end();) {
    tsr::Sprite& sprite = *(*it)->GetSprite();
    const float alpha = sprite.GetAlpha() - m_fadeOutSpeed * dt;
    sprite.SetAlpha(std::max(alpha, 0.0f));
    if (alpha > 0) {
      ++it;
      continue;
    }
    // Released before the erase, which drops the pointer held in this list.
    GetObjects().ReleaseObject(it->Get());
    it = m_fadingOut.erase(it);
  }
  // Effects are not added to the object list, so they are advanced here and drawn in RenderScene.
  for (auto it = m_effects.begin(); it != m_effects.end();) {
    (*it)->CalcScene();
    it = (*it)->GetEmitter().IsAlive() ? it + 1 : m_effects.erase(it);
  }
}

void DifferencePuzzleScreen::RenderScene() {
  MinigameScreen::RenderScene();
  // Drawn after the base scene so that effects appear on top of it.
  for (const tsr::RefCounterPtr<tsr::TParticleEmitter>& effect : m_effects)
    effect->Render();
}

bool DifferencePuzzleScreen::IsSolved() const {
  // Waits for the fade, so the last marker is fully visible before the game is reported as solved.
  return m_engine.IsSolved() && m_fadingIn.empty();
}

void DifferencePuzzleScreen::SetSolved() {
  // The engine goes first because markers are made only for pieces it reports as found.
  m_engine.SetSolved();
  CreateGameField();
  InitDifferenceMarkers();
}

void DifferencePuzzleScreen::SetGameState(MinigameState& state) {
  m_engine.SetGameState(state);
  // The new state may select another level, so panes and pieces are rebuilt before its markers are
  // placed.
  CreateGameField();
  InitDifferenceMarkers();
}

void DifferencePuzzleScreen::Recreate(tsr::ProgressInfo progress) {
  RecreateWith<DifferencePuzzleScreen>(GetScreenManager(), m_path, progress);
}

} // namespace DelveCore
