#pragma once

#include <Tessera/Game/ProgressInfo.h>
#include <Tessera/Game/ScreenEventRelay.h>
#include <Tessera/Game/ScreenId.h>
#include <Tessera/Game/ScreenPredicate.h>
#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Game/ScreenTransition.h>

#include <utility>
#include <vector>

namespace tsr {

// The ordered screens of a composite, each with an id unique for the run.
// It relays its members' events (not custom messages) and follows a member
// that is recreated. Members take the owner's activity when added.
class ScreenList : public RefCounter, public ScreenEventRelay {
public:
  using Entry = std::pair<ScreenId, ScreenRefCounterPtr<Screen>>;

  explicit ScreenList(Screen& owner);
  ScreenList(Screen& owner, const std::vector<ScreenRefCounterPtr<Screen>>& screens);
  ~ScreenList() override;
  ScreenList(const ScreenList&) = delete;
  ScreenList& operator=(const ScreenList&) = delete;

  ScreenId AddScreen(Screen& screen);
  void RemoveScreen(ScreenId id);
  void RemoveScreens(const ScreenPredicate& predicate);
  Screen* GetScreen(ScreenId id) const;
  Screen* GetScreen(const ScreenPredicate& predicate) const;
  void GetScreenVector(std::vector<ScreenRefCounterPtr<Screen>>& screens) const;
  const std::vector<Entry>& GetEntries() const { return m_entries; }
  void Clear();

  void SetActive(bool active);
  bool IsTransparent() const;
  void CalcScene();
  void RenderOffscreen();
  void RenderScene();
  void Recreate(const ProgressInfo& progress);
  void SendCustomMessage(const std::wstring& message);

  void OnScreenRecreate(Screen& screen, Screen* replacement) override;

  static int GetLastScreenId() { return s_LastScreenId; }

private:
  Screen& m_owner;
  std::vector<Entry> m_entries;
  static int s_LastScreenId;
};

} // namespace tsr
