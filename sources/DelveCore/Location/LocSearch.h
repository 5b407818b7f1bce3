#pragma once

#include <DelveCore/Location/LocActiveSearchImpl.h>
#include <DelveCore/Location/LocMultiPosFactoryHolder.h>
#include <DelveCore/Location/LocMultiPosObject.h>
#include <DelveCore/Location/LocObjectWithText.h>

namespace DelveCore {

// A hidden object: found only while a task has activated it and no cover lies over it.
class LocSearch : private impl::LocMultiPosFactoryHolder<LocMultiPosMemberImplFactory>,
                  public LocMultiPosObject {
public:
  LocSearch(LocLayer& layer, LocWarningList* warnings);
  ~LocSearch() override;

  bool IsActiveForSearch() const { return m_activeSearch.IsActiveForSearch(); }
  void ActivateForSearch() { m_activeSearch.SetActiveForSearch(true); }
  void SetActiveForSearch(bool active) { m_activeSearch.SetActiveForSearch(active); }
  LocActiveSearchImpl& ActiveSearch() { return m_activeSearch; }
  // Exists, shown, not found yet, active and not covered.
  bool CanBeFound() const;

  e_LocObjectType GetType() const override { return e_LocObjectType_Search; }
  std::wstring GetTypeName() const override { return L"search"; }
  void InitializeLocation(LocObjectHost& location) override;
  void ReleaseLocation() override;
  LocObjectWithText* QueryObjectText() override { return &m_text; }
  const LocObjectWithText* QueryObjectText() const override { return &m_text; }
  // The plain cursor over an active object while a task runs.
  bool GetCursor(std::wstring& cursor, bool taskActive) override;
  bool IsAutoMaskNeeded() const override { return true; }
  void LoadSettings(const tsr::SettingsNode& node) override;
  // Finding removes the cover.
  void SetObjectFound(bool found) override;
  // A new game also deactivates the object.
  void ResetGameState() override;

  void SetThumbnailImageSource(const std::wstring& source) { m_thumbnail = source; }
  // The stored picture, else, with the default, the picture mask named after
  // the master location and the object.
  std::wstring GetThumbnailImageSource(bool withDefault) const;
  LocObjectHost* GetLocation() const { return m_location; }

private:
  std::wstring m_thumbnail;
  LocObjectHost* m_location = nullptr;
  LocObjectWithText m_text;
  LocActiveSearchImpl m_activeSearch;
};

// A search object that goes into the inventory when it has vanished.
class LocInventory : public LocSearch {
public:
  LocInventory(LocLayer& layer, LocWarningList* warnings) : LocSearch(layer, warnings) {}
  e_LocObjectType GetType() const override { return e_LocObjectType_Inventory; }
  std::wstring GetTypeName() const override { return L"inventory"; }
};

} // namespace DelveCore
