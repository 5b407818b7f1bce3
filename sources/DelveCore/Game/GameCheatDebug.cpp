/*
 * Runs a debug game in place of the player's own. The real game is saved, the state restarts at a
 * chosen location, and a level is built on the spot from the objects found there. While running,
 * the cheat listens to the current location, and entering a passage starts the debug game anew at
 * its destination. Cancelling ends the listening and takes the debug level away.
 */
#include <DelveCore/Game/GameCheatDebug.h>

#include <DelveCore/Game/GameScreenLoopController.h>
#include <DelveCore/Game/GameState.h>
#include <DelveCore/GameUI/GameUIScreen.h>
#include <DelveCore/GameUI/Remark.h>
#include <DelveCore/GameUI/Story.h>
#include <DelveCore/Level/HOTask.h>
#include <DelveCore/Level/LevelScript.h>
#include <DelveCore/Level/SearchPool.h>
#include <DelveCore/Location/LocObjectOperation.h>
#include <DelveCore/Location/LocPassage.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/Location/LocationManager.h>
#include <DelveCore/Location/SearchId.h>

#include <Tessera/Game/GameContext.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>

namespace DelveCore {

GameCheatDebug::GameCheatDebug(GameScreenLoopController& loop, GameState& state, GameUIScreen& ui,
                               const std::wstring& locationName)
    : m_state(&state), m_loop(loop), m_ui(&ui), m_locationName(locationName) {}

// Cancelling also unsubscribes, so the location is not left with a sink that no longer exists.
GameCheatDebug::~GameCheatDebug() {
  CancelCheat();
}

void GameCheatDebug::RunCheat() {
  try {
    m_state->SaveGameState();
  } catch (const tsr::Exception& error) {
    // Without the real game saved the debug game could never give it back.
    tsr::LogStream(tsr::e_LogRecord_Error)
        << L"The debug cheat does not start: the game was not saved. " << error.GetText() << std::endl;
    // m_running is still false here, so a later CancelCheat does nothing.
    return;
  }
  // An empty location name means the current location. The name is copied now, before
  // DebugLocation restarts the game.
  const std::wstring name = m_locationName.empty() ? m_state->GetCurrentLocationName() : m_locationName;
  if (!m_state->GetLocationManager().FindLocation(name))
    return;
  m_running = true;
  DebugLocation(name);
}

// The order matters: the old location is left before the restart, the level is built once the new
// location is current because it is made from its objects, and the screen loop is told to quit
// last, when the level is in place.
void GameCheatDebug::DebugLocation(const std::wstring& name) {
  Unsubscribe();
  m_state->RestartGame();
  m_state->SetCurrentLocation(name);
  Location& location = *m_state->GetCurrentLocation();
  m_state->SetDebugLevel(CreateCheatLevel(location));
  m_location = &location;
  m_location->AddSink(*this);
  m_loop.QuitScreenLoop(e_GameNavigate_DebugLevel, std::wstring());
}

tsr::RefCounterPtr<LevelScript> GameCheatDebug::CreateCheatLevel(Location& location) {
  const tsr::RefCounterPtr<SearchPoolBlock> block = new SearchPoolBlock;
  // Every object, those in nested folders too.
  ForEachLocObject(location, [&block](LocObject& object) {
    const e_LocObjectType type = object.GetType();
    if (type == e_LocObjectType_Search || type == e_LocObjectType_Inventory)
      block->Objects().push_back(SearchId::FromString(FormatExtractId(object.Design().GetExtractId())));
    // Shows and opens each passage, so that every exit of the location can be tried.
    if (auto* passage = dynamic_cast<LocPassage*>(&object)) {
      passage->SetHidden(false);
      passage->SetPassageOpen(true, true);
    }
  });
  // Comes after the walk, when the count is known: 12 collected objects give 12, a location
  // without any gives 0.
  block->SetRandomSubSet(false, static_cast<int>(block->Objects().size()));
  SearchPool pool;
  pool.Blocks().push_back(block);
  const tsr::RefCounterPtr<WordListHOTask> task = new WordListHOTask;
  task->SetSearchPool(pool);
  const tsr::RefCounterPtr<LevelScript> level = new LevelScript;
  level->SetLevelName(L"debug");
  level->SetLuaScript(L"RunHOTask()\nWaitOp()");
  level->SetCheatLuaScript(std::wstring());
  level->SetHOTask(task.Get());
  return level;
}

void GameCheatDebug::OnPassageEntered(Location& /*location*/, LocPassage* passage) {
  // No save is made here. The state already holds the debug game, and the one worth keeping was
  // saved in RunCheat.
  if (m_running && passage)
    DebugLocation(passage->GetGotoLocation());
}

void GameCheatDebug::SetCurrentLocation(Location* location) {
  if (!m_running)
    return;
  if (m_ui) {
    m_ui->GetRemark().CloseRemark();
    m_ui->GetStory().FinishStory();
  }
  // Moves the subscription to the new location; a null location leaves the cheat listening to
  // none.
  Unsubscribe();
  m_location = location;
  if (m_location)
    m_location->AddSink(*this);
}

void GameCheatDebug::CancelCheat() {
  if (!m_running)
    return;
  // Cleared first, so a second call, such as the destructor's after an explicit cancel, returns at
  // once.
  m_running = false;
  Unsubscribe();
  // Without the interface or a running game loop the debug level is left as it is.
  if (!m_ui || !m_ui->GetContext().IsGameLoopRunning())
    return;
  try {
    // A failure is caught and logged because the destructor comes through here too, and an
    // exception leaving a destructor would end the program.
    m_state->SetDebugLevel(nullptr);
  } catch (const tsr::Exception& error) {
    tsr::LogStream(tsr::e_LogRecord_Error)
        << L"The saved game did not load after the debug game; saving stays off. " << error.GetText()
        << std::endl;
  }
}

void GameCheatDebug::Unsubscribe() {
  if (m_location)
    m_location->RemoveSink(*this);
  // Makes a repeated call do nothing.
  m_location = nullptr;
}

} // namespace DelveCore
