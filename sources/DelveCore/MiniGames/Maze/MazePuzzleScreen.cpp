/*
 * Lets the mouse drag or carry the player picture through the maze, or send it straight to the
 * point of a release. The mouse handlers turn window positions into world positions for the
 * engine, and CalcScene places the sprite where the engine says the player stands. A press on the
 * player starts the dragging; a release ends it once the mouse has moved far enough, while a quick
 * click leaves the player in hand until the next release. Solving the maze or the mouse leaving
 * ends the dragging too.
 */
#include <DelveCore/MiniGames/Maze/MazePuzzleScreen.h>

#include <DelveCore/Location/Location.h>

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/Objects/TSonoSound.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Graphics/Sprite.h>

#include <cstdlib>

namespace DelveCore {

MazePuzzleScreen::MazePuzzleScreen(Location& location, tsr::ScreenManager& manager, const std::wstring& path,
                                   tsr::ProgressInfo progress)
    : MazePuzzleScreen(MazeArea::FromLocation(location), manager, path, progress) {
  // Kept so that Recreate can build the next screen from the location again instead of from the
  // area.
  m_location = &location;
}

MazePuzzleScreen::MazePuzzleScreen(const MazeArea& area, tsr::ScreenManager& manager,
                                   const std::wstring& path, tsr::ProgressInfo progress)
    : MinigameScreen(manager, progress, tsr::TScreenSettings(path, tsr::e_TScreenType_Popup, nullptr)),
      m_area(area), m_path(path), m_engine(area) {
  // The configuration comes first: the picture needs the image source and the start position it
  // sets.
  m_engine.LoadConfiguration(*tsr::EasySettings(L"minigames/MazePuzzle"));
  CreatePlayerImage();
  GetObjects().GetExistingObject(L"Walk", m_walk);
  GetObjects().GetExistingObject(L"Click", m_click);
}

MazePuzzleScreen::~MazePuzzleScreen() {
  if (m_player)
    GetObjects().ReleaseObject(m_player.Get());
}

void MazePuzzleScreen::CreatePlayerImage() {
  // SetGameState calls this again, so the former picture is taken out before a new one is added.
  if (m_player)
    GetObjects().ReleaseObject(m_player.Get());
  const tsr::RefCounterPtr<tsr::SettingsNode> node =
      tsr::EasySettings(GetObjectNode().GetPath() + L"/Images/Player");
  m_player = new tsr::TImage(*this, *node, m_engine.GetPlayerImageSource());
  m_player->GetSprite()->Placement().SetPositionOrigin(tsr::RelPosOrigin());
  m_player->GetSprite()->Placement().SetTranslation(m_engine.GetPlayerPos());
  GetObjects().AddObjects(std::vector<tsr::RefCounterPtr<tsr::TImage>>{m_player}, nullptr);
}

void MazePuzzleScreen::SetGameState(MinigameState& state) {
  m_engine.SetGameState(state);
  CreatePlayerImage();
}

void MazePuzzleScreen::CalcScene() {
  MinigameScreen::CalcScene();
  m_player->GetSprite()->Placement().SetTranslation(m_engine.GetPlayerPos());
  // The drag flag is cleared further down, so a walk sound played in the solving frame stops in
  // the next one.
  if (m_dragging)
    m_walk->PlaySound(true);
  else
    m_walk->StopSound();
  if (m_engine.IsSolved()) {
    m_dragging = false;
    m_releaseArmed = false;
  }
}

void MazePuzzleScreen::OnMouseButtonDown(tsr::MouseInput& /*input*/,
                                         const tsr::MouseInputButtonEvent& event) {
  // While the player is carried, the second press is ignored, which keeps the first grab offset;
  // its release drops the player.
  if (event.GetButton() != tsr::e_MouseButton_Left || m_dragging)
    return;
  const tsr::PointT<int> window = event.GetHitTestInfo().GetMousePosition();
  const tsr::PointT<float> world = GetCoordConv().WindowToWorld(window);
  m_dragging = m_engine.HitTestPlayer(world);
  if (!m_dragging)
    return;
  m_pressPosition = window;
  m_engine.StartMove(world);
  m_click->PlaySound(true);
}

void MazePuzzleScreen::OnMouseMove(tsr::MouseInput& /*input*/, const tsr::MouseHitTestInfo& info) {
  if (!m_dragging)
    return;
  const tsr::PointT<int> window = info.GetMousePosition();
  // Measured from the press and not undone by moving back: from (100, 100), (103, 103) is still a
  // click while (104, 100) arms the release.
  if (std::abs(window.x - m_pressPosition.x) >= c_DragDetectShift ||
      std::abs(window.y - m_pressPosition.y) >= c_DragDetectShift)
    m_releaseArmed = true;
  m_engine.MoveTo(GetCoordConv().WindowToWorld(window), false);
}

void MazePuzzleScreen::OnMouseButtonUp(tsr::MouseInput& /*input*/, const tsr::MouseInputButtonEvent& event) {
  if (event.GetButton() != tsr::e_MouseButton_Left)
    return;
  if (m_dragging) {
    if (m_releaseArmed)
      m_dragging = m_releaseArmed = false;
    else
      m_releaseArmed = true;
    return;
  }
  // A release without a drag asks the engine to walk to that point in a straight line.
  m_engine.MoveTo(GetCoordConv().WindowToWorld(event.GetHitTestInfo().GetMousePosition()), true);
}

void MazePuzzleScreen::OnMouseLeave(tsr::MouseInput& /*input*/) {
  m_dragging = false;
  m_releaseArmed = false;
}

void MazePuzzleScreen::Recreate(tsr::ProgressInfo progress) {
  if (m_location)
    RecreateWith<MazePuzzleScreen>(*m_location, GetScreenManager(), m_path, progress);
  else
    RecreateWith<MazePuzzleScreen>(m_area, GetScreenManager(), m_path, progress);
}

} // namespace DelveCore
