#pragma once

#include <Tessera/Nucleus/RefCounter.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tsr {
class SettingsNode;
class XmlNode;
} // namespace tsr

namespace DelveCore {

// The remarks of one object in designer order: (remark id, disabled).
class RemarkPoolSettings {
public:
  using Remark = std::pair<std::wstring, bool>;

  void LoadSettings(const tsr::SettingsNode* node);
  int FindRemark(const std::wstring& id) const;
  const std::vector<Remark>& GetRemarks() const { return m_remarks; }

private:
  std::vector<Remark> m_remarks;
};

// The player's overrides of which remarks are enabled.
class RemarkPoolGameState {
public:
  explicit RemarkPoolGameState(const RemarkPoolSettings& settings) : m_settings(settings) {}
  RemarkPoolGameState(const RemarkPoolGameState&) = delete;
  RemarkPoolGameState& operator=(const RemarkPoolGameState&) = delete;

  bool IsRemarkEnabled(int index) const;
  // An index of -1 (a remark that was not found) is ignored.
  void EnableRemark(int index, bool enabled);
  // Afterwards only that remark is enabled.
  void SelectRemark(int index);
  // A random enabled remark's id; empty when none is enabled.
  std::wstring GetRandomRemark() const;
  void ResetGameState() { m_overrides.clear(); }
  void SaveGameState(tsr::XmlNode& node) const;
  void LoadGameState(const tsr::SettingsNode* node);

private:
  const RemarkPoolSettings& m_settings;
  std::map<unsigned, bool> m_overrides;
};

// An object's remarks with the designer's choice and the player's changes.
struct RemarkPool {
  RemarkPool() : gameState(settings) {}
  RemarkPool(const RemarkPool&) = delete;
  RemarkPool& operator=(const RemarkPool&) = delete;

  RemarkPoolSettings settings;
  RemarkPoolGameState gameState;
};

} // namespace DelveCore
