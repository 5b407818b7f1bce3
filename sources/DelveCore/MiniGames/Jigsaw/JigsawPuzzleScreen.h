/*
 * Adapts a JigsawPuzzleEngine to the MinigameScreen interface, forwarding state and solving to the
 * one engine the screen owns. Being solved takes two steps: the engine finds the layout complete,
 * then GameSolved sets a flag that IsSolved also requires. A derived screen can therefore hold
 * back the report by calling GameSolved later.
 */
#pragma once

#include <DelveCore/MiniGames/Jigsaw/JigsawPuzzleEngine.h>
#include <DelveCore/MiniGames/MinigameScreen.h>

namespace tsr {
class TSonoSound;
}

namespace DelveCore {

// The jigsaw drawn above the screen's own objects, with a sound for every
// tile action.
class JigsawPuzzleScreen : public MinigameScreen, public JigsawTileActionListener {
public:
  JigsawPuzzleScreen(tsr::ScreenManager& manager, const std::wstring& path, tsr::ProgressInfo progress);
  ~JigsawPuzzleScreen() override;

  // True once a frame has seen the engine solved.
  bool IsSolved() const override;
  // Changes the engine only; IsSolved also needs the flag that GameSolved sets.
  void SetSolved() override { m_engine.SetSolved(); }
  void SetGameState(MinigameState& state) override { m_engine.SetGameState(state); }
  void GetInstructionsId(std::wstring& id) const override { id = L"instructions/JigsawPuzzle"; }
  MinigameEngine& GetEngine() override { return m_engine; }
  std::wstring GetGameName() const override { return L"Jigsaw"; }
  void Recreate(tsr::ProgressInfo progress) override;
  void CalcScene() override;
  void RenderScene() override;
  void OnTileAction(e_JigsawAction action) override;

  JigsawPuzzleEngine& GetJigsawEngine() { return m_engine; }
  const JigsawPuzzleEngine& GetJigsawEngine() const { return m_engine; }

protected:
  void GameSolved() { m_solvedShown = true; }
  bool IsSolvedShown() const { return m_solvedShown; }
  const std::wstring& GetPath() const { return m_path; }

private:
  std::wstring m_path;
  bool m_solvedShown = false;
  JigsawPuzzleEngine m_engine;
  // Indexed by e_JigsawAction, in the order of the names in the source file.
  tsr::RefCounterPtr<tsr::TSonoSound> m_sounds[5];
};

} // namespace DelveCore
