/*
 * Shows the drum puzzle and animates its turns. A click or touch is mapped to a hole, the engine
 * changes the position at once, and CalcScene then lets the pictures catch up over the rotation
 * time. Images are built from the engine's positions, so LoadImages has to follow whenever the
 * game is replaced from outside. Drums and disks are drawn clipped to their holes before the rest
 * of the screen, and the screen reports a win only after the last turn and a pause.
 */
#include <DelveCore/MiniGames/Calculate/CalculatePuzzleScreen.h>

#include <DelveCore/MiniGames/MinigameData.h>

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/Objects/TSonoSound.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Window/TouchInput.h>

#include <cmath>

namespace DelveCore {

namespace {

using PointF = tsr::PointT<float>;

PointF Centre(const tsr::RectT<float>& r) {
  return PointF((r.left + r.right) * 0.5f, (r.top + r.bottom) * 0.5f);
}

tsr::TImage* Place(const tsr::TImage& sample, const PointF& position) {
  tsr::TImage* image = static_cast<tsr::TImage*>(sample.Clone());
  image->GetSprite()->Placement().SetPositionOrigin(tsr::RelPosOrigin()).SetPosition(position);
  return image;
}

} // namespace

CalculatePuzzleScreen::CalculatePuzzleScreen(tsr::ScreenManager& manager, const std::wstring& path,
                                             tsr::ProgressInfo progress)
    : MinigameScreen(manager, progress, tsr::TScreenSettings(path, tsr::e_TScreenType_Popup, nullptr)),
      m_path(path) {
  // Levels come first: LoadImages below needs the position count, drum count and disk connections
  // of a chosen game.
  m_engine.LoadConfiguration(*tsr::EasySettings(L"minigames/CalculatePuzzle"));
  const tsr::RefCounterPtr<tsr::SettingsNode> properties = GetPropertiesNode();
  m_rotationTime = SecondsOfTime(*properties, L"RotationTime", 2.0f);
  m_cellHeight = properties->GetExisting<float>(L"DrumCellHeight");
  // Written as a negation so that a NaN height is refused along with zero and negative ones.
  if (!(m_cellHeight > 0))
    properties->ThrowInvalidChildException(L"DrumCellHeight");
  m_cellTopOffset = properties->Get(L"DrumCellTopOffset", m_cellHeight);
  m_solvedPause = properties->Get(L"CalculateSolvedPause", 2.0f);
  m_solvedPauseLeft = m_solvedPause;

  const tsr::TObjectList& objects = GetObjects();
  objects.GetObject(L"CylinderClick", m_click);
  objects.GetObject(L"CylinderRotate", m_rotate);
  objects.GetObject(L"CylinderLock", m_lock);
  objects.GetObject(L"CalculateSolved", m_solved);

  m_clip = new tsr::WorldProjection(GetWorldProjection().GetWorldRect());
  LoadImages();
}

// Defined here, where the image and sound types that the header only forward-declares are
// complete.
CalculatePuzzleScreen::~CalculatePuzzleScreen() = default;

void CalculatePuzzleScreen::LoadImages() {
  m_drumHoles.clear();
  m_drums.clear();
  m_drums2.clear();
  m_symbols.clear();
  m_symbols2.clear();
  m_diskHoles.clear();
  m_disks.clear();
  // A rebuild drops any turn in progress, because the new images already stand at the engine's
  // final positions.
  m_rotatingDrum = -1;
  // Each level, and so each saved game, has its own position count.
  m_degreesPerPosition = 360.0f / static_cast<float>(m_engine.GetPositionCount());
  tsr::RefCounterPtr<tsr::SettingsNode> drumNode;
  GetObjectNode().GetExistingChild(L"DrumSample", true, drumNode);
  m_drumSample = new tsr::TImage(*this, *drumNode, std::wstring());
  const std::wstring node = GetObjectNode().GetPath();
  m_symbolList = tsr::TObjectList::CreateOneType(*this, node + L"/SymbolSamples/TImage",
                                                 tsr::ProgressInfo::NoProgress());
  CreateDrumImages(*m_drumSample, *m_symbolList);
  m_diskList =
      tsr::TObjectList::CreateOneType(*this, node + L"/DiskSamples/TImage", tsr::ProgressInfo::NoProgress());
  CreateDiskImages(*m_diskList);
}

void CalculatePuzzleScreen::CreateDrumImages(tsr::TImage& drumSample, const tsr::TObjectList& symbols) {
  const float w = drumSample.GetSprite()->GetPlacementRect(true).GetWidth();
  const float h = m_cellHeight;
  const int n = m_engine.GetPositionCount();
  m_stripHeight = h * static_cast<float>(n);
  for (int i = 0; i < m_engine.GetDrumCount(); ++i) {
    const std::wstring number = std::to_wstring(i + 1);
    tsr::RefCounterPtr<tsr::TImage> symbol;
    symbols.GetExistingObject(L"Symbol" + number, symbol);
    // Position 0 needs no scroll and each further position one cell less than a full strip. With 8
    // cells of height 50, position 0 gives 400 mod 400 = 0 and position 3 gives 250.
    const float scroll = std::fmod(h * static_cast<float>(n - m_engine.GetDrumPosition(i)), m_stripHeight);
    const tsr::RectT<float> hole = GetObjectNode().GetExisting<tsr::RectT<float>>(L"DrumHoles/Drum" + number);
    m_drumHoles.push_back(hole);
    PointF p(Centre(hole).x - w / 2, Centre(hole).y - h / 2 - m_cellTopOffset);
    // The second copy sits one strip height above the first. Scrolling moves the strip down, and
    // the copy fills the space that opens above it, so the drum looks endless.
    for (int copy = 0; copy < 2; ++copy) {
      Image drum = Place(drumSample, p);
      Image strip = Place(*symbol, PointF(p.x + hole.GetWidth() / 2, p.y + m_cellTopOffset + h / 2));
      drum->GetSprite()->Placement().SetTranslation(0, scroll);
      strip->GetSprite()->Placement().SetTranslation(0, scroll);
      (copy ? m_drums2 : m_drums).push_back(drum);
      (copy ? m_symbols2 : m_symbols).push_back(strip);
      p.y -= m_stripHeight;
    }
  }
}

void CalculatePuzzleScreen::CreateDiskImages(const tsr::TObjectList& disks) {
  for (int k = 1; k <= m_engine.GetDiskCount(); ++k) {
    // Settings number disks and drums from 1, the engine from 0. The sample is chosen by drum, so
    // disks of one drum share a picture.
    const int drum = m_engine.GetDiskDrum(k - 1);
    if (drum < 0)
      tsr::ExceptionStream() << L"Invalid game configuration: missing connection to disk#" << k
                             << tsr::ExceptionEnd;
    tsr::RefCounterPtr<tsr::TImage> sample;
    disks.GetExistingObject(L"Sample" + std::to_wstring(drum + 1), sample);
    const tsr::RectT<float> hole =
        GetObjectNode().GetExisting<tsr::RectT<float>>(L"DiskHoles/Disk" + std::to_wstring(k));
    m_diskHoles.push_back(hole);
    const float height = sample->GetSprite()->GetPlacementRect(true).GetHeight();
    Image disk = Place(*sample, PointF(Centre(hole).x, Centre(hole).y - 0.25f * height));
    // Disks turn against the position: at position 3 of 8 the angle is -3 * 45 = -135 degrees.
    // CalcScene ends its turns on the same formula.
    disk->GetSprite()->SetRotationAngle(-static_cast<float>(m_engine.GetDrumPosition(drum)) *
                                        m_degreesPerPosition);
    m_disks.push_back(disk);
  }
}

float CalculatePuzzleScreen::GetDiskAngle(int disk) const {
  return static_cast<unsigned>(disk) < m_disks.size()
             ? m_disks[static_cast<std::size_t>(disk)]->GetSprite()->GetRotationAngle()
             : 0.0f;
}

void CalculatePuzzleScreen::Play(tsr::TSonoSound* sound) {
  if (sound)
    sound->PlaySound(true);
}

void CalculatePuzzleScreen::OnMouseButtonUp(tsr::MouseInput& /*input*/,
                                            const tsr::MouseInputButtonEvent& event) {
  if (event.GetButton() == tsr::e_MouseButton_Left)
    ClickAt(event.GetHitTestInfo().GetMousePosition());
}

void CalculatePuzzleScreen::OnTouchesEnded(tsr::TouchInput& /*input*/, const tsr::TouchInfoList& touches) {
  if (const tsr::TouchInfo* touch = tsr::FirstTouchInPhase(touches, tsr::e_TouchPhase_Ended))
    ClickAt(touch->GetHitTestInfo().GetMousePosition());
}

void CalculatePuzzleScreen::ClickAt(const tsr::PointT<int>& windowPoint) {
  // One turn at a time: the animation has a single drum, direction and timer, which a second click
  // would overwrite.
  if (m_rotatingDrum >= 0)
    return;
  const PointF p = GetCoordConv().WindowToWorld(windowPoint);
  for (std::size_t i = 0; i < m_drumHoles.size(); ++i) {
    const tsr::RectT<float>& hole = m_drumHoles[i];
    // Right and bottom edges are excluded, so a point on an edge shared by two holes belongs to
    // one of them.
    if (!(hole.left <= p.x && p.x < hole.right && hole.top <= p.y && p.y < hole.bottom))
      continue;
    // World y grows downward. In a hole from 100 to 200 a click at 120 is above the middle and
    // turns by +1; one at exactly 150 turns by -1.
    const int direction = (hole.top + hole.bottom) / 2 > p.y ? 1 : -1;
    // The engine already holds the new position after this call; it refuses once the game is
    // solved, and then no animation starts.
    if (!m_engine.RotateDrum(static_cast<int>(i), direction))
      continue;
    m_rotatingDrum = static_cast<int>(i);
    m_direction = direction;
    m_rotationLeft = m_rotationTime;
    Play(m_click.Get());
    Play(m_rotate.Get());
    return;
  }
}

void CalculatePuzzleScreen::SetDrumScroll(int drum, float scroll) {
  const std::size_t i = static_cast<std::size_t>(drum);
  // The four lists share the drum index. Giving them one scroll keeps both copies a strip height
  // apart and the symbols fixed to their drum.
  for (std::vector<Image>* list : {&m_drums, &m_drums2, &m_symbols, &m_symbols2})
    (*list)[i]->GetSprite()->Placement().SetTranslationY(scroll);
}

void CalculatePuzzleScreen::CalcScene() {
  MinigameScreen::CalcScene();
  const float dt = FrameTime();
  if (m_rotatingDrum < 0) {
    // The pause runs only while no drum turns, so a winning turn is seen to its end first.
    if (m_engine.IsSolved())
      m_solvedPauseLeft -= dt;
    return;
  }
  const int i = m_rotatingDrum;
  const int n = m_engine.GetPositionCount();
  m_rotationLeft = std::max(0.0f, m_rotationLeft - dt);
  const float t = m_rotationLeft;
  const int position = m_engine.GetDrumPosition(i);
  // The first term is the part of the turn still to go, and it shrinks to 0. With 8 cells of
  // height 50, a turn from 0 to 1 starts at 50 + 350 = 400, which wraps to the old scroll 0, and
  // ends at 350. Since n - position is at least 1, a backward turn does not go below 0 either.
  SetDrumScroll(i, std::fmod(t * (m_cellHeight / m_rotationTime) * static_cast<float>(m_direction) +
                                 static_cast<float>(n - position) * m_cellHeight,
                             m_stripHeight));
  for (int disk : m_engine.GetDrumConnections(i)) {
    if (static_cast<unsigned>(disk) < m_disks.size())
      m_disks[static_cast<std::size_t>(disk)]->GetSprite()->SetRotationAngle(
          std::fmod(static_cast<float>(m_direction) * (m_degreesPerPosition / m_rotationTime) * t -
                        static_cast<float>(position) * m_degreesPerPosition,
                    360.0f));
  }
  // The timer is clamped at 0, so the last frame has already placed drum and disks exactly before
  // the turn is closed.
  if (t > 0)
    return;
  if (m_rotate)
    m_rotate->StopSound();
  Play(m_lock.Get());
  m_rotatingDrum = -1;
  if (m_engine.IsSolved()) {
    Play(m_solved.Get());
    // Without a solved sound there is no pause, and IsSolved turns true as soon as the drum has
    // locked.
    m_solvedPauseLeft = m_solved ? m_solvedPause : 0.0f;
  }
}

void CalculatePuzzleScreen::RenderClipped(tsr::TImage& image, const tsr::RectT<float>& hole) {
  // View rectangle and viewport are the same hole, so the image keeps its place and scale while
  // everything outside the hole is cut off.
  m_clip->GetWorldView().SetViewRect(hole);
  m_clip->GetViewport().SetViewport(GetOwnProjection(), hole);
  image.Render();
}

void CalculatePuzzleScreen::RenderScene() {
  tsr::Renderer& renderer = GetRenderer();
  // The former projection is kept and put back before the base class draws, or the rest of the
  // screen would be squeezed into the last hole. Drawing the base last also puts its objects over
  // the drums.
  const tsr::RefCounterPtr<tsr::WorldProjection> previous = renderer.SetWorldProjection(m_clip.Get());
  for (std::size_t i = 0; i < m_drumHoles.size(); ++i) {
    for (std::vector<Image>* list : {&m_drums, &m_drums2, &m_symbols, &m_symbols2})
      RenderClipped(*(*list)[i], m_drumHoles[i]);
  }
  for (std::size_t k = 0; k < m_disks.size(); ++k)
    RenderClipped(*m_disks[k], m_diskHoles[k]);
  renderer.SetWorldProjection(previous.Get());
  MinigameScreen::RenderScene();
}

bool CalculatePuzzleScreen::IsSolved() const {
  return m_engine.IsSolved() && m_rotatingDrum < 0 && m_solvedPauseLeft <= 0;
}

void CalculatePuzzleScreen::SetSolved() {
  m_engine.SetSolved();
  LoadImages();
}

void CalculatePuzzleScreen::SetGameState(MinigameState& state) {
  m_engine.SetGameState(state);
  // A restored game may already be solved, so it gets a full pause. The images are rebuilt because
  // its level can have other drums, disks and position counts.
  m_solvedPauseLeft = m_solvedPause;
  LoadImages();
}

void CalculatePuzzleScreen::Recreate(tsr::ProgressInfo progress) {
  RecreateWith<CalculatePuzzleScreen>(GetScreenManager(), m_path, progress);
}

} // namespace DelveCore
