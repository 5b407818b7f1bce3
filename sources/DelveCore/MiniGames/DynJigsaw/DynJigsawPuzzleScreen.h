/*
 * Declares a screen that owns its puzzle engine and passes solved queries, state changes and scene
 * work on to it. Control also flows back: the engine reports tile actions through the listener
 * interface, and the screen answers with sounds.
 */
#pragma once

#include <DelveCore/MiniGames/DynJigsaw/DynJigsawPuzzleEngine.h>
#include <DelveCore/MiniGames/MinigameScreen.h>

namespace tsr {
class TSonoSound;
}

namespace DelveCore {

// The strip's tiles drawn over the screen's objects, with a sound for each
// drag, drop, refused drop and bond.
class DynJigsawPuzzleScreen : public MinigameScreen, public DynJigsawTileActionListener {
public:
  DynJigsawPuzzleScreen(tsr::ScreenManager& manager, const std::wstring& path, tsr::ProgressInfo progress);
  ~DynJigsawPuzzleScreen() override;

  bool IsSolved() const override { return m_engine.IsSolved(); }
  void SetSolved() override { m_engine.SetSolved(); }
  void SetGameState(MinigameState& state) override { m_engine.SetGameState(state); }
  void GetInstructionsId(std::wstring& id) const override { id = L"instructions/DynJigsawPuzzle"; }
  MinigameEngine& GetEngine() override { return m_engine; }
  std::wstring GetGameName() const override { return L"Jigsaw dynamic"; }
  void Recreate(tsr::ProgressInfo progress) override;
  void CalcScene() override;
  void RenderScene() override;

  void OnTileAction(e_DynJigsawTileAction action) override;

  DynJigsawPuzzleEngine& GetDynJigsawEngine() { return m_engine; }

private:
  // Kept so that Recreate can build the new screen from the same path.
  std::wstring m_path;
  tsr::RefCounterPtr<tsr::TSonoSound> m_drag, m_drop, m_dropWrong, m_bond;
  // Declared last, so it is built after the sounds and destroyed before them.
  DynJigsawPuzzleEngine m_engine;
};

} // namespace DelveCore
