#pragma once

#include <DelveCore/Game/TrophyInfo.h>

#include <Tessera/Nucleus/RefCounter.h>
#include <Tessera/Tools/Facebook.h>
#include <Tessera/Tools/GameSocialCenter.h>
#include <Tessera/Tools/InfoMailCenter.h>

#include <string>
#include <typeinfo>
#include <vector>

namespace tsr {
class SettingsNode;
class XmlNode;
} // namespace tsr

namespace DelveCore {

// The trophy definitions of "project/Trophies" and the ids the player has
// collected, in the order of collection.
class TrophyList : public tsr::RefCounter,
                   public tsr::GameSocialCenterEventSink,
                   public tsr::InfoMailCenterEventSink,
                   public tsr::FacebookEventSink {
public:
  using Trophies = std::vector<tsr::RefCounterPtr<TrophyInfo>>;

  TrophyList();
  ~TrophyList() override;
  TrophyList(const TrophyList&) = delete;
  TrophyList& operator=(const TrophyList&) = delete;

  // The kind is chosen by the node's children "HOTime", "HOCount" and
  // "PlayStartHour", in this order.
  static tsr::RefCounterPtr<TrophyInfo> CreateTrophy(const tsr::SettingsNode& node);

  bool GetTrophyInfo(const std::wstring& id, tsr::RefCounterPtr<TrophyInfo>& info) const;
  // Appends the definitions of exactly the kind T, in definition order.
  template <class T> void GetTrophiesByType(Trophies& trophies) const {
    for (const tsr::RefCounterPtr<TrophyInfo>& trophy : m_trophies) {
      const TrophyInfo& info = *trophy;
      if (typeid(info) == typeid(T))
        trophies.push_back(trophy);
    }
  }
  const Trophies& GetTrophies() const { return m_trophies; }
  const std::vector<std::wstring>& GetCollectedTrophies() const { return m_collected; }

  bool IsCollected(const std::wstring& id) const;
  // Any id, defined or not; false when it was collected before.
  bool CollectTrophy(const std::wstring& id);
  // Posts every collected, defined trophy when the achievement service is connected.
  void UpdateGameCenter() const;
  static std::wstring GetHONoHintTrophyId() { return L"SharpEye"; }

  // The achievement service is not told.
  void ResetGameState();
  // Also clears the achievement service's record.
  void ClearTrophies();
  void SaveGameState(tsr::XmlNode& node) const;
  // A null node (no "Trophies" in the saved game) gives no collected trophies.
  void LoadGameState(const tsr::SettingsNode* node);

  void OnGameSocialCenterConnectChanged(tsr::GameSocialCenter& center, bool connected) override;
  void OnInfoMailSent(tsr::InfoMailCenter& center, bool sent) override;
  void OnFacebookPublishedAchievement(tsr::Facebook& network) override;

private:
  Trophies m_trophies;
  std::vector<std::wstring> m_collected;
};

} // namespace DelveCore
