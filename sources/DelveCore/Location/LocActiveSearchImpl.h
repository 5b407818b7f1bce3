#pragma once

namespace DelveCore {

class LocMultiPosObject;

// Whether a task asks for an object, and the cover of its selected position.
class LocActiveSearchImpl {
public:
  explicit LocActiveSearchImpl(LocMultiPosObject& object) : m_object(object) {}
  LocActiveSearchImpl(const LocActiveSearchImpl&) = delete;
  LocActiveSearchImpl& operator=(const LocActiveSearchImpl&) = delete;

  bool IsActiveForSearch() const { return m_active; }
  // Activates or deactivates the selected position's cover with it.
  void SetActiveForSearch(bool active);
  bool IsCovered() const;
  // Active and not covered.
  bool CanBeFound() const { return m_active && !IsCovered(); }
  void RemoveCover();

private:
  LocMultiPosObject& m_object;
  bool m_active = false;
};

} // namespace DelveCore
