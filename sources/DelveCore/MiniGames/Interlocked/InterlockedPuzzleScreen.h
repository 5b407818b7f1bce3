/*
 * Puts the interlocked engine behind the minigame screen interface: solving, saved state and
 * engine access go straight to m_engine, while sounds, dust and instructions are handled around
 * it. The screen listens on two sides, hearing piece actions through OnAction and the closing of
 * the tutor remark through OnRemarkClosed. m_gameInstructionsShown tells callers whether the
 * second stage of the instructions has been reached.
 */
#pragma once

#include <DelveCore/MiniGames/Interlocked/InterlockedPuzzleEngine.h>
#include <DelveCore/MiniGames/Interlocked/TutorRemark.h>
#include <DelveCore/MiniGames/MinigameScreen.h>

#include <map>

namespace tsr {
// Named only, since the header merely holds counted pointers to them; a caller that uses an
// emitter from GetDustEmitters needs the full type.
class TParticleEmitter;
class TSonoSound;
} // namespace tsr

namespace DelveCore {

// The interlocked frame with sounds and dust for the piece actions. The
// first play shows a tutor remark pointing at the skip control; the game
// instructions follow once it is closed.
class InterlockedPuzzleScreen : public MinigameScreen,
                                public InterlockedActionListener,
                                public TutorRemarkEventSink {
public:
  InterlockedPuzzleScreen(tsr::ScreenManager& manager, const std::wstring& path, tsr::ProgressInfo progress);
  ~InterlockedPuzzleScreen() override;

  void Recreate(tsr::ProgressInfo progress) override;
  void CalcScene() override;
  void RenderScene() override;

  bool IsSolved() const override { return m_engine.IsSolved(); }
  void SetSolved() override { m_engine.SetSolved(); }
  void SetGameState(MinigameState& state) override { m_engine.SetGameState(state); }
  void GetInstructionsId(std::wstring& id) const override { id = L"instructions/InterlockedPuzzle/Game"; }
  MinigameEngine& GetEngine() override { return m_engine; }
  std::wstring GetGameName() const override { return L"Interlocked"; }
  void SetInstructionsShower(InstructionsShower& shower) override;
  void ShowInstructions(float delay) override;

  void OnAction(e_InterlockedAction action, int piece) override;
  void OnRemarkClosed() override;

  InterlockedPuzzleEngine& GetInterlockedEngine() { return m_engine; }
  const std::map<int, tsr::RefCounterPtr<tsr::TParticleEmitter>>& GetDustEmitters() const { return m_dust; }
  bool WereGameInstructionsShown() const { return m_gameInstructionsShown; }

private:
  void CalcRemarks();
  void LeaveShower();

  std::wstring m_path;
  bool m_gameInstructionsShown = false;
  float m_instructionsDelay = 1.0f;
  tsr::RefCounterPtr<tsr::TSonoSound> m_select, m_move, m_free, m_blocked;
  // Declared between the sounds and the dust, so it is built once the sound pointers exist and
  // destroyed after the emitters but before the sounds.
  InterlockedPuzzleEngine m_engine;
  tsr::RefCounterPtr<tsr::TParticleEmitter> m_dustSample;
  std::map<int, tsr::RefCounterPtr<tsr::TParticleEmitter>> m_dust;
};

} // namespace DelveCore
