/*
 * Runs a jigsaw engine inside a popup screen and plays a sound for the tile actions it reports.
 * The constructor fetches the sounds before it registers as the engine's listener, and the
 * destructor unregisters. Each frame CalcScene looks at the engine's solved state before stepping
 * it.
 */
#include <DelveCore/MiniGames/Jigsaw/JigsawPuzzleScreen.h>

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Game/Objects/TSonoSound.h>
#include <Tessera/Game/ScreenManager.h>

namespace DelveCore {

namespace {
// In the order of the actions.
const wchar_t* const c_SoundNames[] = {L"TileDrag", L"TileDrop", L"TileDropFix", L"TileRotate", L"TileBond"};
} // namespace

JigsawPuzzleScreen::JigsawPuzzleScreen(tsr::ScreenManager& manager, const std::wstring& path,
                                       tsr::ProgressInfo progress)
    : MinigameScreen(manager, progress, tsr::TScreenSettings(path, tsr::e_TScreenType_Popup, nullptr)),
      m_path(path), m_engine(*this) {
  for (std::size_t i = 0; i < 5; ++i)
    GetObjects().GetObject(c_SoundNames[i], m_sounds[i]);
  m_engine.LoadConfiguration(*tsr::EasySettings(L"minigames/" + GetObjectNode().GetName()));
  m_engine.SetTileActionListener(this);
}

JigsawPuzzleScreen::~JigsawPuzzleScreen() {
  // m_sounds is declared after m_engine and so is destroyed first; detaching here keeps the engine
  // from calling into a half-destroyed screen.
  m_engine.SetTileActionListener(nullptr);
}

bool JigsawPuzzleScreen::IsSolved() const {
  return m_solvedShown && m_engine.IsSolved();
}

void JigsawPuzzleScreen::CalcScene() {
  MinigameScreen::CalcScene();
  // A puzzle that becomes solved during the engine step below is noticed on the next call.
  if (m_engine.IsSolved() && !m_solvedShown)
    GameSolved();
  m_engine.CalcScene();
}

void JigsawPuzzleScreen::RenderScene() {
  tsr::TScreen::RenderScene();
  m_engine.RenderScene();
}

void JigsawPuzzleScreen::OnTileAction(e_JigsawAction action) {
  const unsigned index = static_cast<unsigned>(action);
  // The action is the index into the sounds; a null sound is skipped.
  if (index < 5 && m_sounds[index])
    m_sounds[index]->PlaySound(true);
}

void JigsawPuzzleScreen::Recreate(tsr::ProgressInfo progress) {
  RecreateWith<JigsawPuzzleScreen>(GetScreenManager(), m_path, progress);
}

} // namespace DelveCore
