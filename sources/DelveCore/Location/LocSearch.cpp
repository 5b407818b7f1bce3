/*
 * Adds the search state to a multi-position object. The base keeps whether the object exists, is
 * hidden or was found, while m_activeSearch keeps the activation and the cover; CanBeFound needs
 * both sides to agree.
 */
#include <DelveCore/Location/LocSearch.h>

#include <DelveCore/Location/LocObjectHost.h>
#include <DelveCore/Location/LocationNames.h>

#include <Tessera/Config/SettingsNode.h>

namespace DelveCore {

// The factory holder is the first base class, so it is constructed before LocMultiPosObject
// receives *factory.
LocSearch::LocSearch(LocLayer& layer, LocWarningList* warnings)
    : LocMultiPosFactoryHolder(true, nullptr, warnings), LocMultiPosObject(layer, warnings, *factory),
      m_activeSearch(*this) {
  SetClickSite(true);
}

LocSearch::~LocSearch() = default;

bool LocSearch::CanBeFound() const {
  return IsExisting() && !IsHidden() && !IsObjectFound() && m_activeSearch.CanBeFound();
}

void LocSearch::InitializeLocation(LocObjectHost& location) {
  LocMultiPosObject::InitializeLocation(location);
  m_location = &location;
}

void LocSearch::ReleaseLocation() {
  // The location's destructor calls this; m_location is a plain pointer and would dangle in an
  // object that outlives the location.
  m_location = nullptr;
}

bool LocSearch::GetCursor(std::wstring& cursor, bool taskActive) {
  if (taskActive && IsActiveForSearch()) {
    cursor.clear();
    return true;
  }
  return LocMultiPosObject::GetCursor(cursor, taskActive);
}

void LocSearch::LoadSettings(const tsr::SettingsNode& node) {
  LocMultiPosObject::LoadSettings(node);
  m_thumbnail = node.GetString(L"ThumbnailImage", std::wstring());
}

void LocSearch::SetObjectFound(bool found) {
  LocMultiPosObject::SetObjectFound(found);
  if (found)
    m_activeSearch.RemoveCover();
}

void LocSearch::ResetGameState() {
  LocMultiPosObject::ResetGameState();
  m_activeSearch.SetActiveForSearch(false);
}

std::wstring LocSearch::GetThumbnailImageSource(bool withDefault) const {
  if (!m_thumbnail.empty() || !withDefault)
    return m_thumbnail;
  // Master location "cave" and object "lamp" give "gfx/project/game/picturemasks/cave/lamp";
  // without a location the folder step is left out.
  std::wstring source = L"gfx/project/game/picturemasks/";
  if (m_location)
    source += GetMasterLocationName(m_location->GetName()) + L"/";
  return source + GetReferenceName(false);
}

} // namespace DelveCore
