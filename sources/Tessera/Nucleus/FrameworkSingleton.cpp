#include <Tessera/Nucleus/FrameworkSingleton.h>

namespace tsr {

FrameworkSingletonFactory* FrameworkSingletonFactory::s_pFactoryList = nullptr;

FrameworkSingletonFactory::~FrameworkSingletonFactory() {
  RemoveFromList();
  DeleteObject();
}

void FrameworkSingletonFactory::AddToList() {
  // A slot that is still linked (its service was deleted and is now created
  // again) moves to the head instead of being linked twice.
  RemoveFromList();
  m_older = s_pFactoryList;
  if (s_pFactoryList)
    s_pFactoryList->m_newer = this;
  s_pFactoryList = this;
}

void FrameworkSingletonFactory::RemoveFromList() {
  if (s_pFactoryList == this)
    s_pFactoryList = m_older;
  if (m_newer)
    m_newer->m_older = m_older;
  if (m_older)
    m_older->m_newer = m_newer;
  m_newer = nullptr;
  m_older = nullptr;
}

void FrameworkSingletonFactory::DeleteObject() {
  if (m_object) {
    delete m_object;
    m_object = nullptr;
  }
}

void FrameworkSingletonFactory::DeleteAllObjects() {
  for (FrameworkSingletonFactory* slot = s_pFactoryList; slot;) {
    if (slot->m_object) {
      delete slot->m_object; // the slot still points to it while it dies
      slot->m_object = nullptr;
    }
    // Read after the destructor: it may have re-created and moved other slots.
    slot = slot->m_older;
  }
}

} // namespace tsr
