/*
 * Runs a level's Lua chunk against the game screen and lets it be left and taken up again at
 * numbered checkpoints. A run starts the chunk from its top: up to the saved checkpoint the script
 * functions are bound to their before-checkpoint variants, then Checkpoint swaps in the real ones.
 * Waits inside the chunk show the main screen until the operation is over or the player navigates
 * away. Once the chunk has ended, or without a level, play goes on in a plain navigation loop. A
 * checkpoint of -1 stands for an ended script.
 */
#include <DelveCore/Game/GameScript.h>

#include <DelveCore/Game/GameRunner.h>
#include <DelveCore/Game/GameScreen.h>
#include <DelveCore/Game/GameScriptCallbacks.h>
#include <DelveCore/Game/GameScriptCustomActionRegistry.h>
#include <DelveCore/Game/GameScriptFunctionList.h>
#include <DelveCore/Game/GameState.h>
#include <DelveCore/Level/LevelScript.h>
#include <DelveCore/Location/LevelGameState.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/Location/LocationGameState.h>

#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/GameSound.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Lua/LuaMachine.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Sound/Sound.h>

#include <lua.hpp>

#include <limits>
#include <set>

namespace DelveCore {

namespace {

// Ends the location loop however the run ends.
class LocationLoop {
public:
  explicit LocationLoop(Location& location) : m_location(&location) { m_location->BeginLocationLoop(); }
  ~LocationLoop() { m_location->EndLocationLoop(); }
  LocationLoop(const LocationLoop&) = delete;
  LocationLoop& operator=(const LocationLoop&) = delete;

private:
  // Held by reference count, so the loop ends on the location it began on even if the script moves
  // the player elsewhere.
  tsr::RefCounterPtr<Location> m_location;
};

// Points at the state of the running chunk while it runs.
class RunningState {
public:
  RunningState(lua_State*& slot, lua_State* L) : m_slot(slot), m_previous(slot) { m_slot = L; }
  ~RunningState() { m_slot = m_previous; }
  RunningState(const RunningState&) = delete;
  RunningState& operator=(const RunningState&) = delete;

private:
  lua_State*& m_slot;
  lua_State* m_previous;
};

// Lua tells a compiled chunk from source by the first byte of its signature, so testing that byte
// is enough; empty text counts as source.
bool IsPrecompiled(const char* text, std::size_t length) {
  return length > 0 && text[0] == LUA_SIGNATURE[0];
}

// "loadstring" of the level scripts: source text only.
int LoadSourceString(lua_State* L) {
  std::size_t length = 0;
  const char* text = luaL_checklstring(L, 1, &length);
  if (IsPrecompiled(text, length)) {
    lua_pushnil(L);
    lua_pushstring(L, "precompiled chunks are not accepted");
    return 2;
  }
  const char* name = luaL_optstring(L, 2, text);
  if (luaL_loadbuffer(L, text, length, name) == 0)
    return 1;
  lua_pushnil(L);
  lua_insert(L, -2);
  return 2;
}

// A machine over the chunk, with the sandbox of the level scripts.
tsr::RefCounterPtr<tsr::LuaMachine> CreateMachine(const std::wstring& text) {
  const std::string chunk = tsr::CharConv::WToU8(text);
  if (IsPrecompiled(chunk.data(), chunk.size()))
    throw tsr::Exception(L"A level script must be source text, not a precompiled chunk.");
  tsr::RefCounterPtr<tsr::LuaMachine> machine;
  std::wstring error;
  if (!tsr::LuaMachine::Create(chunk, machine, &error))
    throw tsr::Exception(error);
  lua_State* L = machine->GetState();
  // Done before the chunk runs. The load function goes too, because it would accept compiled
  // chunks without the test above; loadstring comes back below with that test built in.
  for (const char* name :
       {"require", "module", "package", "io", "os", "debug", "dofile", "loadfile", "load"}) {
    lua_pushnil(L);
    lua_setglobal(L, name);
  }
  lua_pushcfunction(L, &ScriptFunction::Guarded<&LoadSourceString>);
  lua_setglobal(L, "loadstring");
  return machine;
}

void Register(lua_State* L, const char* name, LuaFunction function) {
  lua_pushcfunction(L, function);
  lua_setglobal(L, name);
}

} // namespace

GameScript::GameScript() {
  for (float& volume : m_savedVolumes)
    volume = -1.0f;
  CreateScriptFunctions(m_functions);
  RegisterCustomActions();
}

GameScript::~GameScript() = default;

e_GameNavigate GameScript::Run(GameRunner& runner) {
  const tsr::ScreenRefCounterPtr<GameScreen> screen = &runner.GetGameScreen();
  GameState& state = runner.GetGameState();
  Location& location = *state.GetCurrentLocation();
  LocationLoop loop(location);
  const tsr::RefCounterPtr<LevelScript> level = state.GetCurrentLevel();
  if (!level)
    return RunNavigationLoop(runner);

  // Every way out lets go of the level and gives the volumes back.
  struct RunEnd {
    GameScript& script;
    GameRunner& runner;
    // Declared after the location loop, so it runs before that loop ends, on returns and
    // exceptions alike.
    ~RunEnd() {
      script.m_levelState = nullptr;
      script.RestoreSoundVolume(runner);
    }
  } runEnd{*this, runner};
  m_levelState = &location.GameState().LevelState();
  m_checkpoint = m_levelState->GetScriptCheckpoint();
  for (;;) {
    screen->SetLocation(runner.GetCurrentLocationScreen());
    screen->BeginScreenLoop();
    runner.GetScreenManager().ShowMainScreen(*screen, false, 0.0);
    if (m_checkpoint != -1) {
      try {
        RunChunk(runner, level->GetLuaScript());
      } catch (...) {
        screen->EndScreenLoop();
        throw;
      }
    } else {
      ReplayEndedChunk(runner, level->GetLuaScript());
    }
    screen->EndScreenLoop();
    const e_GameNavigate reason = screen->GetQuitReason();
    if (reason == e_GameNavigate_Recreated) {
      runner.Recreate();
      // The chunk's counter becomes the point to resume at: stopped after its third checkpoint,
      // the next pass skips to 3. A chunk that finished left -1, so the next pass replays it as
      // ended.
      m_checkpoint = m_checkpointCounter;
      continue;
    }
    // Done here and not only in RunEnd, because the navigation loop below may go on long after the
    // script and is to play at the volumes from before it.
    m_levelState = nullptr;
    RestoreSoundVolume(runner);
    // A code below e_GameNavigate_GotoLocation means the player is still in this location, so free
    // play goes on until another code ends it.
    if (reason < e_GameNavigate_GotoLocation)
      return RunNavigationLoop(runner);
    return reason;
  }
}

void GameScript::ReplayEndedChunk(GameRunner& runner, const std::wstring& text) {
  // Searching past every checkpoint sends only what the script replays on
  // each visit (its music), so that a visit after a load plays what the
  // script left playing; the level stays ended.
  const tsr::RefCounterPtr<tsr::LuaMachine> machine = CreateMachine(text);
  lua_State* L = machine->GetState();
  ScriptFunction::SetGlobals(L, runner, *this);
  // The counter never gets this high, so Checkpoint neither swaps in the real functions nor saves
  // a number.
  m_checkpoint = std::numeric_limits<int>::max();
  m_checkpointCounter = 0;
  RegisterFunctionsCheckpointSearch(L);
  std::wstring error;
  {
    RunningState running(m_lua, L);
    if (!machine->Execute(0, &error))
      tsr::LogStream(tsr::e_LogRecord_Warning) << L"Replaying the ended level script: " << error << std::endl;
  }
  // Both go back to the ended mark: Run copies the counter into the checkpoint after a recreation
  // and must find -1 there.
  m_checkpoint = -1;
  m_checkpointCounter = -1;
}

bool GameScript::RunChunk(GameRunner& runner, const std::wstring& text) {
  const tsr::RefCounterPtr<tsr::LuaMachine> machine = CreateMachine(text);
  lua_State* L = machine->GetState();
  ScriptFunction::SetGlobals(L, runner, *this);
  // 0 means from the top, so the real functions are bound at once; Checkpoint would never bind
  // them, as its counter is already 1 at the first call.
  if (m_checkpoint == 0)
    RegisterFunctions(L);
  else
    RegisterFunctionsCheckpointSearch(L);
  m_checkpointCounter = 0;
  std::wstring error;
  bool finished = false;
  {
    RunningState running(m_lua, L);
    const GameScriptCallbacks callbacks(L, runner.GetGameState());
    finished = machine->Execute(0, &error);
  }
  if (finished) {
    m_checkpointCounter = -1;
    m_levelState->SetScriptCheckpoint(-1);
    return true;
  }
  // This error text stands for a deliberate stop and keeps the progress; any other text is a
  // failure and is thrown.
  if (error != L"scriptbreak")
    throw tsr::Exception(error);
  m_levelState->SetScriptCheckpoint(m_checkpointCounter);
  return false;
}

// Jumps by running each level's cheat chunk in turn; the chunk returns the name of the next level.
// From A to C by way of B, the chunks of A and B run and mark those levels ended, while C becomes
// the current level and its chunk is left alone. The jump stops early at a level without a cheat
// chunk, for instance, or at a name that is not found.
bool GameScript::RunCheat(GameRunner& runner, const std::wstring& target) {
  GameState& state = runner.GetGameState();
  runner.GetGameScreen().SetLocation(nullptr);
  m_checkpoint = 0;
  m_checkpointCounter = 0;
  const std::wstring wanted = tsr::CharConv::ToUpper(target);
  std::set<std::wstring> passed;
  tsr::RefCounterPtr<LevelScript> level = state.GetCurrentLevel();
  while (level) {
    const std::wstring name = tsr::CharConv::ToUpper(level->GetLevelName());
    if (name == wanted)
      break;
    // Each level is passed once at most, so the jump takes no more steps than there are levels.
    if (!passed.insert(name).second) {
      tsr::LogStream(tsr::e_LogRecord_Warning)
          << L"The level jump to '" << target << L"' runs in a cycle at level '" << level->GetLevelName()
          << L"'; it stops there." << std::endl;
      break;
    }
    if (level->GetCheatLuaScript().empty())
      break;
    const tsr::RefCounterPtr<tsr::LuaMachine> machine = CreateMachine(level->GetCheatLuaScript());
    lua_State* L = machine->GetState();
    ScriptFunction::SetGlobals(L, runner, *this);
    RegisterFunctions(L);
    const tsr::RefCounterPtr<Location> location = state.GetCurrentLocation();
    GetMasterLocation(*location).GameState().SyncGameState();
    // The chunk may enable the location's next level: the passed one is marked done, not that.
    const tsr::RefCounterPtr<LevelGameState> passedLevel = &location->GameState().LevelState();
    std::wstring error;
    bool done = false;
    {
      LocationLoop loop(*location);
      RunningState running(m_lua, L);
      done = machine->Execute(1, &error);
    }
    if (!done)
      throw tsr::Exception(error);
    passedLevel->SetScriptCheckpoint(-1);
    location->GameState().SyncGameState();
    if (lua_type(L, -1) != LUA_TSTRING)
      break;
    std::size_t length = 0;
    const char* result = lua_tolstring(L, -1, &length);
    const std::wstring nextName = tsr::CharConv::U8ToW(std::string(result, length));
    lua_pop(L, 1);
    tsr::RefCounterPtr<LevelScript> next;
    std::wstring nextLocation;
    if (!state.FindLevelByName(nextName, next, &nextLocation))
      break;
    const bool ghost = next->GetWorld() == L"ghost-world";
    state.SetCurrentLocation(nextLocation);
    if (!state.HasCurrentLocation())
      break;
    LocationGameState& nextState = state.GetCurrentLocation()->GameState();
    nextState.SetCurrentLevel(ghost, next->GetLevelName());
    nextState.SetGhostWorld(ghost);
    level = next;
  }
  return true;
}

e_GameNavigate GameScript::RunNavigationLoop(GameRunner& runner) {
  const tsr::ScreenRefCounterPtr<GameScreen> screen = &runner.GetGameScreen();
  const tsr::GameContext& context = runner.GetScreenManager().GetContext();
  e_GameNavigate reason = e_GameNavigate_WaitedOpOver;
  do {
    screen->SetLocation(runner.GetCurrentLocationScreen());
    runner.GetScreenManager().ShowMainScreen(*screen, true, 0.0);
    reason = screen->GetQuitReason();
    if (reason == e_GameNavigate_Recreated && context.IsGameLoopRunning())
      runner.Recreate();
  } while (context.IsGameLoopRunning() &&
           (reason < e_GameNavigate_GotoLocation || reason == e_GameNavigate_Recreated));
  return reason;
}

// Binds the same global names as the search set, so a call from Checkpoint changes what the
// running chunk calls next. A function the chunk has copied into a local keeps its old variant.
void GameScript::RegisterFunctions(lua_State* L) const {
  Register(L, "EndScript", &ScriptFunction::Guarded<&ScriptFunction::EndScriptFunction>);
  Register(L, "Checkpoint", &ScriptFunction::Guarded<&CheckpointFunction>);
  Register(L, "IsBeforeCheckpoint", &ScriptFunction::Guarded<&IsBeforeCheckpointFunction>);
  for (const tsr::RefCounterPtr<ScriptFunction>& function : m_functions)
    Register(L, function->GetName(), function->GetFunction());
}

void GameScript::RegisterFunctionsCheckpointSearch(lua_State* L) const {
  Register(L, "Checkpoint", &ScriptFunction::Guarded<&CheckpointFunction>);
  Register(L, "IsBeforeCheckpoint", &ScriptFunction::Guarded<&IsBeforeCheckpointFunction>);
  for (const tsr::RefCounterPtr<ScriptFunction>& function : m_functions)
    Register(L, function->GetName(), function->GetBeforeCheckpointFunction());
}

int GameScript::CheckpointFunction(lua_State* L) {
  ScriptFunction::GetScript(L).Checkpoint(L);
  return 0;
}

// With 2 saved, the first call makes the counter 1 and does nothing more, the second reaches 2 and
// binds the real functions, and the third passes it and saves 3. Without a level state nothing is
// saved.
void GameScript::Checkpoint(lua_State* L) {
  ++m_checkpointCounter;
  if (m_levelState && m_checkpointCounter > m_checkpoint)
    m_levelState->SetScriptCheckpoint(m_checkpointCounter);
  if (m_checkpointCounter == m_checkpoint)
    RegisterFunctions(L);
}

int GameScript::IsBeforeCheckpointFunction(lua_State* L) {
  const GameScript& script = ScriptFunction::GetScript(L);
  lua_pushboolean(L, script.m_checkpointCounter < script.m_checkpoint);
  return 1;
}

void GameScript::RememberSoundVolume(tsr::e_SoundVolume kind, GameRunner& /*runner*/) {
  // Only the first value since the last restore is kept, so this must come before the change:
  // lowering 0.8 to 0.5 and then to 0.2 still gives back 0.8.
  if (m_savedVolumes[kind] < 0.0f)
    m_savedVolumes[kind] = tsr::GameSound::GlobalSound().GetVolume(kind);
}

void GameScript::RestoreSoundVolume(GameRunner& /*runner*/) {
  for (int kind = 0; kind < tsr::e_SoundVolume_Count; ++kind) {
    if (m_savedVolumes[kind] >= 0.0f) {
      tsr::GameSound::GlobalSound().SetVolume(static_cast<tsr::e_SoundVolume>(kind), m_savedVolumes[kind]);
      // Marked empty again, so the second call at the end of Run does not undo a volume changed
      // since.
      m_savedVolumes[kind] = -1.0f;
    }
  }
}

// Ends the script when the game loop has stopped or the quit code is e_GameNavigate_GotoLocation
// or above; lower codes, such as 0 for a finished wait, let it go on.
void ScriptFunction::EndScriptOnNavigation(lua_State* L) {
  GameRunner& runner = GetRunner(L);
  if (!runner.GetScreenManager().GetContext().IsGameLoopRunning() ||
      runner.GetGameScreen().GetQuitReason() >= e_GameNavigate_GotoLocation)
    EndScriptFunction(L);
}

void ScriptFunction::RunWaitOp(lua_State* L, bool checkpoint, const std::wstring& id) {
  GameRunner& runner = GetRunner(L);
  const tsr::ScreenRefCounterPtr<GameScreen> screen = &runner.GetGameScreen();
  tsr::ScreenManager& manager = runner.GetScreenManager();
  // Checked before waiting as well: the player may have left since the last wait, and
  // OnInitScreenLoop resets the code when a new loop starts.
  EndScriptOnNavigation(L);
  while (screen->IsOpWaited(id) || runner.GetGameState().IsGamePlayBlocked()) {
    manager.ShowMainScreen(*screen, true, 0.0);
    EndScriptOnNavigation(L);
  }
  // Comes after the wait, so a script left during it resumes before the wait and not behind it.
  if (checkpoint)
    GameScript::CheckpointFunction(L);
}

} // namespace DelveCore
