/*
 * Manages child screens for an owner screen and passes activity, calculation, rendering and
 * messages on to them in the order they were added. The list is a sink of each child, which
 * AddScreen sets up and removal undoes. SetActive, CalcScene, Recreate and SendCustomMessage work
 * on a copy of the entries, which also holds references, so a screen can add or remove others
 * meanwhile; rendering goes over the list itself and must not change it.
 */
#include <Tessera/Game/ScreenList.h>

namespace tsr {

int ScreenList::s_LastScreenId = 0;

ScreenList::ScreenList(Screen& owner) : m_owner(owner) {}

ScreenList::ScreenList(Screen& owner, const std::vector<ScreenRefCounterPtr<Screen>>& screens)
    : m_owner(owner) {
  for (const ScreenRefCounterPtr<Screen>& screen : screens) {
    if (screen)
      AddScreen(*screen);
  }
}

ScreenList::~ScreenList() {
  Clear();
}

ScreenId ScreenList::AddScreen(Screen& screen) {
  // The counter is shared by all lists, so two lists do not hand out the same id; the first is 1.
  const ScreenId id(++s_LastScreenId);
  m_entries.emplace_back(id, &screen);
  screen.GetEvents().AddSink(*this);
  // The new screen takes the owner's state at once; later changes come through SetActive.
  screen.SetActive(m_owner.IsActive());
  return id;
}

void ScreenList::RemoveScreen(ScreenId id) {
  for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
    if (it->first == id) {
      // Keeps the screen alive past the erase for the sink removal. The screen is not deactivated
      // here, unlike in Clear.
      const ScreenRefCounterPtr<Screen> screen = it->second;
      m_entries.erase(it);
      screen->GetEvents().RemoveSink(*this);
      return;
    }
  }
}

void ScreenList::RemoveScreens(const ScreenPredicate& predicate) {
  std::vector<Entry> kept;
  std::vector<ScreenRefCounterPtr<Screen>> removed;
  for (const Entry& entry : m_entries) {
    if (predicate.IsPositiveScreen(entry.second))
      removed.push_back(entry.second);
    else
      kept.push_back(entry);
  }
  m_entries.swap(kept);
  for (const ScreenRefCounterPtr<Screen>& screen : removed)
    screen->GetEvents().RemoveSink(*this);
}

Screen* ScreenList::GetScreen(ScreenId id) const {
  if (id.IsFree())
    return nullptr;
  for (const Entry& entry : m_entries) {
    if (entry.first == id)
      return entry.second;
  }
  return nullptr;
}

Screen* ScreenList::GetScreen(const ScreenPredicate& predicate) const {
  for (const Entry& entry : m_entries) {
    if (predicate.IsPositiveScreen(entry.second))
      return entry.second;
  }
  return nullptr;
}

void ScreenList::GetScreenVector(std::vector<ScreenRefCounterPtr<Screen>>& screens) const {
  for (const Entry& entry : m_entries)
    screens.push_back(entry.second);
}

void ScreenList::Clear() {
  std::vector<Entry> entries;
  // Emptied first, so code run by the deactivation already sees no entries.
  entries.swap(m_entries);
  for (const Entry& entry : entries) {
    entry.second->SetActive(false);
    entry.second->GetEvents().RemoveSink(*this);
  }
}

void ScreenList::SetActive(bool active) {
  const std::vector<Entry> entries = m_entries;
  for (const Entry& entry : entries)
    entry.second->SetActive(active);
}

bool ScreenList::IsTransparent() const {
  // Disabled screens do not count, and an empty list is transparent.
  for (const Entry& entry : m_entries) {
    if (entry.second->IsEnabled() && !entry.second->IsTransparent())
      return false;
  }
  return true;
}

void ScreenList::CalcScene() {
  const std::vector<Entry> entries = m_entries;
  for (const Entry& entry : entries) {
    if (entry.second->IsEnabled())
      entry.second->CalcScene();
  }
}

void ScreenList::RenderOffscreen() {
  for (const Entry& entry : m_entries) {
    if (entry.second->IsEnabled())
      entry.second->RenderOffscreen();
  }
}

void ScreenList::RenderScene() {
  for (const Entry& entry : m_entries) {
    if (entry.second->IsEnabled())
      entry.second->RenderScene();
  }
}

void ScreenList::Recreate(const ProgressInfo& progress) {
  const std::vector<Entry> entries = m_entries;
  const float n = static_cast<float>(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    // Each screen gets an equal part: with four, the second covers 0.25 to 0.5. An empty list does
    // not get to the division by n.
    entries[i].second->Recreate(
        progress.GetSubProgress(static_cast<float>(i) / n, static_cast<float>(i + 1) / n, std::string()));
  }
}

void ScreenList::SendCustomMessage(const std::wstring& message) {
  const std::vector<Entry> entries = m_entries;
  for (const Entry& entry : entries)
    entry.second->SendCustomMessage(message);
}

void ScreenList::OnScreenRecreate(Screen& screen, Screen* replacement) {
  ScreenEventRelay::OnScreenRecreate(screen, replacement);
  if (!replacement)
    return;
  // The entry still holds the old screen here, so it is found by address; only the sink moves to
  // the replacement, and the entry itself is left alone.
  for (const Entry& entry : m_entries) {
    if (entry.second.Get() == &screen) {
      screen.GetEvents().RemoveSink(*this);
      replacement->GetEvents().AddSink(*this);
      return;
    }
  }
}

} // namespace tsr
