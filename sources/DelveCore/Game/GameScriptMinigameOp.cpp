/*
 * Runs a puzzle for a level script as an operation the script waits for. The constructor builds a
 * MinigameWaitedOp and passes itself as the host; host calls then go on to the runner's game
 * state, game screen, screen manager or current location screen. Instructions go to the
 * interface's remark through InterfaceInstructions, which also passes the closing of a remark on
 * to its own sinks. A list shared by all runners holds each fully built puzzle, so that
 * WriteRunningStates can reach those of one runner.
 */
#include <DelveCore/Game/GameScriptMinigameOp.h>

#include <DelveCore/Game/GameRunner.h>
#include <DelveCore/Game/GameScreen.h>
#include <DelveCore/Game/GameState.h>
#include <DelveCore/GameUI/GameUIScreen.h>
#include <DelveCore/GameUI/Remark.h>
#include <DelveCore/LocationScreen/LocationScreen.h>
#include <DelveCore/MiniGames/Interlocked/TutorRemark.h>
#include <DelveCore/MiniGames/MinigameLoader.h>
#include <DelveCore/MiniGames/MinigameScreen.h>

#include <Tessera/Config/XmlNode.h>
#include <Tessera/Game/ScreenManager.h>

#include <algorithm>
#include <vector>

namespace DelveCore {

namespace {

// The puzzle's instructions as remarks of the interface, with its tutorial
// arrow and the news of a closed remark.
class InterfaceInstructions : public InstructionsShower, public TutorRemark, private RemarkEventSink {
public:
  explicit InterfaceInstructions(GameScreen& screen) : m_screen(screen) {}
  ~InterfaceInstructions() override {
    if (m_listened)
      m_listened->RemoveSink(*this);
  }
  void ShowRemark(const std::wstring& id) override {
    m_screen.GetGameUI().GetRemark().ShowRemark(id, false, e_RemarkPriority_Low);
  }
  void CloseRemark() override { m_screen.GetGameUI().GetRemark().CloseRemark(); }
  void ShowTutorArrow(const std::wstring& objectName, int direction) override {
    // The number is cast without a range check, so the caller must pass a value of e_HintArrowDir.
    m_screen.GetGameUI().GetRemark().ShowTutorArrow(static_cast<e_HintArrowDir>(direction), objectName);
  }
  void AddRemarkSink(TutorRemarkEventSink& sink) override {
    // The first sink subscribes this object to the remark; later sinks share that one
    // subscription, so a closing arrives here once however many sinks there are.
    if (!m_listened) {
      m_listened = &m_screen.GetGameUI().GetRemark();
      m_listened->AddSink(*this);
    }
    m_sinks.push_back(&sink);
  }
  void RemoveRemarkSink(TutorRemarkEventSink& sink) override {
    // The subscription to the remark stays even when the last sink leaves; the destructor ends it.
    m_sinks.erase(std::remove(m_sinks.begin(), m_sinks.end(), &sink), m_sinks.end());
  }

private:
  void OnRemarkClosed(Remark& /*remark*/) override {
    // Loops over a copy, because a sink may add or remove sinks while it is told, which would
    // invalidate iterators of m_sinks.
    const std::vector<TutorRemarkEventSink*> sinks = m_sinks;
    for (TutorRemarkEventSink* sink : sinks)
      sink->OnRemarkClosed();
  }

  GameScreen& m_screen;
  // Null until the first sink is added. The counted reference keeps the remark alive for the
  // unsubscribing in the destructor.
  tsr::RefCounterPtr<Remark> m_listened;
  // Not owned: a sink has to remove itself before it is destroyed.
  std::vector<TutorRemarkEventSink*> m_sinks;
};

// The puzzles waited for now, of every runner.
std::vector<GameScriptMinigameOp*>& Running() {
  static std::vector<GameScriptMinigameOp*> running;
  return running;
}

} // namespace

GameScriptMinigameOp::GameScriptMinigameOp(GameRunner& runner, const std::wstring& id, MinigameLoader& loader)
    : m_runner(runner), m_remark(new InterfaceInstructions(runner.GetGameScreen())) {
  try {
    m_op = new MinigameWaitedOp(*this, id, loader);
  } catch (...) {
    // A puzzle that failed half-built leaves no score source behind.
    SetScoreCalculator(nullptr);
    throw;
  }
  // Comes after the build has succeeded, so the list holds no puzzle with a null m_op, which
  // WriteRunningStates relies on.
  Running().push_back(this);
}

GameScriptMinigameOp::~GameScriptMinigameOp() {
  std::vector<GameScriptMinigameOp*>& running = Running();
  running.erase(std::remove(running.begin(), running.end(), this), running.end());
  // Released while this object's other members still exist, since the puzzle holds this object as
  // its host.
  m_op = nullptr;
}

void GameScriptMinigameOp::WriteRunningStates(const GameRunner& runner) {
  for (GameScriptMinigameOp* op : Running()) {
    // Runners are compared by address, so puzzles of another runner are left alone.
    if (&op->m_runner == &runner)
      op->m_op->WriteState();
  }
}

bool GameScriptMinigameOp::GetMinigameState(const std::wstring& id,
                                            tsr::RefCounterPtr<tsr::XmlNode>& node) const {
  tsr::RefCounterPtr<const tsr::XmlNode> stored;
  // With nothing stored under the identifier, node keeps what it held.
  if (!m_runner.GetGameState().GetMinigameState(id, stored))
    return false;
  // The loader only reads it.
  node = const_cast<tsr::XmlNode*>(stored.Get());
  return true;
}

void GameScriptMinigameOp::SetMinigameState(const std::wstring& id, tsr::XmlNode& node) {
  m_runner.GetGameState().SetMinigameState(id, node);
}

void GameScriptMinigameOp::SetStateFlag(const std::wstring& name, bool value) {
  m_runner.GetGameState().SetStateFlag(name, value);
}

void GameScriptMinigameOp::SetNextLevelHint(const std::wstring& id) {
  m_runner.GetGameState().SetNextLevelHint(id);
}

Location* GameScriptMinigameOp::GetCurrentLocation() const {
  return m_runner.GetGameState().GetCurrentLocation();
}

tsr::ScreenManager& GameScriptMinigameOp::GetScreenManager() const {
  return m_runner.GetScreenManager();
}

void GameScriptMinigameOp::SetScoreCalculator(ScoreCalculator* calculator) {
  m_runner.GetGameScreen().SetScoreCalculator(calculator);
}

void GameScriptMinigameOp::CreateGameScreen(MinigameLoader& loader,
                                            tsr::ScreenRefCounterPtr<MinigameScreen>& out) {
  // Needs a current location in the game state, as the pointer is dereferenced here.
  loader.CreateGameScreen(*GetCurrentLocation(), m_runner.GetGameState(), m_runner.GetScreenManager(),
                          tsr::ProgressInfo::NoProgress(), out);
}

void GameScriptMinigameOp::AddExtraScreen(const std::wstring& name, tsr::Screen& screen) {
  if (LocationScreen* location = m_runner.GetCurrentLocationScreen())
    location->AddExtraScreen(name, screen, L"minigame");
}

void GameScriptMinigameOp::RemoveExtraScreen(const std::wstring& name, tsr::Screen& screen) {
  LocationScreen* location = m_runner.GetCurrentLocationScreen();
  // The name may have been given to another screen meanwhile; that one stays.
  if (location && location->GetExtraScreen(name) == &screen)
    location->RemoveExtraScreen(name);
}

} // namespace DelveCore
