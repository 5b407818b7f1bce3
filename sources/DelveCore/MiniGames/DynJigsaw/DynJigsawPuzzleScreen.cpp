/*
 * Connects the puzzle engine to a popup screen. Construction looks up the four sounds, lets the
 * engine read its settings and then registers the screen as listener, after which tile actions
 * arrive in OnTileAction as sounds. Calculation and drawing run the base screen first and the
 * engine second.
 */
#include <DelveCore/MiniGames/DynJigsaw/DynJigsawPuzzleScreen.h>

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Game/Objects/TSonoSound.h>
#include <Tessera/Game/ScreenManager.h>

namespace DelveCore {

DynJigsawPuzzleScreen::DynJigsawPuzzleScreen(tsr::ScreenManager& manager, const std::wstring& path,
                                             tsr::ProgressInfo progress)
    : MinigameScreen(manager, progress, tsr::TScreenSettings(path, tsr::e_TScreenType_Popup, nullptr)),
      m_path(path), m_engine(*this) {
  const tsr::TObjectList& objects = GetObjects();
  objects.GetExistingObject(L"TileDrag", m_drag);
  objects.GetExistingObject(L"TileDrop", m_drop);
  objects.GetExistingObject(L"TileDropWrong", m_dropWrong);
  objects.GetExistingObject(L"TileBond", m_bond);
  m_engine.LoadConfiguration(*tsr::EasySettings(L"minigames/DynJigsawPuzzle"));
  m_engine.SetTileActionListener(this);
}

DynJigsawPuzzleScreen::~DynJigsawPuzzleScreen() {
  // Runs before any member is destroyed, so the engine lets go of the listener while the sounds
  // still exist.
  m_engine.SetTileActionListener(nullptr);
}

void DynJigsawPuzzleScreen::OnTileAction(e_DynJigsawTileAction action) {
  switch (action) {
  case e_DynJigsawTileAction_Drag:
    m_drag->PlaySound(true);
    break;
  case e_DynJigsawTileAction_Drop:
    m_drop->PlaySound(true);
    break;
  case e_DynJigsawTileAction_DropWrong:
    m_dropWrong->PlaySound(true);
    break;
  case e_DynJigsawTileAction_Bond:
    m_bond->PlaySound(true);
    break;
  }
}

void DynJigsawPuzzleScreen::CalcScene() {
  MinigameScreen::CalcScene();
  m_engine.CalcScene();
}

void DynJigsawPuzzleScreen::RenderScene() {
  // Drawing the objects first puts the tiles on top of them.
  tsr::TScreen::RenderScene();
  m_engine.RenderScene();
}

void DynJigsawPuzzleScreen::Recreate(tsr::ProgressInfo progress) {
  RecreateWith<DynJigsawPuzzleScreen>(GetScreenManager(), m_path, progress);
}

} // namespace DelveCore
