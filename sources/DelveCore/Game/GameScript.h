#pragma once

#include <DelveCore/Game/GameScriptFunction.h>
#include <DelveCore/Game/GameScriptRuntime.h>
#include <DelveCore/Location/LevelGameState.h>

#include <Tessera/Nucleus/RefCounter.h>
#include <Tessera/Sound/SoundEventSink.h>

#include <string>
#include <vector>

struct lua_State;

namespace DelveCore {

// Runs the current level's Lua script on the game screen. Progress is kept
// as a checkpoint in the level's saved state: a later run replays the script
// in search mode up to it and goes on live from there.
class GameScript : public GameScriptRuntime {
public:
  GameScript();
  ~GameScript() override;
  GameScript(const GameScript&) = delete;
  GameScript& operator=(const GameScript&) = delete;

  e_GameNavigate Run(GameRunner& runner) override;
  // Replays the cheat scripts of the levels until the named one (any case)
  // is current; at most as many steps as there are levels.
  bool RunCheat(GameRunner& runner, const std::wstring& level) override;
  // Free play without a script until a code of 2 or above.
  e_GameNavigate RunNavigationLoop(GameRunner& runner);

  void RegisterFunctions(lua_State* L) const;
  void RegisterFunctionsCheckpointSearch(lua_State* L) const;
  static int CheckpointFunction(lua_State* L);
  static int IsBeforeCheckpointFunction(lua_State* L);

  // Keeps the volume of the kind before the first change of a run.
  void RememberSoundVolume(tsr::e_SoundVolume kind, GameRunner& runner);
  void RestoreSoundVolume(GameRunner& runner);

  const std::vector<tsr::RefCounterPtr<ScriptFunction>>& GetFunctions() const { return m_functions; }
  // The state of the chunk being run, null between runs.
  lua_State* GetLuaState() const { return m_lua; }

private:
  void Checkpoint(lua_State* L);
  // Runs the level chunk once and stores the checkpoint reached; true when it
  // ran to its end, false when it was cut short.
  bool RunChunk(GameRunner& runner, const std::wstring& text);
  // Runs an ended level's chunk in search mode for the events it replays on every visit.
  void ReplayEndedChunk(GameRunner& runner, const std::wstring& text);

  std::vector<tsr::RefCounterPtr<ScriptFunction>> m_functions;
  int m_checkpoint = 0;
  int m_checkpointCounter = 0;
  float m_savedVolumes[tsr::e_SoundVolume_Count];
  tsr::RefCounterPtr<LevelGameState> m_levelState;
  lua_State* m_lua = nullptr;
};

} // namespace DelveCore
