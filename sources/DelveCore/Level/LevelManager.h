#pragma once

#include <DelveCore/Level/LevelScript.h>

#include <Tessera/Game/ProgressInfo.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <map>
#include <string>
#include <vector>

namespace tsr {
class SettingsNode;
} // namespace tsr

namespace DelveCore {

// The levels of every location, from "xml/levels" and "xml/text_levels".
class LevelManager : public tsr::RefCounter {
public:
  using Levels = std::vector<tsr::RefCounterPtr<LevelScript>>;

  explicit LevelManager(tsr::ProgressInfo progress);

  // Without either document there are no levels.
  void Recreate(tsr::ProgressInfo progress);
  LevelScript* GetLevel(const std::wstring& location, const std::wstring& level) const;
  // Leaves levels alone for a location without levels.
  void GetLevels(const std::wstring& location, Levels& levels) const;
  // Locations in the order of their names; false leaves the outputs alone.
  bool FindLevelByName(const std::wstring& level, tsr::RefCounterPtr<LevelScript>& script,
                       std::wstring* location) const;
  static std::wstring GetLevelsResourcePath(bool text);

private:
  void Load(const tsr::SettingsNode& levels, const tsr::SettingsNode& texts,
            const tsr::ProgressInfo& progress);
  void LoadLocation(const tsr::SettingsNode& entry, const tsr::SettingsNode& text);

  std::map<std::wstring, Levels> m_levels;
};

} // namespace DelveCore
