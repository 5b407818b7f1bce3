#pragma once

#include <DelveCore/Level/HOTask.h>

#include <Tessera/Nucleus/RefCounter.h>

#include <string>

namespace tsr {
class SettingsNode;
} // namespace tsr

namespace DelveCore {

// One level of a location: its script, task, cheat script and world.
class LevelScript : public tsr::RefCounter {
public:
  // The level element and its element of the text document; "LevelName" is required.
  void Load(const tsr::SettingsNode& level, const tsr::SettingsNode& text);

  const std::wstring& GetLevelName() const { return m_levelName; }
  const std::wstring& GetWorld() const { return m_world; }
  const std::wstring& GetLuaScript() const { return m_luaScript; }
  const std::wstring& GetCheatLuaScript() const { return m_cheatLuaScript; }
  HOTask* GetHOTask() const { return m_task.Get(); }
  void SetLevelName(const std::wstring& name) { m_levelName = name; }
  void SetWorld(const wchar_t* world) { m_world = world; }
  void SetLuaScript(const std::wstring& script) { m_luaScript = script; }
  void SetCheatLuaScript(const std::wstring& script) { m_cheatLuaScript = script; }
  void SetHOTask(HOTask* task) { m_task = task; }

private:
  std::wstring m_levelName;
  std::wstring m_world = L"normal-world";
  tsr::RefCounterPtr<HOTask> m_task;
  std::wstring m_luaScript;
  std::wstring m_cheatLuaScript;
};

} // namespace DelveCore
