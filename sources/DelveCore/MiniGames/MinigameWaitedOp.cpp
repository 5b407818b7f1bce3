/*
 * Runs one mini-game from stored state to stored state. The constructor loads the state and,
 * unless it is solved, puts the puzzle on the location; IsWaitedOpOver is then polled until the
 * puzzle and its effects are done. A set m_running means a game is in progress, and quitting
 * writes the state before clearing it.
 */
#include <DelveCore/MiniGames/MinigameWaitedOp.h>

#include <DelveCore/MiniGames/MinigameEngine.h>
#include <DelveCore/MiniGames/MinigameScreen.h>
#include <DelveCore/MiniGames/MinigameState.h>

#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Config/XmlNode.h>

namespace DelveCore {

MinigameWaitedOp::MinigameWaitedOp(MinigameHost& host, const std::wstring& id, MinigameLoader& loader)
    : m_host(host), m_id(id), m_loader(&loader) {
  tsr::RefCounterPtr<tsr::XmlNode> stored;
  if (m_host.GetMinigameState(m_id, stored))
    m_loader->LoadGameState(*stored);
  // With m_running left null, IsWaitedOpOver reports true at once and nothing is written back.
  if (m_loader->GetMinigameState().IsSolved())
    return;
  tsr::ScreenRefCounterPtr<MinigameScreen> game;
  m_host.CreateGameScreen(*m_loader, game);
  m_host.SetScoreCalculator(&game->GetEngine());
  m_running = new MinigameEffectsScreen(m_host.GetCurrentLocation(), m_host.GetRemark(),
                                        m_host.GetScreenManager(), *game.Get());
  std::wstring hint;
  game->GetInstructionsId(hint);
  m_host.SetNextLevelHint(hint);
  m_host.AddExtraScreen(L"minigame", *m_running.Get());
}

MinigameWaitedOp::~MinigameWaitedOp() {
  // The calculator is the game screen's engine, so the host drops it before the screen is
  // released.
  m_host.SetScoreCalculator(nullptr);
  QuitMinigame();
}

bool MinigameWaitedOp::IsWaitedOpOver() {
  if (!m_running.Get())
    return true;
  if (!m_running->IsSolvedWithEffects())
    return false;
  // A level may go on in the same location: the solved puzzle must neither
  // stay on it nor take its input.
  m_host.RemoveExtraScreen(L"minigame", *m_running.Get());
  m_running->SetActive(false);
  QuitMinigame();
  return true;
}

void MinigameWaitedOp::QuitMinigame() {
  if (!m_running.Get())
    return;
  // For the id "lock" the flag is "lock_WasSkipped".
  if (m_running->IsSkipped())
    m_host.SetStateFlag(m_id + L"_WasSkipped", true);
  // WriteState needs m_running, so it comes before the reset, which turns a second quit into a
  // no-op.
  WriteState();
  m_running = nullptr;
}

void MinigameWaitedOp::WriteState() {
  if (!m_running.Get())
    return;
  tsr::RefCounterPtr<tsr::XmlNode> root;
  tsr::XmlFactory::CreateNewRoot(m_id, root);
  m_running->GetGameScreen().WriteGameState(*root);
  m_host.SetMinigameState(m_id, *root);
}

} // namespace DelveCore
